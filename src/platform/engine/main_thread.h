#pragma once
// A queue of work for the main loop. Any thread may `Post`; the engine runs what was posted
// once a frame, on the main thread, in posting order.
#include <functional>

class MainThread final {
public:
    static void Post(std::function<void()> work);
    /// Runs everything posted so far (work posted while running waits for the next call).
    static void RunPending();
    static bool IsMainThread();
    /// Records the calling thread as the main thread (the engine does this when it starts).
    static void MarkCurrentAsMain();
};
