#include "VumoPlatform/audio/linux/PulseSocketWatch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>

namespace vumo::platform {

namespace {

// The socket's name in the runtime folder, as libpulse's PA_NATIVE_DEFAULT_UNIX_SOCKET has it.
constexpr const char* defaultSocketName = "native";

std::string parentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

PulseSocketWatch::PulseSocketWatch() {
    if (const auto path = socketPath()) {
        m_folder = parentOf(*path);
        m_name = nameOf(*path);
    }
}

PulseSocketWatch::~PulseSocketWatch() {
    disarm();
}

std::optional<std::string> PulseSocketWatch::socketPath() {
    const char* server = std::getenv("PULSE_SERVER");
    if (server && *server) {
        // One local socket, "unix:/path" or "/path"; a list or a network address is not watched.
        std::string path(server);
        if (path.rfind("unix:", 0) == 0) {
            path.erase(0, 5);
        }
        if (path.empty() || path.front() != '/' || path.find_first_of(" \t") != std::string::npos) {
            return std::nullopt;
        }
        return path;
    }
    const char* runtime = std::getenv("PULSE_RUNTIME_PATH");
    if (runtime && *runtime == '/') {
        return std::string(runtime) + "/" + defaultSocketName;
    }
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && *xdg == '/') {
        return std::string(xdg) + "/pulse/" + defaultSocketName;
    }
    return std::nullopt;
}

bool PulseSocketWatch::arm() {
    if (isArmed()) {
        return true;
    }
    if (!m_folder) {
        return false;
    }
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) {
        return false;
    }
    if (!watchFolder() && m_parentWatch < 0) {
        disarm();
        return false;
    }
    return true;
}

bool PulseSocketWatch::watchFolder() {
    m_folderWatch =
        ::inotify_add_watch(m_fd, m_folder->c_str(), IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_ONLYDIR);
    if (m_folderWatch >= 0) {
        // Once the folder is watched, what else is made beside it is none of ours.
        if (m_parentWatch >= 0) {
            ::inotify_rm_watch(m_fd, m_parentWatch);
            m_parentWatch = -1;
        }
        return true;
    }
    // Not made yet, or removed: its parent tells when it is made. It may have come meanwhile.
    if (m_parentWatch < 0) {
        m_parentWatch =
            ::inotify_add_watch(m_fd, parentOf(*m_folder).c_str(), IN_CREATE | IN_MOVED_TO | IN_ONLYDIR);
        if (m_parentWatch >= 0) {
            return watchFolder();
        }
    }
    return false;
}

void PulseSocketWatch::disarm() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = -1;
    m_folderWatch = -1;
    m_parentWatch = -1;
}

bool PulseSocketWatch::socketAppeared() {
    if (!isArmed()) {
        return false;
    }
    bool appeared = false;
    // The folder was made or lost, or news was lost: the socket is looked for where it would be.
    bool look = false;
    alignas(inotify_event) std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            const char* name = event->len > 0 ? event->name : "";
            if ((event->mask & IN_Q_OVERFLOW) != 0) {
                look = true;
            } else if (event->wd == m_folderWatch) {
                if ((event->mask & (IN_DELETE_SELF | IN_IGNORED)) != 0) {
                    m_folderWatch = -1;
                    look = true;
                } else if (m_name == name) {
                    appeared = true;
                }
            } else if (event->wd == m_parentWatch && nameOf(*m_folder) == name) {
                look = true;
            }
        }
    }
    // A server makes its folder and then its socket at once: the socket may be there before the
    // folder is watched.
    if (look && (m_folderWatch >= 0 || watchFolder())) {
        struct stat status {};
        appeared = appeared || ::stat((*m_folder + "/" + m_name).c_str(), &status) == 0;
    }
    return appeared;
}

} // namespace vumo::platform
