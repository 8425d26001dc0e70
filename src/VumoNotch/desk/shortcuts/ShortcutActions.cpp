/*
 * Carries the Shortcuts widget's requests to the Desk: a run goes to the hub's shortcuts service,
 * a wish to configure to the settings page.
 */
#include "VumoNotch/desk/shortcuts/ShortcutActions.h"

#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/RudaHub.h"
#include "VumoServices/shortcuts/ShortcutsService.h"

#include <optional>
#include <string>

namespace vumo::app {

namespace {

// Keeps "no text" apart from "empty text": none stays none, while an empty QString becomes an
// empty string.
std::optional<std::string> toStd(const std::optional<QString>& text) {
    return text ? std::optional(text->toStdString()) : std::nullopt;
}

} // namespace

void ShortcutActions::runShortcut(const sync::ShortcutSnapshot& shortcut,
                                  platform::ShortcutLibrary::RunEnded ended) {
    // The entry holds converted copies of the snapshot's texts, and the callback is moved on to
    // the service.
    m_desk.hub().shortcutsService().run(
        kit::ShortcutEntry{shortcut.id, shortcut.shortcutName.toStdString(), toStd(shortcut.customName),
                           shortcut.symbol.toStdString(), toStd(shortcut.textInput)},
        std::move(ended));
}

void ShortcutActions::configureShortcuts() {
    m_desk.openSettingsPage(RudaNotifications::openShortcuts);
}

} // namespace vumo::app
