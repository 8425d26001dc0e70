#pragma once

#include "VumoPlatform/autostart/LoginItem.h"

#include <QByteArray>
#include <QString>

namespace vumo::platform {

// The freedesktop autostart entry `<folder>/app.tolvane.notch.desktop`, which session managers read
// at login. The entry is the truth: it counts when it is present and neither hidden nor switched off
// with `X-GNOME-Autostart-enabled=false`, the two ways desktops' startup tools turn an entry off.
// Turning on writes a fresh entry atomically, turning off removes it.
class XdgAutostartEntry final : public LoginItem {
public:
    static constexpr const char* fileName = "app.tolvane.notch.desktop";

    // `executable` is the absolute path the session starts.
    XdgAutostartEntry(QString folder, QString executable);

    // $XDG_CONFIG_HOME/autostart (~/.config/autostart by default).
    static QString defaultFolder();
    // The entry's text for `executable`; empty when the path cannot be written into an Exec line
    // (it is relative or holds a control character).
    static QByteArray entryText(const QString& executable);
    // Whether an entry's text makes the session start it.
    static bool entryStarts(const QByteArray& text);

    QString path() const;
    std::optional<bool> isRegistered() const override;
    void setRegistered(bool on, std::function<void(Outcome)> done) override;

private:
    QString m_folder;
    QString m_executable;
};

} // namespace vumo::platform
