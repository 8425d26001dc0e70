#pragma once

#include "VumoKit/support/Geometry.h"
#include "VumoServices/tray/TrayItem.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace vumo::kit {
class SettingsStore;
}
namespace vumo::platform {
class GeneralPasteboard;
}
namespace vumo::services {
class PipelineRunner;
class TrayStore;
} // namespace vumo::services

namespace vumo::app {

class NotchViewModel;

// Where files dropped or pasted on a notch go: the lane under the drop point picks a file action, whose
// results come to the Tray once it succeeds, or the Tray itself, copying or, with Alt, moving. The
// Tray copies on its own queue, so a drop on it is announced (dropped, or drag exited when nothing
// could be added) and answered when the copy is done; a copy or a paste that failed shows why on the
// file actions' banner. Main thread.
class NotchDropRouter {
public:
    struct Environment {
        const kit::SettingsStore& settings;
        // Where dropped files and the file actions' results go.
        services::TrayStore& tray;
        // The file actions the lanes stand for.
        services::PipelineRunner& pipelines;
        // The desktop's clipboard, read when the Tray pastes.
        platform::GeneralPasteboard& clipboard;
        // Whether Alt is held now.
        std::function<bool()> altKeyDown;
        // Where file actions write; made when missing.
        std::function<QString()> outputFolder;
        // Told of the items every drop, and every file action's results, added to the Tray.
        std::function<void(const std::vector<services::TrayItem>&)> filesAdded;
    };

    // What a paste says when the clipboard held nothing the Tray takes (no local file, picture or
    // text; web addresses, say) and nothing failed that would say why.
    static constexpr const char* nothingToPasteText =
        "Couldn't paste: nothing on the clipboard can go on the Tray";

    explicit NotchDropRouter(Environment environment);

    // The drop of `urls` at `point` (in the model's window) on `model`'s notch. `answer` hears
    // whether the files were taken: at once, or for the Tray once they are in it. The drag's files and
    // lanes are cleared in every case. `released`, when given, is called once the files are no longer
    // read (in the Tray, read by the file action, or refused). Both are called also when the router
    // is gone by then.
    void route(NotchViewModel& model, const QList<QUrl>& urls, kit::Point point,
               std::function<void()> released, std::function<void(bool taken)> answer);
    // The clipboard's files, picture or text into the Tray of `model`'s open notch, read away from the
    // main thread. The Tray tab shows once something came in, or to say why nothing did; a paste of
    // nothing the Tray takes says so too.
    void paste(NotchViewModel& model);
    // Files promised in a drop on `model` that their source did not write: the first is named on the
    // file actions' banner. When `nothingElse` came, the lanes close and the Tray opens to show it,
    // as for a copy that failed.
    void undelivered(NotchViewModel& model, const QStringList& names, bool nothingElse);
    // The source of a drag dropped on `model` never handed over what it carried: the banner says so,
    // the lanes close and the Tray opens to show it.
    void unanswered(NotchViewModel& model);
    // Another drop came while one was still being brought in, and was refused: the banner says why.
    void refusedWhileBringingIn();
    // Files dropped on `model` are still being brought into the Tray.
    bool isBringingIn(const NotchViewModel& model) const { return m_pendingTrayDrops.count(&model) != 0; }

private:
    void toTray(NotchViewModel& model, const QList<QUrl>& urls, std::function<void()> released,
                std::function<void(bool taken)> answer);
    void endWithFailureShown(NotchViewModel& model);

    Environment m_environment;
    std::map<const NotchViewModel*, int> m_pendingTrayDrops;
    std::shared_ptr<const int> m_alive = std::make_shared<const int>(0);
};

} // namespace vumo::app
