/*
 * Puts an icon with a menu into the desktop's status area as soon as something there can show it.
 * The session bus, asked by checkWatcher(), and the X tray selection both lead to create(), and
 * isShown() turns away whichever comes second. create() builds the menu once through fill(), which
 * also collects the entries whose marks can change. After that refreshChecks() updates those marks
 * before a menu shows, while titles and enabled states stay as they were built.
 */
#include "VumoNotch/shell/StatusItem.h"

#include "VumoDBus/Calls.h"
#include "VumoNotch/support/Logging.h"
#include "VumoPlatform/support/QtText.h"
#include "VumoPlatform/support/XcbSelectionWatch.h"
#include "VumoUI/symbols/SymbolCatalogue.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <algorithm>

namespace vumo::app {

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString watcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");

QPixmap drawSymbol(int side) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QFont font(QString::fromLatin1(ui::SymbolCatalogue::fontFamily));
    // The glyph is set a little smaller than the picture to leave room for the rim: 14 pixels for
    // a side of 16, 56 for 64.
    font.setPixelSize(side - side / 8);
    QPainterPath path;
    path.addText(0, 0, font, ui::SymbolCatalogue::glyph("rectangle.topthird.inset.filled"));
    const QRectF bounds = path.boundingRect();
    // Centres the glyph by the bounds of its outline, as the font's own margins and baseline would
    // leave it off centre.
    path.translate(side / 2.0 - bounds.center().x(), side / 2.0 - bounds.center().y());

    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The rim is stroked first and the white fill laid over its inner half, so the visible part is
    // half the pen's width: about 0.8 pixels at side 16, where the pen is 1.6. In the reverse
    // order the stroke would eat into the symbol.
    painter.setPen(
        QPen(QColor(0, 0, 0, 210), std::max(1.5, side / 10.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(path);
    return pixmap;
}

} // namespace

StatusItem::StatusItem(std::function<NotchMenu()> buildMenu, QObject* parent)
    : QObject(parent), m_buildMenu(std::move(buildMenu)) {
    // Without a session bus only the X selection can bring the icon up.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        auto* watcher =
            new QDBusServiceWatcher(watcherService, bus, QDBusServiceWatcher::WatchForRegistration, this);
        connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { checkWatcher(); });
        // A host registering with a watcher that had none.
        bus.connect(QString(), watcherPath, watcherInterface, QStringLiteral("StatusNotifierHostRegistered"),
                    this, SLOT(checkWatcher()));
        // The signals tell only of later changes, so a host that is already there has to be asked
        // for. The X selection below is checked at once for the same reason.
        checkWatcher();
    }
    m_systemTray = new platform::xcb::SelectionWatch("_NET_SYSTEM_TRAY_S0", this);
    connect(m_systemTray, &platform::xcb::SelectionWatch::ownedChanged, this, [this](bool owned) {
        if (owned) {
            create();
        }
    });
    if (m_systemTray->owned()) {
        create();
    }
}

StatusItem::~StatusItem() = default;

void StatusItem::checkWatcher() {
    if (isShown()) {
        return;
    }
    // The answer arrives in the callback, and several questions may be under way when signals come
    // close together; create() lets only the first success count. A failed call is treated as no
    // host, leaving the next signal to ask again.
    dbus::get(QDBusConnection::sessionBus(), watcherService, watcherPath, watcherInterface,
              QStringLiteral("IsStatusNotifierHostRegistered"), this,
              [this](bool ok, const QVariant& registered) {
                  if (ok && registered.toBool()) {
                      create();
                  }
              });
}

void StatusItem::create() {
    if (isShown()) {
        return;
    }
    // The tray icon does not take ownership of its context menu. The menu is therefore made first,
    // and being declared before the icon it is also destroyed after it.
    m_menu = std::make_unique<QMenu>();
    // Calling an empty std::function would throw, so a missing builder gives an empty menu.
    fill(*m_menu, m_buildMenu ? m_buildMenu() : NotchMenu{});
    connect(m_menu.get(), &QMenu::aboutToShow, this, [this] { refreshChecks(); });

    m_icon = std::make_unique<QSystemTrayIcon>(icon());
    m_icon->setToolTip(QStringLiteral("VumoNotch"));
    m_icon->setContextMenu(m_menu.get());
    // A panel that reports a plain click opens the menu too: the item has nothing else to do.
    connect(m_icon.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger && m_menu) {
                    m_menu->popup(QCursor::pos());
                }
            });
    m_icon->show();
    qCInfo(notchLog, "status item shown");
}

// Calls itself for submenus. An entry is read as a separator first, then as a submenu, then as a
// command; for a submenu only the title and the children are used.
void StatusItem::fill(QMenu& menu, const NotchMenu& entries) {
    for (const NotchMenuEntry& entry : entries) {
        if (entry.separator) {
            menu.addSeparator();
            continue;
        }
        if (!entry.submenu.empty()) {
            QMenu* sub = menu.addMenu(platform::toQString(entry.title));
            fill(*sub, entry.submenu);
            connect(sub, &QMenu::aboutToShow, this, [this] { refreshChecks(); });
            continue;
        }
        QAction* action = menu.addAction(platform::toQString(entry.title));
        action->setEnabled(entry.enabled);
        // Qt ignores setChecked() on an action that is not checkable, so an entry that starts
        // checked is made checkable too.
        action->setCheckable(entry.checkable || entry.checked);
        action->setChecked(entry.checked);
        if (!entry.shortcut.empty()) {
            action->setShortcut(QKeySequence(platform::toQString(entry.shortcut)));
        }
        if (entry.readChecked) {
            m_checks.emplace_back(action, entry.readChecked);
        }
        // The callbacks are copied, since the entries are gone once create() returns. The guarded
        // pointer turns null if running the command destroys the action. When a command leaves its
        // state off, Qt has already ticked the entry and read() takes the tick away again.
        connect(action, &QAction::triggered, this,
                [action = QPointer<QAction>(action), run = entry.action, read = entry.readChecked] {
                    if (run) {
                        run();
                    }
                    // Choosing a checkable entry flips its mark; the state it drives has the last word.
                    if (action && read) {
                        action->setChecked(read());
                    }
                });
    }
}

void StatusItem::refreshChecks() {
    // The list covers the entries of submenus as well, so opening any one menu refreshes them all.
    for (const auto& [action, read] : m_checks) {
        if (action) {
            action->setChecked(read());
        }
    }
}

QIcon StatusItem::icon() {
    QIcon result;
    // Each size is drawn on its own rather than scaled from one picture, so the rim's width suits
    // the size.
    for (const int side : {16, 22, 24, 32, 48, 64}) {
        result.addPixmap(drawSymbol(side));
    }
    return result;
}

} // namespace vumo::app
