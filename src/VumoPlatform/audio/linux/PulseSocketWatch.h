#pragma once

#include <optional>
#include <string>

namespace vumo::platform {

// Tells when the audio server's socket appears in its folder ($PULSE_RUNTIME_PATH, else
// $XDG_RUNTIME_DIR/pulse), so a client waiting for a server that is not running needs no timer to
// notice it start. The folder is watched with inotify, or its parent until the folder is made. There
// is nothing to watch when PULSE_SERVER names the server or no runtime folder is known. Not
// thread-safe: one thread owns it.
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

    // The folder the server's socket is made in, as libpulse finds it; none when PULSE_SERVER is set.
    static std::optional<std::string> socketFolder();

private:
    bool watchFolder();

    std::optional<std::string> m_folder;
    int m_fd = -1;
    int m_folderWatch = -1;
    int m_parentWatch = -1;
};

} // namespace vumo::platform
