#pragma once

#include "VumoKit/support/Signal.h"
#include "VumoNotch/core/surface/NotchMenu.h"
#include "VumoNotch/desk/tray/TrayChipListModel.h"
#include "VumoNotch/desk/tray/TrayShelfState.h"

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <functional>

namespace vumo::app {

class DrawerActions;
class NotchViewModel;
struct TrayShelfEnvironment;

// The Tray shelf of one notch as QML binds to it: the chips (a list model keyed by item id), the
// header's texts and buttons, the all-items chip, and every action of the shelf and its chips. The
// shelf starts browsing each time the Tray tab appears. Each property notifies only when its value
// changed. Main thread only.
class TrayShelfPresenter final : public QObject {
    Q_OBJECT
    // The Tray has a store: without one the tab shows no shelf.
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)
    // The Tray tab is on screen.
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY headerChanged)
    Q_PROPERTY(bool copyByDefault READ copyByDefault NOTIFY copyByDefaultChanged)
    Q_PROPERTY(QObject* dragSupport READ dragSupport CONSTANT)
    Q_PROPERTY(QAbstractItemModel* chips READ chips CONSTANT)

    Q_PROPERTY(bool selecting READ selecting NOTIFY headerChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY headerChanged)
    Q_PROPERTY(bool countAccented READ countAccented NOTIFY headerChanged)
    Q_PROPERTY(QString hintText READ hintText NOTIFY headerChanged)
    Q_PROPERTY(bool offersSelect READ offersSelect NOTIFY headerChanged)
    Q_PROPERTY(QString toggleTitle READ toggleTitle NOTIFY headerChanged)
    Q_PROPERTY(bool actionsEnabled READ actionsEnabled NOTIFY headerChanged)

    Q_PROPERTY(bool showsAllChip READ showsAllChip NOTIFY headerChanged)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY headerChanged)
    Q_PROPERTY(QStringList allPaths READ allPaths NOTIFY allPathsChanged)
    Q_PROPERTY(QString allLabel READ allLabel NOTIFY headerChanged)
    Q_PROPERTY(QString allHelp READ allHelp NOTIFY headerChanged)

    // The fixed texts, in the order they are drawn.
    Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT)
    Q_PROPERTY(QString emptyDetail READ emptyDetail CONSTANT)
    Q_PROPERTY(QString separator READ separator CONSTANT)
    Q_PROPERTY(QString selectTitle READ selectTitle CONSTANT)
    Q_PROPERTY(QString selectHelp READ selectHelp CONSTANT)
    Q_PROPERTY(QString pasteTitle READ pasteTitle CONSTANT)
    Q_PROPERTY(QString pasteHelp READ pasteHelp CONSTANT)
    Q_PROPERTY(QString clearTitle READ clearTitle CONSTANT)
    Q_PROPERTY(QString quickLookTitle READ quickLookTitle CONSTANT)
    Q_PROPERTY(QString copyTitle READ copyTitle CONSTANT)
    Q_PROPERTY(QString removeTitle READ removeTitle CONSTANT)
    Q_PROPERTY(QString doneTitle READ doneTitle CONSTANT)
    Q_PROPERTY(QString otherDeviceHelp READ otherDeviceHelp CONSTANT)
    Q_PROPERTY(QString dropMoreTitle READ dropMoreTitle CONSTANT)
    Q_PROPERTY(QString dropMoreHelp READ dropMoreHelp CONSTANT)

