#pragma once

#include "VumoKit/support/Signal.h"
#include "VumoNotch/settings/PaneModel.h"
#include "VumoServices/profile/BuildProfile.h"
#include "VumoSync/repository/Snapshots.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace vumo::app {

class InformationPanesContext;
class SettingsCore;

// The Shortcuts pane's state while it is on screen: the entries on the Desk, the user's shortcuts
// as last listed (read again each time the pane is made and on every reload), the search, and what
// the lower card shows. Only the newest listing is applied and the reading row stays until it
// arrives; a listing answered after the pane went is dropped with the model. Main thread.
class ShortcutsPaneModel : public PaneModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool listingPossible READ listingPossible NOTIFY factsChanged)
    Q_PROPERTY(QString explanation READ explanation NOTIFY factsChanged)
    // One map per entry on the Desk: id, name (as shown), symbol.
    Q_PROPERTY(QVariantList chosen READ chosen NOTIFY chosenChanged)
    // Why a name is not taken (the store opens or was refused) or not kept yet; empty otherwise.
    Q_PROPERTY(QString notice READ notice NOTIFY chosenChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY listChanged)
    Q_PROPERTY(QStringList results READ results NOTIFY listChanged)
    // What the lower card shows under the search row: "reading", "nothingListed", "list" or "nothingToOffer".
    Q_PROPERTY(QString listState READ listState NOTIFY listChanged)
    // The text of "nothingListed": where to put a program.
    Q_PROPERTY(QString nothingListed READ nothingListed NOTIFY factsChanged)
    // Whether the Shortcuts folder is known, so that "Open Folder" can show it.
    Q_PROPERTY(bool canOpenFolder READ canOpenFolder NOTIFY factsChanged)
    // The text of "nothingToOffer".
    Q_PROPERTY(QString nothingToOffer READ nothingToOffer NOTIFY listChanged)

public:
    using PaneModel::PaneModel;

    // Once; both must outlive the model. Starts the first listing.
    void attach(SettingsCore& core, InformationPanesContext& information);

    // Listing needs the tool and an edition that may use it.
    static bool listingPossible(bool canList, const services::BuildProfile& profile);
    // Why the list is missing, for the edition.
    static QString explanation(bool sandboxed);
    // The names of `available` not on the Desk by their system name (exact), in order, then those
    // holding `search` as typed, ignoring case; all of them for an empty search.
    static QStringList results(const QStringList& available,
                               const std::vector<sync::ShortcutSnapshot>& chosen, const QString& search);
    // The typed name without spaces and tabs at either end; none when nothing is left.
    static std::optional<QString> manualName(const QString& typed);
    static QString nothingToOffer(const QString& search);
    // Names the Shortcuts folder, the home folder written "~"; without one, only that there is one.
    static QString nothingListed(const QString& folder, const QString& home);

    bool listingPossible() const;
    QString explanation() const;
    QVariantList chosen() const;
    QString notice() const;
    QString search() const { return m_search; }
    void setSearch(const QString& search);
    bool loading() const { return m_loading; }
    QStringList available() const { return m_available; }
    QStringList results() const;
    QString listState() const;
    QString nothingToOffer() const { return nothingToOffer(m_search); }
    QString nothingListed() const;
    bool canOpenFolder() const;

    // Shows the Shortcuts folder in the file manager.
    Q_INVOKABLE void openFolder();
    // Lists the shortcuts again; the reading row shows until the newest listing is in.
    Q_INVOKABLE void load();
    // Puts a listed shortcut on the Desk with the symbol its name suggests.
    Q_INVOKABLE void add(const QString& name);
    Q_INVOKABLE void remove(const QString& id);
    // Whether the typed name could be added.
    Q_INVOKABLE bool canAddManual(const QString& typed) const { return manualName(typed).has_value(); }
    // Adds the typed name, trimmed, even when it is on the Desk already; returns whether it was taken,
    // so that the field is emptied only then.
    Q_INVOKABLE bool addManual(const QString& typed);

signals:
    void chosenChanged();
    void searchChanged();
    void listChanged();

private:
    void attachFrom(PaneFacts& facts) override;

    InformationPanesContext* m_information = nullptr;
    QStringList m_available;
    QString m_search;
    bool m_loading = true;
    std::uint64_t m_listing = 0;
    kit::Subscription m_chosenWatch;
};

} // namespace vumo::app
