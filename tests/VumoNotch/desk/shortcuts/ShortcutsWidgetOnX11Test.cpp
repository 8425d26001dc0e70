// The Shortcuts widget of the real executable, alone on its Desk, on the test's X server: the program
// put into the user's Shortcuts folder is chosen at the first launch, shows as a row (OCR) and runs
// when the row is clicked.
#include "support/NotchApplication.h"
#include "support/OcrText.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRect>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using vumo::test::NotchApplication;
using vumo::test::waitUntil;
using vumo::test::X11Session;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ShortcutsWidgetOnX11 : public ::testing::Test {
protected:
    // A program in the Shortcuts folder that notes each run, and the folder it runs in, in `record`.
    void writeShortcut(const QString& name) {
        const QString folder = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Vumo/Shortcuts");
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\npwd >> '" + record.toUtf8() + "'\n");
        file.close();
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    // The drawer below its header, where the widget is.
    QRect drawer() { return {app.centre() - 270, 34, 540, 150}; }
    QString screen(const char* shotName) {
        const QImage shot = session.screenshot(QString::fromUtf8(shotName));
        return vumo::test::ocrWords(vumo::test::foldedText(vumo::test::ocrText(shot, drawer())));
    }
    // The middle of the first line drawn bright in the drawer: the row's name.
    std::optional<QPoint> findName(const QImage& shot) {
        const QRect area = drawer();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (qGray(shot.pixel(x, y)) > 150) {
                    return QPoint(x + 20, y + 4);
                }
            }
        }
        return std::nullopt;
    }

    QTemporaryDir dir;
    QString record = dir.filePath(QStringLiteral("runs.txt"));
    X11Session session;
    NotchApplication app;
};

TEST_F(ShortcutsWidgetOnX11, AClickOnARowRunsItsProgramOnce) {
    ASSERT_NO_FATAL_FAILURE(writeShortcut(QStringLiteral("Ring the Bell")));
    ASSERT_TRUE(app.launch(R"("enabledWidgets": ["shortcuts"], "widgetOrder": ["shortcuts"])"));
    ASSERT_TRUE(waitUntil([] { return NotchApplication::logged("seeded 1 shortcut(s)"); }, 20000))
        << NotchApplication::logText().toStdString();
    session.click(app.centre(), 4);
    ASSERT_TRUE(waitUntil([&] { return screen("shortcuts-opened").contains("ring the bell"); }))
        << screen("shortcuts-opened").toStdString();
    EXPECT_TRUE(readAll(record).isEmpty()) << "shown, not run";

    const auto name = findName(session.screenshot("shortcuts-opened"));
    ASSERT_TRUE(name);
    session.click(name->x(), name->y());
    ASSERT_TRUE(waitUntil([&] { return readAll(record).endsWith('\n'); }, 10000))
        << NotchApplication::logText().toStdString();
    // In the home folder, as the README says.
    EXPECT_EQ(readAll(record), QDir::homePath().toUtf8() + '\n');
    EXPECT_TRUE(screen("shortcuts-ran").contains("ring the bell")) << "the list stays as it was";
    EXPECT_FALSE(app.output().contains("qrc:/VumoDesk/Shortcuts")) << app.output().toStdString();
}

} // namespace
