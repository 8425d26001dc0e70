// A window at the top left of the screen that starts a drag when pressed and moved, as desktop
// applications do:
//   vumo-drag-source files <file>...          the files' URLs
//   vumo-drag-source png <file.png> <url>     the picture's data and the web address it came from
//   vumo-drag-source text <text>              plain text
//   vumo-drag-source save <name> <content> [<seconds>]
//                                             a file it writes where the target says (direct save),
//                                             taking the seconds given before it writes and answers
//   vumo-drag-source refuse <name>            the same, answering that it could not write it
// Prints "ready" once shown, "dragging" when its drag starts, and the drag's outcome ("dropped copy",
// "dropped move", "dropped none") when it ends; Qt tells that before the target has finished. What
// the target tells when it has finished is printed as "finished accepted" or "finished refused". A
// direct save prints "asked" when the target asks for the file and "answered" once it has answered.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

xcb_connection_t* connection() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_atom_t atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection(), xcb_intern_atom(connection(), 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return value;
}

xcb_window_t selectionOwner() {
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
        connection(), xcb_get_selection_owner(connection(), atom("XdndSelection")), nullptr);
    const xcb_window_t owner = reply ? reply->owner : xcb_window_t{XCB_NONE};
    std::free(reply);
    return owner;
}

// Offers direct save: the target puts the file's URL in the owner window's property, then asks for
// the data, whose answer says whether the file was written.
class DirectSave final : public QMimeData {
public:
    DirectSave(QByteArray content, bool refuses, int delaySeconds)
        : m_content(std::move(content)), m_refuses(refuses), m_delaySeconds(delaySeconds) {}

    QStringList formats() const override { return {QStringLiteral("XdndDirectSave0")}; }
    bool hasFormat(const QString& format) const override {
        return format == QLatin1String("XdndDirectSave0");
    }

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override {
        if (format != QLatin1String("XdndDirectSave0")) {
            return {};
        }
        std::puts("asked");
        std::fflush(stdout);
        const QByteArray answer = save();
        std::puts("answered");
        std::fflush(stdout);
        return answer;
    }

private:
    QByteArray save() const {
        if (m_refuses) {
            return QByteArray("E");
        }
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection(),
            xcb_get_property(connection(), 0, selectionOwner(), atom("XdndDirectSave0"),
                             XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
            nullptr);
        const QByteArray uri = reply ? QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                                                  xcb_get_property_value_length(reply))
                                     : QByteArray();
        std::free(reply);
        // Slow only once the place is known: another drag may take the selection meanwhile.
        QThread::sleep(m_delaySeconds);
        // The target names its host, as direct save asks: the path is what counts here.
        const QUrl url = QUrl::fromEncoded(uri);
        if (url.scheme() != QLatin1String("file")) {
            return QByteArray("E");
        }
        QFile file(url.path());
        if (!file.open(QIODevice::WriteOnly) || file.write(m_content) != m_content.size()) {
            return QByteArray("E");
        }
        return QByteArray("S");
    }

    QByteArray m_content;
    bool m_refuses;
    int m_delaySeconds;
};

// Prints what the target's XdndFinished says, which Qt keeps to itself.
class FinishedWatch final : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) {
            return false;
        }
        const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (client->format == 32 && client->type == m_finished) {
            std::puts((client->data.data32[1] & 1) != 0 ? "finished accepted" : "finished refused");
            std::fflush(stdout);
        }
        return false;
    }

private:
    xcb_atom_t m_finished = atom("XdndFinished");
};

class Source final : public QWidget {
public:
    explicit Source(QStringList arguments) : m_arguments(std::move(arguments)) {}

protected:
    void mousePressEvent(QMouseEvent* event) override { m_pressedAt = event->position().toPoint(); }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (m_dragging || !(event->buttons() & Qt::LeftButton) ||
            (event->position().toPoint() - m_pressedAt).manhattanLength() < 8) {
            return;
        }
        m_dragging = true;
        std::puts("dragging");
        std::fflush(stdout);
        // Kept with a parent: the target may still read the data after exec() returns.
        auto* drag = new QDrag(this);
        drag->setMimeData(data());
        if (m_arguments.first() == QLatin1String("save") || m_arguments.first() == QLatin1String("refuse")) {
            const QByteArray name = m_arguments.value(1).toUtf8();
            // The drag owns its selection from exec() on; the name goes on the owner's window then.
            QTimer::singleShot(0, [name] {
                xcb_change_property(connection(), XCB_PROP_MODE_REPLACE, selectionOwner(),
                                    atom("XdndDirectSave0"), atom("text/plain"), 8,
                                    static_cast<uint32_t>(name.size()), name.constData());
                xcb_flush(connection());
            });
        }
        const Qt::DropAction result = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        std::puts(result == Qt::CopyAction   ? "dropped copy"
                  : result == Qt::MoveAction ? "dropped move"
                                             : "dropped none");
        std::fflush(stdout);
        m_dragging = false;
    }

private:
    QMimeData* data() const {
        const QString mode = m_arguments.first();
        if (mode == QLatin1String("save") || mode == QLatin1String("refuse")) {
            return new DirectSave(m_arguments.value(2).toUtf8(), mode == QLatin1String("refuse"),
                                  m_arguments.value(3).toInt());
        }
        auto* data = new QMimeData;
        if (mode == QLatin1String("files")) {
            QList<QUrl> urls;
            for (const QString& path : m_arguments.mid(1)) {
                urls.append(QUrl::fromLocalFile(path));
            }
            data->setUrls(urls);
        } else if (mode == QLatin1String("png")) {
            QFile file(m_arguments.value(1));
            if (file.open(QIODevice::ReadOnly)) {
                data->setData(QStringLiteral("image/png"), file.readAll());
            }
            data->setUrls({QUrl(m_arguments.value(2))});
        } else {
            data->setText(m_arguments.value(1));
        }
        return data;
    }

    QStringList m_arguments;
    QPoint m_pressedAt;
    bool m_dragging = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    const QStringList modes{"files", "png", "text", "save", "refuse"};
    if (arguments.size() < 2 || !modes.contains(arguments.first())) {
        std::fputs("usage: vumo-drag-source files|png|text|save|refuse <arguments>...\n", stderr);
        return 2;
    }
    FinishedWatch finished;
    app.installNativeEventFilter(&finished);
    Source source(arguments);
    source.setWindowFlags(Qt::FramelessWindowHint);
    source.setGeometry(0, 300, 200, 200);
    source.show();
    QTimer::singleShot(200, [] {
        std::puts("ready");
        std::fflush(stdout);
    });
    return QApplication::exec();
}
