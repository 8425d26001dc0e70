#pragma once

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

} // namespace vumo::platform
