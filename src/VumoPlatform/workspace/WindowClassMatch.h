#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vumo::platform {

// What a desktop entry says that can name a window: its id (file name without ".desktop") and its
// StartupWMClass, when it has one.
struct DesktopEntryName {
    QString id;
    QString startupWMClass;
};

// The entry a window's WM_CLASS (instance and class) belongs to: first an entry whose StartupWMClass
// is the class or the instance, exactly; then one whose id is either of them, case ignored, as
// toolkits derive the class from the program's name. In entry order.
std::optional<QString> desktopEntryForWindowClass(const QString& instance, const QString& windowClass,
                                                  const std::vector<DesktopEntryName>& entries);

// A desktop-file id as windows name it ("org.example.App.desktop" or a path to it) without folder
// and ".desktop".
QString desktopIdFromName(QString name);

} // namespace vumo::platform
