#include "VumoNotch/settings/ShortcutsPaneModel.h"

#include "VumoNotch/settings/SettingsContext.h"
#include "VumoPlatform/runtime/MainThread.h"
#include "VumoServices/shortcuts/ShortcutSeeder.h"

#include <QDir>
#include <QSet>
#include <QVariantMap>

namespace vumo::app {

bool ShortcutsPaneModel::listingPossible(bool canList, const services::BuildProfile& profile) {
    return canList && profile.capabilities().contains(services::Capability::shortcutListing);
}

QString ShortcutsPaneModel::explanation(bool sandboxed) {
    return sandboxed
               ? QStringLiteral("Not available in the Flatpak version.") +
                     QStringLiteral(" VumoNotch can still run your shortcuts — type a shortcut's exact "
                                    "name to add it.")
               : QStringLiteral("VumoNotch can't list your shortcuts on this build, but it can still run "
                                "them. Type a shortcut's exact name to add it.");
}

QStringList ShortcutsPaneModel::results(const QStringList& available,
                                        const std::vector<sync::ShortcutSnapshot>& chosen,
                                        const QString& search) {
    QSet<QString> taken;
    for (const sync::ShortcutSnapshot& entry : chosen) {
        taken.insert(entry.shortcutName);
    }
    QStringList offered;
    for (const QString& name : available) {
        if (!taken.contains(name) && (search.isEmpty() || name.contains(search, Qt::CaseInsensitive))) {
            offered.append(name);
        }
    }
    return offered;
}

std::optional<QString> ShortcutsPaneModel::manualName(const QString& typed) {
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype first = 0;
    qsizetype end = typed.size();
    while (first < end && blank(typed[first])) {
        ++first;
    }
    while (end > first && blank(typed[end - 1])) {
        --end;
    }
    if (first == end) {
        return std::nullopt;
    }
    return typed.mid(first, end - first);
}

QString ShortcutsPaneModel::nothingToOffer(const QString& search) {
    return search.isEmpty() ? QStringLiteral("Everything is already on the Desk.")
                            : QStringLiteral("Nothing matches “") + search + QStringLiteral("”.");
}

QString ShortcutsPaneModel::nothingListed(const QString& folder, const QString& home) {
    if (folder.isEmpty()) {
        return QStringLiteral(
            "No shortcuts found. Put a program in VumoNotch's Shortcuts folder, or add it by "
            "name.");
    }
    QString shown = QDir::cleanPath(folder);
    const QString cleanHome = QDir::cleanPath(home);
    if (!home.isEmpty() && cleanHome != QStringLiteral("/") &&
        shown.startsWith(cleanHome + QLatin1Char('/'))) {
        shown = QStringLiteral("~") + shown.mid(cleanHome.size());
    }
    return QStringLiteral("No shortcuts found. Put a program in VumoNotch's Shortcuts folder, %1, or add it "
                          "by name.")
        .arg(shown);
}

QString ShortcutsPaneModel::nothingListed() const {
    SettingsContext* c = context();
    return nothingListed(c != nullptr ? c->shortcutsFolder() : QString(), QDir::homePath());
}

bool ShortcutsPaneModel::canOpenFolder() const {
    SettingsContext* c = context();
    return c != nullptr && !c->shortcutsFolder().isEmpty();
}

void ShortcutsPaneModel::openFolder() {
    if (SettingsContext* c = context()) {
        c->openShortcutsFolder();
    }
}

void ShortcutsPaneModel::contextAttached(SettingsContext& context) {
    m_chosenWatch = context.observeChosenShortcuts([this] {
        emit chosenChanged();
        emit listChanged();
    });
    emit chosenChanged();
    load();
}

bool ShortcutsPaneModel::listingPossible() const {
    SettingsContext* c = context();
    return c != nullptr && listingPossible(c->canListShortcuts(), c->profile());
}

QString ShortcutsPaneModel::explanation() const {
    SettingsContext* c = context();
    return explanation(c != nullptr && c->profile().isSandboxed());
}

QVariantList ShortcutsPaneModel::chosen() const {
    QVariantList rows;
    if (SettingsContext* c = context()) {
        for (const sync::ShortcutSnapshot& entry : c->chosenShortcuts()) {
            rows.append(QVariantMap{{QStringLiteral("id"), QString::fromStdString(entry.id.toString())},
                                    {QStringLiteral("name"), entry.displayName()},
                                    {QStringLiteral("symbol"), entry.symbol}});
        }
    }
    return rows;
}

QString ShortcutsPaneModel::notice() const {
    SettingsContext* c = context();
    return c != nullptr ? c->shortcutsNotice() : QString();
}

void ShortcutsPaneModel::setSearch(const QString& search) {
    if (search != m_search) {
        m_search = search;
        emit searchChanged();
        emit listChanged();
    }
}

QStringList ShortcutsPaneModel::results() const {
    SettingsContext* c = context();
    return c != nullptr ? results(m_available, c->chosenShortcuts(), m_search) : QStringList();
}

QString ShortcutsPaneModel::listState() const {
    if (m_loading) {
        return QStringLiteral("reading");
    }
    if (m_available.isEmpty()) {
        return QStringLiteral("nothingListed");
    }
    return results().isEmpty() ? QStringLiteral("nothingToOffer") : QStringLiteral("list");
}

void ShortcutsPaneModel::load() {
    SettingsContext* c = context();
    if (c == nullptr) {
        return;
    }
    const std::uint64_t listing = ++m_listing;
    if (!m_loading) {
        m_loading = true;
        emit listChanged();
    }
    c->listShortcuts(platform::weakCallback(this, [listing](ShortcutsPaneModel* model, QStringList names) {
        // An older listing that ends after a newer one started changes nothing.
        if (listing != model->m_listing) {
            return;
        }
        model->m_available = std::move(names);
        model->m_loading = false;
        emit model->listChanged();
    }));
}

void ShortcutsPaneModel::add(const QString& name) {
    if (SettingsContext* c = context()) {
        c->addShortcut(name, services::ShortcutSeeder::symbol(name));
    }
}

void ShortcutsPaneModel::remove(const QString& id) {
    SettingsContext* c = context();
    const auto uuid = kit::Uuid::fromString(id.toStdString());
    if (c != nullptr && uuid) {
        c->removeShortcut(*uuid);
    }
}

bool ShortcutsPaneModel::addManual(const QString& typed) {
    const auto name = manualName(typed);
    SettingsContext* c = context();
    if (!name || c == nullptr) {
        return false;
    }
    return c->addShortcut(*name, services::ShortcutSeeder::symbol(*name));
}

} // namespace vumo::app
