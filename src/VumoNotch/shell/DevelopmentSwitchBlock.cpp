/*
 * Carries out the developer's switches in two stages: the bulk when the launch ends, and one more
 * Tray seeding once the synced store has opened. Some switches act at once and others go through a
 * shared delay helper, so the order on screen follows the delays as well as the order of the
 * checks. The helper and the asynchronous answers hold the block weakly, which is why their
 * lambdas receive the block as an argument. Screens, models and services are reached through the
 * environment, and results are reported as lines in the diagnostics log.
 */
#include "VumoNotch/shell/DevelopmentSwitchBlock.h"

#include "VumoKit/activity/ActivityCoordinator.h"
#include "VumoKit/support/ClockSource.h"
#include "VumoNotch/bridge/ActivitySurface.h"
#include "VumoNotch/core/surface/NotchWindowController.h"
#include "VumoNotch/desk/RudaHub.h"
#include "VumoNotch/desk/calendar/CalendarAccessRequest.h"
#include "VumoNotch/shell/SampleActivities.h"
#include "VumoPlatform/idle/InputIdleTime.h"
#include "VumoPlatform/runtime/MainThread.h"
#include "VumoPlatform/runtime/Scheduler.h"
#include "VumoPlatform/screens/ScreenSource.h"
#include "VumoServices/cloudprobe/CloudKitProbe.h"
#include "VumoServices/weather/WeatherPlace.h"
#include "VumoServices/weather/WeatherProvider.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace vumo::app {

namespace {

QString yesNo(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString decodedPath(const std::string& bytes) {
    // Paths arrive as raw bytes in the file system's encoding, so they are decoded as file names
    // before Qt handles them.
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

// Relative paths are taken from the folder the application was started in.
QList<QUrl> fileURLs(const QStringList& paths) {
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls.append(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    }
    return urls;
}

// The seeding value as paths, split at every ':', empty pieces left out.
QStringList seedPaths(const std::string& value) {
    // For example, `/a::/b` gives `/a` and `/b`, and an empty value gives an empty list. A path
    // that itself contains a colon can't be expressed this way.
    return decodedPath(value).split(u':', Qt::SkipEmptyParts);
}

// Seconds as the shortest decimal that reads back the same, whole numbers keeping ".0"; "unavailable"
// when the desktop cannot tell.
QString secondsText(std::optional<double> seconds) {
    if (!seconds) {
        return QStringLiteral("unavailable");
    }
    std::array<char, 64> buffer{};
    // Without a format or precision, to_chars writes the shortest text that reads back as the same
    // double, and it ignores the locale. The 64 characters are more than that form can need.
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), *seconds);
    std::string text(buffer.data(), error == std::errc{} ? end : buffer.data());
    // So 2 is written as "2" and becomes "2.0", while 1.5 and 1e+20 stay as they are. The finite
    // check keeps the suffix off infinities and NaN.
    if (std::isfinite(*seconds) && text.find_first_of(".e") == std::string::npos) {
        text += ".0";
    }
    return QString::fromStdString(text);
}

} // namespace

DevelopmentSwitchBlock::DevelopmentSwitchBlock(kit::DevelopmentSwitches switches, Environment environment,
                                               QObject* parent)
    : QObject(parent), m_switches(std::move(switches)), m_env(std::move(environment)) {}

