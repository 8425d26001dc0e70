#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <functional>

struct xcb_client_message_event_t;
struct xcb_connection_t;

namespace vumo::app {

// Which window a drag over one of ours comes from, and when it was dropped: the drag protocol's
// messages to that window tell, Qt's drag events do not. Installed for its lifetime.
class X11DragSourceFilter final : public QAbstractNativeEventFilter {
public:
    explicit X11DragSourceFilter(std::uint32_t target);
    ~X11DragSourceFilter() override;
    X11DragSourceFilter(const X11DragSourceFilter&) = delete;
    X11DragSourceFilter& operator=(const X11DragSourceFilter&) = delete;

    // The source of the latest drag over the target; 0 before any.
    std::uint32_t source() const { return m_source; }
    // The server time of the latest drop on the target, which the source keeps its data for; 0
    // while a drag is on its way.
    std::uint32_t dropTime() const { return m_dropTime; }
    // The server time of the latest position over the target, which a source takes its data requests
    // during the drag by; 0 before any.
    std::uint32_t positionTime() const { return m_positionTime; }

    // While the target's drop is still open, Qt's one drag state belongs to it and another drag
    // would take it over: other drags over any of the application's windows are kept from Qt, and
    // their sources hear that nothing is taken.
    void setHoldingDrags(bool holding) { m_holding = holding; }
    // Told, once the event is handled, of each drop refused while holding, so the user hears why.
    void setOnRefusedDrop(std::function<void()> onRefusedDrop) { m_onRefusedDrop = std::move(onRefusedDrop); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void refuse(const xcb_client_message_event_t& message);

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_target;
    std::uint32_t m_enter = 0;
    std::uint32_t m_position = 0;
    std::uint32_t m_leave = 0;
    std::uint32_t m_drop = 0;
    std::uint32_t m_status = 0;
    std::uint32_t m_finished = 0;
    std::uint32_t m_source = 0;
    std::uint32_t m_dropTime = 0;
    std::uint32_t m_positionTime = 0;
    bool m_holding = false;
    std::function<void()> m_onRefusedDrop;
};

} // namespace vumo::app
