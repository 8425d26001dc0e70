/*
 * Checks how a screen's measurements become the geometry of the notch area, and how those
 * measurements and coordinates come from Qt. Screens with a camera housing take their size from
 * the areas beside it or from the machine model; others get a handle centred at the top. Global
 * coordinates have y growing upwards, so the top of a screen is its origin plus its height. Most
 * cases start from two hand-made screens and change one fact at a time.
 */
#include "VumoServices/geometry/ScreenGeometryResolver.h"

#include "VumoPlatform/screens/ScreenCoordinates.h"
#include "VumoPlatform/screens/linux/ScreenFactsReader.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using vumo::kit::Point;
using vumo::kit::Rect;
using vumo::kit::Size;
using vumo::platform::ScreenCoordinates;
using vumo::platform::ScreenFacts;
using vumo::platform::ScreenFactsReader;
using vumo::services::NotchGeometry;
using vumo::services::ScreenGeometryResolver;

namespace {

// A 1512 x 982 built-in screen with a 32-point camera housing between two 662-point areas.
ScreenFacts notchedScreen() {
    // The side areas start at y 950 and are 32 high, which brings them to the top edge at 982. The
    // gap between them runs from x 662 to 850.
    ScreenFacts s;
    s.displayID = 1;
    s.frame = {{0, 0}, {1512, 982}};
    s.visibleFrame = {{0, 0}, {1512, 950}};
    s.safeAreaTopInset = 32;
    s.auxiliaryTopLeftArea = Rect{{0, 950}, {662, 32}};
    s.auxiliaryTopRightArea = Rect{{850, 950}, {662, 32}};
    s.backingScaleFactor = 2;
    s.maximumFramesPerSecond = 120;
    return s;
}

// A second screen, placed to the right and lower than the main one. Its top edge is at -200 + 1080
// = 880 and its visible top at 852. The facts about a housing keep their defaults.
ScreenFacts plainScreen() {
    ScreenFacts s;
    s.displayID = 7;
    s.frame = {{1512, -200}, {1920, 1080}};
    s.visibleFrame = {{1512, -200}, {1920, 1052}};
    return s;
}

// The resolver takes a function instead of a string, so that the model is looked up just when it
// is needed.
auto model(std::string name) {
    return [name] { return name; };
}

NotchGeometry resolve(const ScreenFacts& s, double widthAdjust = 0, double heightAdjust = 0,
                      Size handle = {200, 12}, const std::string& machine = "Mac14,2") {
    return ScreenGeometryResolver::geometry(s, widthAdjust, heightAdjust, handle, model(machine));
}

} // namespace

TEST(ScreenGeometryResolver, HardwareNotchLiesBetweenTheAuxiliaryAreas) {
    const auto g = resolve(notchedScreen());
    EXPECT_TRUE(g.hasHardwareNotch);
    // The width is 850 - 662 = 188, and half of it added to 662 gives the centre 756.
    EXPECT_EQ(g.notchSize, (Size{188, 32}));
    EXPECT_EQ(g.notchOrigin, (Point{662, 950}));
    EXPECT_EQ(g.openHeaderHeight(), 32);
    EXPECT_EQ(g.menuBarHeight, 32);
    EXPECT_EQ(g.displayID, 1u);
    EXPECT_EQ(g.backingScale, 2);
    EXPECT_EQ(g.maximumFramesPerSecond, 120);
    EXPECT_EQ(g.notchCenterX(), 756);
}

// Losing one of the two areas is enough to fall back on the model. The result is centred: (1512 -
// 179) / 2 = 666.5, which is not rounded. An unknown model gets the width 180.
TEST(ScreenGeometryResolver, WithoutAuxiliaryAreasTheWidthComesFromTheModel) {
    auto s = notchedScreen();
    s.auxiliaryTopRightArea.reset();
    const auto mac15 = resolve(s, 0, 0, {200, 12}, "Mac15,12");
    EXPECT_EQ(mac15.notchSize, (Size{179, 32}));
    EXPECT_EQ(mac15.notchOrigin.x, 666.5);
    const auto other = resolve(s, 0, 0, {200, 12}, "");
    EXPECT_EQ(other.notchSize.width, 180);
    EXPECT_EQ(other.notchOrigin.x, 666);
}

