/*
 * Runs python3-dbusmock as a child process and drives it with blocking D-Bus calls. Both start
 * functions only build a command line and pass it, with a new object, to launch, which hands the
 * object back once its name is on the bus, so a caller can configure the mock straight away. The
 * helpers send their request to the mock's control interface through call and, where they return a
 * bool, report only whether the reply was an error. methodCalls takes apart the nested reply by
 * hand to give tests plain argument lists.
 */
#include "support/DBusMock.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QThread>

// QVariant can hold a Method only once it is a known metatype, which addObject relies on. The
// macro has to stand outside every namespace.
Q_DECLARE_METATYPE(vumo::test::DBusMock::Method)

namespace vumo::test {

namespace {

const QString mockInterface = QStringLiteral("org.freedesktop.DBus.Mock");

} // namespace

// (ssss), as org.freedesktop.DBus.Mock.AddObject takes its methods.
QDBusArgument& operator<<(QDBusArgument& arg, const DBusMock::Method& m) {
    // The structure makes the four strings one D-Bus value; without it they would be written as
    // four separate strings and the array elements would lose their type.
    arg.beginStructure();
    arg << m.name << m.inSig << m.outSig << m.code;
    arg.endStructure();
    return arg;
}

// Reads the fields in the order the writer above puts them. qDBusRegisterMetaType needs both
// operators, even for a type that is only sent.
const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMock::Method& m) {
    arg.beginStructure();
    arg >> m.name >> m.inSig >> m.outSig >> m.code;
    arg.endStructure();
    return arg;
}

std::unique_ptr<DBusMock> DBusMock::startTemplate(const QString& templateName, Bus bus,
                                                  const QString& busName, const QString& parameters,
                                                  QString* error) {
    QStringList args{QStringLiteral("-m"), QStringLiteral("dbusmock"),
                     bus == Bus::system ? QStringLiteral("--system") : QStringLiteral("--session"),
                     QStringLiteral("--template"), templateName};
    // With no parameters the option is left out altogether, because an empty string is not a JSON
    // dictionary.
    if (!parameters.isEmpty()) {
        args << QStringLiteral("--parameters") << parameters;
    }
    // The constructor is private, so std::make_unique could not call it.
    return launch(std::unique_ptr<DBusMock>(new DBusMock(bus, busName)), args, error);
}

std::unique_ptr<DBusMock> DBusMock::startPlain(const QString& busName, const QString& path,
                                               const QString& interface, Bus bus, QString* error) {
    QStringList args{QStringLiteral("-m"),
                     QStringLiteral("dbusmock"),
                     bus == Bus::system ? QStringLiteral("--system") : QStringLiteral("--session"),
                     busName,
                     path,
                     interface};
    return launch(std::unique_ptr<DBusMock>(new DBusMock(bus, busName)), args, error);
}

// Owns the mock while it starts. Each failing return destroys it, and its destructor then stops a
// process that may still be running.
std::unique_ptr<DBusMock> DBusMock::launch(std::unique_ptr<DBusMock> mock, const QStringList& args,
                                           QString* error) {
    // Python's error output goes straight to the test's own, so a traceback from the mock shows up
    // in the test log.
    mock->m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mock->m_process.start(QStringLiteral("/usr/bin/python3"), args);
    if (!mock->m_process.waitForStarted(5000)) {
        if (error) {
            *error = QStringLiteral("python3-dbusmock did not start");
        }
        return nullptr;
    }
    auto* iface = mock->connection().interface();
    // The interface is null when there is no bus connection, which counts as a failure. The wait
    // also ends when the process exits, so a mock that dies at once does not use up the whole
    // timeout; that is why the running state is checked again afterwards.
    const bool claimed = iface && waitUntil([&] {
                             return iface->isServiceRegistered(mock->m_busName).value() ||
                                    mock->m_process.state() == QProcess::NotRunning;
                         }) &&
                         mock->m_process.state() == QProcess::Running;
    if (!claimed) {
        if (error) {
            *error = QStringLiteral("%1 did not appear on the bus").arg(mock->m_busName);
        }
        return nullptr;
    }
    return mock;
}

