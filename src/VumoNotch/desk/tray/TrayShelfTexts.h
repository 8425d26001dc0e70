/*
 * Supplies the shelf's wording from stateless functions, so each text depends on its arguments
 * alone. TrayShelfState::header pairs them by mode: itemCount with browsingHint while browsing,
 * selectedCount with selectingHint while selecting. The strings are fixed English and do not go
 * through Qt's translation.
 */
#pragma once

#include <QString>

namespace vumo::app {

// Every text the Tray shelf itself draws: the empty hint, the header and its buttons.
struct TrayShelfTexts {
    static QString emptyTitle() { return QStringLiteral(u"Drop files here — or press Ctrl+V"); }
    static QString emptyDetail() {
        return QStringLiteral(
            u"Park files, copied text or images; open where they need to go, then drag them "
            u"back out.");
    }
    static QString separator() { return QStringLiteral(u"·"); }

    // Browsing.
    static QString itemCount(qsizetype n) {
        // Only 1 takes the singular, so 0 gives "0 items". A plain %1 adds no digit grouping: 1200
        // reads "1200 items".
        return n == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 items").arg(n);
    }
    static QString browsingHint(bool copyByDefault) {
        // The flag changes the wording only; the caller must pass the setting that the drag itself
        // follows, or the hint promises the wrong operation.
        return copyByDefault ? QStringLiteral("drag out to copy") : QStringLiteral("drag out to move");
    }
    static QString select() { return QStringLiteral("Select"); }
    static QString selectHelp() { return QStringLiteral(u"Pick several items — or Ctrl-click one"); }
    static QString paste() { return QStringLiteral("Paste"); }
    static QString pasteHelp() { return QStringLiteral(u"Add what's on the clipboard (Ctrl+V)"); }
    static QString clear() { return QStringLiteral("Clear"); }

    // Selecting.
    static QString selectedCount(qsizetype n) {
        // Zero turns the count into a prompt, and selectingHint switches at the same value, so the
        // two texts change together.
        if (n == 0) {
            return QStringLiteral("Select items");
        }
        return n == 1 ? QStringLiteral("1 selected") : QStringLiteral("%1 selected").arg(n);
    }
    static QString selectingHint(qsizetype n, bool copyByDefault) {
        if (n == 0) {
            return QStringLiteral("click the ones you want");
        }
        return copyByDefault ? QStringLiteral("drag any one out to copy them all")
                             : QStringLiteral("drag any one out to move them all");
    }
    static QString all() { return QStringLiteral("All"); }
    static QString none() { return QStringLiteral("None"); }
    static QString quickLook() { return QStringLiteral("Preview"); }
    static QString copy() { return QStringLiteral("Copy"); }
    static QString remove() { return QStringLiteral("Remove"); }
    static QString done() { return QStringLiteral("Done"); }
};

} // namespace vumo::app
