// The to-do widget of the real executable, alone on its Desk, on the test's X server: to-dos typed into
// its composer, ticked, renamed and deleted with the pointer and keys as xdotool gives them, checked
// in the store file of the private data folder (with the sqlite3 tool) and on screen (OCR).
#include "support/DBusMock.h"
#include "support/NotchApplication.h"
#include "support/OcrText.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include <QDBusMessage>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

using vumo::test::NotchApplication;
using vumo::test::waitUntil;
using vumo::test::X11Session;

namespace {

int brightness(QRgb pixel) {
    return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
}

// The parameter says whether a compositing manager runs beside the window manager.
class TodoWidgetOnX11 : public ::testing::TestWithParam<bool> {
protected:
    static QString store() {
        return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Vumo/Vumo.store");
    }
    // "title|isDone" per stored to-do, one a line.
    static QString stored() {
        const auto result = vumo::test::runTool(
            "/usr/bin/sqlite3", {store(), "SELECT title, isDone FROM SyncedTodo ORDER BY title"});
        return result.output.trimmed();
    }

    void xdotool(const QStringList& arguments) { session.run("/usr/bin/xdotool", arguments); }
    void type(const QString& text) { xdotool({"type", "--delay", "20", text}); }
    void key(const QString& name) { xdotool({"key", name}); }

    // The drawer below its header, where the widget is.
    QRect drawer() { return {app.centre() - 270, 34, 540, 150}; }
    // The composer's "plus": the leftmost drawn pixel of the drawer's first lines.
    std::optional<QPoint> findComposer(const QImage& shot) {
        const QRect area = drawer();
        for (int x = area.left(); x <= area.right(); ++x) {
            for (int y = area.top(); y < area.top() + 26; ++y) {
                if (brightness(shot.pixel(x, y)) > 80) {
                    return QPoint(x + 3, y + 3);
                }
            }
        }
        return std::nullopt;
    }
    // The middle of the first title line below the composer.
    std::optional<int> findFirstRow(const QImage& shot) {
        for (int y = plus.y() + 14; y < drawer().bottom(); ++y) {
            for (int x = plus.x() + 25; x < plus.x() + 200; ++x) {
                if (brightness(shot.pixel(x, y)) > 150) {
                    return y + 5;
                }
            }
        }
        return std::nullopt;
    }
    // Reads the widget's text: the composer, the rows and the counter.
    QString screen(const char* shotName) {
        const QImage shot = session.screenshot(QString::fromUtf8(shotName));
        return vumo::test::ocrWords(vumo::test::foldedText(vumo::test::ocrText(shot, drawer())));
    }
    // Whether the widget shows the composer's grey placeholder and then exactly `text`. The
    // placeholder's first word is the one OCR misreads on a loaded machine ("wew task"); the rows
    // and the counter, which are what is checked, must read exactly.
    bool shows(const QString& text, const char* shotName) {
        static const QRegularExpression placeholder(QStringLiteral("^\\S+ task "));
        return waitUntil([&] {
            const QString shown = screen(shotName);
            const auto match = placeholder.match(shown);
            return match.hasMatch() && shown.mid(match.capturedLength()) == text;
        });
    }