void DevelopmentSwitchBlock::apply() {
    // The same value is tested again below as an activity kind; the two checks are independent,
    // and a value that matches neither does nothing.
    if (m_switches.demoValue == "weather") {
        stageWeatherDemo();
    }
    if (m_switches.cloudDatabaseProbe) {
        probeCloud();
    }
    if (m_switches.idleProbe) {
        probeIdleTime();
    }
    if (const auto kind = kit::fromRawValue<kit::ActivityKind>(m_switches.demoValue)) {
        showSamplePill(*kind);
    }
    if (m_switches.seedTray) {
        seedTrayFromFolder();
    }
    if (m_switches.settings) {
        later(settingsDelay, [](DevelopmentSwitchBlock& block) {
            // The function is optional in the environment, and calling an empty std::function
            // would throw.
            if (block.m_env.openSettings) {
                block.m_env.openSettings();
            }
        });
    }
    // The value seen above as one folder is read here as a list. With `/a` the folder's entries
    // are added first and then `/a` itself.
    if (m_switches.seedTray) {
        seedTrayFromPaths();
    }
    if (m_switches.requestCalendar) {
        later(calendarRequestDelay, [](DevelopmentSwitchBlock& block) {
            requestCalendarAccess(block.m_env.hub.calendarService(), block.m_env.hub.desktop());
        });
    }
    if (m_switches.hover) {
        later(hoverDelay, [](DevelopmentSwitchBlock& block) {
            NotchWindowController& controller = block.m_env.controller;
            // The displays are listed after the delay, so the screens present at that moment are
            // the ones affected.
            for (const std::uint32_t display : controller.displays()) {
                controller.pinHover(display);
                controller.model(display)->send(kit::NotchEvent::hoverBegan());
            }
        });
    }
    if (m_switches.open) {
        later(openDelay, [](DevelopmentSwitchBlock& block) {
            // Looked up only when the delay is over, because the active notch may have changed
            // since launch; with none there is nothing to open.
            NotchViewModel* model = block.m_env.controller.activeModel();
            if (!model) {
                return;
            }
            model->send(kit::NotchEvent::click());
            // Reading the optional is sound because this action is scheduled only when the switch
            // is set. The tab is chosen after the click that opens the Desk, and any value other
            // than "tray" just sends the click.
            if (*block.m_switches.open == "tray") {
                model->send(kit::NotchEvent::selectTab(kit::RudaTab::tray));
            }
        });
    }
}

void DevelopmentSwitchBlock::stageWeatherDemo() {
    // The stage goes on a screen with a camera housing, else on the main screen.
    const auto screens = m_env.screens.screens();
    const auto notched = std::find_if(screens.begin(), screens.end(),
                                      [](const platform::ScreenFacts& s) { return s.safeAreaTopInset > 0; });
    // With no screens at all nothing is staged, but the rest of the demonstration still goes on.
    if (notched != screens.end()) {
        m_env.stage(*notched);
    } else if (!screens.empty()) {
        m_env.stage(screens.front());
    }

    NotchWindowController& controller = m_env.controller;
    // The place is fixed before the click is scheduled, so the weather has the whole wait of 4
    // seconds to arrive.
    m_env.hub.weatherProvider().setPlace(
        services::WeatherPlace::fixed(28.6139, 77.209, QStringLiteral("New Delhi")));

    NotchViewModel* target = nullptr;
    for (const std::uint32_t display : controller.displays()) {
        if (controller.model(display)->hasHardwareNotch()) {
            target = controller.model(display);
            break;
        }
    }
    // No notch sits on a camera housing, so the active one stands in; it may be null as well.
    if (!target) {
        target = controller.activeModel();
    }
    // The model can be destroyed during the wait, for instance with its screen. The QPointer then
    // turns null and the click is dropped, as it is when no model was found.
    m_env.scheduler.scheduleOnce(demoClickDelay, [target = QPointer<NotchViewModel>(target)] {
        if (target) {
            target->send(kit::NotchEvent::click());
        }
    });
    later(attributionDelay, [](DevelopmentSwitchBlock& block) {
        // Read 14 seconds after launch, ten after the click, and skipped if the provider has no
        // address by then.
        if (const auto& url = block.m_env.hub.weatherProvider().attributionURL()) {
            block.m_env.openURL(*url);
        }
    });
}

void DevelopmentSwitchBlock::probeCloud() {
    if (!m_env.cloudProbe) {
        return;
    }
    // The answer may come after the block is destroyed; the weak callback then drops it.
    m_env.cloudProbe->run(platform::weakCallback(
        this, [](DevelopmentSwitchBlock* block, const services::CloudKitProbe::Result& r) {
            block->m_env.diag(QStringLiteral("cloud database: ") + QString::fromStdString(r.summary()) +
                              QStringLiteral(" \u2014 ") + QString::fromStdString(r.detail));
        }));
}

