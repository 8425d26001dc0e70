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

// The CLIPBOARD selection: the server's XFixes notices tell of other owners' copies, and Qt writes
// ours; the count rises for each, and for our writes at once, so a restore is counted before the next
// poll whatever the order of the window system's notices. Qt would read a copy on the main thread and
// wait there for its owner, so copies are read by an X11ClipboardReader on a thread of their own. Qt
// never hears of another owner's copy: at each notice its clipboard tells every text field, which asks
// the owner on the main thread whether it holds text, and an owner that never answers would stop the
// application for seconds at each copy.
class QtGeneralPasteboard final : public QObject, public GeneralPasteboard {
public:
    QtGeneralPasteboard();
    ~QtGeneralPasteboard() override;

    long changeCount() const override { return m_changeCount; }
    void readCopy(const Reading& reading, std::function<void(Copy)> done) override;

    void clearContents() override;
    void writeText(const QString& text) override;
    void writePng(const QByteArray& png) override;
    void writeFiles(const QStringList& paths) override;

private:
    class OwnerWatch;

    void changed();
    void replaceContent(QMimeData* data);
    void catchUpWithServerTime();

    long m_changeCount = 0;
    std::unique_ptr<QWindow> m_stampWindow;
    std::unique_ptr<OwnerWatch> m_ownerWatch;
    LifetimeGuard m_guard;
    std::shared_ptr<X11ClipboardReader> m_reader = std::make_shared<X11ClipboardReader>();
    // Declared last, so that it finishes and joins before anything its reads use is gone.
    ThreadSerialQueue m_readQueue{"app.tolvane.notch.clipboard-reader"};
};

} // namespace vumo::platform
