/*
 * Joins by plain concatenation, so an empty container gives the data folder with a trailing slash.
 */
#include "VumoPlatform/files/ApplicationSupport.h"

#include <QStandardPaths>

namespace vumo::platform {

QString applicationSupportFolder(const QString& container) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') +
           container;
}

} // namespace vumo::platform
