#include "VumoPlatform/camera/linux/HelperCameraCapture.h"

#include "VumoPlatform/camera/linux/CameraFrameStream.h"
#include "VumoPlatform/support/Logging.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vumo::platform {

namespace {

// A camera, its driver and PipeWire can take a while to send the first picture, longer on a busy
// machine.
constexpr std::chrono::milliseconds firstPictureLimit{15000};
// How long the helper gets to let the camera go once told to stop, before it is killed.
constexpr std::chrono::milliseconds stopGrace{2000};
constexpr std::size_t chunk = 256 * 1024;

void closeFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// Waits for the child to end, up to `limit`; true when it was reaped.
bool reap(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid || (ended < 0 && errno == ECHILD)) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        ::usleep(10'000);
    }
}

} // namespace

bool HelperCameraCapture::start(Frames frames) {
    stop();
    std::array<int, 2> input{-1, -1};
    std::array<int, 2> output{-1, -1};
    if (::pipe2(input.data(), O_CLOEXEC) != 0 || ::pipe2(output.data(), O_CLOEXEC) != 0) {
        closeFd(input[0]);
        closeFd(input[1]);
        qCWarning(platformLog) << "The camera helper cannot be started: no pipe";
        return false;
    }
    // Room for several pictures, so one wakes the reader once rather than once per page of the pipe.
    ::fcntl(output[0], F_SETPIPE_SZ, 1 << 20);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    const QByteArray program = m_helper.toLocal8Bit();
    const QByteArray edge = QByteArray::number(m_edge);
    char* const arguments[] = {const_cast<char*>(program.constData()), const_cast<char*>("capture"),
                               const_cast<char*>(edge.constData()), nullptr};
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program.constData(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    if (spawned != 0) {
        ::close(input[1]);
        ::close(output[0]);
        qCWarning(platformLog) << "The camera helper cannot be started:" << m_helper
                               << std::strerror(spawned);
        return false;
    }
    m_pid = pid;
    m_input = input[1];
    m_output = output[0];

    // The camera is on once its first picture has come.
    auto stream = std::make_unique<CameraFrameStream>(m_edge);
    std::optional<QImage> first;
    auto buffer = std::make_unique<char[]>(chunk);
    const auto deadline = std::chrono::steady_clock::now() + firstPictureLimit;
    while (!first && stream->state() != CameraFrameStream::State::broken) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{m_output, POLLIN, 0};
        const int polled = left.count() > 0 ? ::poll(&ready, 1, int(left.count())) : 0;
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        if (polled <= 0) {
            qCWarning(platformLog) << "The camera sent no picture in time";
            break;
        }
        const ssize_t got = ::read(m_output, buffer.get(), chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            // The helper ended: no camera, or it failed; it said why on its own.
            break;
        }
        first = stream->append(buffer.get(), std::size_t(got));
    }
    if (!first) {
        endHelper();
        return false;
    }
    frames(*first);
    m_wake = ::eventfd(0, EFD_CLOEXEC);
    m_reader = std::thread([this, frames = std::move(frames), stream = std::move(stream)]() mutable {
        read(std::move(frames), stream.get());
    });
    return true;
}

void HelperCameraCapture::read(Frames frames, CameraFrameStream* stream) {
    auto buffer = std::make_unique<char[]>(chunk);
    for (;;) {
        std::array<pollfd, 2> ready{{{m_output, POLLIN, 0}, {m_wake, POLLIN, 0}}};
        const int polled = ::poll(ready.data(), ready.size(), -1);
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        if (polled < 0 || ready[1].revents != 0) {
            return;
        }
        const ssize_t got = ::read(m_output, buffer.get(), chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            qCWarning(platformLog) << "The camera helper ended while the mirror was showing";
            return;
        }
        if (auto picture = stream->append(buffer.get(), std::size_t(got))) {
            frames(*picture);
        }
        if (stream->state() == CameraFrameStream::State::broken) {
            return;
        }
    }
}

void HelperCameraCapture::stop() {
    if (m_reader.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
        m_reader.join();
    }
    closeFd(m_wake);
    endHelper();
}

void HelperCameraCapture::endHelper() {
    // A closed input is the helper's sign to turn the camera off and leave; a closed output frees it
    // from a picture it may be writing.
    closeFd(m_input);
    closeFd(m_output);
    if (m_pid > 0) {
        if (!reap(m_pid, stopGrace)) {
            qCWarning(platformLog) << "The camera helper did not stop; killing it";
            ::kill(m_pid, SIGKILL);
            reap(m_pid, stopGrace);
        }
        m_pid = -1;
    }
}

} // namespace vumo::platform
