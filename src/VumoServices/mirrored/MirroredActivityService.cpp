/*
 * Reads the host process's menu bar through accessibility, compares the result with the last known
 * items, and turns the differences into events and a capture target. refresh() is the centre: the
 * poll timer calls it directly and observer notifications reach it through a short debounce. It
 * ends in retargetCapture(), which starts, moves or stops the stream so that it follows the
 * leftmost item. Starting a stream takes several asynchronous steps, and m_streamTarget tells each
 * late answer whether it still matters. Frames arrive on the capture queue and are passed to
 * onFrame on the main thread.
 */
#include "VumoServices/mirrored/MirroredActivityService.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vumo::services {

using platform::AccessibilityElementRef;
using platform::AccessibilityValue;
using platform::CaptureDisplay;
using platform::StreamConfiguration;

MirroredActivityService::MirroredActivityService(platform::AccessibilityApi& accessibility,
                                                 platform::ScreenCapture& capture,
                                                 platform::Scheduler& scheduler,
                                                 std::unique_ptr<platform::SerialQueue> captureQueue,
                                                 QObject* parent)
    : QObject(parent), m_accessibility(accessibility), m_capture(capture), m_scheduler(scheduler),
      m_captureQueue(std::move(captureQueue)) {}

// stopCapture() also clears the frame target, so samples that are still queued find no identifier
// and return early while the queue is being emptied.
MirroredActivityService::~MirroredActivityService() {
    m_scheduler.cancel(m_pollTimer);
    m_scheduler.cancel(m_debounceTimer);
    stopCapture();
    // Frames still queued must finish while the rest of the service exists.
    m_captureQueue.reset();
}

// MARK: discovery

std::optional<std::int32_t> MirroredActivityService::hostPID() const {
    return m_accessibility.processIdentifier(hostBundleID);
}

// Null stands for a missing attribute as well as for one of another type, so callers have a single
// case to check. The starting element itself must not be null.
AccessibilityElementRef MirroredActivityService::element(const AccessibilityElementRef& from,
                                                         std::string_view attribute) {
    const auto value = from->attribute(attribute);
    if (!value) {
        return nullptr;
    }
    const auto* element = std::get_if<AccessibilityElementRef>(&*value);
    return element ? *element : nullptr;
}

std::optional<kit::Rect> MirroredActivityService::frame(const platform::AccessibilityElement& item) {
    const auto position = item.attribute("AXPosition");
    const auto size = item.attribute("AXSize");
    if (!position || !size) {
        return std::nullopt;
    }
    const auto* origin = std::get_if<kit::Point>(&*position);
    const auto* extent = std::get_if<kit::Size>(&*size);
    // The negated comparisons reject NaN along with sizes of 1 point or less, which leaves a
    // positive height for the aspect ratio and a usable area for the capture.
    if (!origin || !extent || !(extent->width > 1) || !(extent->height > 1)) {
        return std::nullopt;
    }
    return kit::Rect{*origin, *extent};
}

// Each failed step gives an empty list. refresh() can't tell that from a menu bar without
// activities, so it then reports all known items as gone.
std::vector<MirroredActivityService::Entry> MirroredActivityService::readMenuBar() const {
    const auto pid = hostPID();
    if (!pid) {
        return {};
    }
    const auto app = m_accessibility.applicationElement(*pid);
    if (!app) {
        return {};
    }
    // The extras menu bar is preferred, and the ordinary one is the fallback when the host doesn't
    // offer it.
    auto bar = element(app, "AXExtrasMenuBar");
    if (!bar) {
        bar = element(app, "AXMenuBar");
    }
    if (!bar) {
        return {};
    }
    const auto childrenValue = bar->attribute("AXChildren");
    const auto* children =
        childrenValue ? std::get_if<std::vector<AccessibilityElementRef>>(&*childrenValue) : nullptr;
    if (!children) {
        return {};
    }

    const std::string_view suffix = itemSuffix;
    std::vector<Entry> entries;
    for (const auto& child : *children) {
        if (!child) {
            continue;
        }
        const auto idValue = child->attribute("AXIdentifier");
        const auto* identifier = idValue ? std::get_if<std::string>(&*idValue) : nullptr;
        if (!identifier || !identifier->ends_with(suffix)) {
            continue;
        }
        const auto descriptionValue = child->attribute("AXDescription");
        const auto* description = descriptionValue ? std::get_if<std::string>(&*descriptionValue) : nullptr;
        const auto rect = frame(*child);
        // An item without a usable frame is left out entirely, so it counts as disappeared until
        // its frame can be read again.
        if (!rect) {
            continue;
        }
        // With the suffix cut off, "com.example.timer.liveActivity" gives the bundle ID
        // "com.example.timer". An empty description is treated like a missing one and replaced by
        // the default name.
        MirroredActivity activity{*identifier, identifier->substr(0, identifier->size() - suffix.size()),
                                  description && !description->empty() ? *description : defaultName, *rect};
        entries.push_back({std::move(activity), child});
    }
    return entries;
}

