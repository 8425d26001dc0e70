#pragma once

#include "VumoPlatform/accessibility/AccessibilityApi.h"
#include "VumoPlatform/runtime/MainThread.h"
#include "VumoPlatform/runtime/NewestStream.h"
#include "VumoPlatform/runtime/Scheduler.h"
#include "VumoPlatform/screencapture/ScreenCapture.h"
#include "VumoServices/mirrored/MirroredActivity.h"

#include <QImage>
#include <QObject>

#include <map>
#include <mutex>

namespace vumo::services {

// Finds the live activities a phone mirrors into the menu bar, reports their appearance, change
// and disappearance, presses them on request, and streams the pixels of the leftmost one.
//
// All discovery and capture state lives on the main thread; results of the asynchronous capture
// calls are brought back to it before they are applied. Only the identifier that goes with each
// frame is shared with the capture queue, under its own lock.
class MirroredActivityService : public QObject {
public:
    static constexpr const char* hostBundleID = "com.apple.controlcenter";
    static constexpr const char* itemSuffix = ".liveActivity";
    static constexpr const char* defaultName = "Live Activity";
    static constexpr kit::TimeInterval debounce = 0.15;
    static constexpr kit::TimeInterval refreshPeriod = 2.0;
    static constexpr std::size_t eventBuffer = 8;
    static constexpr const char* captureQueueLabel = "app.tolvane.notch.mirrored-capture";

    MirroredActivityService(platform::AccessibilityApi& accessibility, platform::ScreenCapture& capture,
                            platform::Scheduler& scheduler,
                            std::unique_ptr<platform::SerialQueue> captureQueue, QObject* parent = nullptr);
    ~MirroredActivityService() override;

    platform::NewestStream<MirroredActivityEvent>& events() { return m_events; }
    std::function<void(const std::string& identifier, const QImage& frame)> onFrame;

    bool hasAccessibility() const { return m_accessibility.isProcessTrusted(); }
    bool hasScreenRecording() const { return m_capture.hasScreenRecordingAccess(); }
    bool canCapture() const { return m_hasConsent && !m_captureFailed; }
    bool isRunning() const { return m_isRunning; }

    void start();
    void stop();
    void press(const std::string& identifier);

    // The stream settings for an item's frame on a display.
    static platform::StreamConfiguration configuration(const kit::Rect& frame,
                                                       const platform::CaptureDisplay& display);
    // The first display whose bounds meet the frame, else the first display.
    static std::optional<platform::CaptureDisplay>
    display(const kit::Rect& frame, const std::vector<platform::CaptureDisplay>& displays);

private:
    struct Entry {
        MirroredActivity activity;
        platform::AccessibilityElementRef element;
    };

    std::optional<std::int32_t> hostPID() const;
    std::vector<Entry> readMenuBar() const;
    static platform::AccessibilityElementRef element(const platform::AccessibilityElementRef& from,
                                                     std::string_view attribute);
    static std::optional<kit::Rect> frame(const platform::AccessibilityElement& item);

    void installObserver();
    void removeObserver();
    void scheduleRefresh();
    void refresh();

    void retargetCapture();
    void startCapture(const MirroredActivity& target);
    void updateCaptureRect(const MirroredActivity& target);
    void stopCapture();
    void failCapture(const std::string& identifier);
    void setFrameTarget(std::optional<std::string> identifier);
    void handleSample(const QImage& image);

    platform::AccessibilityApi& m_accessibility;
    platform::ScreenCapture& m_capture;
    platform::Scheduler& m_scheduler;
    std::unique_ptr<platform::SerialQueue> m_captureQueue;
    platform::NewestStream<MirroredActivityEvent> m_events{eventBuffer};

    bool m_hasConsent = false;
    bool m_captureFailed = false;
    std::map<std::string, MirroredActivity> m_known;
    std::map<std::string, platform::AccessibilityElementRef> m_trackedElements;
    std::unique_ptr<platform::AccessibilityObserver> m_observer;
    std::optional<std::int32_t> m_observedPID;
    platform::Scheduler::TimerId m_pollTimer = 0;
    platform::Scheduler::TimerId m_debounceTimer = 0;
    bool m_isRunning = false;

    std::shared_ptr<platform::CaptureStream> m_stream;
    std::optional<std::string> m_streamTarget;
    std::optional<kit::Rect> m_streamRect;

    std::mutex m_frameTargetLock; // the identifier the capture queue attaches to frames
    std::optional<std::string> m_frameTarget;

    platform::LifetimeGuard m_guard;
};

} // namespace vumo::services
