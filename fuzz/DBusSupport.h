#pragma once

#include "FuzzSupport.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServer>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QVariantList>
#include <QVariantMap>

#include <mutex>
#include <optional>

// D-Bus values as a peer sends them: built from the input, sent over a private peer-to-peer
// connection and taken from the message as it arrives, so the code under test sees what QtDBus hands
// over from a real peer (containers as QDBusArgument, variants wrapped).
namespace vumo::fuzz {

// Reads the input front to back; past its end every read gives zeroes.
class InputReader {
public:
    explicit InputReader(const QByteArray& input) : m_input(input) {}
    bool atEnd() const { return m_at >= m_input.size(); }
    std::uint8_t byte() { return atEnd() ? 0 : static_cast<std::uint8_t>(m_input[m_at++]); }
    QByteArray take(qsizetype count) {
        const QByteArray part = m_input.mid(m_at, count);
        m_at += part.size();
        return part;
    }
    template <typename T>
    T number() {
        T value{};
        const QByteArray raw = take(sizeof(T));
        std::memcpy(&value, raw.constData(), static_cast<std::size_t>(raw.size()));
        return value;
    }

private:
    QByteArray m_input;
    qsizetype m_at = 0;
};

// One value, its kind named by a letter as in a D-Bus signature: s i x u d b y o v (a variant around
// the next value), a (a string list), e (an a{sv} map), l (an av list), A (bytes), r (a structure);
// texts and counts are preceded by a length byte. Anything else is an empty string.
inline QVariant readValue(InputReader& in, int depth = 0);

inline QString readText(InputReader& in) {
    return QString::fromUtf8(in.take(in.byte()));
}

inline void writeArgument(QDBusArgument& argument, InputReader& in, int depth) {
    const QVariant value = readValue(in, depth + 1);
    argument << QDBusVariant(value);
}

inline QVariant readValue(InputReader& in, int depth) {
    const char kind = depth > 8 ? 's' : static_cast<char>(in.byte());
    switch (kind) {
    case 'i':
        return in.number<qint32>();
    case 'x':
        return in.number<qint64>();
    case 'u':
        return in.number<quint32>();
    case 'd':
        return in.number<double>();
    case 'b':
        return static_cast<bool>(in.byte() & 1);
    case 'y':
        return QVariant::fromValue(static_cast<uchar>(in.byte()));
    case 'o':
        return QVariant::fromValue(
            QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/Track/%1").arg(in.byte())));
    case 'v':
        return QVariant::fromValue(QDBusVariant(readValue(in, depth + 1)));
    case 'a': {
        QStringList list;
        for (int count = in.byte() % 16; count > 0; --count) {
            list.append(readText(in));
        }
        return list;
    }
    case 'e': {
        QVariantMap map;
        for (int count = in.byte() % 16; count > 0; --count) {
            const QString key = readText(in);
            map.insert(key, readValue(in, depth + 1));
        }
        return map;
    }
    case 'l': {
        QVariantList list;
        for (int count = in.byte() % 16; count > 0; --count) {
            list.append(readValue(in, depth + 1));
        }
        return list;
    }
    case 'A':
        return in.take(in.byte());
    case 'r': {
        QDBusArgument argument;
        argument.beginStructure();
        for (int count = in.byte() % 4 + 1; count > 0; --count) {
            writeArgument(argument, in, depth);
        }
        argument.endStructure();
        return QVariant::fromValue(argument);
    }
    default:
        return readText(in);
    }
}

// A peer-to-peer connection to ourselves: call() sends the arguments as a method call and returns the
// message as the other end received it.
class LoopbackPeer {
public:
    LoopbackPeer() : m_server(QStringLiteral("unix:dir=") + privateFolder()) {
        QObject::connect(&m_server, &QDBusServer::newConnection, [this](const QDBusConnection& connection) {
            m_serverSide = connection;
            m_serverSide->registerVirtualObject(QStringLiteral("/fuzz"), &m_receiver);
        });
        m_client = QDBusConnection::connectToPeer(m_server.address(), QStringLiteral("vumo-fuzz-client"));
        QElapsedTimer waited;
        waited.start();
        while (!m_serverSide && waited.elapsed() < 10'000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }

    std::optional<QDBusMessage> call(const QVariantList& arguments) {
        if (!m_serverSide) {
            return std::nullopt;
        }
        QDBusMessage message =
            QDBusMessage::createMethodCall(QString(), QStringLiteral("/fuzz"),
                                           QStringLiteral("org.example.Fuzz"), QStringLiteral("Deliver"));
        message.setArguments(arguments);
        m_receiver.clear();
        const QDBusMessage reply = m_client->call(message, QDBus::BlockWithGui, 10'000);
        if (reply.type() == QDBusMessage::ErrorMessage) {
            return std::nullopt; // not a valid D-Bus message: QtDBus refused to send it
        }
        return m_receiver.take();
    }

private:
    class Receiver final : public QDBusVirtualObject {
    public:
        QString introspect(const QString&) const override { return {}; }
        bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
            {
                std::lock_guard lock(m_mutex);
                m_message = message;
            }
            connection.send(message.createReply());
            return true;
        }
        void clear() {
            std::lock_guard lock(m_mutex);
            m_message.reset();
        }
        std::optional<QDBusMessage> take() {
            std::lock_guard lock(m_mutex);
            return std::exchange(m_message, std::nullopt);
        }

    private:
        std::mutex m_mutex;
        std::optional<QDBusMessage> m_message;
    };

    QDBusServer m_server;
    Receiver m_receiver;
    std::optional<QDBusConnection> m_serverSide;
    std::optional<QDBusConnection> m_client;
};

} // namespace vumo::fuzz