// Without accessibility permission nothing is started and isRunning() stays false, so the call can
// be repeated once permission is granted.
void MirroredActivityService::start() {
    if (m_isRunning || !hasAccessibility()) {
        return;
    }
    // Set before the first refresh(), which returns at once while the service isn't running.
    m_isRunning = true;
    m_hasConsent = hasScreenRecording();
    m_captureFailed = false;
    installObserver();
    refresh();
    // The poll runs beside the observer and picks up what is not notified here, such as a moved
    // item, a changed permission or a restarted host.
    m_pollTimer = m_scheduler.scheduleRepeating(refreshPeriod, [self = QPointer(this)] {
        if (self) {
            self->refresh();
        }
    });
}

// Ends with a disappearance event for each known item, so listeners are left with an empty list.
// The identifiers are copied first because clearing m_known destroys its keys, and the state is
// already empty when the events go out.
void MirroredActivityService::stop() {
    m_isRunning = false;
    m_scheduler.cancel(std::exchange(m_pollTimer, 0));
    m_scheduler.cancel(std::exchange(m_debounceTimer, 0));
    removeObserver();
    stopCapture();
    std::vector<std::string> gone;
    for (const auto& [identifier, activity] : m_known) {
        gone.push_back(identifier);
    }
    m_known.clear();
    m_trackedElements.clear();
    for (auto& identifier : gone) {
        m_events.yield(MirroredActivityDisappeared{std::move(identifier)});
    }
}

// Reads the menu bar afresh instead of using m_trackedElements, so the press goes to the element
// that is there now. It works without start(), and an identifier that isn't found does nothing.
void MirroredActivityService::press(const std::string& identifier) {
    if (!hasAccessibility()) {
        return;
    }
    for (const auto& entry : readMenuBar()) {
        if (entry.activity.identifier == identifier) {
            entry.element->performAction("AXPress");
            return;
        }
    }
}

// Calling this again for the same process changes nothing. A new process ID, as after a restart of
// the host, replaces the observer. While the host isn't running, the old observer is kept.
void MirroredActivityService::installObserver() {
    const auto pid = hostPID();
    if (!pid || m_observedPID == pid) {
        return;
    }
    removeObserver();
    auto observer = m_accessibility.makeObserver(*pid, [self = QPointer(this)] {
        if (self) {
            self->scheduleRefresh();
        }
    });
    // m_observedPID is still empty here, so the next refresh() sees a mismatch and tries again.
    if (!observer) {
        return;
    }
    if (const auto app = m_accessibility.applicationElement(*pid)) {
        observer->addNotification(app, "AXCreated");
    }
    m_observer = std::move(observer);
    m_observedPID = pid;
}

void MirroredActivityService::removeObserver() {
    m_observer.reset();
    m_observedPID.reset();
}

// The first notification starts the delay and later ones are absorbed without extending it. A
// burst lasting 0.1 seconds therefore leads to one refresh, 0.15 seconds after its first
// notification.
void MirroredActivityService::scheduleRefresh() {
    if (m_debounceTimer != 0) {
        return;
    }
    m_debounceTimer = m_scheduler.scheduleOnce(debounce, [self = QPointer(this)] {
        if (self) {
            // Cleared before refreshing so that the next notification can start a new delay.
            self->m_debounceTimer = 0;
            self->refresh();
        }
    });
}

