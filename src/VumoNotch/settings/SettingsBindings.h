#pragma once

#include "VumoKit/settings/SettingsStore.h"
#include "VumoNotch/settings/QmlSettingValue.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vumo::app {

namespace settingsrows {
using namespace vumo::kit;

// Each row's value as QML holds it, named after the row: moc takes a property's type as written and
// cannot map a row's C++ type itself. The QML engine goes by the resolved type.
#define VUMO_SETTINGS_QML_TYPE(name, Name, Type, fallback, rule) using name = QmlSettingValue<Type>::Qml;
VUMO_SETTINGS_TABLE(VUMO_SETTINGS_QML_TYPE)
#undef VUMO_SETTINGS_QML_TYPE

// The value of every row as last announced.
struct Seen {
#define VUMO_SETTINGS_SEEN(name, Name, Type, fallback, rule) Type name;
    VUMO_SETTINGS_TABLE(VUMO_SETTINGS_SEEN)
#undef VUMO_SETTINGS_SEEN
};
} // namespace settingsrows

#define VUMO_SETTINGS_BINDINGS_PROPERTY(name, Name, Type, fallback, rule)                                    \
    Q_PROPERTY(settingsrows::name name READ name WRITE set##Name NOTIFY name##Changed)
#define VUMO_SETTINGS_BINDINGS_ACCESSORS(name, Name, Type, fallback, rule)                                   \
    settingsrows::name name() const;                                                                         \
    void set##Name(const settingsrows::name& value);
#define VUMO_SETTINGS_BINDINGS_SIGNAL(name, Name, Type, fallback, rule) void name##Changed();

// The settings store as QML sees it: one typed property per setting, enumerations by raw value,
// lists and sets as string lists, the Desk's widget widths as one number per widget. Reads and writes
// go through the store, so its clamps apply. After every write to the store, whoever made it, each
// setting is compared with what was last announced and only the ones that changed notify. A write
// QML makes that the type cannot hold (a raw value naming no case) changes nothing and is logged.
// Main thread; the store must outlive the bindings.
class SettingsBindings final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    VUMO_SETTINGS_TABLE(VUMO_SETTINGS_BINDINGS_PROPERTY)

public:
    explicit SettingsBindings(kit::SettingsStore& store, QObject* parent = nullptr);

    VUMO_SETTINGS_TABLE(VUMO_SETTINGS_BINDINGS_ACCESSORS)

signals:
    VUMO_SETTINGS_TABLE(VUMO_SETTINGS_BINDINGS_SIGNAL)

private:
    void announceChanges();

    kit::SettingsStore& m_store;
    settingsrows::Seen m_seen;
    kit::Subscription m_revision;
};

#undef VUMO_SETTINGS_BINDINGS_PROPERTY
#undef VUMO_SETTINGS_BINDINGS_ACCESSORS
#undef VUMO_SETTINGS_BINDINGS_SIGNAL

} // namespace vumo::app
