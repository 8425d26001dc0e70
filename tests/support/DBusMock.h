#pragma once

#include "support/WaitUntil.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QString>
#include <QVariant>

#include <memory>

namespace vumo::test {

// A python3-dbusmock service on one of the private test buses, run as a child process and stopped
// when this object goes away. Drive it through its org.freedesktop.DBus.Mock interface.
class DBusMock {
public:
    enum class Bus { session, system };

    // `python3 -m dbusmock --template <name>`; `parameters` is the template's JSON dictionary.
    // Returns null (with the reason in *error) when the mock does not claim `busName` in time.
    static std::unique_ptr<DBusMock> startTemplate(const QString& templateName, Bus bus,
                                                   const QString& busName, const QString& parameters = {},
                                                   QString* error = nullptr);
    // A plain mock object claiming `busName` with its main object at `path` implementing `interface`.
    static std::unique_ptr<DBusMock> startPlain(const QString& busName, const QString& path,
                                                const QString& interface, Bus bus, QString* error = nullptr);
    ~DBusMock();

    QDBusConnection connection() const;
    const QString& busName() const { return m_busName; }

    // A call on the mock's bus; returns the reply (an error message on failure).
    QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                      const QVariantList& args = {}) const;
    // org.freedesktop.DBus.Mock helpers on the object at `path`.
    bool addMethod(const QString& path, const QString& interface, const QString& name, const QString& inSig,
                   const QString& outSig, const QString& code) const;
    bool addProperties(const QString& path, const QString& interface, const QVariantMap& properties) const;
    // A method as AddMethod takes it: name, in and out signatures, Python code.
    struct Method {
        QString name;
        QString inSig;
        QString outSig;
        QString code;
    };
    // AddObject on the mock's main object `parentPath`: a new object at `path`.
    bool addObject(const QString& parentPath, const QString& path, const QString& interface,
                   const QVariantMap& properties, const QList<Method>& methods) const;
    // Changes properties and emits PropertiesChanged.
    bool updateProperties(const QString& path, const QString& interface, const QVariantMap& properties) const;
    bool emitSignal(const QString& path, const QString& interface, const QString& name,
                    const QString& signature, const QVariantList& args) const;
    // The calls of `method` the mock has recorded on `path`: each as its argument list.
    QList<QVariantList> methodCalls(const QString& path, const QString& method) const;
    void clearCalls(const QString& path) const;

private:
    DBusMock(Bus bus, QString busName) : m_bus(bus), m_busName(std::move(busName)) {}
    static std::unique_ptr<DBusMock> launch(std::unique_ptr<DBusMock> mock, const QStringList& args,
                                            QString* error);

    Bus m_bus;
    QString m_busName;
    QProcess m_process;
};

} // namespace vumo::test
