#pragma once

#include "VumoNotch/desk/mirror/MirrorCameras.h"

#include <map>
#include <vector>

namespace vumo::app {

// Cameras for the mirror's tests, all on the calling thread: access questions wait until answer(),
// cameras count as running between a successful start and their stop or destruction, and deliver()
// hands a picture to every running one.
class FakeMirrorCameras final : public MirrorCameras {
public:
    void checkAccess(std::function<void(bool allowed)> answer) override {
        m_questions.push_back(std::move(answer));
    }
    std::unique_ptr<platform::CameraCapture> makeCamera() override {
        ++made;
        return std::make_unique<Camera>(*this);
    }

    // Answers every question asked so far.
    void answer(bool allowed) {
        auto questions = std::move(m_questions);
        m_questions.clear();
        for (const auto& question : questions) {
            question(allowed);
        }
    }
    std::size_t questionsWaiting() const { return m_questions.size(); }
    void deliver(const QImage& frame) {
        const auto running = m_running;
        for (const auto& [camera, frames] : running) {
            frames(frame);
        }
    }
    int runningCount() const { return static_cast<int>(m_running.size()); }

    // False: there is no camera, so every start fails.
    bool hasCamera = true;
    int made = 0;
    int started = 0;

private:
    class Camera final : public platform::CameraCapture {
    public:
        explicit Camera(FakeMirrorCameras& owner) : m_owner(owner) {}
        ~Camera() override { stop(); }
        bool start(Frames frames) override {
            if (!m_owner.hasCamera) {
                return false;
            }
            ++m_owner.started;
            m_owner.m_running[this] = std::move(frames);
            return true;
        }
        void stop() override { m_owner.m_running.erase(this); }

    private:
        FakeMirrorCameras& m_owner;
    };

    std::vector<std::function<void(bool)>> m_questions;
    std::map<const Camera*, platform::CameraCapture::Frames> m_running;
};

} // namespace vumo::app
