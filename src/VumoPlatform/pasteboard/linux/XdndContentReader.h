#pragma once

#include "VumoPlatform/pasteboard/DragContentReader.h"
#include "VumoPlatform/pasteboard/linux/X11ClipboardReader.h"
#include "VumoPlatform/runtime/MainThread.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"

#include <cstdint>
#include <memory>

namespace vumo::platform {

// A drag's content on X11: its XdndSelection read by an X11ClipboardReader of its own on a worker
// thread, with that reader's deadlines. A dropped read is cancelled, so the next one does not wait
// behind a source that never answers. Main thread only.
class XdndContentReader final : public DragContentReader {
public:
    XdndContentReader() = default;
    ~XdndContentReader() override;
    XdndContentReader(const XdndContentReader&) = delete;
    XdndContentReader& operator=(const XdndContentReader&) = delete;

    void read(const QStringList& types, const QStringList& dataTypes, std::uint32_t time, Done done) override;
    void cancel() override;

private:
    std::shared_ptr<X11ClipboardReader> m_reader;
    std::uint64_t m_generation = 0;
    LifetimeGuard m_guard;
    // Declared last, so that it finishes and joins before anything its reads use is gone.
    ThreadSerialQueue m_queue{"app.tolvane.notch.drag-reader"};
};

} // namespace vumo::platform