void MirroredActivityService::refresh() {
    if (!m_isRunning || !hasAccessibility()) {
        return;
    }
    if (const auto pid = hostPID(); pid && m_observedPID != pid) {
        installObserver();
    }
    const bool consent = hasScreenRecording();
    // A failed capture is not retried while consent stays the same. A change in consent clears the
    // failure and lets retargetCapture() try again.
    if (consent != m_hasConsent) {
        m_hasConsent = consent;
        m_captureFailed = false;
    }

    // Keyed by identifier, so if two items share one, the later item in the menu bar wins and a
    // single event is produced.
    std::map<std::string, Entry> read;
    for (auto& entry : readMenuBar()) {
        const std::string identifier = entry.activity.identifier;
        read.insert_or_assign(identifier, std::move(entry));
    }

    std::vector<MirroredActivity> appeared, changed;
    std::vector<std::string> disappeared;
    for (const auto& [identifier, entry] : read) {
        auto known = m_known.find(identifier);
        if (known != m_known.end()) {
            // The comparison covers all fields, so a new name or a move by a single point counts
            // as a change.
            if (known->second != entry.activity) {
                changed.push_back(entry.activity);
            }
            known->second = entry.activity;
            continue;
        }
        appeared.push_back(entry.activity);
        m_trackedElements[identifier] = entry.element;
        if (m_observer) {
            m_observer->addNotification(entry.element, "AXUIElementDestroyed");
        }
        m_known.emplace(identifier, entry.activity);
    }
    // erase() returns the next iterator, which keeps the walk valid while entries are removed.
    for (auto it = m_known.begin(); it != m_known.end();) {
        if (read.count(it->first) == 0) {
            disappeared.push_back(it->first);
            m_trackedElements.erase(it->first);
            it = m_known.erase(it);
        } else {
            ++it;
        }
    }

    // Events go out after m_known is up to date, in a fixed order: appeared, changed, then
    // disappeared. When one item replaces another, the new one is therefore announced before the
    // old one is withdrawn.
    for (auto& activity : appeared) {
        m_events.yield(MirroredActivityAppeared{std::move(activity)});
    }
    for (auto& activity : changed) {
        m_events.yield(MirroredActivityChanged{std::move(activity)});
    }
    for (auto& identifier : disappeared) {
        m_events.yield(MirroredActivityDisappeared{std::move(identifier)});
    }
    retargetCapture();
}

// MARK: capture

StreamConfiguration MirroredActivityService::configuration(const kit::Rect& frame,
                                                           const CaptureDisplay& display) {
    // Pixels per point, taken from the display mode when it is usable: 3024 pixels across 1512
    // points gives 2. Without a usable mode, 2 is assumed.
    double scale = 2.0;
    if (display.mode && display.mode->pointWidth >= 1 && std::isfinite(display.mode->pixelWidth)) {
        scale = display.mode->pixelWidth / display.mode->pointWidth;
    }
    StreamConfiguration config;
    // The source rectangle is in points relative to the display's corner, while the output size is
    // in pixels. On a display starting at x = 1512, an item at x = 1600 that is 120 by 24 points
    // gets a source x of 88 and, at scale 2, an output of 240 by 48.
    config.sourceRect = frame.offsetBy(-display.bounds.minX(), -display.bounds.minY());
    // Whole pixels, halves away from zero; clamped so that a nonsensical mode cannot overflow.
    auto pixels = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0e6))); };
    config.width = pixels(scale * frame.width());
    config.height = pixels(scale * frame.height());
    return config;
}

std::optional<CaptureDisplay> MirroredActivityService::display(const kit::Rect& frame,
                                                               const std::vector<CaptureDisplay>& displays) {
    for (const auto& candidate : displays) {
        if (candidate.bounds.intersects(frame)) {
            return candidate;
        }
    }
    if (displays.empty()) {
        return std::nullopt;
    }
    return displays.front();
}

// Decides from m_known alone which item to stream and is called at the end of a refresh, so it
// must do nothing when the right stream is already running or starting.
void MirroredActivityService::retargetCapture() {
    std::vector<const MirroredActivity*> byLeftEdge;
    for (const auto& [identifier, activity] : m_known) {
        byLeftEdge.push_back(&activity);
    }
    // The map supplies the items in identifier order and the sort is stable, so items with the
    // same left edge don't swap places between refreshes and restart the stream.
    std::stable_sort(byLeftEdge.begin(), byLeftEdge.end(),
                     [](const auto* a, const auto* b) { return a->frame.minX() < b->frame.minX(); });

    if (!canCapture() || byLeftEdge.empty()) {
        stopCapture();
        return;
    }
    const MirroredActivity target = *byLeftEdge.front();
    if (m_streamTarget == target.identifier) {
        // While the stream is still starting, m_streamRect keeps the old frame. The difference
        // then remains visible, and a later refresh applies the move once m_stream is set.
        if ((!m_streamRect || *m_streamRect != target.frame) && m_stream) {
            m_streamRect = target.frame;
            updateCaptureRect(target);
        }
        return;
    }
    startCapture(target);
}

