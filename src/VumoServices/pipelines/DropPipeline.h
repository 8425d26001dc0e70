#pragma once

#include "VumoKit/lanes/PipelineID.h"
#include "VumoServices/pipelines/DropOptions.h"
#include "VumoServices/pipelines/PipelineError.h"
#include "VumoServices/pipelines/ProgressReporter.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <variant>

namespace vumo::services {

class DropPipeline;
// Pipelines are immutable once made, so one is shared between the registry, the lanes of a drag and
// the runs under way.
using PipelineHandle = std::shared_ptr<const DropPipeline>;

// How a run ended: every file and folder it wrote, in order, or why it failed.
using PipelineOutcome = std::variant<QList<QUrl>, PipelineFailure>;

// One file action offered as a lane while files are dragged over the notch.
class DropPipeline : public std::enable_shared_from_this<DropPipeline> {
public:
    virtual ~DropPipeline() = default;

    virtual kit::PipelineID id() const = 0;
    virtual QString title() const = 0;
    // Name of the system symbol drawn on the lane.
    virtual QString symbol() const = 0;
    // Whether the lane is offered for these dragged files.
    virtual bool accepts(const QList<QUrl>& urls) const = 0;
    // Performs the action on `urls`, writing into `folder`. Blocks: runs off the main thread, and
    // reports through `progress` on the thread it runs on.
    virtual PipelineOutcome run(const QList<QUrl>& urls, const QString& folder,
                                const ProgressReporter& progress) const = 0;

    // The lane's title and symbol for these files; most pipelines show their own whatever the files.
    virtual QString titleFor(const QList<QUrl>& urls) const;
    virtual QString symbolFor(const QList<QUrl>& urls) const;
    // The pipeline adjusted to the options; most pipelines do not depend on them.
    virtual PipelineHandle configured(const DropOptions& options) const;
};

} // namespace vumo::services
