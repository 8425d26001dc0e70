#include "VumoPlatform/pasteboard/linux/QtGeneralPasteboard.h"

#include "VumoPlatform/support/Xcb.h"

#include <QAbstractNativeEventFilter>
#include <QBuffer>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>
#include <QWindow>

#include <xcb/xcb.h>

namespace vumo::platform {

namespace {

QClipboard* clipboard() {
    return QGuiApplication::clipboard();
}

const QString uriListType = QStringLiteral("text/uri-list");
const QString passwordHintType = QStringLiteral("x-kde-passwordManagerHint");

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

QtGeneralPasteboard::~QtGeneralPasteboard() = default;

QtGeneralPasteboard::QtGeneralPasteboard() {
    connect(clipboard(), &QClipboard::dataChanged, this, [this] {
        // Our own writes were counted when made.
        if (!clipboard()->ownsClipboard()) {
            changed();
        }
    });
}

void QtGeneralPasteboard::changed() {
    ++m_changeCount;
    m_formats.reset();
    m_reads.clear();
}

QStringList QtGeneralPasteboard::formats() const {
    if (!m_formats) {
        const QMimeData* data = clipboard()->mimeData(QClipboard::Clipboard);
        m_formats = data ? data->formats() : QStringList();
    }
    return *m_formats;
}

std::optional<QByteArray> QtGeneralPasteboard::read(const QString& format) const {
    if (const auto known = m_reads.constFind(format); known != m_reads.cend()) {
        return *known;
    }
    std::optional<QByteArray> bytes;
    if (formats().contains(format)) {
        if (const QMimeData* data = clipboard()->mimeData(QClipboard::Clipboard)) {
            bytes = data->data(format);
        }
    }
    m_reads.insert(format, bytes);
    return bytes;
}

QStringList QtGeneralPasteboard::types() const {
    QStringList types = formats();
    if (types.contains(passwordHintType) &&
        read(passwordHintType).value_or(QByteArray()).trimmed() == "secret") {
        types.prepend(QString::fromLatin1(concealedType));
    }
    return types;
}

QStringList QtGeneralPasteboard::filePaths() const {
    QStringList paths;
    const auto list = read(uriListType);
    if (!list) {
        return paths;
    }
    for (const QByteArray& line : list->split('\n')) {
        const QByteArray entry = line.trimmed();
        if (entry.isEmpty() || entry.startsWith('#')) {
            continue;
        }
        if (const QUrl url = QUrl::fromEncoded(entry); url.isLocalFile()) {
            paths.append(url.toLocalFile());
        }
    }
    return paths;
}

std::optional<QString> QtGeneralPasteboard::text() const {
    for (const QString& format : {QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain")}) {
        if (const auto bytes = read(format)) {
            return QString::fromUtf8(*bytes);
        }
    }
    return std::nullopt;
}

std::optional<QImage> QtGeneralPasteboard::image() const {
    QStringList candidates{QStringLiteral("image/png")};
    for (const QString& format : formats()) {
        if (format.startsWith(QLatin1String("image/")) && !candidates.contains(format)) {
            candidates.append(format);
        }
    }
    for (const QString& format : candidates) {
        auto bytes = read(format);
        if (!bytes) {
            continue;
        }
        QBuffer buffer(&*bytes);
        QImageReader reader(&buffer);
        if (QImage image = reader.read(); !image.isNull()) {
            return image;
        }
    }
    return std::nullopt;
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

void QtGeneralPasteboard::writeImage(const QImage& image) {
    auto* data = new QMimeData;
    data->setImageData(image);
    replaceContent(data);
}

void QtGeneralPasteboard::writeFiles(const QStringList& paths) {
    QList<QUrl> urls;
    QByteArray copied = "copy";
    for (const QString& path : paths) {
        urls.append(QUrl::fromLocalFile(path));
        copied += '\n' + urls.back().toEncoded();
    }
    auto* data = new QMimeData;
    data->setUrls(urls);
    // File managers paste a copy of the files from this.
    data->setData(QStringLiteral("x-special/gnome-copied-files"), copied);
    replaceContent(data);
}

} // namespace vumo::platform
