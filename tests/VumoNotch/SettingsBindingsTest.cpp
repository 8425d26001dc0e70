/*
 * Checks the QObject that exposes the settings store to QML as one property per row of the
 * settings table. The fixture puts a signal spy on each property and announced() drains those
 * spies, so a test that seeds the store first must call it once before the writes it wants to
 * judge. Reads turn store types into QML ones, such as enumerations into raw names, and writes go
 * back through the store. Values that a setting cannot hold are refused and logged, which NotchLog
 * captures.
 */
#include "VumoNotch/settings/SettingsBindings.h"

#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"

#include <QMetaProperty>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace vumo::app {
namespace {

using kit::SettingsStore;
using kit::WidgetID;

// Expanded from the settings table itself, so a row added there is tested here without a second
// list to keep.
const QStringList rowNames{
#define VUMO_TEST_ROW_NAME(name, Name, Type, fallback, rule) QStringLiteral(#name),
    VUMO_SETTINGS_TABLE(VUMO_TEST_ROW_NAME)
#undef VUMO_TEST_ROW_NAME
};

// Keeps what is logged through the application's category while it lives.
class NotchLog {
public:
    NotchLog() : m_previous(qInstallMessageHandler(&NotchLog::keep)) { s_lines = &m_lines; }
    ~NotchLog() {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    NotchLog(const NotchLog&) = delete;
    NotchLog& operator=(const NotchLog&) = delete;

    const QStringList& warnings() const { return m_lines; }

private:
    // A Qt message handler is a plain function without an object, so it reaches the lines through
    // s_lines, and skips messages while that is null. Everything but warnings of this category is
    // dropped, not passed on to the previous handler.
    static void keep(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (s_lines && type == QtWarningMsg && qstrcmp(context.category, "vumo.notch") == 0) {
            s_lines->append(message);
        }
    }

    // One pointer for the whole program, so only one NotchLog may live at a time: the end of a
    // second would set it to null under the first.
    static inline QStringList* s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

class SettingsBindingsTest : public testing::Test {
protected:
    SettingsBindingsTest() {
        const QMetaObject* meta = bindings.metaObject();
        // Starts at propertyOffset() to leave out what QObject itself declares, such as
        // objectName. The spies follow the order of the properties, which announced() keeps.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            spies.push_back(
                {property.name(), std::make_unique<QSignalSpy>(&bindings, property.notifySignal())});
        }
    }

    // The properties that notified since the last call, once per notification, in table order.
    std::vector<std::string> announced() {
        std::vector<std::string> names;
        for (auto& [name, spy] : spies) {
            // A setting that notified twice is listed twice, so comparing with a list of single
            // names also catches repeated signals.
            for (qsizetype i = 0; i < spy->count(); ++i) {
                names.push_back(name);
            }
            spy->clear();
        }
        return names;
    }

    QVariant read(const char* name) const { return bindings.property(name); }
    // A fatal assertion ends only this helper, not the test that called it. setProperty() reports
    // whether the property took the call, so it is true even for a value the setting then refuses.
    void write(const char* name, const QVariant& value) {
        ASSERT_TRUE(bindings.setProperty(name, value)) << name;
    }

