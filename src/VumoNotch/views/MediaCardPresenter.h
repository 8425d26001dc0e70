#pragma once

#include "VumoKit/activity/ActivityPayload.h"
#include "VumoNotch/views/MediaPresenter.h"

#include <optional>

namespace vumo::app {

// The expanded now-playing card: the model's record with the expanded activity's title, subtitle and
// art to fall back on, two 15 s skips and a track that seeks only while the timing is known.
class MediaCardPresenter final : public MediaPresenter {
    Q_OBJECT
    // The empty band over the content that keeps it clear of the camera housing.
    Q_PROPERTY(double headerHeight READ headerHeight NOTIFY headerHeightChanged)

public:
    // The model, clock and scheduler must outlive the presenter.
    MediaCardPresenter(NotchViewModel& model, const kit::ClockSource& clock, platform::Scheduler& scheduler,
                       QObject* parent = nullptr);
    ~MediaCardPresenter() override;

    double headerHeight() const;

    // Fifteen seconds back or forward from what the track shows, within the track.
    Q_INVOKABLE void skipBack();
    Q_INVOKABLE void skipForward();

signals:
    void headerHeightChanged();

private:
    MediaPlayerContent makeContent() const override;
    void readPayload();

    // The expanded activity last shown; kept while the card fades out.
    std::optional<kit::ActivityPayload> m_payload;
    double m_headerHeight = 0;
};

} // namespace vumo::app
