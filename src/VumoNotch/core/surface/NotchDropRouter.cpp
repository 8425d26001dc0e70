#include "VumoNotch/core/surface/NotchDropRouter.h"

#include "VumoKit/settings/SettingsStore.h"
#include "VumoNotch/core/surface/NotchPanel.h"
#include "VumoNotch/core/surface/NotchViewModel.h"
#include "VumoServices/pipelines/DropOptions.h"
#include "VumoServices/pipelines/PipelineRunner.h"
#include "VumoServices/tray/TrayStore.h"

#include <QPointer>

#include <algorithm>
#include <optional>
#include <utility>

namespace vumo::app {

NotchDropRouter::NotchDropRouter(Environment environment) : m_environment(std::move(environment)) {}

void NotchDropRouter::route(NotchViewModel& model, const QList<QUrl>& urls, kit::Point point,
                            std::function<void()> released, std::function<void(bool taken)> answer) {
    const auto release = [&released] {
        if (released) {
            released();
        }
    };
    const auto refuse = [&] {
        model.send(kit::NotchEvent::dragExited());
        model.clearDrag();
        release();
        answer(false);
    };
    if (urls.isEmpty()) {
        refuse();
        return;
    }
    // The notch is drawn centred in its window.
    const double contentWidth = model.contentSize(model.state()).width;
    const NotchPanel* panel = model.panel();
    const double viewWidth = panel ? panel->frame().width() : contentWidth;
    const std::optional<int> index = model.lane(point.x - (viewWidth - contentWidth) / 2, contentWidth);
    const auto& lanes = model.dragLanes();
    if (index && *index < int(lanes.size())) {
        const kit::DropLane& lane = lanes[std::size_t(*index)];
        // Nothing on this desktop sends files to nearby devices, and the lane never shows here: a
        // drop that still lands on it moves nothing.
        if (lane.id() == kit::DropLane::airDrop().id()) {
            refuse();
            return;
        }
        services::PipelineRunner* runner = &m_environment.pipelines;
        if (lane.kind() == kit::DropLane::Kind::pipeline) {
            const kit::SettingsStore& settings = m_environment.settings;
            const auto order = settings.pipelineOrder();
            // The dropped files may differ from those the lanes were made for.
            const auto candidates = runner->lanes(urls, order.empty() ? std::nullopt : std::optional(order),
                                                  services::dropOptions(settings));
            const auto chosen = std::find_if(candidates.begin(), candidates.end(), [&](const auto& pipeline) {
                return pipeline->id() == lane.pipelineID();
            });
            if (chosen != candidates.end()) {
                model.send(kit::NotchEvent::dropped());
                runner->run(*chosen, urls, m_environment.outputFolder(),
                            [this, alive = std::weak_ptr(m_alive), store = &m_environment.tray,
                             released = std::move(released)](const QList<QUrl>& produced) {
                                // The action has read its inputs; its outputs are its own.
                                if (released) {
                                    released();
                                }
                                // Copy-paths, for one, writes no file.
                                if (alive.expired() || produced.isEmpty()) {
                                    return;
                                }
                                // The outputs are copied; theirs in the output folder stay.
                                store->add(
                                    produced, false,
                                    [this, alive](const std::vector<services::TrayItem>& added) {
                                        if (alive.expired()) {
                                            return;
                                        }
                                        m_environment.filesAdded(added);
                                    },
                                    [this, alive](const QString& message) {
                                        if (!alive.expired()) {
                                            m_environment.pipelines.showFailure(message);
                                        }
                                    });
                            });
                model.clearDrag();
                answer(true);
                return;
            }
        }
    }
    // Beside the strip, the shelf, a single drop target, or a file action that is gone: the Tray.
    toTray(model, urls, std::move(released), std::move(answer));
}

void NotchDropRouter::paste(NotchViewModel& model) {
    // The first failure is shown; the store reports them before the paste's end.
    auto failure = std::make_shared<QString>();
    m_environment.tray.addFromClipboard(
        m_environment.clipboard,
        [this, alive = std::weak_ptr(m_alive), weakModel = QPointer<NotchViewModel>(&model),
         failure](const std::vector<services::TrayItem>& added) {
            if (alive.expired()) {
                return;
            }
            if (added.empty()) {
                m_environment.pipelines.showFailure(failure->isEmpty() ? QString::fromUtf8(nothingToPasteText)
                                                                       : *failure);
            } else if (!failure->isEmpty()) {
                m_environment.pipelines.showFailure(*failure);
            }
            if (weakModel) {
                weakModel->send(kit::NotchEvent::selectTab(kit::RudaTab::tray));
            }
        },
        [failure](const QString& message) {
            if (failure->isEmpty()) {
                *failure = message;
            }
        });
}

void NotchDropRouter::undelivered(NotchViewModel& model, const QStringList& names, bool nothingElse) {
    if (names.isEmpty()) {
        return;
    }
    m_environment.pipelines.showFailure(
        QStringLiteral("Couldn't add %1: the application didn't deliver it").arg(names.first()));
    if (nothingElse) {
        endWithFailureShown(model);
    }
}

void NotchDropRouter::unanswered(NotchViewModel& model) {
    m_environment.pipelines.showFailure(
        QStringLiteral("The application you dragged from didn't deliver the file"));
    endWithFailureShown(model);
}

void NotchDropRouter::endWithFailureShown(NotchViewModel& model) {
    // The lanes give way to the Tray, which says what went wrong.
    model.clearDrag();
    model.send(kit::NotchEvent::dropped());
}

void NotchDropRouter::refusedWhileBringingIn() {
    m_environment.pipelines.showFailure(
        QStringLiteral("Couldn't add the files: the Tray is still bringing in the last drop"));
}

void NotchDropRouter::toTray(NotchViewModel& model, const QList<QUrl>& urls, std::function<void()> released,
                             std::function<void(bool taken)> answer) {
    services::TrayStore* store = &m_environment.tray;
    // Alt turns a copy into a move, and back when moving is the setting.
    const bool move = m_environment.altKeyDown() != m_environment.settings.trayMoveOnDrop();
    ++m_pendingTrayDrops[&model];
    // The first failure is shown; the store reports them before the add's end.
    auto failure = std::make_shared<QString>();
    store->add(
        urls, move,
        [this, alive = std::weak_ptr(m_alive), weakModel = QPointer<NotchViewModel>(&model), key = &model,
         released = std::move(released), answer = std::move(answer),
         failure](const std::vector<services::TrayItem>& added) {
            // The Tray holds its own copies now.
            if (released) {
                released();
            }
            // The source may delete what it offered only once it hears the Tray has it.
            answer(!added.empty());
            if (alive.expired()) {
                return;
            }
            if (auto pending = m_pendingTrayDrops.find(key);
                pending != m_pendingTrayDrops.end() && --pending->second <= 0) {
                m_pendingTrayDrops.erase(pending);
            }
            if (!failure->isEmpty()) {
                m_environment.pipelines.showFailure(*failure);
            }
            if (added.empty() && failure->isEmpty()) {
                if (weakModel) {
                    weakModel->send(kit::NotchEvent::dragExited());
                }
                return;
            }
            // The Tray opens also to say why nothing came in.
            if (weakModel) {
                weakModel->send(kit::NotchEvent::dropped());
            }
            if (!added.empty()) {
                m_environment.filesAdded(added);
            }
        },
        [failure](const QString& message) {
            if (failure->isEmpty()) {
                *failure = message;
            }
        });
    model.clearDrag();
}

} // namespace vumo::app