public:
    // Pops a menu up at a point in Qt's screen coordinates.
    using MenuPopper = std::function<void(const NotchMenu& menu, QPoint globalPosition)>;

    // The thumbnail edge the chips ask for, in points.
    static constexpr double thumbnailSize = 56;

    // `model`, `actions` and `environment` must outlive the presenter.
    TrayShelfPresenter(NotchViewModel& model, DrawerActions& actions, const TrayShelfEnvironment& environment,
                       QObject* parent = nullptr);

    // Where chip menus go; without one a chip has no menu.
    void setMenuPopper(MenuPopper popper) { m_popper = std::move(popper); }

    const TrayShelfState& state() const { return m_state; }
    TrayChipListModel& chipModel() { return m_chips; }

    bool available() const { return m_available; }
    bool shown() const { return m_shown; }
    bool empty() const { return m_state.items().empty(); }
    bool copyByDefault() const { return m_copyByDefault; }
    QObject* dragSupport() const;
    QAbstractItemModel* chips() { return &m_chips; }
    bool selecting() const { return m_header.selecting; }
    QString countText() const { return m_header.count; }
    bool countAccented() const { return m_header.countAccented; }
    QString hintText() const { return m_header.hint; }
    bool offersSelect() const { return m_header.offersSelect; }
    QString toggleTitle() const { return m_header.toggleTitle; }
    bool actionsEnabled() const { return m_header.actionsEnabled; }
    bool showsAllChip() const { return m_header.showsAllChip; }
    int itemCount() const { return static_cast<int>(m_state.items().size()); }
    QStringList allPaths() const { return m_allPaths; }
    QString allLabel() const;
    QString allHelp() const;

    static QString emptyTitle();
    static QString emptyDetail();
    static QString separator();
    static QString selectTitle();
    static QString selectHelp();
    static QString pasteTitle();
    static QString pasteHelp();
    static QString clearTitle();
    static QString quickLookTitle();
    static QString copyTitle();
    static QString removeTitle();
    static QString doneTitle();
    static QString otherDeviceHelp();
    static QString dropMoreTitle();
    static QString dropMoreHelp();

    // The header's buttons.
    Q_INVOKABLE void startSelecting();
    Q_INVOKABLE void paste();
    Q_INVOKABLE void clear();
    Q_INVOKABLE void toggleAll();
    Q_INVOKABLE void quickLookSelection();
    Q_INVOKABLE void copySelection();
    Q_INVOKABLE void removeSelection();
    Q_INVOKABLE void endSelecting();

    // An item chip, named by its item's id text: a click without a drag and its modifiers
    // (Qt::KeyboardModifiers), its hover ×, a right click at a point in screen coordinates. A drag
    // that ends as a move is the drag support's to handle.
    Q_INVOKABLE void chipClicked(const QString& itemId, int modifiers);
    Q_INVOKABLE void removeChip(const QString& itemId);
    Q_INVOKABLE void showChipMenu(const QString& itemId, QPointF globalPosition);
    // The chip came on screen and asks once for its picture; it went away.
    Q_INVOKABLE void chipAppeared(const QString& itemId);
    Q_INVOKABLE void chipDisappeared(const QString& itemId);

    // The all-items chip.
    Q_INVOKABLE void allChipClicked();

    // The chip menu for an item, as it would pop up.
    NotchMenu chipMenu(const services::TrayItem& item);

signals:
    void availableChanged();
    void shownChanged();
    void headerChanged();
    void copyByDefaultChanged();
    void allPathsChanged();

private:
    // What the Tray holds now; nothing without one.
    const std::vector<services::TrayItem>& trayItems() const;
    void refresh();
    // Brings the header, the chips and the all-items paths in line with the state.
    void publish();
    std::optional<services::TrayItem> itemNamed(const QString& itemId) const;
    void preview(const std::vector<services::TrayItem>& items);
    void copy(const std::vector<services::TrayItem>& items);
    void reveal(const std::vector<services::TrayItem>& items);
    void remove(const std::vector<services::TrayItem>& items);

    NotchViewModel& m_model;
    DrawerActions& m_actions;
    const TrayShelfEnvironment& m_environment;
    TrayShelfState m_state;
    TrayChipListModel m_chips;
    TrayShelfHeader m_header;
    QStringList m_allPaths;
    int m_publishedCount = 0;
    bool m_available = false;
    bool m_shown = false;
    bool m_copyByDefault = true;
    MenuPopper m_popper;
    kit::Subscription m_settings;
};

} // namespace vumo::app
