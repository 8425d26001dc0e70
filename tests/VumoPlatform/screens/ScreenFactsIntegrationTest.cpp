// Screen facts on a real X server: the display number is the screen's RandR output.
#include "VumoPlatform/screens/linux/ScreenFactsReader.h"
#include "support/RunTool.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

#include <gtest/gtest.h>

using vumo::platform::ScreenFactsReader;

// Compares two independent readings of one number: the Identifier that xrandr prints in hex for
// the primary screen's output, and the displayID the reader returns. An identifier of 0x3c, for
// instance, has to come back as 60.
TEST(ScreenFactsIntegration, DisplayNumberIsTheRandrOutputOfTheScreen) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QString listing = vumo::test::runToolOrFail("xrandr", {"--verbose"});
    ASSERT_FALSE(listing.isEmpty());
    // "<name> connected ..." followed by "\tIdentifier: 0x3c"
    const QRegularExpression output("^" + QRegularExpression::escape(screen->name()) +
                                        R"( connected[^\n]*\n(?:\t[^\n]*\n)*?\tIdentifier: (0x[0-9a-f]+))",
                                    QRegularExpression::MultilineOption);
    // Only tab-indented lines may lie between the header and the Identifier, so the match cannot
    // run on into the next output's block.
    const auto match = output.match(listing);
    ASSERT_TRUE(match.hasMatch()) << screen->name().toStdString() << "\n" << listing.toStdString();
    bool ok = false;
    // Base 16 accepts the captured 0x prefix as it stands.
    const auto identifier = match.captured(1).toUInt(&ok, 16);
    ASSERT_TRUE(ok);

    const auto facts = ScreenFactsReader::read(*screen);
    EXPECT_EQ(facts.displayID, identifier);
    EXPECT_EQ(facts.frame.size.width, 1512);
    EXPECT_EQ(facts.frame.size.height, 982);
}