// Corrections are added to the 180 by 32 base and then held to at least 40 by 2. With -200 the
// width would be -20, becomes 40, and x is (1512 - 40) / 2 = 736. NaN ends at the minimums as
// well, so a broken setting cannot spread into the geometry.
TEST(ScreenGeometryResolver, CorrectionsKeepTheAreaCentredAndAboveItsMinimums) {
    auto s = notchedScreen();
    s.auxiliaryTopLeftArea.reset();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // width correction, height correction, expected size, expected x
    const std::vector<std::tuple<double, double, Size, double>> rows{
        {-200, 0, {40, 32}, 666 + 70}, {20, 0, {200, 32}, 666 - 10}, {0, -40, {180, 2}, 666},
        {nan, nan, {40, 2}, 666 + 70}, {0, 8, {180, 40}, 666},
    };
    for (const auto& [dw, dh, size, x] : rows) {
        SCOPED_TRACE(testing::Message() << dw << ", " << dh);
        const auto g = resolve(s, dw, dh);
        EXPECT_EQ(g.notchSize, size);
        // A taller area grows downwards: at height 40 its origin drops to 942 while its top stays
        // at 982.
        EXPECT_EQ(g.notchOrigin, (Point{x, 982 - size.height})) << "hangs from the top";
    }
}

TEST(ScreenGeometryResolver, ScreenWithoutNotchGetsTheHandleCentredAtItsTop) {
    bool modelRead = false;
    const auto g = ScreenGeometryResolver::geometry(plainScreen(), 0, 0, {200, 12}, [&] {
        modelRead = true;
        return std::string();
    });
    // A screen without a housing never needs the model, so the lookup must not run.
    EXPECT_FALSE(modelRead);
    EXPECT_FALSE(g.hasHardwareNotch);
    // The handle leaves (1920 - 200) / 2 = 860 points on each side, and its top touches 880.
    EXPECT_EQ(g.notchRect(), (Rect{{1512 + 860, 880 - 12}, {200, 12}}));
    // A 12-point handle still gets a header of 30, while one of 36 keeps its own height. The menu
    // bar is the 28 points between 852 and 880.
    EXPECT_EQ(g.openHeaderHeight(), 30);
    EXPECT_EQ(g.menuBarHeight, 28);
    EXPECT_EQ(resolve(plainScreen(), 0, 0, {200, 36}).openHeaderHeight(), 36);
    // The minimums that limit corrections also apply to the handle's own size.
    EXPECT_EQ(resolve(plainScreen(), 0, 0, {10, 1}).notchSize, (Size{40, 2}));
}

TEST(ScreenGeometryResolver, GeometriesCompareByEveryField) {
    auto s = notchedScreen();
    EXPECT_EQ(resolve(s), resolve(s));
    // Changes a field that has no effect on size or position, so the inequality has to come from
    // comparing it directly.
    s.maximumFramesPerSecond = 60;
    EXPECT_NE(resolve(s), resolve(notchedScreen()));
    s = notchedScreen();
    s.displayID = 0;
    EXPECT_EQ(resolve(s).displayID, 0u) << "a screen without a number is passed on as such";
}

