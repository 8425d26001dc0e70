/*
 * Pins what the lock and keep-awake rules return for given input, as plain values: a sound name,
 * or the fields of a pill, or nothing. The lock rules read their switches from a settings store,
 * which the first test builds anew for each row, while the keep-awake rule depends on its two
 * arguments alone. Expected pills are written out in full and handed to expectFields together with
 * a name that tells a failing case apart.
 */
#include "PillRuleTesting.h"

#include "VumoNotch/bridge/IdlePills.h"

#include <QDateTime>

#include <vector>

using namespace vumo;
using namespace vumo::app::rig;
using kit::ActivityKind;
using kit::ActivityPriority;
using kit::TintName;
using services::ScreenLockEvent;

TEST(IdlePillsTest, LockingPlaysTinkUnlockingPopAndOnlyUnlockingGreets) {
    const kit::ActivityPayloadFields welcome{.kind = ActivityKind::idleLock,
                                             .priority = ActivityPriority::queued,
                                             .dedupeKey = "unlocked",
                                             .leading = tinted("lock.open.fill", TintName::sage),
                                             .title = "Welcome back",
                                             .trailing = none,
                                             .duration = 2.5};
    struct Row {
        std::string name;
        // The same event and store go to both rules, so one row shows that sound and greeting are
        // decided apart: the last row keeps "Pop" while its greeting is switched off.
        ScreenLockEvent event;
        SettingsChange settings;
        std::optional<std::string> sound;
        std::optional<kit::ActivityPayloadFields> pill;
    };
    // Lock sounds start switched off, so a row that expects a sound has to turn them on first.
    const auto sounds = [](auto& s) { s.setLockSoundsEnabled(true); };
    const std::vector<Row> rows{
        {"lock", ScreenLockEvent::locked, sounds, "Tink", std::nullopt},
        {"unlock", ScreenLockEvent::unlocked, sounds, "Pop", welcome},
        {"unlock with sounds off, as they start", ScreenLockEvent::unlocked, {}, std::nullopt, welcome},
        {"unlock without greeting", ScreenLockEvent::unlocked,
         [](auto& s) {
             s.setLockSoundsEnabled(true);
             s.setShowLockActivity(false);
         },
         "Pop", std::nullopt},
    };
    for (const auto& row : rows) {
        // A store for each row keeps one row's switches from reaching the next; the third row
        // passes no change and so tests the defaults.
        RuleSettings settings(row.settings);
        EXPECT_EQ(app::lockSound(row.event, settings.store), row.sound) << row.name;
        expectFields(app::lockPill(row.event, settings.store), row.pill, row.name);
    }
}

TEST(IdlePillsTest, KeepAwakeTellsWhenItEndsOrThatSleepIsAllowed) {
    const kit::Date until = kit::Date::fromSecondsSince1970(1'700'000'000);
    // The expected time is worked out from the same instant in the machine's own zone, so the test
    // holds wherever it runs.
    const auto local = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::LocalTime)
                           .toString(QStringLiteral("HH:mm"))
                           .toStdString();
    // Both awake cases share these fields and differ in the subtitle alone.
    const auto awake = [](std::string subtitle) {
        return kit::ActivityPayloadFields{.kind = ActivityKind::idleLock,
                                          .priority = ActivityPriority::interrupt,
                                          .dedupeKey = "keepAwake",
                                          .leading = tinted("cup.and.saucer.fill", TintName::amber),
                                          .title = "Staying awake",
                                          .subtitle = std::move(subtitle),
                                          .trailing = none,
                                          .duration = 2};
    };
    expectFields(app::keepAwakePill(true, until), awake("Until " + local), "until a time");
    expectFields(app::keepAwakePill(true, std::nullopt), awake("Until you turn it off"), "indefinite");
    // An end is still passed here, to show that it leaves no trace in the pill once keep-awake is
    // off.
    expectFields(app::keepAwakePill(false, until),
                 kit::ActivityPayloadFields{.kind = ActivityKind::idleLock,
                                            .priority = ActivityPriority::interrupt,
                                            .dedupeKey = "keepAwake",
                                            .leading = tinted("moon.zzz.fill", TintName::slate),
                                            .title = "Sleep allowed",
                                            .trailing = none,
                                            .duration = 2},
                 "off");
}