    kit::InMemoryPreferencesDomain domain;
    SettingsStore store{domain};
    SettingsBindings bindings{store};
    std::vector<std::pair<std::string, std::unique_ptr<QSignalSpy>>> spies;
};

// One cell count per widget in declaration order, 0 for those without one.
QList<int> cells(std::initializer_list<std::pair<WidgetID, int>> chosen) {
    // The enumerator's value is the index below, so the list needs as many entries as the
    // enumeration has cases.
    QList<int> list(static_cast<qsizetype>(kit::caseCount<WidgetID>()), 0);
    for (auto [id, count] : chosen) {
        list[static_cast<qsizetype>(id)] = count;
    }
    return list;
}

// A setting of every kind, stored on the store and read through the bindings.
struct Seeded {
    const char* property;
    std::function<void(SettingsStore&)> seed;
    QVariant expected;
};

const std::vector<Seeded> seededRows{
    {"soundEnabled", [](SettingsStore& s) { s.setSoundEnabled(false); }, false},
    {"contentPadding", [](SettingsStore& s) { s.setContentPadding(17.5); }, 17.5},
    {"buddyEmoji", [](SettingsStore& s) { s.setBuddyEmoji("\U0001F408"); }, QStringLiteral("\U0001F408")},
    {"showOn", [](SettingsStore& s) { s.setShowOn(kit::ScreenPolicy::primaryOnly); },
     QStringLiteral("primaryOnly")},
    {"pipelineOrder",
     [](SettingsStore& s) {
         s.setPipelineOrder({kit::PipelineID::zip, kit::PipelineID::compressImage});
     },
     QStringList{"zip", "compressImage"}},
    {"visibleCalendars",
     [](SettingsStore& s) {
         // Held sorted, with capitals before small letters, so Birthdays comes first whatever
         // order it was given in.
         s.setVisibleCalendars({"work", "home", "Birthdays"});
     },
     QStringList{"Birthdays", "home", "work"}},
    // Stored order: by raw value, not by declaration (todos comes before pomodoro there).
    {"enabledWidgets", [](SettingsStore&) {}, QStringList{"media", "pomodoro", "todos", "weather"}},
    {"widgetCells",
     [](SettingsStore& s) { s.setCells(3, WidgetID::calendar), s.setCells(6, WidgetID::notes); },
     QVariant::fromValue(cells({{WidgetID::calendar, 3}, {WidgetID::notes, 6}}))},
};

TEST_F(SettingsBindingsTest, EveryRowIsAWritablePropertyWithASignalOfItsOwn) {
    const QMetaObject* meta = bindings.metaObject();
    ASSERT_EQ(meta->propertyCount() - meta->propertyOffset(), rowNames.size());
    QSet<int> signalIndexes;
    for (const QString& row : rowNames) {
        SCOPED_TRACE(row.toStdString());
        const QMetaProperty property = meta->property(meta->indexOfProperty(row.toUtf8().constData()));
        ASSERT_TRUE(property.isValid());
        EXPECT_TRUE(property.isWritable());
        EXPECT_EQ(QString::fromLatin1(property.notifySignal().name()), row + "Changed");
        // Two properties sharing one signal would collapse into one entry here and make the set
        // smaller than the table.
        signalIndexes.insert(property.notifySignalIndex());
    }
    EXPECT_EQ(signalIndexes.size(), rowNames.size());
}

TEST_F(SettingsBindingsTest, ReadsGiveEachKindOfSettingItsQmlType) {
    for (const Seeded& row : seededRows) {
        row.seed(store);
    }
    for (const Seeded& row : seededRows) {
        SCOPED_TRACE(row.property);
        const QVariant value = read(row.property);
        // QVariant equality may convert between number types, an int 24 equalling a double 24.0,
        // so the type is compared separately.
        EXPECT_EQ(value.metaType(), row.expected.metaType());
        EXPECT_EQ(value, row.expected);
    }
}

// What QML reads, written back, is what the store holds: no row changes or notifies, whatever its type.
TEST_F(SettingsBindingsTest, EveryRowWrittenBackAsReadStaysAsItIs) {
    for (const Seeded& row : seededRows) {
        row.seed(store);
    }
    announced();

    for (const QString& row : rowNames) {
        const QByteArray name = row.toUtf8();
        write(name.constData(), read(name.constData()));
    }

    EXPECT_TRUE(announced().empty());
    for (const Seeded& row : seededRows) {
        EXPECT_EQ(read(row.property), row.expected) << row.property;
    }
}

TEST_F(SettingsBindingsTest, WritesGoThroughTheStoresSetters) {
    struct Row {
        const char* property;
        QVariant written;
        QVariant readBack;
    };
    // Out of range numbers end at the nearest bound: 99 gives 24, -3 gives 0, and 500 minutes give
    // 120. A set comes back sorted, media before notes, while the pipeline keeps its order and its
    // repeated unzip.
    const std::vector<Row> rows{
        {"contentPadding", 99, 24.0},
        {"contentPadding", -3, 0.0},
        {"pomodoroWorkMinutes", 500.0, 120.0},
        {"soundBarStyle", QStringLiteral("glow"), QStringLiteral("glow")},
        {"buddyEmoji", QStringLiteral("\U0001F41D"), QStringLiteral("\U0001F41D")},
        {"enabledWidgets", QStringList{"notes", "media"}, QStringList{"media", "notes"}},
        {"pipelineOrder", QStringList{"unzip", "zip", "unzip"}, QStringList{"unzip", "zip", "unzip"}},
        // Zero or less gives a widget back its default width.
        {"widgetCells", QVariant::fromValue(cells({{WidgetID::media, 5}, {WidgetID::timer, -2}})),
         QVariant::fromValue(cells({{WidgetID::media, 5}}))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.property);
        write(row.property, row.written);
        EXPECT_EQ(read(row.property), row.readBack);
    }
    EXPECT_EQ(store.contentPadding(), 0.0);
    EXPECT_EQ(store.soundBarStyle(), kit::BarStyle::glow);
    EXPECT_EQ(store.widgetCells(), (kit::WidgetCells{{WidgetID::media, 5}}));
}

TEST_F(SettingsBindingsTest, AValueTheSettingCannotHoldChangesNothingAndIsLogged) {
    struct Row {
        const char* property;
        QVariant written;
    };
    // Raw names must match exactly, so Glow is not glow. One unknown or empty entry refuses the
    // whole list, media or zip included, and a cell list must have one count per widget, not two.
    const std::vector<Row> rows{
        {"soundBarStyle", QStringLiteral("sparkle")},
        {"soundBarStyle", QStringLiteral("Glow")},
        {"showOn", QString()},
        {"enabledWidgets", QStringList{"media", "jukebox"}},
        {"pipelineOrder", QStringList{"zip", ""}},
        {"widgetCells", QVariant::fromValue(QList<int>{4, 4})},
    };
    store.setSoundBarStyle(kit::BarStyle::decibel);
    announced();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.property);
        const QVariant before = read(row.property);
        const std::int64_t revision = store.revision();
        // Made anew for each row, so the one warning expected is this row's own.
        NotchLog log;

