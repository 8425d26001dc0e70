#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vumo::services {
struct PipelineRunState;
}

namespace vumo::app {

// What the pipeline banner at the top of the Tray shows for the runner's state: `kind` is "idle"
// (nothing drawn), "running", "finished" or "failed", and only that case's fields are filled.
struct PipelineBannerContent {
    Q_GADGET
    QML_VALUE_TYPE(pipelineBannerContent)
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(double fraction MEMBER fraction)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(QString summary MEMBER summary)
    Q_PROPERTY(bool hasUndo MEMBER hasUndo)
    Q_PROPERTY(QString message MEMBER message)

public:
    QString kind = QStringLiteral("idle");
    QString title;
    double fraction = 0; // 0…1
    QString detail;
    QString summary;
    bool hasUndo = false; // only a run that wrote files can be taken back
    QString message;

    static PipelineBannerContent from(const services::PipelineRunState& state);

    friend bool operator==(const PipelineBannerContent&, const PipelineBannerContent&) = default;
};

} // namespace vumo::app
