#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QObject>

#include <cstdint>

namespace vumo::platform::xcb {

// Whether some client owns an X selection (a compositing manager's "_NET_WM_CM_S0", a system tray's
// "_NET_SYSTEM_TRAY_S0"), followed through XFixes notices on Qt's own connection: the server tells
// when the owner changes, so asking costs no round trip and nothing needs to poll. Without an X
// display or XFixes it watches nothing and the selection reads as unowned. Make it on the thread Qt's
// GUI runs on.
class SelectionWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit SelectionWatch(const QByteArray& selection, QObject* parent = nullptr);
    ~SelectionWatch() override;
    SelectionWatch(const SelectionWatch&) = delete;
    SelectionWatch& operator=(const SelectionWatch&) = delete;

    bool isWatching() const { return m_watching; }
    bool owned() const { return m_owned; }
    // How many times a client has taken the selection since the watch began, the same owner taking it
    // anew included (every drag takes "XdndSelection" afresh).
    std::uint64_t ownerSets() const { return m_ownerSets; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void ownedChanged(bool owned);

private:
    std::uint32_t m_selection = 0;
    std::uint8_t m_firstEvent = 0;
    bool m_watching = false;
    bool m_owned = false;
    std::uint64_t m_ownerSets = 0;
};

} // namespace vumo::platform::xcb
