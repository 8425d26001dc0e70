#include "VumoServices/pipelines/PipelineSupport.h"

#include <QFileInfo>

namespace vumo::services::PipelineSupport {

QString uniqueURL(const QString& folder, const QString& name, const QString& extension) {
    const QString base = name.isEmpty() ? QStringLiteral("file") : name;
    const auto taken = [](const QString& path) {
        const QFileInfo info(path);
        return info.exists() || info.isSymLink();
    };
    QString candidate = folder + QLatin1Char('/') + base + QLatin1Char('.') + extension;
    for (int counter = 1; taken(candidate); ++counter) {
        candidate = folder + QLatin1Char('/') + base + QLatin1Char('-') + QString::number(counter) +
                    QLatin1Char('.') + extension;
    }
    return candidate;
}

} // namespace vumo::services::PipelineSupport
