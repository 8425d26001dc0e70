/*
 * Follows a drag over the notch from entry to drop and reports it through optional handlers.
 * performDrop() prefers real files; failing that, receiveDroppedFiles() gathers promised files or
 * raw data in a scratch folder and reports through a completion. Two flags link the steps:
 * m_isDragging widens the area that takes the pointer, and m_isAwaitingPromisedFiles holds back
 * the end of the drag until the files are in. Drags that the notch itself sources are turned away.
 * Promised files may arrive after the intake is gone, so their callback checks m_alive before it
 * touches any member.
 */
#include "VumoNotch/core/surface/DropIntake.h"

#include "VumoNotch/core/surface/PromiseCollector.h"
#include "VumoPlatform/pasteboard/DropFileName.h"
#include "VumoPlatform/pasteboard/PromisedFileFetcher.h"
#include "VumoServices/drop/DropReader.h"

#include <QDir>

#include <algorithm>

namespace vumo::app {

namespace {

QString trueOrFalse(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The smallest rectangle around both; an empty one adds nothing.
kit::Rect unite(const kit::Rect& a, const kit::Rect& b) {
    if (a.isEmpty()) {
        return b;
    }
    if (b.isEmpty()) {
        return a;
    }
    // Spans any gap between the two: 10 by 10 at (0, 0) and 10 by 10 at (20, 5) give 30 by 15 at
    // (0, 0).
    const double left = std::min(a.minX(), b.minX());
    const double top = std::min(a.minY(), b.minY());
    return {{left, top}, {std::max(a.maxX(), b.maxX()) - left, std::max(a.maxY(), b.maxY()) - top}};
}

} // namespace

DropIntake::DropIntake(platform::Scheduler& scheduler, QString temporaryFolder,
                       platform::PromisedFileFetcher* fetcher)
    : m_scheduler(scheduler), m_temporaryFolder(std::move(temporaryFolder)), m_fetcher(fetcher) {}

void DropIntake::setArmed(bool armed) {
    m_isArmed = armed;
    // Disarming also forgets a drag in progress, so takesPointer() falls back to the interactive
    // area; arming does not start one.
    if (!armed) {
        m_isDragging = false;
    }
}

// While a drag is on or expected, the drop area counts too, and a point inside is taken even when
// no view lies under it. Otherwise the point must be in the interactive area and over a view.
bool DropIntake::takesPointer(kit::Point point, bool overView) const {
    const bool dragWanted = m_isDragging || m_isArmed;
    const kit::Rect live = dragWanted ? unite(m_interactiveRect, m_dropRect) : m_interactiveRect;
    if (!live.contains(point)) {
        return false;
    }
    return overView || dragWanted;
}

bool DropIntake::dragEntered(const platform::Pasteboard& pasteboard) {
    diagnose(QStringLiteral("draggingEntered sourcing=") + trueOrFalse(m_isSourcingDrag) +
             QStringLiteral(" armed=") + trueOrFalse(m_isArmed));
    if (m_isSourcingDrag) {
        return false;
    }
    m_isDragging = true;
    if (m_handlers.entered) {
        // When no files can be read from the pasteboard yet, the offered types stand in, so the
        // handler can still react. dragContentArrived() later calls the same handler with what the
        // content yields.
        const QList<QUrl> files = services::DropReader::candidates(pasteboard, m_temporaryFolder);
        m_handlers.entered(
            files.isEmpty() ? services::DropReader::offeredCandidates(pasteboard.types(), m_temporaryFolder)
                            : files);
    }
    return true;
}

void DropIntake::dragContentArrived(const platform::Pasteboard& pasteboard) {
    if (!m_isDragging || m_isSourcingDrag) {
        return;
    }
    if (m_handlers.entered) {
        m_handlers.entered(services::DropReader::candidates(pasteboard, m_temporaryFolder));
    }
}

bool DropIntake::dragMoved(kit::Point point) {
    if (m_isSourcingDrag) {
        return false;
    }
    if (m_handlers.moved) {
        m_handlers.moved(point);
    }
    return true;
}

void DropIntake::dragExited() {
    m_isDragging = false;
    if (m_handlers.exited) {
        m_handlers.exited();
    }
}

void DropIntake::dragEnded() {
    m_isDragging = false;
    // A drop still waiting for its files reports when they are in.
    if (m_isAwaitingPromisedFiles) {
        return;
    }
    if (m_handlers.ended) {
        m_handlers.ended();
    }
}

void DropIntake::performDrop(const platform::Pasteboard& pasteboard, kit::Point point, DropOutcome finished) {
    if (m_isSourcingDrag) {
        finished(false);
        return;
    }
    m_isDragging = false;
    // Files already on disk win over promises and data. They belong to the source, so the handler
    // gets an empty release function and nothing is deleted.
    if (const QList<QUrl> files = services::DropReader::fileURLs(pasteboard); !files.isEmpty()) {
        if (m_handlers.drop) {
            m_handlers.drop(files, point, {}, finished);
        } else {
            finished(false);
        }
        return;
    }
    // Set before the call because raw data completes inside it, and the completion clears the
    // flag.
    m_isAwaitingPromisedFiles = true;
    // Raw data is reported before performDrop() returns; promised files later, on the main thread,
    // when the intake may be gone.
    const bool receiving = receiveDroppedFiles(
        pasteboard, [this, alive = std::weak_ptr<const int>(m_alive), point, finished](
                        const QList<QUrl>& urls, const QStringList& undelivered, const QString& scratch) {
            // The drop's scratch copies go once the Tray or a file action has done with them.
            const auto release = [scratch] { QDir(scratch).removeRecursively(); };
            // With the intake gone, nobody will use the files, so the scratch folder is removed
            // and no member is touched.
            if (alive.expired()) {
                release();
                return;
            }
            m_isAwaitingPromisedFiles = false;
            // Files a source never wrote are told of; when none came, that also ends the drag.
            const bool toldAlone = urls.isEmpty() && !undelivered.isEmpty() && m_handlers.undelivered;
            if (!undelivered.isEmpty() && m_handlers.undelivered) {
                m_handlers.undelivered(undelivered, urls.isEmpty());
            }
            // A refused drop deletes its scratch folder here. For one that was taken, the folder
            // stays until the drop handler calls the release function it was given.
            const auto answer = [this, alive, release, finished, toldAlone](bool taken) {
                if (!taken) {
                    release();
                    if (!toldAlone && !alive.expired() && m_handlers.ended) {
                        m_handlers.ended();
                    }
                }
                finished(taken);
            };
            if (urls.isEmpty() || !m_handlers.drop) {
                answer(false);
                return;
            }
            m_handlers.drop(urls, point, release, answer);
        });
    if (receiving) {
        return;
    }
    // Reached when receiving failed to start, in which case the completion was not called and the
    // flag has to be cleared here.
    m_isAwaitingPromisedFiles = false;
    diagnose(QStringLiteral("drop carried no file, no promise and no data"));
    finished(false);
}

void DropIntake::dropUnanswered(const DropOutcome& finished) {
    m_isDragging = false;
    diagnose(QStringLiteral("drop source never handed its data over"));
    if (m_handlers.unanswered) {
        // The unanswered handler replaces ended, so just one of the two is told.
        m_handlers.unanswered();
    } else if (m_handlers.ended) {
        m_handlers.ended();
    }
    finished(false);
}

void DropIntake::dropRefused() {
    diagnose(QStringLiteral("drop refused: the last drop is still coming in"));
    if (m_handlers.refused) {
        m_handlers.refused();
    }
}

// Returns true when the completion has been called or is left to the collector, and false when it
// will not be called. On a failed or empty data write the scratch folder is removed first.
bool DropIntake::receiveDroppedFiles(const platform::Pasteboard& pasteboard, Received completion) {
    const services::DropReader::Written scratch = services::DropReader::scratchDirectory(m_temporaryFolder);
    if (!scratch.path) {
        diagnose(QStringLiteral("drop scratch folder failed: ") + scratch.error);
        return false;
    }
    const auto receivers = services::DropReader::promiseReceivers(pasteboard);
    if (!receivers.empty() && m_fetcher) {
        QStringList promised;
        for (const auto& receiver : receivers) {
            const QStringList names = receiver->fileNames();
            // Only a receiver's first name is used. A receiver without names still gets an entry,
            // so positions in promised match those in receivers.
            promised.append(platform::DropFileName::plainName(names.isEmpty() ? QString() : names.first()));
        }
        auto collector =
            PromiseCollector::start(promised, platform::PromisedFileFetcher::timeout, m_scheduler,
                                    [completion = std::move(completion), folder = *scratch.path](
                                        const QList<QUrl>& urls, const QStringList& undelivered) {
                                        completion(urls, undelivered, folder);
                                    });
        for (int index = 0; index < int(receivers.size()); ++index) {
            m_fetcher->fetch(
                *receivers[std::size_t(index)],
                platform::DropFileName::freePath(*scratch.path, promised[index]),
                [collector, index](const std::optional<QString>& path) { collector->deliver(index, path); });
        }
        return true;
    }
    const services::DropReader::Written written = services::DropReader::writeData(pasteboard, *scratch.path);
    // No path and no error also counts as a failure, but there is no message to report for it.
    if (!written.error.isEmpty() || !written.path) {
        if (!written.error.isEmpty()) {
            diagnose(QStringLiteral("drop data write failed: ") + written.error);
        }
        QDir(*scratch.path).removeRecursively();
        return false;
    }
    completion({QUrl::fromLocalFile(*written.path)}, {}, *scratch.path);
    return true;
}

void DropIntake::diagnose(const QString& line) const {
    if (m_handlers.diagnostic) {
        m_handlers.diagnostic(line);
    }
}

} // namespace vumo::app