    X11Session session{GetParam() ? X11Session::Desktop::windowManagerAndCompositor
                                  : X11Session::Desktop::windowManager};
    NotchApplication app;
    QPoint plus;
};

TEST_P(TodoWidgetOnX11, AddsTicksRenamesAndDeletesAToDo) {
    ASSERT_TRUE(app.launch(R"("enabledWidgets": ["todos"], "widgetOrder": ["todos"])"));
    // The user's editor has the keyboard, as it would while the notch is opened.
    session.startKeyRecorder(0, 700, 400, 200);
    ASSERT_TRUE(waitUntil([&] { return session.keyRecorderHasFocus(); }));
    session.click(app.centre(), 4);
    ASSERT_TRUE(shows("nothing to do add one above", "todo-opened")) << screen("todo-opened").toStdString();
    const auto composer = findComposer(session.screenshot("todo-opened"));
    ASSERT_TRUE(composer);
    plus = *composer;

    // Clicked open, the drawer holds the keyboard: what is typed reaches the field clicked.
    EXPECT_TRUE(waitUntil([&] { return !session.keyRecorderHasFocus(); }));
    session.click(plus.x() + 60, plus.y());
    type("Buy milk");
    key("Return");
    ASSERT_TRUE(waitUntil([&] { return stored() == "Buy milk|0"; })) << stored().toStdString();
    EXPECT_TRUE(shows("buy milk 1 left", "todo-added")) << screen("todo-added").toStdString();

    const auto row = findFirstRow(session.screenshot("todo-added"));
    ASSERT_TRUE(row);
    session.click(plus.x(), *row);
    EXPECT_TRUE(waitUntil([&] { return stored() == "Buy milk|1"; })) << stored().toStdString();
    // Done: struck through, and no counter.
    EXPECT_TRUE(waitUntil([&] { return !screen("todo-ticked").contains("left"); }));

    session.click(plus.x() + 60, *row);
    key("End");
    type(" today");
    key("Return");
    EXPECT_TRUE(waitUntil([&] { return stored() == "Buy milk today|1"; })) << stored().toStdString();

    // Escape ends the edit, which commits it, and leaves the drawer open.
    session.click(plus.x() + 60, *row);
    key("End");
    type(" early");
    key("Escape");
    EXPECT_TRUE(waitUntil([&] { return stored() == "Buy milk today early|1"; })) << stored().toStdString();
    EXPECT_EQ(app.lastState(), "open");
    // Nothing typed went astray.
    const QStringList astray = session.recordedKeys().filter(QRegularExpression("^[a-zA-Z]$"));
    EXPECT_TRUE(astray.isEmpty()) << astray.join(' ').toStdString();

    xdotool({"mousemove", QString::number(plus.x() + 60), QString::number(*row), "click", "3"});
    ASSERT_TRUE(waitUntil([&] { return screen("todo-menu").contains("delete"); }, 5000));
    key("Down");
    key("Down");
    key("Return");
    EXPECT_TRUE(waitUntil([&] { return stored().isEmpty(); })) << stored().toStdString();
    EXPECT_TRUE(shows("nothing to do add one above", "todo-deleted")) << screen("todo-deleted").toStdString();

    // With no field in use, Escape closes the drawer, which hands the keyboard back.
    key("Escape");
    EXPECT_TRUE(waitUntil([&] { return app.lastState() != "open"; })) << app.lastState().toStdString();
    EXPECT_TRUE(waitUntil([&] { return session.keyRecorderHasFocus(); }));
    // Rows came, changed and went without a word from their views.
    EXPECT_FALSE(app.output().contains("qrc:/VumoDesk/Todo")) << app.output().toStdString();
}

// The store's repository is made, and what is typed kept, also where the system bus is missing (a
// container, a bare `make run`) or its hostname service takes the call and never answers: the
// computer's name then is its host name.
TEST_P(TodoWidgetOnX11, AToDoIsKeptWithoutASystemBusOrWhenHostnamedNeverAnswers) {
    const QString hostname1 = QStringLiteral("org.freedesktop.hostname1");
    const QString hostname1Path = QStringLiteral("/org/freedesktop/hostname1");
    for (const bool systemBus : {false, true}) {
        SCOPED_TRACE(systemBus ? "hostnamed never answers" : "no system bus");
        QProcessEnvironment environment;
        std::unique_ptr<vumo::test::DBusMock> hostnamed;
        if (systemBus) {
            QString error;
            hostnamed = vumo::test::DBusMock::startPlain(hostname1, hostname1Path, hostname1,
                                                         vumo::test::DBusMock::Bus::system, &error);
            ASSERT_TRUE(hostnamed) << error.toStdString();
            ASSERT_TRUE(hostnamed->addMethod(hostname1Path, hostname1, QStringLiteral("Hang"), {}, {},
                                             QStringLiteral("__import__('time').sleep(60)")));
            hostnamed->connection().send(
                QDBusMessage::createMethodCall(hostname1, hostname1Path, hostname1, QStringLiteral("Hang")));
        } else {
            environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                               QStringLiteral("unix:path=/nonexistent/system_bus_socket"));
        }
        for (const char* companion : {"", "-wal", "-shm"}) {
            QFile::remove(store() + QLatin1String(companion));
        }
        const auto seeded = NotchApplication::countLogged(QStringLiteral("seeded "));
        ASSERT_TRUE(app.launch(R"("enabledWidgets": ["todos"], "widgetOrder": ["todos"])", environment));
        // The Shortcuts entries are seeded once the repository is there, after hostnamed's time limit.
        ASSERT_TRUE(waitUntil([&] {
            return NotchApplication::countLogged(QStringLiteral("seeded ")) > seeded;
        })) << NotchApplication::logText().toStdString();
        session.click(app.centre(), 4);
        ASSERT_TRUE(shows("nothing to do add one above", "todo-nobus-opened"))
            << screen("todo-nobus-opened").toStdString();
        const auto composer = findComposer(session.screenshot("todo-nobus-opened"));
        ASSERT_TRUE(composer);
        session.click(composer->x() + 60, composer->y());
        type("Buy milk");
        key("Return");
        EXPECT_TRUE(waitUntil([&] { return stored() == "Buy milk|0"; })) << stored().toStdString();
        const auto device =
            vumo::test::runTool("/usr/bin/sqlite3", {store(), "SELECT deviceID FROM SyncedTodo"})
                .output.trimmed();
        EXPECT_EQ(device, QSysInfo::machineHostName());
        app.quit();
    }
}

