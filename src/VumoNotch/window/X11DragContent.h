#pragma once

#include "VumoNotch/window/X11DropSupport.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace vumo::app {

// What the drag over a notch window carries: the types its source offered at once, and what the source
// hands over, read away from the main thread from the moment the drag comes in, so that a source that
// takes its time, or never answers, holds nothing up. Main thread only.
class X11DragContent final {
public:
    using Ready = std::function<void(const platform::Pasteboard& pasteboard)>;

    // `drops` must outlive the content, its reader included.
    explicit X11DragContent(const X11DropSupport& drops) : m_drops(drops) {}

    // A drag came in from `sourceWindow` offering `types`, at server time `time`; `arrived` gets the
    // pasteboard once its content is in, unless another drag or the drop came first, or it offered nothing to
    // read, which pasteboard() then already holds.
    void begin(const QStringList& types, std::uint32_t sourceWindow, std::uint32_t time, Ready arrived);
    // The drag's pasteboard as far as it is known now: its types at least.
    std::unique_ptr<platform::Pasteboard> pasteboard() const;
    // The drag was dropped at server time `dropTime`: `ready` gets the drop's pasteboard once the
    // content is in, read once more when the source left the first read unanswered; `unanswered` is
    // called in its place when the source leaves that one unanswered too. Either may come at once.
    void dropped(std::uint32_t dropTime, Ready ready, std::function<void()> unanswered);

private:
    // Starts reading the content, asking at `time`, and calls `then` once it is in; false, with
    // nothing called, when the drag offers nothing to read.
    bool read(std::uint32_t time, std::function<void()> then);

    const X11DropSupport& m_drops;
    QStringList m_types;
    std::uint32_t m_source = 0;
    std::uint32_t m_dropTime = 0;
    std::optional<platform::DragContentReader::Content> m_content;
    // Stands for the drag under way: a read for one before it finds its token gone.
    std::shared_ptr<const int> m_drag;
};

} // namespace vumo::app