// The root folder is a parameter, so the test can build a small system tree of its own. The DMI
// file stays in place throughout, which shows that the device tree wins when both are there. With
// neither, the model is empty.
TEST(ScreenGeometryResolver, MachineModelFromDeviceTreeElseDmi) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const auto write = [&](const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(root.filePath(path)).path());
        QFile f(root.filePath(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const std::filesystem::path rootPath = root.path().toStdString();
    EXPECT_EQ(ScreenGeometryResolver::machineModel(rootPath), "");

    write("sys/class/dmi/id/product_name", "ThinkPad X1 Carbon Gen 11\n");
    EXPECT_EQ(ScreenGeometryResolver::machineModel(rootPath), "ThinkPad X1 Carbon Gen 11");

    // The explicit length, 19 characters, a zero byte and 4 more, gets the zero into the file. The
    // name ends at that zero and the rest is ignored.
    write("sys/firmware/devicetree/base/model", QByteArray("Pine64 Pinebook Pro\0junk", 24));
    EXPECT_EQ(ScreenGeometryResolver::machineModel(rootPath), "Pine64 Pinebook Pro");

    write("sys/firmware/devicetree/base/model", QByteArray("Caf\xe9 Board\0", 11));
    EXPECT_EQ(ScreenGeometryResolver::machineModel(rootPath), "Caf\uFFFD Board")
        << "invalid UTF-8 is replaced";
}

// Qt measures y down from the top, global coordinates up from the main screen's bottom edge, here
// 100 + 982 = 1082. The second row gives x = 2576 - 1920 = 656 and y = 1082 - (100 + 32) = 950. A
// rectangle's height enters the conversion because its origin moves from the top-left to the
// bottom-left corner.
TEST(ScreenCoordinates, ConvertsBetweenQtAndGlobalCoordinates) {
    // The main screen sits right of a taller screen in Qt's virtual desktop.
    const ScreenCoordinates coordinates(QRectF(1920, 100, 1512, 982));
    // Qt rectangle, the same in global coordinates
    const std::vector<std::pair<QRectF, Rect>> rows{
        {QRectF(1920, 100, 1512, 982), Rect{{0, 0}, {1512, 982}}},
        {QRectF(2576, 100, 200, 32), Rect{{656, 950}, {200, 32}}},
        {QRectF(0, 0, 1920, 1200), Rect{{-1920, -118}, {1920, 1200}}},
    };
    for (const auto& [qt, global] : rows) {
        EXPECT_EQ(coordinates.fromQt(qt), global);
        EXPECT_EQ(coordinates.toQt(global), qt);
    }
    // A point has no height to subtract, so this is simply 1082 - 100 = 982.
    EXPECT_EQ(coordinates.fromQt(QPointF(1920, 100)), (Point{0, 982})) << "top-left of the main screen";
    EXPECT_EQ(coordinates.toQt(Point{0, 0}), QPointF(1920, 1082)) << "bottom-left of the main screen";
}

TEST(ScreenFactsReader, QtScreensTakeTheHandlePathWithAStableNumber) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const auto facts = ScreenFactsReader::read(*screen);
    // Whatever its place in Qt's desktop, the primary screen has to start at the global origin.
    EXPECT_EQ(facts.frame,
              (Rect{{0, 0}, {double(screen->geometry().width()), double(screen->geometry().height())}}));
    EXPECT_EQ(facts.safeAreaTopInset, 0);
    EXPECT_FALSE(facts.auxiliaryTopLeftArea || facts.auxiliaryTopRightArea);
    EXPECT_NE(facts.displayID, 0u);
    // Reading the same screen twice must give the same number, and the number must not be 0, which
    // stands for a screen without one.
    EXPECT_EQ(facts.displayID, ScreenFactsReader::read(*screen).displayID);
    EXPECT_EQ(facts.displayID, ScreenFactsReader::displayID(screen->name())) << "offscreen: no RandR output";
    EXPECT_NE(ScreenFactsReader::displayID("eDP-1"), ScreenFactsReader::displayID("HDMI-A-1"));
    EXPECT_FALSE(ScreenGeometryResolver::geometry(facts, 0, 0, {200, 12}, [] {
                     return std::string();
                 }).hasHardwareNotch);
}
