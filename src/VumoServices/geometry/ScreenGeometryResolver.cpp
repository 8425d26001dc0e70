#include "VumoServices/geometry/ScreenGeometryResolver.h"

#include "VumoPlatform/support/QtText.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <map>

namespace vumo::services {

namespace {

constexpr double minimumWidth = 40;
constexpr double minimumHeight = 2;
constexpr double defaultNotchWidth = 180;

// The larger of `value` and `minimum`; a value that is not a number gives the minimum.
double atLeast(double value, double minimum) {
    return std::isnan(value) ? minimum : std::max(value, minimum);
}

// The file's text up to its first zero byte, or none when it cannot be read or is empty.
std::optional<std::string> readText(const std::filesystem::path& file) {
    QFile f(platform::toQString(file.string()));
    if (!f.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QByteArray bytes = f.readAll();
    if (const auto zero = bytes.indexOf('\0'); zero >= 0) {
        bytes.truncate(zero);
    }
    // sysfs text ends with a line feed that is not part of the name.
    const QString text = QString::fromUtf8(bytes).trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text.toStdString();
}

} // namespace

NotchGeometry ScreenGeometryResolver::geometry(const platform::ScreenFacts& screen, double widthAdjust,
                                               double heightAdjust, kit::Size handlerSize,
                                               const std::function<std::string()>& machineModel) {
    const kit::Rect& frame = screen.frame;
    const double inset = screen.safeAreaTopInset;
    double w = 0;
    double h = 0;
    double x = 0;
    if (inset > 0 && screen.auxiliaryTopLeftArea && screen.auxiliaryTopRightArea) {
        w = frame.width() - screen.auxiliaryTopLeftArea->width() - screen.auxiliaryTopRightArea->width();
        x = frame.minX() + screen.auxiliaryTopLeftArea->width();
        h = inset;
    } else if (inset > 0) {
        w = notchWidth(machineModel ? machineModel() : std::string());
        x = frame.midX() - w / 2;
        h = inset;
    } else {
        w = handlerSize.width;
        h = handlerSize.height;
        x = frame.midX() - w / 2;
    }
    const double width = atLeast(w + widthAdjust, minimumWidth);
    const double height = atLeast(h + heightAdjust, minimumHeight);

    NotchGeometry geometry;
    geometry.displayID = screen.displayID;
    geometry.screenFrame = frame;
    geometry.hasHardwareNotch = inset > 0;
    geometry.notchSize = {width, height};
    // The area grows or shrinks about its centre and hangs from the top of the screen.
    geometry.notchOrigin = {x - (width - w) / 2, frame.maxY() - height};
    geometry.menuBarHeight = frame.maxY() - screen.visibleFrame.maxY();
    geometry.backingScale = screen.backingScaleFactor;
    geometry.maximumFramesPerSecond = screen.maximumFramesPerSecond;
    return geometry;
}

double ScreenGeometryResolver::notchWidth(std::string_view model) {
    static const std::map<std::string, double, std::less<>> notchWidthByModel{{"Mac15,12", 179}};
    const auto it = notchWidthByModel.find(model);
    return it != notchWidthByModel.end() ? it->second : defaultNotchWidth;
}

std::string ScreenGeometryResolver::machineModel(const std::filesystem::path& root) {
    for (const auto* file : {"sys/firmware/devicetree/base/model", "sys/class/dmi/id/product_name"}) {
        if (auto model = readText(root / file)) {
            return *model;
        }
    }
    return {};
}

} // namespace vumo::services