// A drawer opened by hover leaves the keyboard with the user's editor until a field is clicked; what
// is typed straight after that click reaches the field, none of it the editor.
TEST_P(TodoWidgetOnX11, KeysTypedStraightAfterClickingAFieldOfAHoveredDrawerReachIt) {
    ASSERT_TRUE(app.launch(
        R"("enabledWidgets": ["todos"], "widgetOrder": ["todos"], "expandOnHover": true, "preventCloseOnMouseLeave": true)"));
    session.startKeyRecorder(0, 700, 400, 200);
    ASSERT_TRUE(waitUntil([&] { return session.keyRecorderHasFocus(); }));
    session.moveMouse(app.centre(), 4);
    ASSERT_TRUE(shows("nothing to do add one above", "todo-hovered")) << screen("todo-hovered").toStdString();
    EXPECT_TRUE(session.keyRecorderHasFocus());
    const auto composer = findComposer(session.screenshot("todo-hovered"));
    ASSERT_TRUE(composer);
    xdotool({"mousemove", QString::number(composer->x() + 60), QString::number(composer->y()), "click", "1",
             "type", "--delay", "20", "Buy milk"});
    key("Return");
    EXPECT_TRUE(waitUntil([&] { return stored() == "Buy milk|0"; })) << stored().toStdString();
    const QStringList astray = session.recordedKeys().filter(QRegularExpression("^[a-zA-Z]$"));
    EXPECT_TRUE(astray.isEmpty()) << astray.join(' ').toStdString();
}

// A list taller than its cell scrolls under the wheel, as far as its end and no further, and the
// drawer stays open: the wheel becomes the notch's swipe only where no list can take it.
TEST_P(TodoWidgetOnX11, TheWheelScrollsALongListAndKeepsTheDrawerOpen) {
    ASSERT_TRUE(app.launch(R"("enabledWidgets": ["todos"], "widgetOrder": ["todos"])"));
    session.click(app.centre(), 4);
    ASSERT_TRUE(shows("nothing to do add one above", "todo-wheel-opened"))
        << screen("todo-wheel-opened").toStdString();
    const auto composer = findComposer(session.screenshot("todo-wheel-opened"));
    ASSERT_TRUE(composer);
    plus = *composer;
    session.click(plus.x() + 60, plus.y());
    for (int i = 1; i <= 6; ++i) {
        type(QStringLiteral("Item %1").arg(i));
        key("Return");
    }
    ASSERT_TRUE(waitUntil([&] { return stored().count('\n') == 5; })) << stored().toStdString();
    key("Escape");
    // Newest first: the oldest is below the cell.
    ASSERT_TRUE(waitUntil([&] { return screen("todo-wheel-top").contains("item 6"); }));
    EXPECT_FALSE(screen("todo-wheel-top").contains("item 1"));

    const auto row = findFirstRow(session.screenshot("todo-wheel-top"));
    ASSERT_TRUE(row);
    xdotool({"mousemove", QString::number(plus.x() + 60), QString::number(*row)});
    for (int i = 0; i < 8; ++i) {
        xdotool({"click", "5"});
    }
    EXPECT_TRUE(waitUntil([&] { return screen("todo-wheel-end").contains("item 1"); }))
        << screen("todo-wheel-end").toStdString();
    EXPECT_EQ(app.lastState(), "open");
}

