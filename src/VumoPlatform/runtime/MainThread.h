#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <utility>

namespace vumo::platform {

// Runs `task` later on the thread of `context` (the main thread for every object of the
// application). Nothing runs when `context` is destroyed first.
inline void postTo(QObject* context, std::function<void()> task) {
    QMetaObject::invokeMethod(context, std::move(task), Qt::QueuedConnection);
}

// A callback that holds its owner weakly: once the owner is gone, calling it does nothing.
template <typename Owner, typename F>
requires std::is_base_of_v<QObject, Owner>
auto weakCallback(Owner* owner, F f) {
    return [guard = QPointer<Owner>(owner), f = std::move(f)](auto&&... args) {
        if (guard) {
            f(guard.data(), std::forward<decltype(args)>(args)...);
        }
    };
}

template <typename Owner, typename F>
auto weakCallback(const std::shared_ptr<Owner>& owner, F f) {
    return [weak = std::weak_ptr<Owner>(owner), f = std::move(f)](auto&&... args) {
        if (auto strong = weak.lock()) {
            f(strong.get(), std::forward<decltype(args)>(args)...);
        }
    };
}

// Lets work that finishes on another thread come back to a main-thread object only while that
// object lives. The object owns the guard and hands copies of handle() to asynchronous work; the
// posted task checks the guard on the main thread, where the object is destroyed, so nothing runs
// on a destroyed object.
class LifetimeGuard {
public:
    class Handle {
    public:
        // Any thread: runs `task` on the main thread unless the guard is gone by then.
        void postToMain(std::function<void()> task) const {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [weak = m_token, task = std::move(task)]() mutable {
                    // What the task holds goes here, on the main thread, whichever thread lets go of
                    // the call last: it may hold the guard's owner.
                    std::function<void()> run;
                    run.swap(task);
                    if (!weak.expired()) {
                        run();
                    }
                },
                Qt::QueuedConnection);
        }

        // On the main thread: whether the guard still exists, for a callback that may be called
        // after its owner is gone.
        bool isAlive() const { return !m_token.expired(); }

    private:
        friend class LifetimeGuard;
        explicit Handle(std::weak_ptr<const int> token) : m_token(std::move(token)) {}
        std::weak_ptr<const int> m_token;
    };

    LifetimeGuard() = default;
    LifetimeGuard(const LifetimeGuard&) = delete;
    LifetimeGuard& operator=(const LifetimeGuard&) = delete;

    Handle handle() const { return Handle(m_token); }

private:
    std::shared_ptr<const int> m_token = std::make_shared<const int>(0);
};

} // namespace vumo::platform
