/*
 * Keeps the clipboard widget's rows in step with the hub's clips and turns clicks into clip
 * actions. Removing and clearing leave the rows alone here; they follow when the hub emits
 * `clipsChanged` and `refreshRows` runs.
 */
#include "VumoNotch/desk/clipboard/ClipboardWidgetPresenter.h"

#include "VumoNotch/desk/RudaWidgets.h"

#include "VumoNotch/desk/RudaHub.h"

#include "VumoNotch/core/surface/NotchPanel.h"
#include "VumoNotch/core/surface/NotchViewModel.h"
#include "VumoNotch/desk/RudaActions.h"

namespace vumo::app {

ClipboardWidgetPresenter::ClipboardWidgetPresenter(NotchViewModel& model, RudaActions& actions,
                                                   platform::Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_model(model), m_actions(actions), m_clipActions(actions), m_rows(scheduler) {
    connect(&m_actions.hub(), &RudaHub::clipsChanged, this, &ClipboardWidgetPresenter::refreshRows);
    // The signal tells only of later changes, so the clips the hub already holds are read once
    // here.
    refreshRows();
}

void ClipboardWidgetPresenter::restore(const QString& id) {
    if (const services::Clip* clip = m_rows.clip(id)) {
        // `clip` points into the rows, which a `clipsChanged` during the restore would update;
        // hence a copy, and a confirmation by id.
        const services::Clip chosen = *clip;
        m_clipActions.restoreClip(chosen);
        m_rows.confirmCopied(id);
    }
}

void ClipboardWidgetPresenter::remove(const QString& id) {
    if (const services::Clip* clip = m_rows.clip(id)) {
        // A copy: the removal replaces the rows.
        const services::Clip chosen = *clip;
        m_clipActions.removeClip(chosen);
    }
}

void ClipboardWidgetPresenter::clear() {
    m_clipActions.clearClipboard();
}

void ClipboardWidgetPresenter::refreshRows() {
    const bool had = hasClips();
    m_rows.update(m_actions.hub().clips());
    // Going from 3 rows to 2 emits nothing; from 1 to 0, or from 0 to 1, emits once.
    if (had != hasClips()) {
        emit hasClipsChanged();
    }
}

// The clipboard history.
RudaWidgetKind clipboardWidgetKind(const RudaWidgetEnvironment& environment) {
    return {QStringLiteral("ClipboardWidget.qml"),
            [environment](NotchViewModel& model, RudaActions& actions) {
                return std::make_unique<ClipboardWidgetPresenter>(model, actions, environment.scheduler);
            }};
}

} // namespace vumo::app