// The composer pastes what the application's own clipboard reader hands it, by key from the clipboard
// and by middle click from the selection: the text another application copied, and from an owner that
// never answers, nothing but the message, shown under the field until the next edit.
TEST_P(TodoWidgetOnX11, TheComposerPastesTheReadersTextAndGivesUpOnAnOwnerThatNeverAnswers) {
    QTemporaryDir folder;
    const QString words = folder.filePath(QStringLiteral("words"));
    {
        QFile file(words);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Pasted milk");
    }
    ASSERT_TRUE(app.launch(R"("enabledWidgets": ["todos"], "widgetOrder": ["todos"])"));
    session.click(app.centre(), 4);
    ASSERT_TRUE(shows("nothing to do add one above", "todo-paste-opened"))
        << screen("todo-paste-opened").toStdString();
    const auto composer = findComposer(session.screenshot("todo-paste-opened"));
    ASSERT_TRUE(composer);
    session.click(composer->x() + 60, composer->y());

    const auto own = [](QProcess& owner, const QString& program, const QStringList& arguments) {
        owner.start(program, arguments);
        return owner.waitForStarted();
    };
    QProcess xclip;
    ASSERT_TRUE(own(xclip, QStringLiteral("/usr/bin/xclip"),
                    {"-selection", "clipboard", "-t", "UTF8_STRING", "-i", words, "-quiet"}));
    ASSERT_TRUE(waitUntil([&] {
        return vumo::test::runTool("/usr/bin/xclip", {"-selection", "clipboard", "-o"}).output ==
               "Pasted milk";
    }));
    key("ctrl+v");
    // The text comes once the reader has it, after the key.
    ASSERT_TRUE(waitUntil([&] { return screen("todo-pasted").startsWith("pasted milk"); }))
        << screen("todo-pasted").toStdString();
    key("Return");
    EXPECT_TRUE(waitUntil([&] { return stored() == "Pasted milk|0"; })) << stored().toStdString();

    QProcess hung;
    ASSERT_TRUE(own(hung,
                    qEnvironmentVariable("VUMO_BUILD_DIR") + QStringLiteral("/bin/vumo-clipboard-owner"),
                    {"--never-answer", "text/plain", words}));
    ASSERT_TRUE(waitUntil([&] { return hung.readAllStandardOutput().contains("owned"); }));
    xclip.kill();
    xclip.waitForFinished();
    key("ctrl+v");
    EXPECT_TRUE(waitUntil([&] {
        return app.errors().contains(
            QStringLiteral("Couldn't paste: the application that copied it didn't answer"));
    })) << app.errors().toStdString();
    const QString notice = QStringLiteral("paste the application that copied it didn t answer");
    EXPECT_TRUE(waitUntil([&] { return screen("todo-unanswered").contains(notice); }))
        << screen("todo-unanswered").toStdString();
    type("Eggs");
    EXPECT_TRUE(waitUntil([&] { return !screen("todo-typed-after").contains(notice); }))
        << screen("todo-typed-after").toStdString();
    key("Return");
    EXPECT_TRUE(waitUntil([&] { return stored() == "Eggs|0\nPasted milk|0"; })) << stored().toStdString();

    const auto middleClick = [&] {
        xdotool(
            {"mousemove", QString::number(composer->x() + 60), QString::number(composer->y()), "click", "2"});
    };
    QProcess selected;
    ASSERT_TRUE(own(selected, QStringLiteral("/usr/bin/xclip"),
                    {"-selection", "primary", "-t", "UTF8_STRING", "-i", words, "-quiet"}));
    ASSERT_TRUE(waitUntil([&] {
        return vumo::test::runTool("/usr/bin/xclip", {"-selection", "primary", "-o"}).output == "Pasted milk";
    }));
    middleClick();
    ASSERT_TRUE(waitUntil([&] { return screen("todo-middle-pasted").startsWith("pasted milk"); }))
        << screen("todo-middle-pasted").toStdString();
    key("ctrl+a");
    key("BackSpace");

    QProcess hungSelection;
    ASSERT_TRUE(own(hungSelection,
                    qEnvironmentVariable("VUMO_BUILD_DIR") + QStringLiteral("/bin/vumo-clipboard-owner"),
                    {"--never-answer", "--primary", "text/plain", words}));
    ASSERT_TRUE(waitUntil([&] { return hungSelection.readAllStandardOutput().contains("owned"); }));
    selected.kill();
    selected.waitForFinished();
    middleClick();
    EXPECT_TRUE(waitUntil([&] { return screen("todo-middle-unanswered").contains(notice); }))
        << screen("todo-middle-unanswered").toStdString();
    for (QProcess* owner : {&hung, &hungSelection}) {
        owner->kill();
        owner->waitForFinished();
    }
}

INSTANTIATE_TEST_SUITE_P(Desktop, TodoWidgetOnX11, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Composited" : "Plain";
                         });

} // namespace
