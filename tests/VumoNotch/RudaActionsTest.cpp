/*
 * Runs the Desk's action objects against the rig's fake services and checks what reaches the
 * stores, the desktop and the notch's state. A table of actions is run twice per row, once after
 * handOver() has given the hub its application services and once without them; each row acts first
 * and then checks through the shared fixture. A second, smaller fixture covers the header's tabs,
 * calendar access and the choice of an audio output. Much of the work answers late, so tests have
 * to settle the Tray, deliver posted events or advance a fake scheduler before they look.
 */
#include "RudaRig.h"

#include "VumoNotch/core/surface/NotchDropRouter.h"
#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/audio/AudioDeviceActions.h"
#include "VumoNotch/desk/calendar/CalendarActions.h"
#include "VumoNotch/desk/clipboard/ClipActions.h"
#include "VumoNotch/desk/notes/NoteActions.h"
#include "VumoNotch/desk/quickapps/QuickAppActions.h"
#include "VumoNotch/desk/shortcuts/ShortcutActions.h"
#include "VumoNotch/desk/timers/TimerActions.h"
#include "VumoNotch/desk/todos/TodoActions.h"
#include "support/WaitUntil.h"

#include <QSignalSpy>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace vumo;
using namespace vumo::app;
using kit::NotchEvent;
using kit::NotchState;
using kit::RudaTab;

namespace {

// Declared ahead because the two types need each other: the functions in ActionRow take the
// fixture by reference, and the fixture has ActionRow in its parameter type.
struct RudaActionsTest;

// One widget's or tab's actions: what the test does, then what it expects with the calendar, audio
// and records the application hands over, and before it does (none: the same, for
// actions that reach only the hub's own services).
struct ActionRow {
    const char* name;
    std::function<void(RudaActionsTest&)> act;
    std::function<void(RudaActionsTest&)> withServices;
    std::function<void(RudaActionsTest&)> withoutServices;
};

// Fixture for the table. The parameter pairs a row with a flag for whether the services are handed
// over. The table's lambdas are not members, so whatever act must pass on to its check goes
// through the fields here.
struct RudaActionsTest : RudaRig, ::testing::WithParamInterface<std::tuple<ActionRow, bool>> {
    RudaActionsTest() {
        for (const char* name : {RudaNotifications::openSettings, RudaNotifications::openShortcuts,
                                 RudaNotifications::openQuickApps}) {
            // The observer and the vector are declared further down but already exist, as a
            // constructor's body runs after all members are built. Names are appended as they are
            // posted, so a check can compare their order too.
            observations.push_back(notifications.observe<int>(
                name, std::weak_ptr<int>(observer), [this, name](int&) { posted.emplace_back(name); }));
        }
        // As the window controller joins each notch to its drop road.
        host.paste = [this] { dropRouter.paste(*model); };
        // The host is inherited while the model is a member of this class, so the model is
        // destroyed first and its host is still there until then.
        model->setHost(&host);
    }

    RudaActions& desk() { return actions; }
    services::TrayStore& tray() { return hub().trayStore(); }
    QString trayFile(const QString& name) {
        addToTray({file(name)});
        return name;
    }
    // Sets nothing but an id and a text. The id is new each time, so two clips with equal text are
    // still separate records.
    services::Clip clip(const QString& text) {
        services::Clip clip;
        clip.id = kit::Uuid::random();
        clip.text = text;
        return clip;
    }

