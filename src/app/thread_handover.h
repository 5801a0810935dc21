// Calls from the worker onto the window thread, in a form ThreadSanitizer can follow. Qt is not
// built with the sanitizer, so the order its queued calls guarantee (a call runs after everything
// its caller did before queueing it; a blocking call has ended when its caller goes on) is
// invisible to it; these calls state that order in annotations it reads. (Qt frees the queued call
// itself on whichever thread lets go of it last; tests/tsan.supp covers that.)
#pragma once

#include <QObject>

#include <functional>

namespace quillon {

// What this thread wrote so far is seen by the thread that calls takeOver with the same token.
void handOver(const void* token);

// Sees what the thread that called handOver with the same token wrote before it.
void takeOver(const void* token);

// Runs action on receiver's thread and waits until it has run (Qt::BlockingQueuedConnection).
// Never call it on receiver's own thread: it would wait for itself.
void runAndWait(QObject* receiver, const std::function<void()>& action);

// Queues action to run on receiver's thread and returns at once.
void runLater(QObject* receiver, std::function<void()> action);

} // namespace quillon
