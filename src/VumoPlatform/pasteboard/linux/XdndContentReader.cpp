#include "VumoPlatform/pasteboard/linux/XdndContentReader.h"

namespace vumo::platform {

XdndContentReader::~XdndContentReader() {
    cancel();
}

void XdndContentReader::read(const QStringList& types, const QStringList& dataTypes, std::uint32_t time,
                             Done done) {
    cancel();
    // A reader of its own for each read: a cancelled one stays cancelled.
    m_reader = std::make_shared<X11ClipboardReader>();
    m_queue.async([this, reader = m_reader, types, dataTypes, time, generation = m_generation,
                   handle = m_guard.handle(), done = std::move(done)]() mutable {
        Content content = reader->readDrag(types, dataTypes, time);
        // `this` is used only on the main thread, and only while the guard says the reader lives.
        handle.postToMain([this, generation, done = std::move(done), content = std::move(content)]() mutable {
            if (generation == m_generation) {
                m_reader.reset();
                done(std::move(content));
            }
        });
    });
}

void XdndContentReader::cancel() {
    ++m_generation;
    if (m_reader) {
        m_reader->cancel();
        m_reader.reset();
    }
}

} // namespace vumo::platform
