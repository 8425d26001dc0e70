/*
 * Turns the Tray's items and the shelf's own selection into chip rows and header data, and turns
 * clicks into actions. Changes in the notch's model, the hub or the settings lead to refresh(),
 * which updates the selection state and publishes; user actions that touch the selection change
 * the state and publish directly. publish() rebuilds the rows and signals the path list and the
 * header only when they differ from the last ones. Pasting, clearing and removing go through the
 * actions object, while previewing, copying and revealing use the environment's members.
 */
#include "VumoNotch/desk/tray/TrayShelfPresenter.h"

#include "VumoKit/settings/SettingsStore.h"
#include "VumoNotch/core/surface/DrawerActions.h"
#include "VumoNotch/desk/RudaHub.h"
#include "VumoNotch/desk/tray/PreviewPanel.h"
#include "VumoNotch/desk/tray/TrayChipClick.h"
#include "VumoNotch/desk/tray/TrayChipTexts.h"
#include "VumoNotch/desk/tray/TrayShelfEnvironment.h"
#include "VumoNotch/desk/tray/TrayShelfTexts.h"
#include "VumoPlatform/files/FileNames.h"
#include "VumoPlatform/pasteboard/GeneralPasteboard.h"
#include "VumoPlatform/support/QtText.h"
#include "VumoPlatform/workspace/FileRevealer.h"
#include "VumoServices/tray/TrayStore.h"
// The model's header reaches its panel through inline accessors that need the whole type.
#include "VumoNotch/core/surface/NotchPanel.h"
#include "VumoNotch/core/surface/NotchViewModel.h"

#include <QPointer>

#include <utility>

