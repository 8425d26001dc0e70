#pragma once

#include "VumoPlatform/workspace/ApplicationCatalog.h"
#include "VumoServices/quickapps/QuickApp.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <optional>

namespace vumo::app {

class QuickAppActions;

// One quick app as its tile shows it: the icon, whether the app can be found and whether it runs,
// as last read through the Desk actions. It lives as long as the app is listed, so its delegate keeps
// its hover while other tiles come, go or move. Main thread only.
class QuickAppTile final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString appId READ appId CONSTANT)
    Q_PROPERTY(QString name READ name NOTIFY appChanged)
    // Null while the app has no icon, or cannot be found: the tile shows its placeholder.
    Q_PROPERTY(QImage icon READ icon NOTIFY iconChanged)
    Q_PROPERTY(bool hasIcon READ hasIcon NOTIFY iconChanged)
    Q_PROPERTY(bool missing READ missing NOTIFY stateChanged)
    Q_PROPERTY(bool running READ running NOTIFY stateChanged)
    Q_PROPERTY(QString helpText READ helpText NOTIFY stateChanged)

public:
    // Icons are read at twice the tile's 46 points, sharp on a doubled screen.
    static constexpr int iconPixels = 92;

    // Reads the app's looks at once, whether it runs from `running`. The actions must outlive the tile.
    QuickAppTile(const services::QuickApp& app, QuickAppActions& actions,
                 const platform::RunningSnapshot& running, QObject* parent = nullptr);

    const services::QuickApp& app() const { return m_app; }
    // A changed app is read again at once.
    void setApp(const services::QuickApp& app, const platform::RunningSnapshot& running);

    QString appId() const;
    QString name() const { return m_app.name; }
    QImage icon() const { return m_icon; }
    bool hasIcon() const { return !m_icon.isNull(); }
    bool missing() const { return m_missing; }
    bool running() const { return m_running; }
    QString helpText() const;

    // Reads the missing and running marks again, and the icon only when the app's entry changed since
    // it was last read; signals only what changed.
    void read(const platform::RunningSnapshot& running);
    // Starts the app; a tile whose app cannot be found starts nothing.
    Q_INVOKABLE void launch();

signals:
    void appChanged();
    void iconChanged();
    void stateChanged();

private:
    services::QuickApp m_app;
    QuickAppActions& m_actions;
    QImage m_icon;
    // The entry the icon was read for: none while it was not read; an inner none for an app not found.
    std::optional<std::optional<services::QuickAppEntry>> m_iconEntry;
    bool m_missing = false;
    bool m_running = false;
};

} // namespace vumo::app
