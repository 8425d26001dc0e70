#pragma once

#include "VumoPlatform/pasteboard/DragContentReader.h"
#include "VumoPlatform/pasteboard/GeneralPasteboard.h"

#include <QByteArray>
#include <QHash>

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <optional>

namespace vumo::platform {

// Reads the CLIPBOARD selection, or PRIMARY, or a drag's, over an X connection of its own, so that a
// worker thread can wait for the owner while the main thread goes on. Every wait has a deadline: an owner
// that does not answer costs at most stepTimeoutMs, and a whole read at most readTimeoutMs. Transfers in
// increments (INCR) are followed to their end, also past what is kept, so the owner is never left waiting on
// us. One thread at a time.
class X11ClipboardReader {
public:
    // How long the owner may leave a request unanswered.
    static constexpr int stepTimeoutMs = 2000;
    // How long one whole read may take, however the owner answers.
    static constexpr int readTimeoutMs = 10000;

    X11ClipboardReader() = default;
    ~X11ClipboardReader();
    X11ClipboardReader(const X11ClipboardReader&) = delete;
    X11ClipboardReader& operator=(const X11ClipboardReader&) = delete;

    // Blocks until the copy is read or a deadline passes; an empty copy when there is no X server or
    // no owner, or the owner answered nothing in time.
    GeneralPasteboard::Copy read(const GeneralPasteboard::Reading& reading);
    // The content of the drag whose source offered `types` (XdndSelection, asked at `time`, the server
    // time of the drop, or 0), within the same deadlines: its URL list, and without a local file in it
    // the data of the first of `dataTypes` offered, whole, up to dataBytes.
    DragContentReader::Content readDrag(const QStringList& types, const QStringList& dataTypes,
                                        std::uint32_t time);
    static constexpr qsizetype uriListBytes = 4 * 1024 * 1024;
    static constexpr qsizetype dataBytes = 256 * 1024 * 1024;
    // Any thread: ends the read under way, and every later one, at once with what it has.
    void cancel() { m_cancelled = true; }

private:
    using Clock = std::chrono::steady_clock;
    struct Transfer {
        QByteArray bytes;
        // False when the owner offered more than was kept.
        bool whole = true;
    };

    GeneralPasteboard::Copy readWithin(const GeneralPasteboard::Reading& reading);
    // Connects, and readies a window the owner has not been left waiting on; false without a server.
    bool prepare();
    bool connect();
    // A fresh window to receive the owners' answers on, in place of the last one.
    void renewWindow();
    QStringList targets(Clock::time_point end);
    // The owner's data for `target`, at most `maxBytes` of it; none when it refused, did not answer in
    // time, or offered more and `cut` is false.
    std::optional<Transfer> transfer(const QString& target, qsizetype maxBytes, bool cut,
                                     Clock::time_point end);
    // The next event for our window of `type`, or none by the deadline.
    xcb_generic_event_t* await(std::uint8_t type, Clock::time_point end);
    xcb_atom_t atom(const QString& name);
    QString atomName(xcb_atom_t atom);

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    // The selection the read under way asks for.
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_timestamp_t m_time = XCB_CURRENT_TIME;
    xcb_atom_t m_property = XCB_ATOM_NONE;
    xcb_atom_t m_incr = XCB_ATOM_NONE;
    QHash<QString, xcb_atom_t> m_atoms;
    QHash<xcb_atom_t, QString> m_names;
    // A transfer was left unfinished, so its owner may still write to the window.
    bool m_abandoned = false;
    std::atomic<bool> m_cancelled = false;
};

} // namespace vumo::platform