// Records the target first, then asks for the displays, builds the stream and starts it. m_stream
// is set in the last step, so until then m_streamTarget alone marks a start in progress.
void MirroredActivityService::startCapture(const MirroredActivity& target) {
    stopCapture();
    m_streamTarget = target.identifier;
    m_streamRect = target.frame;

    const std::string identifier = target.identifier;
    const kit::Rect frame = target.frame;
    const auto main = m_guard.handle();
    m_capture.shareableDisplays([this, main, identifier,
                                 frame](std::optional<std::vector<CaptureDisplay>> displays) {
        main.postToMain([this, main, identifier, frame, displays = std::move(displays)] {
            if (!displays) {
                failCapture(identifier);
                return;
            }
            const auto chosen = display(frame, *displays);
            // The target may have changed or been cleared while the displays were being fetched.
            // In that case this start ends quietly and isn't recorded as a failure.
            if (!chosen || m_streamTarget != identifier) {
                return;
            }
            auto stream = m_capture.makeStream(*chosen, configuration(frame, *chosen));
            if (!stream || !stream->addScreenOutput(*m_captureQueue,
                                                    [this](const QImage& image) { handleSample(image); })) {
                failCapture(identifier);
                return;
            }
            // Set before the stream starts, because handleSample() drops frames that have no
            // identifier and would lose the first ones.
            setFrameTarget(identifier);
            // The callback holds the stream, which keeps it alive until the start is answered,
            // since m_stream doesn't own it yet.
            stream->startCapture([this, main, identifier, stream](bool ok) {
                main.postToMain([this, identifier, stream, ok] {
                    if (!ok) {
                        failCapture(identifier);
                        return;
                    }
                    if (m_streamTarget == identifier) {
                        m_stream = stream;
                    } else {
                        // Stopped or retargeted while starting: this stream is not kept.
                        stream->stopCapture([](bool) {});
                    }
                });
            });
        });
    });
}

void MirroredActivityService::failCapture(const std::string& identifier) {
    // Applied only while that start is still the current one, so a late answer for an item the
    // capture has already left cannot undo the start that replaced it.
    if (m_streamTarget != identifier) {
        return;
    }
    // Makes canCapture() false, so the poll doesn't start the same failing capture every 2
    // seconds. A change in consent or a new start() lifts this.
    m_captureFailed = true;
    m_streamTarget.reset();
    m_streamRect.reset();
    setFrameTarget(std::nullopt);
}

// Moves the running stream to the new frame without restarting it. The displays are fetched again
// because the item may now be on another one.
void MirroredActivityService::updateCaptureRect(const MirroredActivity& target) {
    const kit::Rect frame = target.frame;
    const auto main = m_guard.handle();
    m_capture.shareableDisplays([this, main, frame](std::optional<std::vector<CaptureDisplay>> displays) {
        main.postToMain([this, frame, displays = std::move(displays)] {
            // A failed display query is treated as an empty list, for which display() returns
            // nothing, and the stream keeps its old settings. m_stream is checked here because it
            // may have been stopped in the meantime.
            const auto chosen = display(frame, displays.value_or(std::vector<CaptureDisplay>{}));
            if (!chosen || !m_stream) {
                return;
            }
            m_stream->updateConfiguration(configuration(frame, *chosen), [](bool) {});
        });
    });
}

// Can be called in any state. A stream that is still starting isn't in m_stream yet; clearing the
// target makes its start callback stop it.
void MirroredActivityService::stopCapture() {
    m_streamTarget.reset();
    m_streamRect.reset();
    setFrameTarget(std::nullopt);
    // m_stream is emptied before the stop request, so a second call doesn't stop the same stream
    // twice.
    if (auto stream = std::exchange(m_stream, nullptr)) {
        stream->stopCapture([](bool) {});
    }
}

void MirroredActivityService::setFrameTarget(std::optional<std::string> identifier) {
    std::lock_guard lock(m_frameTargetLock);
    m_frameTarget = std::move(identifier);
}

// Runs on the capture queue, so it touches no main-thread state: it reads the identifier under the
// lock and leaves onFrame to the posted call.
void MirroredActivityService::handleSample(const QImage& image) {
    if (image.isNull()) {
        return;
    }
    std::optional<std::string> identifier;
    {
        // The lock covers just the copy of the identifier, so the main thread doesn't wait while
        // pixels are copied.
        std::lock_guard lock(m_frameTargetLock);
        identifier = m_frameTarget;
    }
    if (!identifier) {
        return;
    }
    // Detach so the main thread gets its own copy of the pixels, not the capture buffer.
    QImage frame = image.copy();
    m_guard.handle().postToMain([this, identifier = std::move(*identifier), frame = std::move(frame)] {
        if (onFrame) {
            onFrame(identifier, frame);
        }
    });
}

} // namespace vumo::services
