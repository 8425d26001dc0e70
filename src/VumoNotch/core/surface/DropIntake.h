#pragma once

#include "VumoKit/support/Geometry.h"
#include "VumoNotch/core/surface/NotchDragHandlers.h"
#include "VumoPlatform/pasteboard/Pasteboard.h"
#include "VumoPlatform/runtime/Scheduler.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

namespace vumo::platform {
class PromisedFileFetcher;
}

namespace vumo::app {

// What a notch window does as the destination of file drags, whatever the platform's drag protocol:
// which points take the pointer, whether a drag is taken, and how a drop becomes files: plain
// local files at once, promised files once their sources wrote them into a scratch folder, raw
// PDF or picture data written there. The window feeds it the protocol's steps and it reports them
// through the handlers. Main thread only.
class DropIntake final {
public:
    // Whether a drop's files were taken.
    using DropOutcome = std::function<void(bool taken)>;

    // `temporaryFolder` is the application's private temporary folder; every drop that is not plain
    // files gets a scratch folder of its own under it. Without a fetcher nothing promised is taken.
    // The scheduler and the fetcher must outlive the intake.
    DropIntake(platform::Scheduler& scheduler, QString temporaryFolder,
               platform::PromisedFileFetcher* fetcher);

    void setHandlers(NotchDragHandlers handlers) { m_handlers = std::move(handlers); }

    // The notch's clickable rectangle and the extra drop area, in the window's own coordinates.
    void setInteractiveRect(const kit::Rect& rect) { m_interactiveRect = rect; }
    void setDropRect(const kit::Rect& rect) { m_dropRect = rect; }
    bool isArmed() const { return m_isArmed; }
    // Disarming also forgets a drag that was in.
    void setArmed(bool armed);
    bool isSourcingDrag() const { return m_isSourcingDrag; }
    void setSourcingDrag(bool sourcing) { m_isSourcingDrag = sourcing; }
    bool isDragging() const { return m_isDragging; }
    bool isAwaitingPromisedFiles() const { return m_isAwaitingPromisedFiles; }

    // Whether the pointer at `point` belongs to the window; `overView` tells whether one of the
    // notch's views is under it. Outside, it goes to the window below. An armed or ongoing drag
    // lands anywhere in the drop area, over a view or not.
    bool takesPointer(kit::Point point, bool overView) const;

    // A drag came in; false when it is refused. Its pasteboard may hold only the types offered yet:
    // the lanes then follow those until dragContentArrived().
    bool dragEntered(const platform::Pasteboard& pasteboard);
    // What the drag in carries was read after it came in.
    void dragContentArrived(const platform::Pasteboard& pasteboard);
    // The drag moved to `point`; false when it is refused.
    bool dragMoved(kit::Point point);
    void dragExited();
    // The drag is over, dropped or not.
    void dragEnded();
    // The drag was dropped at `point`. `finished` hears whether files were taken, on the main thread:
    // once the handler that takes them answers (the Tray once its copy is done), and for promised
    // files only once their sources answered or the wait for them ran out, never if the intake is
    // gone by then.
    void performDrop(const platform::Pasteboard& pasteboard, kit::Point point, DropOutcome finished);
    // The drag was dropped, but its source never handed over what it carries: the drop ends untaken,
    // and the handlers hear why in place of its end.
    void dropUnanswered(const DropOutcome& finished);
    // The window refused another drag's drop while this one's files were still coming in.
    void dropRefused();

private:
    // The drop's files, the names of promised files their sources did not write, and the scratch
    // folder they were written into.
    using Received =
        std::function<void(const QList<QUrl>& urls, const QStringList& undelivered, const QString& scratch)>;
    // Gives the drop's files to `completion`, now or later; false when there will be none.
    bool receiveDroppedFiles(const platform::Pasteboard& pasteboard, Received completion);
    void diagnose(const QString& line) const;

    platform::Scheduler& m_scheduler;
    QString m_temporaryFolder;
    platform::PromisedFileFetcher* m_fetcher;
    NotchDragHandlers m_handlers;
    kit::Rect m_interactiveRect;
    kit::Rect m_dropRect;
    bool m_isAwaitingPromisedFiles = false;
    bool m_isDragging = false;
    bool m_isArmed = false;
    bool m_isSourcingDrag = false;
    std::shared_ptr<const int> m_alive = std::make_shared<const int>(0);
};

} // namespace vumo::app
