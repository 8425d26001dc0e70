#pragma once

#include "VumoPlatform/pasteboard/Pasteboard.h"

#include <cstdint>

struct xcb_connection_t;

namespace vumo::platform {

// A file an X11 drag source offers to write where the drop target asks (direct save): the source
// window proposes a name in its XdndDirectSave0 property; the target writes the file's URI there and
// converts the drag's selection to XdndDirectSave0, and the source answers "S" (written), "F" (fall
// back to the drag's other data) or "E" (error).
class XdsPromiseReceiver final : public FilePromiseReceiver {
public:
    struct Result {
        enum class Status { saved, failed, error, timedOut, refused };
        Status status = Status::error;
        // The file written; set only when saved.
        QString path;
    };

    // `connection` is borrowed for fileNames(), on the thread that owns it, and must outlive the
    // receiver's calls of it.
    // `dropTime` is the server time the drop came with: sources that keep a finished drag's data
    // for requests made at its drop's time (as Qt's do) answer no other. None asks for now's.
    XdsPromiseReceiver(xcb_connection_t* connection, std::uint32_t sourceWindow, std::uint32_t dropTime = 0);

    // The proposed name, when it is a plain file name; nothing otherwise, so nothing is promised.
    QStringList fileNames() const override;
    // The source says nothing of the type.
    QStringList fileTypes() const override { return {}; }

    // Asks the source to write the file into `folder`, under the proposed name cut to a plain file
    // name (or a numbered one when that is taken), and waits at most `timeoutMs` for its answer.
    // Blocking, and the drop stays open until it returns, since the drop's end ends the exchange.
    // Without a proposed name it is refused before the source is touched. Uses a connection of its
    // own and runs no event loop, so any thread may wait in it.
    Result receive(const QString& folder, int timeoutMs) const;

private:
    xcb_connection_t* m_connection;
    std::uint32_t m_sourceWindow;
    std::uint32_t m_dropTime;
};

} // namespace vumo::platform
