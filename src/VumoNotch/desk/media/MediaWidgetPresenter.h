#pragma once

#include "VumoNotch/views/MediaPresenter.h"

#include <QColor>

#include <memory>
#include <optional>

namespace vumo::app {

struct RudaWidgetEnvironment;
struct RudaWidgetKind;

class ArtworkTint;

// The Desk's media widget: the player for a record with a title, laid out and painted as the user's
// settings say, and otherwise the launch prompt.
class MediaWidgetPresenter final : public MediaPresenter {
    Q_OBJECT
    // The launch prompt's model; null when there is none to show.
    Q_PROPERTY(QObject* launchPrompt READ launchPrompt CONSTANT)

public:
    // Everything given must outlive the presenter, except the prompt, which it owns.
    MediaWidgetPresenter(NotchViewModel& model, const kit::ClockSource& clock, platform::Scheduler& scheduler,
                         ArtworkTint& tint, std::unique_ptr<QObject> launchPrompt = nullptr,
                         QObject* parent = nullptr);
    ~MediaWidgetPresenter() override;

    QObject* launchPrompt() const { return m_launchPrompt.get(); }

private:
    MediaPlayerContent makeContent() const override;
    void recordChanged() override;

    ArtworkTint& m_tint;
    std::unique_ptr<QObject> m_launchPrompt;
    std::optional<QColor> m_artTint;
    kit::Subscription m_settings;
};

// The widget's entry in the Desk's catalogue.
RudaWidgetKind mediaWidgetKind(const RudaWidgetEnvironment& environment);

} // namespace vumo::app
