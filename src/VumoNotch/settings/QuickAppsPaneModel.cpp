/*
 * Feeds two lists, the chosen apps and the installed ones still on offer, and passes the user's
 * edits to the service. attach() copies the chosen apps and starts a scan on another queue; its
 * result returns to the main thread in takeInstalled(), and until then refreshResults() does
 * nothing. Each edit goes to the service first and then through changed(), which rebuilds both
 * lists. Rows appear at once with whatever icon m_looks holds, and readIcons() fills in the others
 * in short turns.
 */
#include "VumoNotch/settings/QuickAppsPaneModel.h"

#include "VumoNotch/settings/AppsPanesContext.h"
#include "VumoNotch/settings/FilePicker.h"
#include "VumoPlatform/runtime/SerialQueue.h"
#include "VumoServices/quickapps/QuickAppsService.h"

#include <QElapsedTimer>

#include <algorithm>
#include <utility>

namespace vumo::app {

int QuickAppRows::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is one of its rows, and rows have no children.
    return parent.isValid() ? 0 : count();
}

QVariant QuickAppRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) {
        return {};
    }
    const Row& row = m_rows[std::size_t(index.row())];
    switch (role) {
    case NameRole:
        return row.app.name;
    case IconRole:
        return row.icon;
    case HasIconRole:
        return !row.icon.isNull();
    case MissingRole:
        return row.missing;
    case AppIdRole:
        return row.app.appId;
    default:
        return {};
    }
}

QHash<int, QByteArray> QuickAppRows::roleNames() const {
    return {{NameRole, "name"},
            {IconRole, "icon"},
            {HasIconRole, "hasIcon"},
            {MissingRole, "missing"},
            {AppIdRole, "appId"}};
}

void QuickAppRows::setRows(std::vector<Row> rows) {
    const int before = count();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    // A move resets the rows but leaves their number alone, so `count` is announced only when it
    // differs.
    if (count() != before) {
        emit countChanged();
    }
}

void QuickAppRows::setIcon(const QString& appId, const QImage& icon) {
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].app.appId == appId) {
            m_rows[i].icon = icon;
            const QModelIndex at = index(int(i));
            emit dataChanged(at, at, {IconRole, HasIconRole});
        }
    }
}

std::vector<services::QuickApp> QuickAppsPaneModel::offered(const std::vector<services::QuickApp>& installed,
                                                            const std::vector<services::QuickApp>& chosen,
                                                            const QString& search) {
    std::vector<services::QuickApp> apps;
    for (const services::QuickApp& app : installed) {
        const bool taken = std::any_of(chosen.begin(), chosen.end(),
                                       [&](const services::QuickApp& c) { return c.appId == app.appId; });
        if (!taken && (search.isEmpty() || app.name.contains(search, Qt::CaseInsensitive))) {
            apps.push_back(app);
        }
    }
    return apps;
}

QString QuickAppsPaneModel::emptyText(const QString& search) {
    return search.isEmpty() ? QStringLiteral("Everything is already on the Desk.")
                            : QStringLiteral("Nothing matches \u201C%1\u201D.").arg(search);
}

QuickAppsPaneModel::QuickAppsPaneModel(QObject* parent) : PaneModel(parent) {
    m_iconReader.setSingleShot(true);
    // A timer of 0 fires once pending window events are handled, so rows can show before their
    // icons are read.
    m_iconReader.setInterval(0);
    connect(&m_iconReader, &QTimer::timeout, this, &QuickAppsPaneModel::readIcons);
}

QuickAppsPaneModel::~QuickAppsPaneModel() = default;

void QuickAppsPaneModel::attachFrom(PaneFacts& facts) {
    attach(facts.appsPanes());
}

// The showing starts.
void QuickAppsPaneModel::attach(AppsPanesContext& apps) {
    if (!attachOnce()) {
        return;
    }
    m_apps = &apps;
    m_service = &apps.quickApps();
    copyChosen();
    // The scan itself uses only the catalogue; the model is touched in the step posted back to the
    // main thread through m_lifetime's handle.
    apps.applicationScanQueue().async(
        [catalog = &apps.applicationCatalog(), back = m_lifetime.handle(), this] {
            auto apps = services::QuickAppsService::installed(*catalog);
            back.postToMain([this, apps = std::move(apps)]() mutable { takeInstalled(std::move(apps)); });
        });
}

void QuickAppsPaneModel::takeInstalled(std::vector<services::QuickApp> apps) {
    m_installed = std::move(apps);
    // Cleared before refreshResults(), which returns at once while this is set. The signals come
    // last, so their listeners find the rows in place.
    m_loading = false;
    refreshResults();
    emit loadingChanged();
    emit listed();
}

