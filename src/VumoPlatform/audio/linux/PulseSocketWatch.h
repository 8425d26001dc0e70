#pragma once

#include <optional>
#include <string>

namespace vumo::platform {

// Tells when the audio server's socket appears, so a client waiting for a server that is not running
// needs no timer to notice it start. The socket is the one PULSE_SERVER names when that is a single
// local socket, else "native" in the server's runtime folder ($PULSE_RUNTIME_PATH, else
// $XDG_RUNTIME_DIR/pulse), as libpulse looks for it. Its folder is watched with inotify, and the
// folder's parent only while the folder is missing. There is nothing to watch when PULSE_SERVER names
// a server elsewhere or no runtime folder is known. Not thread-safe: one thread owns it.
class PulseSocketWatch {
public:
    PulseSocketWatch();
    ~PulseSocketWatch();
    PulseSocketWatch(const PulseSocketWatch&) = delete;
    PulseSocketWatch& operator=(const PulseSocketWatch&) = delete;

    // Starts watching; false when there is nothing to watch. Once armed, fd() turns readable on news.
    bool arm();
    void disarm();
    bool isArmed() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    // Reads the news that came; true when the socket has appeared.
    bool socketAppeared();

    // The server's socket as libpulse finds it; none when it is not a local socket.
    static std::optional<std::string> socketPath();

private:
    // Watches the folder, or its parent while the folder is missing; true when the folder is watched.
    bool watchFolder();

    std::optional<std::string> m_folder;
    std::string m_name;
    int m_fd = -1;
    int m_folderWatch = -1;
    int m_parentWatch = -1;
};

} // namespace vumo::platform