namespace vumo::app {

namespace {

// Keeps the order of the items, with one path for each.
QStringList pathsOf(const std::vector<services::TrayItem>& items) {
    QStringList paths;
    for (const services::TrayItem& item : items) {
        paths << item.storedPath;
    }
    return paths;
}

QList<QUrl> urlsOf(const std::vector<services::TrayItem>& items) {
    QList<QUrl> urls;
    for (const services::TrayItem& item : items) {
        urls << item.storedURL();
    }
    return urls;
}

} // namespace

TrayShelfPresenter::TrayShelfPresenter(NotchViewModel& model, DrawerActions& actions,
                                       const TrayShelfEnvironment& environment, QObject* parent)
    : QObject(parent), m_model(model), m_actions(actions), m_environment(environment) {
    connect(&model, &NotchViewModel::stateChanged, this, &TrayShelfPresenter::refresh);
    // Without a hub the shelf still follows the model and the settings, with an empty list of
    // items.
    if (environment.hub) {
        connect(environment.hub, &RudaHub::trayChanged, this, &TrayShelfPresenter::refresh);
    }
    m_settings = model.settings().observeRevision([this](std::int64_t) { refresh(); });
    m_state.show(trayItems());
    refresh();
}

QObject* TrayShelfPresenter::dragSupport() const {
    return m_environment.dragSupport;
}

QString TrayShelfPresenter::allLabel() const {
    return TrayChipTexts::allLabel(itemCount());
}

QString TrayShelfPresenter::allHelp() const {
    return TrayChipTexts::allHelp(itemCount());
}

QString TrayShelfPresenter::emptyTitle() {
    return TrayShelfTexts::emptyTitle();
}
QString TrayShelfPresenter::emptyDetail() {
    return TrayShelfTexts::emptyDetail();
}
QString TrayShelfPresenter::separator() {
    return TrayShelfTexts::separator();
}
QString TrayShelfPresenter::selectTitle() {
    return TrayShelfTexts::select();
}
QString TrayShelfPresenter::selectHelp() {
    return TrayShelfTexts::selectHelp();
}
QString TrayShelfPresenter::pasteTitle() {
    return TrayShelfTexts::paste();
}
QString TrayShelfPresenter::pasteHelp() {
    return TrayShelfTexts::pasteHelp();
}
QString TrayShelfPresenter::clearTitle() {
    return TrayShelfTexts::clear();
}
QString TrayShelfPresenter::quickLookTitle() {
    return TrayShelfTexts::quickLook();
}
QString TrayShelfPresenter::copyTitle() {
    return TrayShelfTexts::copy();
}
QString TrayShelfPresenter::removeTitle() {
    return TrayShelfTexts::remove();
}
QString TrayShelfPresenter::doneTitle() {
    return TrayShelfTexts::done();
}
QString TrayShelfPresenter::otherDeviceHelp() {
    return TrayChipTexts::otherDeviceHelp();
}
QString TrayShelfPresenter::dropMoreTitle() {
    return TrayChipTexts::dropMore();
}
QString TrayShelfPresenter::dropMoreHelp() {
    return TrayChipTexts::dropMoreHelp();
}

void TrayShelfPresenter::startSelecting() {
    m_state.startSelecting();
    // The chips' help texts depend on whether selecting is on, so the rows have to be published
    // again.
    publish();
}

void TrayShelfPresenter::paste() {
    // Nothing changes in the shelf here: pasted items reach it through refresh().
    m_actions.pasteIntoTray();
}

void TrayShelfPresenter::clear() {
    m_actions.clearTray();
}

void TrayShelfPresenter::toggleAll() {
    m_state.toggleAll();
    publish();
}

void TrayShelfPresenter::quickLookSelection() {
    preview(m_state.selectedItems());
}

void TrayShelfPresenter::copySelection() {
    copy(m_state.selectedItems());
}

void TrayShelfPresenter::removeSelection() {
    // The selection is taken out of the state and published before the action runs, so a refresh
    // set off by the removal finds the state already settled.
    const std::vector<services::TrayItem> removed = m_state.takeSelectedItems();
    publish();
    if (!removed.empty()) {
        m_actions.removeTrayItems(removed);
    }
}

void TrayShelfPresenter::endSelecting() {
    m_state.endSelecting();
    publish();
}

void TrayShelfPresenter::chipClicked(const QString& itemId, int modifiers) {
    // The view names chips by id text, and its item may have left the Tray since; such a click is
    // ignored.
    const auto item = itemNamed(itemId);
    if (!item) {
        return;
    }
    // Selection mode and the modifiers held decide between the two routes: one changes the
    // selection and needs a publish, the other leaves the state alone.
    switch (routeChipClick(m_state.selecting(), Qt::KeyboardModifiers(modifiers))) {
    case TrayChipClick::select:
        m_state.select(*item);
        publish();
        break;
    case TrayChipClick::preview:
        // Previews just the clicked item, whereas the chip's menu acts on everything a drag from
        // the chip would take.
        preview({*item});
        break;
    }
}

void TrayShelfPresenter::removeChip(const QString& itemId) {
    if (const auto item = itemNamed(itemId)) {
        remove({*item});
    }
}

void TrayShelfPresenter::showChipMenu(const QString& itemId, QPointF globalPosition) {
    const auto item = itemNamed(itemId);
    if (item && m_popper) {
        m_popper(chipMenu(*item), globalPosition.toPoint());
    }
}

NotchMenu TrayShelfPresenter::chipMenu(const services::TrayItem& item) {
    // The menu acts on the items a drag from this chip would carry, fixed when the menu is built.
    // Selecting something else while it is open changes neither its titles nor what its entries
    // act on.
    const std::vector<services::TrayItem> actedOn = m_state.dragItems(item);
    const auto n = static_cast<qsizetype>(actedOn.size());
    // The menu may outlive this shelf (a window closing under an open menu).
    const QPointer<TrayShelfPresenter> self(this);
    const auto entry = [&](const QString& title,
                           void (TrayShelfPresenter::*action)(const std::vector<services::TrayItem>&)) {
        // The action, the list and the guarded pointer are captured by value, because the entry is
        // run after this function has returned.
        return NotchMenuEntry::item(title.toStdString(), [self, action, actedOn] {
            if (self) {
                ((*self).*action)(actedOn);
            }
        });
    };
    return {entry(TrayChipTexts::menuQuickLook(n), &TrayShelfPresenter::preview),
            entry(TrayChipTexts::menuReveal(), &TrayShelfPresenter::reveal),
            entry(TrayChipTexts::menuCopy(n), &TrayShelfPresenter::copy), NotchMenuEntry::makeSeparator(),
            entry(TrayChipTexts::menuRemove(n), &TrayShelfPresenter::remove)};
}

void TrayShelfPresenter::chipAppeared(const QString& itemId) {
    // Thumbnails come from the hub's store, so without a hub no picture is begun.
    services::TrayStore* store = m_environment.hub ? &m_environment.hub->trayStore() : nullptr;
    const auto item = itemNamed(itemId);
    if (store == nullptr || !item) {
        return;
    }
    // No ticket means no request. The ticket is taken before the store is asked, so that it can
    // travel with the answer.
    const auto ticket = m_chips.beginPicture(item->id);
    if (!ticket) {
        return;
    }
    // The answer is matched by item id and ticket rather than by row, since rows may move or the
    // chip may disappear before the picture comes.
    store->thumbnail(*item, thumbnailSize, this,
                     [this, id = item->id, ticket = *ticket](const QImage& picture) {
                         m_chips.setPicture(id, ticket, picture);
                     });
}

void TrayShelfPresenter::chipDisappeared(const QString& itemId) {
    // Parses the id itself instead of calling itemNamed(), so the picture is also dropped when the
    // item has already left the Tray.
    if (const auto id = kit::Uuid::fromString(itemId.toStdString())) {
        m_chips.dropPicture(*id);
    }
}

void TrayShelfPresenter::allChipClicked() {
    // Takes every item on the shelf, whatever is selected.
    preview(m_state.items());
}

const std::vector<services::TrayItem>& TrayShelfPresenter::trayItems() const {
    // The result is a reference, so the empty list must outlive the call.
    static const std::vector<services::TrayItem> none;
    return m_environment.hub ? m_environment.hub->trayItems() : none;
}

void TrayShelfPresenter::refresh() {
    const bool available = m_environment.hub != nullptr;
    // The shelf counts as shown only with a hub, an open notch and the Tray tab in front.
    const bool shown = available && m_model.state().isOpen() && m_model.state().tab() == kit::RudaTab::tray;
    const bool copyByDefault = m_model.settings().trayCopyByDefault();
    // A shelf that comes on screen starts afresh, as a newly made view does.
    if (shown && m_shown) {
        // m_shown still holds the value of the previous refresh here. Only a shelf that was shown
        // and still is keeps going with setItems(); one that has just appeared, or is hidden,
        // takes the other branch.
        m_state.setItems(trayItems());
    } else {
        m_state.show(trayItems());
    }
    const auto tell = [this](bool changed, void (TrayShelfPresenter::*signal)()) {
        if (changed) {
            emit(this->*signal)();
        }
    };
    // Each exchange stores the new value and compares the old one with it, so false followed by
    // true counts as a change. All three are stored before publish(), which reads m_copyByDefault,
    // and before any signal, so a receiver that reads several properties finds them all up to
    // date.
    const bool availableChanged = std::exchange(m_available, available) != available;
    const bool shownChanged = std::exchange(m_shown, shown) != shown;
    const bool copyChanged = std::exchange(m_copyByDefault, copyByDefault) != copyByDefault;
    publish();
    tell(availableChanged, &TrayShelfPresenter::availableChanged);
    tell(shownChanged, &TrayShelfPresenter::shownChanged);
    tell(copyChanged, &TrayShelfPresenter::copyByDefaultChanged);
}

void TrayShelfPresenter::publish() {
    std::vector<TrayChipRow> rows;
    rows.reserve(m_state.items().size());
    for (const services::TrayItem& item : m_state.items()) {
        const bool selected = m_state.isSelected(item.id);
        // A row holds the paths of everything a drag from its chip would carry, along with its
        // selected mark and help text. These come from the selection state, which is why each
        // change of that state rebuilds all the rows.
        rows.push_back({item, selected, pathsOf(m_state.dragItems(item)),
                        TrayChipTexts::help(platform::shownFileName(item.displayName), m_state.selecting(),
                                            selected, m_copyByDefault)});
    }
    m_chips.update(rows);
    QStringList allPaths = pathsOf(m_state.items());
    if (allPaths != m_allPaths) {
        // Stored before the signal, so a receiver that reads the paths back gets the new list.
        m_allPaths = std::move(allPaths);
        emit allPathsChanged();
    }
    // The item count, the empty flag and the all-items chip's texts ride on the header's signal.
    TrayShelfHeader header = m_state.header(m_copyByDefault);
    const int count = itemCount();
    // The count is compared separately, because texts such as allLabel() depend on it even where
    // the header itself compares equal.
    if (header != m_header || count != m_publishedCount) {
        m_header = std::move(header);
        m_publishedCount = count;
        emit headerChanged();
    }
}

std::optional<services::TrayItem> TrayShelfPresenter::itemNamed(const QString& itemId) const {
    // Text that is no valid id gives none, just as an id that no item has.
    const auto id = kit::Uuid::fromString(itemId.toStdString());
    if (!id) {
        return std::nullopt;
    }
    const auto& items = m_state.items();
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const services::TrayItem& item) { return item.id == *id; });
    // Returns a copy, so callers can go on using the item after the state's list has changed.
    return found == items.end() ? std::nullopt : std::optional(*found);
}

void TrayShelfPresenter::preview(const std::vector<services::TrayItem>& items) {
    if (m_environment.preview != nullptr && !items.empty()) {
        // The preview starts at the first item; the others are reached by paging.
        m_environment.preview->show(urlsOf(items), 0);
    }
}

void TrayShelfPresenter::copy(const std::vector<services::TrayItem>& items) {
    // A missing clipboard or an empty list leaves the clipboard's present content alone.
    if (m_environment.clipboard != nullptr && !items.empty()) {
        m_environment.clipboard->writeFiles(pathsOf(items));
    }
}

void TrayShelfPresenter::reveal(const std::vector<services::TrayItem>& items) {
    if (m_environment.revealer != nullptr && !items.empty()) {
        m_environment.revealer->reveal(pathsOf(items));
    }
}

void TrayShelfPresenter::remove(const std::vector<services::TrayItem>& items) {
    if (items.empty()) {
        return;
    }
    // The menu entry and removeChip() both pass a list of their own, so it is still whole for
    // forget() even if this action has already brought a refresh.
    m_actions.removeTrayItems(items);
    // The items leave the shelf's own state at once, so the rows published next no longer depend
    // on when the hub reports the change.
    m_state.forget(items);
    publish();
}

} // namespace vumo::app
