#include "VumoPlatform/pasteboard/linux/QtGeneralPasteboard.h"

#include "VumoPlatform/files/FileNames.h"

#include "VumoPlatform/support/Xcb.h"

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdint>
#include <functional>

namespace vumo::platform {

namespace {

QClipboard* clipboard() {
    return QGuiApplication::clipboard();
}

// Sees the stamp's notice arrive on its way to Qt, which takes the server's time from it.
class StampWatcher final : public QAbstractNativeEventFilter {
public:
    StampWatcher(xcb_window_t window, xcb_atom_t atom) : m_window(window), m_atom(atom) {}
    bool seen = false;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type == "xcb_generic_event_t") {
            const auto* event = static_cast<const xcb_generic_event_t*>(message);
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
                seen = seen || (notify->window == m_window && notify->atom == m_atom);
            }
        }
        return false;
    }

private:
    xcb_window_t m_window;
    xcb_atom_t m_atom;
};

} // namespace

// Takes the server's notices of a new CLIPBOARD owner on their way to Qt, and keeps them from it.
class QtGeneralPasteboard::OwnerWatch final : public QAbstractNativeEventFilter {
public:
    OwnerWatch(std::uint8_t firstEvent, xcb_atom_t clipboard, std::function<void()> changed)
        : m_firstEvent(firstEvent), m_clipboard(clipboard), m_changed(std::move(changed)) {
        qGuiApp->installNativeEventFilter(this);
    }
    ~OwnerWatch() override {
        if (qGuiApp) {
            qGuiApp->removeNativeEventFilter(this);
        }
    }
    OwnerWatch(const OwnerWatch&) = delete;
    OwnerWatch& operator=(const OwnerWatch&) = delete;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != m_firstEvent + XCB_XFIXES_SELECTION_NOTIFY ||
            reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event)->selection != m_clipboard) {
            return false;
        }
        // The notice of our own write comes while we still own the clipboard; it was counted when made.
        if (!clipboard()->ownsClipboard()) {
            m_changed();
        }
        return true;
    }

private:
    std::uint8_t m_firstEvent;
    xcb_atom_t m_clipboard;
    std::function<void()> m_changed;
};

QtGeneralPasteboard::~QtGeneralPasteboard() {
    // A read still waiting for an owner ends now; the queue then finishes and joins.
    m_reader->cancel();
}

QtGeneralPasteboard::QtGeneralPasteboard() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    const xcb_query_extension_reply_t* xfixes =
        connection ? xcb_get_extension_data(connection, &xcb_xfixes_id) : nullptr;
    // Qt's clipboard already asked the server for these notices on its connection.
    if (xfixes && xfixes->present) {
        m_ownerWatch = std::make_unique<OwnerWatch>(xfixes->first_event, xcb::atom(connection, "CLIPBOARD"),
                                                    [this] { changed(); });
        return;
    }
    // Elsewhere Qt's clipboard tells.
    connect(clipboard(), &QClipboard::dataChanged, this, [this] {
        // Our own writes were counted when made.
        if (!clipboard()->ownsClipboard()) {
            changed();
        }
    });
}

void QtGeneralPasteboard::changed() {
    ++m_changeCount;
}

void QtGeneralPasteboard::readCopy(const Reading& reading, std::function<void(Copy)> done) {
    m_readQueue.async(
        [reader = m_reader, reading, done = std::move(done), handle = m_guard.handle()]() mutable {
            Copy copy = reader->read(reading);
            handle.postToMain(
                [done = std::move(done), copy = std::move(copy)]() mutable { done(std::move(copy)); });
        });
}

void QtGeneralPasteboard::replaceContent(QMimeData* data) {
    catchUpWithServerTime();
    clipboard()->setMimeData(data, QClipboard::Clipboard);
    changed();
}

void QtGeneralPasteboard::catchUpWithServerTime() {
    // X11 refuses a new owner whose time is older than the current owner's. Qt knows the server's
    // time only from the events it has handled, which may all predate another application's copy
    // when no key or click reached us since; a property change on a window of ours brings it a fresh
    // one.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    if (!m_stampWindow) {
        m_stampWindow = std::make_unique<QWindow>();
        m_stampWindow->create();
    }
    const xcb_atom_t atom = xcb::atom(connection, "_VUMO_CLIPBOARD_STAMP");
    if (atom == XCB_ATOM_NONE) {
        return;
    }
    const auto window = static_cast<xcb_window_t>(m_stampWindow->winId());
    StampWatcher watcher(window, atom);
    qGuiApp->installNativeEventFilter(&watcher);
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, atom, XCB_ATOM_INTEGER, 32, 0, nullptr);
    xcb_flush(connection);
    const QDeadlineTimer deadline(1000);
    while (!watcher.seen && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents,
                                        50);
    }
    qGuiApp->removeNativeEventFilter(&watcher);
}

void QtGeneralPasteboard::clearContents() {
    // Owning the clipboard with nothing on it, rather than giving it up, keeps the change ours.
    replaceContent(new QMimeData);
}

void QtGeneralPasteboard::writeText(const QString& text) {
    auto* data = new QMimeData;
    data->setText(text);
    replaceContent(data);
}

void QtGeneralPasteboard::writePng(const QByteArray& png) {
    // As bytes, not as a picture: Qt would encode a picture on the main thread at every request, and
    // offer it in every format it knows.
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), png);
    replaceContent(data);
}

void QtGeneralPasteboard::writeFiles(const QStringList& paths) {
    QList<QUrl> urls;
    QByteArray copied = "copy";
    for (const QString& path : paths) {
        urls.append(fileURL(path));
        copied += '\n' + urls.back().toEncoded();
    }
    auto* data = new QMimeData;
    data->setUrls(urls);
    // File managers paste a copy of the files from this.
    data->setData(QStringLiteral("x-special/gnome-copied-files"), copied);
    replaceContent(data);
}

} // namespace vumo::platform
