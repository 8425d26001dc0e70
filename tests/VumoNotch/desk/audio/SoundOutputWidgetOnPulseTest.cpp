// The sound output widget of the real executable, alone on its Desk, over the test's PulseAudio
// server: the rows read from the server's sinks and a click that switches the server's default.
#include "support/NotchApplication.h"
#include "support/OcrText.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include <QImage>
#include <QProcessEnvironment>
#include <QRect>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using vumo::test::NotchApplication;
using vumo::test::waitUntil;
using vumo::test::X11Session;

namespace {

// One row of the widget as the screen shows it: where its line lies, the name read there and whether a
// check mark is drawn at its far end.
struct Row {
    QRect band;
    QString name;
    bool checked = false;
};

bool lit(QRgb pixel) {
    return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) > 100;
}

// The widget's rows in `area`: each run of pixel lines with something lit is one row, read from its
// symbol to its middle; a check lies far right of where the row starts.
std::vector<Row> readRows(const QImage& shot, const QRect& area) {
    std::vector<Row> rows;
    int top = -1;
    for (int y = area.top(); y <= area.bottom() + 1; ++y) {
        int left = -1;
        int right = -1;
        for (int x = area.left(); y <= area.bottom() && x <= area.right(); ++x) {
            if (lit(shot.pixel(x, y))) {
                left = left < 0 ? x : left;
                right = x;
            }
        }
        if (left >= 0 && top < 0) {
            top = y;
            rows.push_back({QRect(left, y, right - left + 1, 1), {}, false});
        } else if (left >= 0) {
            Row& row = rows.back();
            row.band = row.band.united(QRect(left, y, right - left + 1, 1));
        } else if (top >= 0) {
            top = -1;
        }
    }
    for (Row& row : rows) {
        const QRect text(row.band.left() + 14, row.band.top() - 3, 200, row.band.height() + 6);
        row.name = vumo::test::foldedText(vumo::test::ocrText(shot, text));
        row.checked = row.band.right() > row.band.left() + 300;
    }
    return rows;
}

class SoundOutputWidgetOnPulse : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"Studio", "Kitchen"}) {
            modules << pactl({"load-module", "module-null-sink", QStringLiteral("sink_name=vumo%1").arg(name),
                              QStringLiteral("sink_properties=device.description=%1").arg(name)})
                           .trimmed();
        }
        pactl({"set-default-sink", "vumoStudio"});
    }
    void TearDown() override {
        app.quit();
        pactl({"set-default-sink", "nullA"});
        for (const QString& module : modules) {
            pactl({"unload-module", module});
        }
    }

    QString pactl(const QStringList& arguments) { return session.run("/usr/bin/pactl", arguments).trimmed(); }

    X11Session session;
    NotchApplication app;
    QStringList modules;
};

TEST_F(SoundOutputWidgetOnPulse, ListsTheSinksWithTheCheckOnTheDefaultAndAClickSwitchesIt) {
    QProcessEnvironment open;
    open.insert("VUMO_OPEN", "ruda");
    ASSERT_TRUE(app.launch(R"("enabledWidgets": ["audioDevice"], "widgetOrder": ["audioDevice"])", open));
    const QRect drawer(app.centre() - 270, 30, 540, 140);

    std::vector<Row> rows;
    const auto shows = [&](const QStringList& names, const QString& checked, const char* shotName) {
        return waitUntil([&] {
            rows = readRows(session.screenshot(shotName), drawer);
            QStringList read;
            QString marked;
            for (const Row& row : rows) {
                read << row.name;
                marked = row.checked ? row.name : marked;
            }
            return read == names && marked == checked;
        });
    };
    const QStringList names{"nulla", "nullb", "studio", "kitchen"};
    const auto described = [&] {
        std::string text;
        for (const Row& row : rows) {
            text += row.name.toStdString() + (row.checked ? " (checked) " : " ");
        }
        return text;
    };
    ASSERT_TRUE(shows(names, "studio", "sound-output-listed")) << described();

    session.click(rows[3].band.left() + 60, rows[3].band.center().y());
    EXPECT_TRUE(waitUntil([&] { return pactl({"get-default-sink"}) == "vumoKitchen"; }));
    EXPECT_TRUE(shows(names, "kitchen", "sound-output-switched")) << described();
}

} // namespace
