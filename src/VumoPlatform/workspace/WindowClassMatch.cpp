/*
 * Matching makes two full passes over the entries, so an exact StartupWMClass match anywhere in
 * the list beats an id match on an earlier entry.
 */
#include "VumoPlatform/workspace/WindowClassMatch.h"

namespace vumo::platform {

std::optional<QString> desktopEntryForWindowClass(const QString& instance, const QString& windowClass,
                                                  const std::vector<DesktopEntryName>& entries) {
    // The class goes first, so it wins when class and instance match different entries; empty
    // names are dropped and match nothing.
    const QStringList names = [&] {
        QStringList list;
        for (const QString& name : {windowClass, instance}) {
            if (!name.isEmpty()) {
                list.append(name);
            }
        }
        return list;
    }();
    for (const QString& name : names) {
        for (const DesktopEntryName& entry : entries) {
            if (!entry.startupWMClass.isEmpty() && entry.startupWMClass == name) {
                return entry.id;
            }
        }
    }
    for (const QString& name : names) {
        for (const DesktopEntryName& entry : entries) {
            if (entry.id.compare(name, Qt::CaseInsensitive) == 0) {
                return entry.id;
            }
        }
    }
    return std::nullopt;
}

QString desktopIdFromName(QString name) {
    name = name.trimmed();
    // Without a slash lastIndexOf() gives -1, so mid(0) keeps the whole name; "apps/foo.desktop"
    // becomes "foo.desktop" here, then "foo".
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.endsWith(QLatin1String(".desktop"))) {
        name.chop(8);
    }
    return name;
}

} // namespace vumo::platform
