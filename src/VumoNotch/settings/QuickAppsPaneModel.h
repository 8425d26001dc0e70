#pragma once

#include "VumoNotch/settings/PaneModel.h"

#include "VumoPlatform/runtime/MainThread.h"
#include "VumoServices/quickapps/QuickApp.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace vumo::services {
class QuickAppsService;
}

namespace vumo::app {

class AppsPanesContext;

// One list of apps as a pane draws it: per row the app's `name`, its `icon` and `hasIcon`, and
// whether it `missing` (cannot be found). Main thread.
class QuickAppRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Quick Apps pane's model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1, IconRole, HasIconRole, MissingRole, AppIdRole };

    struct Row {
        services::QuickApp app;
        QImage icon;
        bool missing = false;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const std::vector<Row>& rows() const { return m_rows; }
    void setRows(std::vector<Row> rows);
    // Gives every row of the app with `appId` its icon.
    void setIcon(const QString& appId, const QImage& icon);

signals:
    void countChanged();

private:
    std::vector<Row> m_rows;
};

// The Quick Apps pane: the chosen apps, kept by the application's quick apps list, and the installed
// apps offered for adding. Each pane made is one showing: it copies the list when attached,
// lists the installed apps off the main thread, and after every change it makes copies the list again
// and has the notches refresh theirs. Where each app lies and its icon are read once per app id and
// kept while the pane shows; icons are read a few at a time between frames. Main thread.
class QuickAppsPaneModel : public PaneModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vumo::app::QuickAppRows* chosen READ chosen CONSTANT)
    // The first `listLimit` apps offered.
    Q_PROPERTY(vumo::app::QuickAppRows* results READ results CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    // What the lower card shows when it offers nothing.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY searchChanged)

public:
    static constexpr int listLimit = 60;
    // Icons are drawn 20 points square, read at twice that.
    static constexpr int iconPixels = 40;
    // The longest the reading of icons holds the main thread at a time.
    static constexpr int iconBudgetMs = 8;
    static constexpr const char* chooserFolder = "/usr/share/applications";

    // The installed apps not chosen (by app id), in their order, whose name contains `search`
    // ignoring case; an empty search keeps them all. The search is used as typed.
    static std::vector<services::QuickApp> offered(const std::vector<services::QuickApp>& installed,
                                                   const std::vector<services::QuickApp>& chosen,
                                                   const QString& search);
    static QString emptyText(const QString& search);

    explicit QuickAppsPaneModel(QObject* parent = nullptr);
    ~QuickAppsPaneModel() override;

    // Once; the group must outlive the model.
    void attach(AppsPanesContext& apps);

    QuickAppRows* chosen() { return &m_chosen; }
    QuickAppRows* results() { return &m_results; }
    bool loading() const { return m_loading; }
    QString search() const { return m_search; }
    void setSearch(const QString& search);
    QString emptyText() const { return emptyText(m_search); }
    const std::vector<services::QuickApp>& installed() const { return m_installed; }

    // Adds the offered app in row `row` of `results`.
    Q_INVOKABLE void add(int row);
    // Removes the chosen app in row `row`.
    Q_INVOKABLE void remove(int row);
    // Moves the chosen app in row `from` to `to`, clamped by the list.
    Q_INVOKABLE void move(int from, int to);
    // Asks for desktop entries in the open dialog and adds each one that describes an app not yet
    // chosen; a cancel changes nothing.
    Q_INVOKABLE void chooseManually();

signals:
    void loadingChanged();
    void searchChanged();
    // The installed apps arrived and the list shows them.
    void listed();

private:
    struct Looks {
        std::optional<bool> missing;
        std::optional<QImage> icon;
    };

    void attachFrom(PaneFacts& facts) override;
    void takeInstalled(std::vector<services::QuickApp> apps);
    void changed();
    void copyChosen();
    void refreshResults();
    QuickAppRows::Row rowOf(const services::QuickApp& app, bool chosen);
    void readIcons();

    AppsPanesContext* m_apps = nullptr;
    services::QuickAppsService* m_service = nullptr;
    QuickAppRows m_chosen;
    QuickAppRows m_results;
    std::vector<services::QuickApp> m_installed;
    bool m_loading = true;
    QString m_search;
    QHash<QString, Looks> m_looks;
    // Apps whose icons are still to be read, by app id, in the order they were asked for.
    std::vector<services::QuickApp> m_iconQueue;
    QTimer m_iconReader;
    platform::LifetimeGuard m_lifetime;
};

} // namespace vumo::app
