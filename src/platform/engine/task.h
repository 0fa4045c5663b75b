#pragma once
// `Task<T>`: an asynchronous step written as a coroutine.
//
// - A task starts running at once, inside the call that creates it, up to its first wait.
// - `co_await Delay(ms)` waits real milliseconds, `co_await NextFrame()` waits for the next
//   frame, `co_await otherTask` waits for another task and yields its result.
// - Every resumption happens on the main loop (the engine pumps `TaskScheduler` once a frame;
//   a finished task resumes its awaiter directly, which is on the main loop as well).
// - A task nobody awaits runs on to its end: dropping the `Task` object cancels nothing.
// - An exception ends its task and is logged once as an exception; an awaiter of a failed task
//   gets the same exception rethrown (and it is not logged again when it ends that one too).
// - `TaskCompletionSource<T>` makes a task that finishes when some callback sets its result
//   (web requests, tween completions, button presses).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace task_detail {
void LogUnhandled(std::exception_ptr error);

// Every suspended task frame is known by address and a serial number, so that shutting the
// engine down can destroy the frames that will never resume (no leak), and a completion that
// arrives later never resumes a frame that is gone.
uint64_t RegisterFrame(std::coroutine_handle<> h);
void UnregisterFrame(void* address);
/// The serial number of the live task frame at `address`, or 0 for any other coroutine.
uint64_t FrameId(void* address);
bool IsLive(void* address, uint64_t id);

struct StateBase {
    bool done = false;
    std::exception_ptr error;
    std::coroutine_handle<> continuation;
    uint64_t continuationId = 0;
    void SetContinuation(std::coroutine_handle<> h) {
        continuation = h;
        continuationId = FrameId(h.address());
    }
    /// The awaiting coroutine, if it may still be resumed.
    std::coroutine_handle<> TakeContinuation() {
        auto c = std::exchange(continuation, {});
        if (c && continuationId != 0 && !IsLive(c.address(), continuationId)) return {};
        return c;
    }
    void Finish() {
        done = true;
        if (auto c = TakeContinuation()) c.resume();
    }
};
template <class T>
struct State : StateBase {
    std::optional<T> value;
};
template <>
struct State<void> : StateBase {};

template <class T>
struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
        std::shared_ptr<State<T>> st = std::move(h.promise().state);
        h.destroy();
        st->done = true;
        if (auto c = st->TakeContinuation()) return c;
        return std::noop_coroutine();
    }
    void await_resume() const noexcept {}
};

template <class T, class Derived>
struct PromiseBase {
    PromiseBase() = default;
    PromiseBase(const PromiseBase&) = delete;
    PromiseBase& operator=(const PromiseBase&) = delete;
    ~PromiseBase() { UnregisterFrame(std::coroutine_handle<Derived>::from_promise(static_cast<Derived&>(*this)).address()); }
    void Register() { RegisterFrame(std::coroutine_handle<Derived>::from_promise(static_cast<Derived&>(*this))); }
    std::shared_ptr<State<T>> state = std::make_shared<State<T>>();
    std::suspend_never initial_suspend() noexcept { return {}; }
    FinalAwaiter<T> final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept {
        state->error = std::current_exception();
        LogUnhandled(state->error);
    }
};
}  // namespace task_detail

template <class T = void>
class [[nodiscard]] Task {
public:
    using State = task_detail::State<T>;

    struct promise_type : task_detail::PromiseBase<T, promise_type> {
        Task get_return_object() {
            this->Register();
            return Task(this->state);
        }
        template <class U>
        void return_value(U&& v) {
            this->state->value.emplace(std::forward<U>(v));
        }
    };

    Task() = default;
    explicit Task(std::shared_ptr<State> s) : state_(std::move(s)) {}

    bool IsValid() const { return state_ != nullptr; }
    bool IsCompleted() const { return state_ && state_->done; }
    bool IsFaulted() const { return state_ && state_->error != nullptr; }
    /// The result of a finished task (rethrows its exception).
    const T& Result() const {
        if (state_->error) std::rethrow_exception(state_->error);
        return *state_->value;
    }

    bool await_ready() const noexcept { return !state_ || state_->done; }
    void await_suspend(std::coroutine_handle<> h) const { state_->SetContinuation(h); }
    T await_resume() const {
        if (state_->error) std::rethrow_exception(state_->error);
        return std::move(*state_->value);
    }

private:
    std::shared_ptr<State> state_;
};

template <>
class [[nodiscard]] Task<void> {
public:
    using State = task_detail::State<void>;

    struct promise_type : task_detail::PromiseBase<void, promise_type> {
        Task get_return_object() {
            this->Register();
            return Task(this->state);
        }
        void return_void() {}
    };

    Task() = default;
    explicit Task(std::shared_ptr<State> s) : state_(std::move(s)) {}

    bool IsValid() const { return state_ != nullptr; }
    bool IsCompleted() const { return state_ && state_->done; }
    bool IsFaulted() const { return state_ && state_->error != nullptr; }
    void Result() const {
        if (state_ && state_->error) std::rethrow_exception(state_->error);
    }

    bool await_ready() const noexcept { return !state_ || state_->done; }
    void await_suspend(std::coroutine_handle<> h) const { state_->SetContinuation(h); }
    void await_resume() const {
        if (state_ && state_->error) std::rethrow_exception(state_->error);
    }

private:
    std::shared_ptr<State> state_;
};

/// A task finished from outside: `SetResult` (or `SetException`) completes it and resumes its
/// awaiter. Setting twice is ignored.
template <class T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource() : state_(std::make_shared<typename Task<T>::State>()) {}
    Task<T> GetTask() const { return Task<T>(state_); }
    template <class U = T>
        requires(!std::is_void_v<T>)
    void SetResult(U&& v) {
        if (state_->done) return;
        state_->value.emplace(std::forward<U>(v));
        state_->Finish();
    }
    void SetResult()
        requires std::is_void_v<T>
    {
        if (state_->done) return;
        state_->Finish();
    }
    void SetException(std::exception_ptr e) {
        if (state_->done) return;
        state_->error = std::move(e);
        state_->Finish();
    }
    bool IsSet() const { return state_->done; }

private:
    std::shared_ptr<typename Task<T>::State> state_;
};

/// Resumes waiting coroutines from the main loop. The engine calls `Pump()` once a frame.
class TaskScheduler final {
public:
    /// Resumes `h` at the first pump whose real time has reached `realSeconds`.
    static void ResumeAt(double realSeconds, std::coroutine_handle<> h);
    /// Resumes `h` at the next pump (the next frame).
    static void ResumeNextFrame(std::coroutine_handle<> h);
    /// Resumes every coroutine that is due; coroutines scheduled meanwhile wait for a later pump.
    static void Pump();
    static size_t PendingCount();
    /// Ends every suspended task without resuming it: their frames are destroyed (engine
    /// shutdown and test fixtures); completions that arrive later are ignored.
    static void Clear();
};

struct DelayAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
/// Waits `milliseconds` of real time (0 waits for the next frame).
inline DelayAwaiter Delay(int milliseconds) { return DelayAwaiter{milliseconds / 1000.0}; }

struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { TaskScheduler::ResumeNextFrame(h); }
    void await_resume() const noexcept {}
};
inline NextFrameAwaiter NextFrame() { return {}; }
