/*
 * Backs the settings pane where the user picks shortcuts to run, offering the listed names that
 * are not chosen yet and taking typed names as well. The static functions hold the rules and texts
 * and depend only on their arguments; the members of the same name feed them the attached
 * context's state. attach() stores the context, watches the chosen shortcuts and starts the first
 * listing. Names arrive later through a callback, and listChanged tells the views to read the
 * results and the list's state again. Until a context is attached, the getters give empty or
 * default answers and the actions do nothing.
 */
#include "VumoNotch/settings/ShortcutsPaneModel.h"

#include "VumoNotch/settings/InformationPanesContext.h"
#include "VumoNotch/settings/SettingsCore.h"
#include "VumoPlatform/runtime/MainThread.h"
#include "VumoServices/shortcuts/ShortcutSeeder.h"

#include <QDir>
#include <QSet>
#include <QVariantMap>

namespace vumo::app {

// Both must agree: what the context reports at run time and what the build profile allows.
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

// Keeps the order of the available names. Chosen names are left out by exact match, while the
// search ignores case: from Alpha, Beta and Gamma with Beta chosen, "A" offers Alpha and Gamma.
// The search is not trimmed, so a blank in it has to match too.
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

// Strips spaces and tabs at both ends and keeps those inside. Two spaces, "Morning Run" and a tab
// make 14 characters: first stops at 2, end at 13, and mid(2, 11) is the name. Input of nothing
// but blanks brings first up to end and gives no name.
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
    // The slash after the home path keeps the match to whole folder names: with home /home/user,
    // /home/user/Shortcuts becomes ~/Shortcuts, but /home/username/Shortcuts stays as it is.
    if (!home.isEmpty() && cleanHome != QStringLiteral("/") &&
        shown.startsWith(cleanHome + QLatin1Char('/'))) {
        shown = QStringLiteral("~") + shown.mid(cleanHome.size());
    }
    return QStringLiteral("No shortcuts found. Put a program in VumoNotch's Shortcuts folder, %1, or add it "
                          "by name.")
        .arg(shown);
}

QString ShortcutsPaneModel::nothingListed() const {
    return nothingListed(m_information != nullptr ? m_information->shortcutsFolder() : QString(),
                         QDir::homePath());
}

bool ShortcutsPaneModel::canOpenFolder() const {
    return m_information != nullptr && !m_information->shortcutsFolder().isEmpty();
}

void ShortcutsPaneModel::openFolder() {
    if (m_information != nullptr) {
        m_information->openShortcutsFolder();
    }
}

void ShortcutsPaneModel::attachFrom(PaneFacts& facts) {
    attach(facts.core(), facts.informationPanes());
}

void ShortcutsPaneModel::attach(SettingsCore& core, InformationPanesContext& information) {
    if (!attachOnce(&core)) {
        return;
    }
    m_information = &information;
    // A change in the chosen shortcuts also changes the offered list, because results() leaves the
    // chosen names out; hence both signals.
    m_chosenWatch = information.observeChosenShortcuts([this] {
        emit chosenChanged();
        emit listChanged();
    });
    emit chosenChanged();
    // Comes after m_information is set, since load() returns at once without it.
    load();
}

bool ShortcutsPaneModel::listingPossible() const {
    return core() != nullptr && listingPossible(m_information->canListShortcuts(), core()->profile());
}

QString ShortcutsPaneModel::explanation() const {
    return explanation(core() != nullptr && core()->profile().isSandboxed());
}

// The id goes out as text, the form in which remove() takes it back.
QVariantList ShortcutsPaneModel::chosen() const {
    QVariantList rows;
    if (m_information != nullptr) {
        for (const sync::ShortcutSnapshot& entry : m_information->chosenShortcuts()) {
            rows.append(QVariantMap{{QStringLiteral("id"), QString::fromStdString(entry.id.toString())},
                                    {QStringLiteral("name"), entry.displayName()},
                                    {QStringLiteral("symbol"), entry.symbol}});
        }
    }
    return rows;
}

QString ShortcutsPaneModel::notice() const {
    return m_information != nullptr ? m_information->shortcutsNotice() : QString();
}

void ShortcutsPaneModel::setSearch(const QString& search) {
    if (search != m_search) {
        m_search = search;
        emit searchChanged();
        emit listChanged();
    }
}

QStringList ShortcutsPaneModel::results() const {
    return m_information != nullptr ? results(m_available, m_information->chosenShortcuts(), m_search)
                                    : QStringList();
}

// The order of the tests matters. Names from the previous listing stay in m_available during a new
// one, so loading is asked first. An empty listing is then told apart from one whose names are all
// chosen or filtered out.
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
    if (m_information == nullptr) {
        return;
    }
    // Each call takes the next number and its callback carries it along. If listing 2 starts
    // before listing 1 has answered, the answer to 1 is dropped and m_loading stays true until 2
    // answers.
    const std::uint64_t listing = ++m_listing;
    // A call made during a running listing leaves the state at "reading", so there is nothing new
    // to announce.
    if (!m_loading) {
        m_loading = true;
        emit listChanged();
    }
    m_information->listShortcuts(
        platform::weakCallback(this, [listing](ShortcutsPaneModel* model, QStringList names) {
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
    if (m_information != nullptr) {
        m_information->addShortcut(name, services::ShortcutSeeder::symbol(name));
    }
}

void ShortcutsPaneModel::remove(const QString& id) {
    // Text that does not parse as an id removes nothing.
    const auto uuid = kit::Uuid::fromString(id.toStdString());
    if (m_information != nullptr && uuid) {
        m_information->removeShortcut(*uuid);
    }
}

// False means a blank name, no attached context, or a refusal reported by addShortcut; add()
// ignores that last result.
bool ShortcutsPaneModel::addManual(const QString& typed) {
    const auto name = manualName(typed);
    if (!name || m_information == nullptr) {
        return false;
    }
    return m_information->addShortcut(*name, services::ShortcutSeeder::symbol(*name));
}

} // namespace vumo::app