        write(row.property, row.written);

        EXPECT_EQ(store.revision(), revision);
        EXPECT_EQ(read(row.property), before);
        ASSERT_EQ(log.warnings().size(), 1);
        EXPECT_TRUE(log.warnings().front().contains(QLatin1String(row.property)))
            << log.warnings().front().toStdString();
    }
    EXPECT_TRUE(announced().empty());
}

TEST_F(SettingsBindingsTest, OnlyTheSettingsThatReallyChangedNotify) {
    struct Step {
        const char* what;
        std::function<void(SettingsStore&, SettingsBindings&, kit::InMemoryPreferencesDomain&)> act;
        std::vector<std::string> announced;
    };
    // The steps run in order on one store: the clamped 30 is silent only because the step before
    // it left 24. Names are expected in table order, so demoMode precedes soundBarStyle though the
    // style was changed first.
    const std::vector<Step> steps{
        {"QML writes a new value", [](auto&, auto& b, auto&) { b.setSoundEnabled(false); }, {"soundEnabled"}},
        {"QML writes it again", [](auto&, auto& b, auto&) { b.setSoundEnabled(false); }, {}},
        {"the store is written directly",
         [](auto& s, auto&, auto&) { s.setContentPadding(99); },
         {"contentPadding"}},
        {"a write clamped to the value held", [](auto&, auto& b, auto&) { b.setContentPadding(30); }, {}},
        {"an enumeration by raw value",
         [](auto&, auto& b, auto&) { b.setDisplaySpeed("smooth"); },
         {"displaySpeed"}},
        {"a width for one widget",
         [](auto& s, auto&, auto&) { s.setCells(3, WidgetID::calendar); },
         {"widgetCells"}},
        {"enabling a widget already enabled",
         [](auto& s, auto&, auto&) { s.setWidget(WidgetID::weather, true); },
         {}},
        {"an empty text, which reads as the default", [](auto& s, auto&, auto&) { s.setBuddyEmoji(""); }, {}},
        {"a key changed behind the store shows with its next write",
         [](auto& s, auto&, auto& d) {
             d.setValue("soundBarStyle", std::string("glow"));
             s.setDemoMode(true);
         },
         {"demoMode", "soundBarStyle"}},
        {"a NaN stored behind the store",
         [](auto& s, auto&, auto& d) {
             // NaN is unequal to itself, so a plain comparison of old and new would announce
             // contentPadding again at each later write; the next step expects silence.
             d.setValue("contentPadding", std::numeric_limits<double>::quiet_NaN());
             s.setDemoMode(false);
         },
         {"contentPadding", "demoMode"}},
        {"and the NaN on a later write", [](auto& s, auto&, auto&) { s.setDemoMode(false); }, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(store, bindings, domain);
        EXPECT_EQ(announced(), step.announced);
    }
}

TEST_F(SettingsBindingsTest, AWriteFromAChangeHandlerNotifiesEachSettingOnce) {
    // Sender and receiver live in one thread, so the handlers run nested inside the setter: sound
    // off sets the duration to 4, and 4 > 3 switches the percentage on before the first call
    // returns.
    QObject::connect(&bindings, &SettingsBindings::soundEnabledChanged, &bindings,
                     [this] { bindings.setSoundDuration(bindings.soundEnabled() ? 2 : 4); });
    QObject::connect(&bindings, &SettingsBindings::soundDurationChanged, &bindings,
                     [this] { bindings.setSoundShowPercentage(bindings.soundDuration() > 3); });

    bindings.setSoundEnabled(false);

    EXPECT_EQ(announced(),
              (std::vector<std::string>{"soundEnabled", "soundDuration", "soundShowPercentage"}));
    EXPECT_EQ(store.soundDuration(), 4.0);
    EXPECT_TRUE(store.soundShowPercentage());
}

} // namespace
} // namespace vumo::app