void DevelopmentSwitchBlock::probeIdleTime() {
    // Capturing `this` is sound for the second reading too, since the delayed action runs only
    // while the block exists. A missing idle source and a failed reading both end up as
    // "unavailable".
    const auto read = [this] {
        return m_env.idleTime ? m_env.idleTime->secondsSinceLastInput() : std::nullopt;
    };
    m_env.diag(QStringLiteral("idle probe: sandboxed=%1 secondsSinceInput=%2")
                   .arg(yesNo(m_env.profile.isSandboxed()), secondsText(read())));
    later(idleProbeDelay, [read](DevelopmentSwitchBlock& block) {
        // If the first reading was 3.2 and nobody touched the input, this one should be about 4.7.
        // Input in between restarts the count and gives a smaller number.
        block.m_env.diag(
            QStringLiteral("idle probe: again=%1 (should have moved by ~1.5)").arg(secondsText(read())));
    });
}

// The sample's looks on a pill of its own that stays up and interrupts whatever shows; the pill is
// shown even when the coordinator queues it.
void DevelopmentSwitchBlock::showSamplePill(kit::ActivityKind kind) {
    const kit::Date now = m_env.clock.now();
    const kit::ActivityPayload sample = SampleActivities::make(kind, now);
    // Only the looks come from the sample. The fresh id, the interrupt priority and the duration
    // of 600 seconds are set here, whatever the sample itself carries.
    const kit::ActivityPayload pill(kit::Uuid::random(),
                                    kit::ActivityPayloadFields{.kind = kind,
                                                               .priority = kit::ActivityPriority::interrupt,
                                                               .leading = sample.leading(),
                                                               .title = sample.title(),
                                                               .subtitle = sample.subtitle(),
                                                               .trailing = sample.trailing(),
                                                               .duration = samplePillDuration},
                                    now);
    later(samplePillDelay, [pill](DevelopmentSwitchBlock& block) {
        // The same payload, id included, goes to both, so coordinator and surface refer to one
        // activity.
        block.m_env.coordinator.submit(pill);
        block.m_env.surface.present(pill);
    });
}

// The value as one folder whose entries, hidden ones too, are copied in. An empty value names no
// folder: it would otherwise stand for the working folder.
void DevelopmentSwitchBlock::seedTrayFromFolder() {
    const QString path = decodedPath(*m_switches.seedTray);
    if (path.isEmpty()) {
        return;
    }
    const QFileInfoList entries = QDir(path).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // A folder that doesn't exist also lists no entries, so a wrong path ends here without a log
    // line.
    if (entries.isEmpty()) {
        return;
    }
    QStringList paths;
    for (const QFileInfo& entry : entries) {
        paths.append(entry.absoluteFilePath());
    }
    m_env.hub.trayStore().add(
        fileURLs(paths), false,
        platform::weakCallback(
            this, [](DevelopmentSwitchBlock* block, const std::vector<services::TrayItem>& added) {
                // This counts the items the store reports as added, not the entries found in the
                // folder.
                block->m_env.diag(QStringLiteral("seeded tray with %1 item(s)").arg(added.size()));
            }));
}

void DevelopmentSwitchBlock::seedTrayFromPaths() {
    m_env.hub.trayStore().add(
        fileURLs(seedPaths(*m_switches.seedTray)), false,
        platform::weakCallback(
            this, [](DevelopmentSwitchBlock* block, const std::vector<services::TrayItem>& added) {
                block->m_env.diag(QStringLiteral("seeded %1 tray item(s)").arg(added.size()));
            }));
}

void DevelopmentSwitchBlock::seedTrayAfterStoreOpened() {
    // The caller doesn't test the switch for this step, so it is tested here before the optional
    // is read.
    if (!m_switches.seedTray) {
        return;
    }
    const QStringList paths = seedPaths(*m_switches.seedTray);
    m_env.hub.trayStore().add(
        fileURLs(paths), false,
        platform::weakCallback(this, [count = paths.size()](DevelopmentSwitchBlock* block,
                                                            const std::vector<services::TrayItem>&) {
            // The number logged is that of the paths given, taken before the call, not of the
            // items the store added.
            block->m_env.diag(QStringLiteral("seeded tray: %1 files").arg(count));
        }));
}

void DevelopmentSwitchBlock::later(kit::TimeInterval delay,
                                   std::function<void(DevelopmentSwitchBlock&)> action) {
    // The weak callback checks that the block still exists before it runs the action, so actions
    // may use the reference freely but should not keep it.
    m_env.scheduler.scheduleOnce(
        delay, platform::weakCallback(
                   this, [action = std::move(action)](DevelopmentSwitchBlock* block) { action(*block); }));
}

} // namespace vumo::app
