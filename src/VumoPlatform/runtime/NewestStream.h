#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace vumo::platform {

// A stream of values that keeps only the newest `capacity` undelivered ones: a producer on any
// thread never blocks and never grows memory; a slow consumer sees the latest values, oldest
// first. Values are delivered on the consumer's context thread (the main thread), in order.
// The stream is never finished; destroying it drops what is pending and stops delivery.
template <typename T>
class NewestStream {
public:
    using Consumer = std::function<void(const T&)>;

    explicit NewestStream(std::size_t capacity) : m_state(std::make_shared<State>(capacity)) {}
    ~NewestStream() { cancel(); }
    NewestStream(const NewestStream&) = delete;
    NewestStream& operator=(const NewestStream&) = delete;

    // Any thread.
    void yield(T value) {
        QPointer<QObject> context;
        {
            std::lock_guard lock(m_state->mutex);
            m_state->pending.push_back(std::move(value));
            while (m_state->pending.size() > m_state->capacity) {
                m_state->pending.pop_front();
            }
            if (!m_state->consumer || m_state->deliveryPosted) {
                return;
            }
            m_state->deliveryPosted = true;
            context = m_state->context;
        }
        postDelivery(m_state, context);
    }

    // Main thread. Starts delivering to `consumer` on `context`'s thread, what is pending first.
    // A second call replaces the consumer.
    void consume(QObject* context, Consumer consumer) {
        bool post = false;
        {
            std::lock_guard lock(m_state->mutex);
            m_state->context = context;
            m_state->consumer = std::make_shared<Consumer>(std::move(consumer));
            // Post even when a delivery is marked posted: it may have gone to a destroyed context.
            if (!m_state->pending.empty()) {
                m_state->deliveryPosted = true;
                post = true;
            }
        }
        if (post) {
            postDelivery(m_state, context);
        }
    }

    // Stops delivery; values yielded later wait in the buffer.
    void cancel() {
        std::lock_guard lock(m_state->mutex);
        m_state->consumer.reset();
        m_state->context = nullptr;
    }

    // Takes the pending values without a consumer (tests and pull-style readers).
    std::vector<T> drain() {
        std::lock_guard lock(m_state->mutex);
        std::vector<T> out(std::make_move_iterator(m_state->pending.begin()),
                           std::make_move_iterator(m_state->pending.end()));
        m_state->pending.clear();
        return out;
    }

    std::size_t pendingCount() const {
        std::lock_guard lock(m_state->mutex);
        return m_state->pending.size();
    }
    std::size_t capacity() const { return m_state->capacity; }

private:
    struct State {
        explicit State(std::size_t cap) : capacity(cap == 0 ? 1 : cap) {}
        mutable std::mutex mutex;
        std::size_t capacity;
        std::deque<T> pending;
        std::shared_ptr<Consumer> consumer;
        QPointer<QObject> context;
        bool deliveryPosted = false;
    };

    static void postDelivery(const std::shared_ptr<State>& state, const QPointer<QObject>& context) {
        if (!context) {
            std::lock_guard lock(state->mutex);
            state->deliveryPosted = false;
            return;
        }
        std::weak_ptr<State> weak = state;
        QMetaObject::invokeMethod(
            context.data(),
            [weak] {
                auto strong = weak.lock();
                if (!strong) {
                    return;
                }
                std::deque<T> values;
                std::shared_ptr<Consumer> consumer;
                {
                    std::lock_guard lock(strong->mutex);
                    strong->deliveryPosted = false;
                    consumer = strong->consumer;
                    if (!consumer) {
                        return;
                    }
                    values.swap(strong->pending);
                }
                for (const auto& value : values) {
                    // A consumer may cancel (or the stream may go away) while handling a value.
                    if (weak.expired() || strong->consumer != consumer) {
                        return;
                    }
                    (*consumer)(value);
                }
            },
            Qt::QueuedConnection);
    }

    std::shared_ptr<State> m_state;
};

} // namespace vumo::platform
