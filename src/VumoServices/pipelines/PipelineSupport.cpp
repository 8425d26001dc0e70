#include "VumoServices/pipelines/PipelineSupport.h"

#include "VumoPlatform/files/FileNames.h"

namespace vumo::services::PipelineSupport {

QString uniqueURL(const QString& folder, const QString& name, const QString& extension) {
    return platform::freeNumberedPath(folder, name.isEmpty() ? QStringLiteral("file") : name,
                                      QLatin1Char('.') + extension);
}

} // namespace vumo::services::PipelineSupport
