// The VumoNotch executable as the destination of a drag whose source never hands its data over, as an
// archive manager busy extracting: the lanes show from what the source offers, the drop is refused, and
// the Tray opens to say why.
#include "support/X11Session.h"

#include "support/NotchApplication.h"
#include "support/WaitUntil.h"

#include <QProcess>

#include <gtest/gtest.h>

using vumo::test::NotchApplication;
using vumo::test::waitUntil;
using vumo::test::X11Session;

namespace {

TEST(HungDragSourceOnX11, ADropWhoseSourceNeverAnswersIsRefusedAndTheTraySaysWhy) {
    X11Session session;
    NotchApplication app;
    ASSERT_TRUE(app.launch());
    ASSERT_TRUE(waitUntil([&] { return app.centre() != 0; }));

    QProcess source;
    source.setProcessChannelMode(QProcess::MergedChannels);
    source.start(
        QStringLiteral("/usr/bin/python3"),
        {qEnvironmentVariable("VUMO_SOURCE_DIR") + QStringLiteral("/tests/support/hung-drag-source.py"),
         QStringLiteral("VumoNotch"), QString::number(app.centre()), QStringLiteral("10"),
         QStringLiteral("1")});
    QString heard;
    const auto hears = [&](const char* line) {
        heard += QString::fromUtf8(source.readAll());
        return heard.contains(QLatin1String(line));
    };
    ASSERT_TRUE(waitUntil([&] { return hears("entered"); })) << heard.toStdString();
    // The lanes of a file of no known kind, before the source has said which files it drags.
    EXPECT_TRUE(waitUntil([&] { return app.lastState() == "dropTarget"; })) << app.lastState().toStdString();

    EXPECT_TRUE(waitUntil([&] { return hears("finished"); })) << heard.toStdString();
    EXPECT_TRUE(hears("finished refused")) << heard.toStdString();
    EXPECT_TRUE(waitUntil([&] { return NotchApplication::logged("drop source never handed its data over"); }))
        << NotchApplication::logText().toStdString();
    EXPECT_TRUE(waitUntil([&] { return app.lastState() == "open"; })) << app.lastState().toStdString();
    EXPECT_EQ(app.process().state(), QProcess::Running);

    source.kill();
    source.waitForFinished();
}

} // namespace