DBusMock::~DBusMock() {
    // Asks the process to end first and kills it only if it is still there after 3 seconds, so
    // destruction can block for about 4 seconds at worst.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(1000);
        }
    }
}

QDBusConnection DBusMock::connection() const {
    return m_bus == Bus::system ? QDBusConnection::systemBus() : QDBusConnection::sessionBus();
}

QDBusMessage DBusMock::call(const QString& path, const QString& interface, const QString& method,
                            const QVariantList& args) const {
    auto msg = QDBusMessage::createMethodCall(m_busName, path, interface, method);
    msg.setArguments(args);
    // Blocks without running an event loop, for at most 5 seconds. A timeout comes back as an
    // error message too, which is how the helpers below turn it into false.
    return connection().call(msg, QDBus::Block, 5000);
}

bool DBusMock::addMethod(const QString& path, const QString& interface, const QString& name,
                         const QString& inSig, const QString& outSig, const QString& code) const {
    return call(path, mockInterface, QStringLiteral("AddMethod"), {interface, name, inSig, outSig, code})
               .type() != QDBusMessage::ErrorMessage;
}

bool DBusMock::addProperties(const QString& path, const QString& interface,
                             const QVariantMap& properties) const {
    return call(path, mockInterface, QStringLiteral("AddProperties"), {interface, properties}).type() !=
           QDBusMessage::ErrorMessage;
}

bool DBusMock::addObject(const QString& parentPath, const QString& path, const QString& interface,
                         const QVariantMap& properties, const QList<Method>& methods) const {
    // Both types must be registered before the call is marshalled, or QtDBus has no signature for
    // the list. The element comes first because the list's signature, a(ssss), is built from it.
    // Registering again on later calls is harmless.
    qDBusRegisterMetaType<Method>();
    qDBusRegisterMetaType<QList<Method>>();
    return call(parentPath, mockInterface, QStringLiteral("AddObject"),
                {path, interface, properties, QVariant::fromValue(methods)})
               .type() != QDBusMessage::ErrorMessage;
}

bool DBusMock::updateProperties(const QString& path, const QString& interface,
                                const QVariantMap& properties) const {
    return call(path, mockInterface, QStringLiteral("UpdateProperties"), {interface, properties}).type() !=
           QDBusMessage::ErrorMessage;
}

bool DBusMock::emitSignal(const QString& path, const QString& interface, const QString& name,
                          const QString& signature, const QVariantList& args) const {
    // args stays one nested list, so the mock receives four arguments, the last an array of
    // variants, however many values the signal carries. The signature tells it which types to send
    // them as.
    return call(path, mockInterface, QStringLiteral("EmitSignal"), {interface, name, signature, args})
               .type() != QDBusMessage::ErrorMessage;
}

QList<QVariantList> DBusMock::methodCalls(const QString& path, const QString& method) const {
    // GetMethodCalls answers a(tav): (timestamp, arguments).
    const auto reply = call(path, mockInterface, QStringLiteral("GetMethodCalls"), {method});
    QList<QVariantList> calls;
    // A failed call gives an empty list, the same as a method that was never called.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return calls;
    }
    // The const matters: QDBusArgument reads through its const overloads and writes through the
    // others. Each begin needs its matching end, and atEnd refers to the innermost container that
    // is open.
    const auto arg = reply.arguments().first().value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        // The timestamp is read only to move on to the arguments behind it.
        qulonglong stamp = 0;
        QVariantList params;
        arg.beginStructure();
        arg >> stamp;
        arg.beginArray();
        while (!arg.atEnd()) {
            QDBusVariant v;
            arg >> v;
            // Takes off the variant wrapper: a recorded call with "a" and 3 becomes the list "a",
            // 3. A container argument stays a QDBusArgument that the test has to unpack.
            params << v.variant();
        }
        arg.endArray();
        arg.endStructure();
        calls << params;
    }
    arg.endArray();
    return calls;
}

void DBusMock::clearCalls(const QString& path) const {
    call(path, mockInterface, QStringLiteral("ClearCalls"));
}

} // namespace vumo::test