void QuickAppsPaneModel::setSearch(const QString& search) {
    if (search == m_search) {
        return;
    }
    m_search = search;
    refreshResults();
    emit searchChanged();
}

void QuickAppsPaneModel::add(int row) {
    // m_service is null until attach(), and the row comes from QML, so both are checked before
    // rows() is indexed.
    if (m_service == nullptr || row < 0 || row >= m_results.count()) {
        return;
    }
    m_service->add(m_results.rows()[std::size_t(row)].app);
    changed();
}

void QuickAppsPaneModel::remove(int row) {
    if (m_service == nullptr || row < 0 || row >= m_chosen.count()) {
        return;
    }
    m_service->remove(m_chosen.rows()[std::size_t(row)].app);
    changed();
}

void QuickAppsPaneModel::move(int from, int to) {
    if (m_service == nullptr || from < 0 || from >= m_chosen.count()) {
        return;
    }
    m_service->move(from, to);
    changed();
}

void QuickAppsPaneModel::chooseManually() {
    if (m_apps == nullptr) {
        return;
    }
    const auto paths =
        m_apps->filePicker().openFiles({QString::fromLatin1(chooserFolder), {QStringLiteral("*.desktop")}});
    if (!paths) {
        return;
    }
    for (const QString& path : *paths) {
        m_service->add(path);
    }
    // Also when nothing was added: the notches then only look again.
    changed();
}

// Every change: the list copied again, then the notches told.
void QuickAppsPaneModel::changed() {
    copyChosen();
    // Adding or removing an app also changes what offered() leaves in, so the lower list is
    // rebuilt too.
    refreshResults();
    m_apps->refreshQuickApps();
}

void QuickAppsPaneModel::copyChosen() {
    std::vector<QuickAppRows::Row> rows;
    for (const services::QuickApp& app : m_service->apps()) {
        rows.push_back(rowOf(app, true));
    }
    m_chosen.setRows(std::move(rows));
    m_iconReader.start();
}

void QuickAppsPaneModel::refreshResults() {
    if (m_loading) {
        return;
    }
    std::vector<services::QuickApp> apps = offered(m_installed, m_service->apps(), m_search);
    // The cut comes after the search, so a match far down is still found: if 3 of 200 offered apps
    // match, all 3 show, while an empty search shows the first 60.
    if (apps.size() > std::size_t(listLimit)) {
        apps.resize(std::size_t(listLimit));
    }
    std::vector<QuickAppRows::Row> rows;
    for (const services::QuickApp& app : apps) {
        rows.push_back(rowOf(app, false));
    }
    m_results.setRows(std::move(rows));
    m_iconReader.start();
}

QuickAppRows::Row QuickAppsPaneModel::rowOf(const services::QuickApp& app, bool chosen) {
    // Creates an empty entry for a new app id. QHash may move its entries on insertion, so the
    // reference holds only while nothing is added to m_looks below.
    Looks& looks = m_looks[app.appId];
    // Only chosen apps are resolved, and the answer is kept, so later rebuilds of the list don't
    // look the app up again.
    if (chosen && !looks.missing) {
        looks.missing = !m_service->resolve(app).has_value();
    }
    // Both lists and every new search can ask for the same app while its icon is still waiting, so
    // an id already queued is not added twice.
    if (!looks.icon &&
        std::none_of(m_iconQueue.begin(), m_iconQueue.end(),
                     [&](const services::QuickApp& queued) { return queued.appId == app.appId; })) {
        m_iconQueue.push_back(app);
    }
    // `missing` is dereferenced only when `chosen` is true, and then it was set above; for an
    // offered app it may be empty.
    return {app, looks.icon.value_or(QImage()), chosen && *looks.missing};
}

void QuickAppsPaneModel::readIcons() {
    QElapsedTimer spent;
    spent.start();
    // Time is checked between icons, not during one: if the first takes 5 ms and the second 6, the
    // turn ends at 11.
    while (!m_iconQueue.empty() && spent.elapsed() < iconBudgetMs) {
        const services::QuickApp app = m_iconQueue.front();
        m_iconQueue.erase(m_iconQueue.begin());
        const QImage icon = m_service->icon(app, iconPixels);
        // Stored even when null, so that rowOf() doesn't queue an app without an icon again.
        m_looks[app.appId].icon = icon;
        if (!icon.isNull()) {
            m_chosen.setIcon(app.appId, icon);
            m_results.setIcon(app.appId, icon);
        }
    }
    // What is left waits for the next turn, which lets the event loop run in between.
    if (!m_iconQueue.empty()) {
        m_iconReader.start();
    }
}

} // namespace vumo::app
