/*
 * Builds the chips' wording from the state passed in and keeps none itself. The help text has to
 * agree with what a click and a drag really do, so changes to routeChipClick() or
 * trayDragOperation() need matching changes here.
 */
#pragma once

#include <QString>

namespace vumo::app {

// Every text of the shelf's chips: the item chip's help and menu, the all-items chip and the drop
// placeholder at the end of the row.
struct TrayChipTexts {
    // Item chip.
    static QString help(const QString& name, bool selecting, bool selected, bool copyByDefault) {
        // While selecting, every click toggles the item, so the preview and drag hints are left
        // out.
        if (selecting) {
            return name + (selected ? QStringLiteral(u" — click to deselect")
                                    : QStringLiteral(u" — click to select"));
        }
        // Alt inverts the default operation, so the two texts mirror each other. The name is
        // joined on rather than passed through arg(), so a percent sign in it stays as it is.
        return name + (copyByDefault
                           ? QStringLiteral(u" — click to preview; drag out to copy, Alt-drag to move")
                           : QStringLiteral(u" — click to preview; drag out to move, Alt-drag to copy"));
    }
    static QString otherDeviceHelp() {
        return QStringLiteral("Pasted from another of your devices via a shared clipboard");
    }
    static QString menuQuickLook(qsizetype n) {
        // The count appears from two up: 0 and 1 give "Preview", 3 gives "Preview 3 Items".
        return n < 2 ? QStringLiteral("Preview") : QStringLiteral("Preview %1 Items").arg(n);
    }
    static QString menuReveal() { return QStringLiteral("Show in Folder"); }
    static QString menuCopy(qsizetype n) {
        return n < 2 ? QStringLiteral("Copy") : QStringLiteral("Copy %1 Items").arg(n);
    }
    static QString menuRemove(qsizetype n) {
        return n < 2 ? QStringLiteral("Remove") : QStringLiteral("Remove %1 Items").arg(n);
    }

    // All-items chip.
    static QString allLabel(qsizetype n) { return QStringLiteral("All %1").arg(n); }
    static QString allHelp(qsizetype n) { return QStringLiteral("Drag all %1 items out together").arg(n); }

    // Drop placeholder.
    static QString dropMore() { return QStringLiteral("Drop more"); }
    static QString dropMoreHelp() {
        return QStringLiteral("Drop files anywhere on the drawer, or press Ctrl+V to add the clipboard");
    }
};

} // namespace vumo::app
