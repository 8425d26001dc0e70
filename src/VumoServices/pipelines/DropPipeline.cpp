/*
 * Gives the defaults for pipelines that ignore the dragged files and options; the unchanged
 * pipeline shares its existing ownership.
 */
#include "VumoServices/pipelines/DropPipeline.h"

namespace vumo::services {

QString DropPipeline::titleFor(const QList<QUrl>&) const {
    return title();
}

QString DropPipeline::symbolFor(const QList<QUrl>&) const {
    return symbol();
}

PipelineHandle DropPipeline::configured(const DropOptions&) const {
    return shared_from_this();
}

} // namespace vumo::services
