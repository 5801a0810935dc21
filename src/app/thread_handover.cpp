/*
 * Queues calls onto a receiver's thread. Each call is bracketed by ThreadSanitizer release and
 * acquire annotations keyed by the action's address. Outside a sanitizer build, handOver and
 * takeOver do nothing.
 */
#include "app/thread_handover.h"

#include <memory>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace quillon {

void handOver([[maybe_unused]] const void* token) {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void*>(token));
#endif
}

void takeOver([[maybe_unused]] const void* token) {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void*>(token));
#endif
}

void runAndWait(QObject* receiver, const std::function<void()>& action) {
    handOver(&action);
    QMetaObject::invokeMethod(
        receiver,
        [&action] {
            takeOver(&action);
            action();
            // This release lets the caller's takeOver after the blocking call returns see what the
            // action wrote.
            handOver(&action);
        },
        Qt::BlockingQueuedConnection);
    takeOver(&action);
}

void runLater(QObject* receiver, std::function<void()> action) {
    // The call alone owns the action: this thread must not be the one to free it after it ran.
    auto queued = std::make_shared<std::function<void()>>(std::move(action));
    // The token is the heap copy's address, which stays fixed while the lambda holds it.
    handOver(queued.get());
    QMetaObject::invokeMethod(
        receiver,
        [queued = std::move(queued)] {
            takeOver(queued.get());
            (*queued)();
        },
        Qt::QueuedConnection);
}

} // namespace quillon
