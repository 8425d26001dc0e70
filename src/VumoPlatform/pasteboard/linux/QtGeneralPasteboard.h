#pragma once

#include "VumoPlatform/pasteboard/GeneralPasteboard.h"
#include "VumoPlatform/pasteboard/linux/X11ClipboardReader.h"
#include "VumoPlatform/runtime/MainThread.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"

#include <QObject>

#include <memory>

class QMimeData;
class QWindow;

namespace vumo::platform {

// The CLIPBOARD selection: Qt reports other owners' copies (through XFixes) and writes ours; the count
// rises for each, and for our writes at once, so a restore is counted before the next poll whatever
// the order of the window system's notices. Qt would read a copy on the main thread and wait there for
// its owner, so copies are read by an X11ClipboardReader on a thread of their own.
class QtGeneralPasteboard final : public QObject, public GeneralPasteboard {
public:
    QtGeneralPasteboard();
    ~QtGeneralPasteboard() override;

    long changeCount() const override { return m_changeCount; }
    void readCopy(const Reading& reading, std::function<void(Copy)> done) override;

    void clearContents() override;
    void writeText(const QString& text) override;
    void writeImage(const QImage& image) override;
    void writeFiles(const QStringList& paths) override;

private:
    void changed();
    void replaceContent(QMimeData* data);
    void catchUpWithServerTime();

    long m_changeCount = 0;
    std::unique_ptr<QWindow> m_stampWindow;
    LifetimeGuard m_guard;
    std::shared_ptr<X11ClipboardReader> m_reader = std::make_shared<X11ClipboardReader>();
    // Declared last, so that it finishes and joins before anything its reads use is gone.
    ThreadSerialQueue m_readQueue{"app.tolvane.notch.clipboard-reader"};
};

} // namespace vumo::platform