    // Must stay above the actions, whose initialiser dereferences it; members are built in the
    // order they are declared.
    std::unique_ptr<NotchViewModel> model = makeModel();
    // Built from the rig's own settings, Tray store, runner and clipboard, so a paste ends up
    // where the checks look. The Alt key always reads as up, and the callback for added files does
    // nothing.
    NotchDropRouter dropRouter{{.settings = settings,
                                .tray = hub().trayStore(),
                                .pipelines = hub().pipelineRunner(),
                                .clipboard = pasteboard,
                                .altKeyDown = [] { return false; },
                                .outputFolder = [this] { return dataFolder.path(); },
                                .filesAdded = [](const std::vector<services::TrayItem>&) {}}};
    RudaActions actions{*model, rudaEnvironment()};
    // Each widget's own actions, over the same Desk actions.
    TodoActions todosActions{actions};
    // This and its neighbours hold no setup of their own: they are built over the one Desk actions
    // object above, which must therefore be declared before them.
    TimerActions timersActions{actions};
    NoteActions noteActions{actions};
    ShortcutActions shortcutsActions{actions};
    QuickAppActions appsActions{actions};
    ClipActions clipsActions{actions};
    AudioDeviceActions devicesActions{actions};
    // Keeps the observations' owner alive for the whole test. They are registered with a weak
    // pointer to it, and the int itself is never used.
    std::shared_ptr<int> observer = std::make_shared<int>(0);
    std::vector<kit::Subscription> observations;
    std::vector<std::string> posted;
    // Carries a number from act to its check. The row that removes Tray items stores its count of
    // trayChanged signals here, because the spy is local to act and gone by then.
    int copyChanges = 0;
};

// GoogleTest finds this by the argument's type and prints the row's name when a test fails.
// Otherwise it would dump the struct's raw bytes.
void PrintTo(const ActionRow& row, std::ostream* out) {
    *out << row.name;
}

const std::vector<std::string> settingsOnly{RudaNotifications::openSettings};

// Test names are made from a row's position, so a row put in the middle renames all the rows after
// it. A null last entry means that the first check serves both runs.
const ActionRow rows[] = {
    {"undoing a run takes its output off the Tray",
     [](RudaActionsTest& t) {
         services::PipelineRunner& runner = t.hub().pipelineRunner();
         const auto zip =
             std::find_if(runner.registry().all().begin(), runner.registry().all().end(),
                          [](const auto& pipeline) { return pipeline->id() == kit::PipelineID::zip; });
         ASSERT_NE(zip, runner.registry().all().end());
         runner.run(*zip, {QUrl::fromLocalFile(t.file("in.txt"))}, t.dataFolder.path());
         runner.waitForWork();
         // The value is dereferenced just below, so it is awaited here even after waitForWork()
         // has returned.
         ASSERT_TRUE(test::waitUntil([&] { return runner.undoable().has_value(); }));
         ASSERT_EQ(runner.undoable()->produced.size(), 1);
         // The row puts the output on the Tray itself, next to a file the run did not make.
         // Undoing must take off the first and leave "kept.txt".
         t.addToTray({runner.undoable()->produced[0].toLocalFile()});
         t.addToTray({t.file("kept.txt")});
         t.desk().undoPipeline();
     },
     [](RudaActionsTest& t) {
         ASSERT_EQ(t.tray().items().size(), 1u);
         EXPECT_EQ(t.tray().items()[0].displayName, "kept.txt");
         EXPECT_FALSE(t.hub().pipelineRunner().undoable());
     },
     nullptr},
    {"pasting brings the clipboard's files in and shows the Tray",
     [](RudaActionsTest& t) {
         // Opens the notch first, so that the check can see the paste bring the Tray's tab to the
         // front.
         t.model->send(NotchEvent::click());
         t.pasteboard.copy({{QStringLiteral("text/uri-list")}, {t.file("pasted.txt")}, {}, {}});
         t.desk().pasteIntoTray();
         t.settleTray();
     },
     [](RudaActionsTest& t) {
         ASSERT_EQ(t.tray().items().size(), 1u);
         EXPECT_EQ(t.model->state(), NotchState::open(RudaTab::tray));
     },
     nullptr},
    {"pasting from an owner that never answers adds nothing and says so on the Tray's banner",
     [](RudaActionsTest& t) {
         t.model->send(NotchEvent::click());
         t.pasteboard.copy({{QStringLiteral("text/uri-list")}, {t.file("pasted.txt")}, {}, {}});
         // Comes after the copy: the clipboard still offers a file list, but its owner no longer
         // answers. That sets this failure, with its own text, apart from a clipboard with nothing
         // to take.
         t.pasteboard.hang();
         t.desk().pasteIntoTray();
         t.settleTray();
     },
     [](RudaActionsTest& t) {
         EXPECT_TRUE(t.tray().items().empty());
         EXPECT_EQ(t.model->state(), NotchState::open(RudaTab::tray));
         EXPECT_EQ(t.hub().pipelineRunner().state().value,
                   services::PipelineRunState::Value(services::PipelineRunState::Failed{
                       QStringLiteral("Couldn't paste: the application that copied it didn't answer")}));
     },
     nullptr},
    {"pasting what the Tray does not take adds nothing and says so on the Tray's banner",
     [](RudaActionsTest& t) {
         t.model->send(NotchEvent::click());
         // Nothing is copied beforehand. The refusal shows as a Failed state of the pipeline
         // runner although no pipeline was run, since that state is what the Tray's banner is
         // checked by.
         t.desk().pasteIntoTray();
         t.settleTray();
     },
     [](RudaActionsTest& t) {
         EXPECT_TRUE(t.tray().items().empty());
         EXPECT_EQ(t.model->state(), NotchState::open(RudaTab::tray));
         EXPECT_EQ(t.hub().pipelineRunner().state().value,
                   services::PipelineRunState::Value(services::PipelineRunState::Failed{
                       QString::fromUtf8(NotchDropRouter::nothingToPasteText)}));
     },
     nullptr},
    {"removing items takes each out in order and tells every screen",
     [](RudaActionsTest& t) {
         t.trayFile("one.txt");
         t.trayFile("two.txt");
         t.trayFile("three.txt");
         // A copy of the list, so the indexes below keep their meaning while items leave the
         // store.
         const auto items = t.tray().items();
         // Created after the three adds, so it counts signals from the removals alone.
         QSignalSpy changes(&t.hub(), &RudaHub::trayChanged);
         t.desk().removeTrayItems({});
         EXPECT_EQ(changes.count(), 0) << "an empty selection does nothing";
         // Takes both ends, the last before the first, so "two.txt" in the middle must be what
         // remains.
         t.desk().removeTrayItems({items[2], items[0]});
         t.copyChanges = static_cast<int>(changes.count());
     },
     [](RudaActionsTest& t) {
         ASSERT_EQ(t.tray().items().size(), 1u);
         EXPECT_EQ(t.tray().items()[0].displayName, "two.txt");
         EXPECT_GE(t.copyChanges, 1);
     },
     nullptr},
    {"clearing the Tray empties the store",
     [](RudaActionsTest& t) {
         t.trayFile("one.txt");
         t.desk().clearTray();
     },
     [](RudaActionsTest& t) { EXPECT_TRUE(t.tray().items().empty()); }, nullptr},
    {"to-dos are added, toggled, renamed, starred and deleted by id",
     [](RudaActionsTest& t) {
         t.todosActions.addTodo(QStringLiteral("Buy milk"));
         t.todosActions.addTodo(QStringLiteral("Call Ana"));
         // Without the services nothing is added and the list stays empty. Returning here keeps
         // the indexes below in range and leaves the empty list for the second check.
         if (t.repository->todos().size() != 2) {
             return;
         }
         // Both ids are copied out before the first change, so the four calls below do not depend
         // on where an item stands in the list after a rename or a star.
         const auto milk = t.repository->todos()[1].id;
         const auto ana = t.repository->todos()[0].id;
         t.todosActions.toggleTodo(milk);
         t.todosActions.renameTodo(milk, QStringLiteral("Buy oat milk"));
         t.todosActions.favoriteTodo(milk);
         t.todosActions.deleteTodo(ana);
     },
     [](RudaActionsTest& t) {
         ASSERT_EQ(t.repository->todos().size(), 1u);
         const auto& todo = t.repository->todos()[0];
         EXPECT_EQ(todo.title, "Buy oat milk");
         EXPECT_TRUE(todo.isDone);
         EXPECT_TRUE(todo.isFavorite);
     },
     [](RudaActionsTest& t) { EXPECT_TRUE(t.repository->todos().empty()); }},
    {"timers pause and go",
     [](RudaActionsTest& t) {
         services::TimerStore& timers = t.hub().timerStore();
         const auto first = timers.add(300, "", true);
         const auto second = timers.add(60, "", true);
         // The first timer was set to 300, so pausing it after 100 must leave 200. The second, set
         // to 60, is past its end by now and is taken out by id.
         t.clock.advance(100);
         t.timersActions.toggleTimer(first);
         t.timersActions.removeTimer(second);
     },
     [](RudaActionsTest& t) {
         ASSERT_EQ(t.hub().timers().size(), 1u);
         EXPECT_EQ(t.hub().timers()[0].pausedRemaining, 200);
     },
     nullptr},
    {"the note reads and writes through the repository",
     [](RudaActionsTest& t) {
         // The second argument matches the text stored before each call: empty at first, then
         // "call back" for the second save.
         t.noteActions.saveNote(QStringLiteral("call back"), QString());
         t.noteActions.saveNote(QStringLiteral("call back at 4"), QStringLiteral("call back"));
     },
     [](RudaActionsTest& t) {
         EXPECT_EQ(t.repository->noteText(), "call back at 4");
         EXPECT_EQ(t.noteActions.noteText(), "call back at 4");
     },
     [](RudaActionsTest& t) {
         EXPECT_EQ(t.repository->noteText(), "");
         EXPECT_EQ(t.noteActions.noteText(), "");
     }},
    {"a shortcut runs with its name and input; configuring opens its settings page",
     [](RudaActionsTest& t) {
         t.shortcutsActions.runShortcut({kit::Uuid::random(), QStringLiteral("Upload"),
                                         QStringLiteral("Send it"), QStringLiteral("arrow.up"),
                                         QStringLiteral("hello")},
                                        {});
         t.shortcutsActions.configureShortcuts();
     },
     [](RudaActionsTest& t) {
         ASSERT_EQ(t.shortcutLibrary.runs.size(), 1u);
         EXPECT_EQ(t.shortcutLibrary.runs[0].name, "Upload");
         EXPECT_EQ(t.shortcutLibrary.runs[0].input, QByteArray("hello"));
         // The vector compares order as well as content: the settings post must come first, the
         // page's post second.
         EXPECT_EQ(t.posted, (std::vector<std::string>{RudaNotifications::openSettings,
                                                       RudaNotifications::openShortcuts}));
     },
     nullptr},
    {"quick apps show, launch and configure",
     [](RudaActionsTest& t) {
         t.applications.applications = {
             {"org.gnome.Files", "Files", "/usr/share/applications/files.desktop"}};
         t.applications.running = {"org.gnome.Files"};
         // The record has no stored path, so the entry to launch has to be found in the catalog by
         // its app id.
         t.appsActions.launchQuickApp({kit::Uuid::random(), "org.gnome.Files", "Files", std::nullopt});
         t.appsActions.configureQuickApps();
     },
     [](RudaActionsTest& t) {
         // Has another record id than the app that was launched, yet must get the same entry, icon
         // and running state, because the lookup goes by app id.
         const services::QuickApp files{kit::Uuid::random(), "org.gnome.Files", "Files", std::nullopt};
         const services::QuickApp gone{kit::Uuid::random(), "org.gone", "Gone", std::nullopt};
         EXPECT_FALSE(t.appsActions.quickAppIcon(files, 32).isNull());
         EXPECT_TRUE(t.appsActions.quickAppIcon(gone, 32).isNull());
         EXPECT_FALSE(t.appsActions.isQuickAppMissing(files));
         EXPECT_TRUE(t.appsActions.isQuickAppMissing(gone));
         const platform::RunningSnapshot running = t.appsActions.runningQuickApps({files, gone});
         EXPECT_TRUE(running.contains(files.appId));
         EXPECT_FALSE(running.contains(gone.appId));
         EXPECT_EQ(t.appsActions.quickAppEntry(files)->path, "/usr/share/applications/files.desktop");
         EXPECT_FALSE(t.appsActions.quickAppEntry(gone));
         EXPECT_EQ(t.applications.launched, QStringList{"/usr/share/applications/files.desktop"});
         EXPECT_EQ(t.posted, (std::vector<std::string>{RudaNotifications::openSettings,
                                                       RudaNotifications::openQuickApps}));
     },
     nullptr},
    {"restoring a clip leaves the history; removing takes one out",
     [](RudaActionsTest& t) {
         services::ClipboardService& history = t.hub().clipboardService();
         history.record(t.clip(QStringLiteral("first")));
         history.record(t.clip(QStringLiteral("second")));
         // Newest first: "second" is at index 0 and "first" at index 1. The copy is compared after
         // the restore, which must neither reorder the history nor add to it.
         const auto shown = t.hub().clips();
         t.clipsActions.restoreClip(shown[1]);
         EXPECT_EQ(t.hub().clips(), shown);
         t.clipsActions.removeClip(shown[0]);
     },
     [](RudaActionsTest& t) {
         EXPECT_EQ(t.pasteboard.content().text, QStringLiteral("first"));
         EXPECT_EQ(t.hub().clips().size(), 1u);
     },
     nullptr},
    {"clearing the history empties it",
     [](RudaActionsTest& t) {
         t.hub().clipboardService().record(t.clip(QStringLiteral("first")));
         t.clipsActions.clearClipboard();
     },
     [](RudaActionsTest& t) { EXPECT_TRUE(t.hub().clips().empty()); }, nullptr},
    {"choosing an output device switches and reads the list again",
     [](RudaActionsTest& t) {
         // Asks the audio service and not the hub, whose list is empty when no services were
         // handed over. The device must exist in both runs for the action to have something to
         // choose.
         const std::vector<services::AudioOutputDevice> devices = t.audio.outputDevices();
         t.devicesActions.selectAudioDevice(devices.at(1));
     },
     [](RudaActionsTest& t) {
         EXPECT_EQ(t.audioHardware.defaultOutputDevice(), 9u);
         // The list is read back once the server's answer reaches the main thread.
         QCoreApplication::sendPostedEvents();
         ASSERT_EQ(t.hub().audioDevices().size(), 2u);
         EXPECT_TRUE(t.hub().audioDevices()[1].isDefault);
     },
     [](RudaActionsTest& t) {
         // The choice goes nowhere without the services: the hardware keeps its default, 7, and
         // the hub's list stays empty.
         EXPECT_EQ(t.audioHardware.defaultOutputDevice(), 7u);
         EXPECT_TRUE(t.hub().audioDevices().empty());
     }},
};

TEST_P(RudaActionsTest, ReachesTheModelsServicesAndSkipsMissingOnes) {
    const auto& [row, present] = GetParam();
    SCOPED_TRACE(row.name);
    // Comes before the act, so the actions meet the services already in place, or find none for
    // the whole run.
    if (present) {
        handOver();
    }
    // A failed ASSERT inside a row's lambda leaves just that lambda. The check below still runs,
    // so one fault in act may show up as several failures.
    row.act(*this);
    (present || !row.withoutServices ? row.withServices : row.withoutServices)(*this);
}

INSTANTIATE_TEST_SUITE_P(EveryWidget, RudaActionsTest,
                         ::testing::Combine(::testing::ValuesIn(rows), ::testing::Bool()),
                         [](const auto& info) {
                             // GoogleTest takes no spaces or punctuation in test names, so the
                             // row's text cannot be used. The flag varies fastest, false first:
                             // index 4 is Row2WithoutServices and index 5 is Row2WithServices.
                             return "Row" + std::to_string(info.index / 2) +
                                    (std::get<1>(info.param) ? "WithServices" : "WithoutServices");
                         });

// Starts without the application services; a test that needs them calls handOver() or gives the
// hub its own.
struct RudaHeaderTest : RudaRig {
    std::unique_ptr<NotchViewModel> model = makeModel();
    RudaActions desk{*model, rudaEnvironment()};
    CalendarActions calendarActions{desk};
    AudioDeviceActions devicesActions{desk};
};

TEST_F(RudaHeaderTest, TabsCloseAndSettingsGoWhereTheHeaderSends) {
    auto owner = std::make_shared<int>(0);
    int settingsPosts = 0;
    const auto watch = notifications.observe<int>(RudaNotifications::openSettings, std::weak_ptr<int>(owner),
                                                  [&](int&) { ++settingsPosts; });
    model->send(NotchEvent::click());
    desk.selectTab(QStringLiteral("tray"));
    EXPECT_EQ(model->state(), NotchState::open(RudaTab::tray));
    // Tab ids are matched exactly, case included. The Tray is open while these are tried, so an
    // unknown id that fell back to the first tab would be noticed.
    for (const char* ignored : {"Tray", "desk", ""}) {
        desk.selectTab(QString::fromLatin1(ignored));
        EXPECT_EQ(model->state(), NotchState::open(RudaTab::tray)) << ignored;
    }
    desk.selectTab(QStringLiteral("ruda"));
    EXPECT_EQ(model->state(), NotchState::open(RudaTab::ruda));

    desk.openSettings();
    EXPECT_EQ(settingsPosts, 1);
    desk.close();
    EXPECT_EQ(model->state(), NotchState::closed());
}

TEST_F(RudaHeaderTest, TheCalendarWidgetReachesTheDesktopAndItsSettingsWhateverTheAccess) {
    calendarActions.openCalendarSettings();
    EXPECT_EQ(desktop.calendarSettingsOpened, 1) << "never asked";
    handOver(); // the store grants access
    calendarActions.openCalendarSettings();
    // Access is already granted here, so the request opens the settings instead of asking. With
    // the two direct calls that makes three.
    calendarActions.requestCalendarAccess();
    EXPECT_EQ(desktop.calendarSettingsOpened, 3);

    services::CalendarEvent event;
    event.start = kit::Date::fromSecondsSinceReferenceDate(60);
    calendarActions.openCalendarEvent(event);
    EXPECT_EQ(desktop.opened, std::vector<QUrl>{QUrl(QStringLiteral("ical://ekevent/60"))});
}

TEST_F(RudaHeaderTest, CalendarAccessIsAskedOnlyWhenNeverAskedAndTheAnswerIsLogged) {
    using Authorization = platform::EventStore::Authorization;
    struct Row {
        const char* name;
        bool hasService;
        Authorization before;
        platform::FakeEventStore::RequestAnswer answer;
        int requests;
        int settingsOpened;
        std::vector<QString> lines;
    };
    // An empty answer means granted without an error, as the first of the two "never asked" rows
    // shows. Rows with no expected line must also make no request.
    const std::vector<Row> rows{
        {"no calendar service", false, Authorization::notDetermined, {}, 0, 0, {}},
        {"granted: the settings", true, Authorization::fullAccess, {}, 0, 1, {}},
        {"denied: the settings", true, Authorization::denied, {}, 0, 1, {}},
        {"write-only: the settings", true, Authorization::writeOnly, {}, 0, 1, {}},
        {"restricted: the settings", true, Authorization::restricted, {}, 0, 1, {}},
        {"never asked, then granted",
         true,
         Authorization::notDetermined,
         {},
         1,
         0,
         {"calendar access after request: granted error=none"}},
        {"never asked, then refused",
         true,
         Authorization::notDetermined,
         {false, QStringLiteral("The user said no"), Authorization::denied},
         1,
         0,
         {"calendar access after request: denied error=The user said no"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The desktop is shared by all rows and must be reset for each. The store and the service
        // are made anew, so their counts start at zero.
        desktop.calendarSettingsOpened = 0;
        desktop.lines.clear();
        platform::FakeEventStore store;
        store.authorization = row.before;
        store.requestAnswer = row.answer;
        services::CalendarService service(store, clock, scheduler);
        hub().setApplicationServices(row.hasService ? &service : nullptr, nullptr);

        calendarActions.requestCalendarAccess();
        // The answer to a request arrives later, so rows that expect a line wait for it. The
        // others let pending events run once, giving a line that should not be there a chance to
        // appear.
        if (!row.lines.empty()) {
            ASSERT_TRUE(test::waitUntil([&] { return !desktop.lines.empty(); }));
        } else {
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(store.accessRequests, row.requests);
        EXPECT_EQ(desktop.calendarSettingsOpened, row.settingsOpened);
        EXPECT_EQ(desktop.lines, row.lines);
        // The hub holds a pointer to a service that lives for one turn of the loop, so it is taken
        // back before the service is stopped and destroyed.
        hub().setApplicationServices(nullptr, nullptr);
        service.stop();
    }
}

TEST_F(RudaHeaderTest, ChoosingAnOutputReadsTheListBackOnceOnTheServersAnswerOrASecondLater) {
    using Answer = platform::FakeAudioHardware::DefaultWriteAnswer;
    struct Row {
        const char* name;
        bool sent;
        Answer answer;
        platform::AudioDeviceId defaultAfter;
    };
    const Row rows[] = {
        {"accepted", true, Answer::accept, 9},
        {"refused", true, Answer::refuse, 7},
        {"never answered", true, Answer::none, 7},
        {"not sent", false, Answer::accept, 7},
    };
    handOver();
    // Raised before use, so the rows add devices 21, 22 and so on. They stay plugged in from row
    // to row, which is why the list's size is compared with the row's own start and not with a
    // fixed number.
    platform::AudioDeviceId plug = 20;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Needed on each turn, since the row before ends with its plugged-in device as the
        // default.
        audioHardware.changeDefault(7);
        audioHardware.setAcceptsDefaultWrites(row.sent);
        audioHardware.setDefaultWriteAnswer(row.answer);
        hub().refreshAudioDevices();
        const auto before = hub().audioDevices();
        // Plugged in while the drawer is open: only a re-read shows it.
        platform::FakeAudioHardware::Device plugged;
        plugged.id = ++plug;
        plugged.name = "Dock";
        audioHardware.addDevice(plugged);
        // True once the hub has read the list since the Dock was added, because that is the one
        // device the earlier copy lacks.
        const auto reread = [&] { return hub().audioDevices().size() == before.size() + 1; };

        devicesActions.selectAudioDevice(before.at(1));
        // A request that could not be sent will get no answer, so the list is read again at once,
        // within the call.
        EXPECT_EQ(reread(), !row.sent) << "a request that went out waits for its answer";
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(reread(), !row.sent || row.answer != Answer::none);
        // Stops 0.01 short of the wait, when an unanswered request must still be pending. The next
        // step of 0.02 goes 0.01 past it and triggers the read.
        scheduler.advance(AudioDeviceActions::audioAnswerWait - 0.01);
        EXPECT_EQ(reread(), !row.sent || row.answer != Answer::none);
        scheduler.advance(0.02);
        ASSERT_TRUE(reread());
        // Exactly one device may be marked as default: 9 if the request was accepted, and 7 if it
        // was refused, unanswered or not sent.
        for (const auto& device : hub().audioDevices()) {
            EXPECT_EQ(device.isDefault, device.id == row.defaultAfter) << device.name;
        }

        // Read once only: a later change waits for the next opening or choice.
        audioHardware.changeDefault(plug);
        QCoreApplication::sendPostedEvents();
        // Twice the wait would set off any timer left over from a request that was already
        // answered. Such a second read would show the Dock, last in the list, as the default.
        scheduler.advance(2 * AudioDeviceActions::audioAnswerWait);
        EXPECT_FALSE(hub().audioDevices().back().isDefault);
    }
}

} // namespace
