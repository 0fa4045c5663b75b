#pragma once
// A list of listeners that widgets raise (a button's click, a toggle's change, an input field's
// edit). Listeners run in the order they were added; one may add or remove listeners, itself
// included, while the event runs: the run uses the list as it was when it began.
#include <functional>
#include <utility>
#include <vector>

template <class... Args>
class UIEvent final {
public:
    using Listener = std::function<void(Args...)>;

    /// Adds a listener; returns a handle for RemoveListener.
    int AddListener(Listener listener) {
        int id = nextId_++;
        listeners_.push_back({id, std::move(listener)});
        return id;
    }
    void RemoveListener(int handle) {
        std::erase_if(listeners_, [&](const Entry& e) { return e.id == handle; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return int(listeners_.size()); }

    void Invoke(Args... args) const {
        auto snapshot = listeners_;
        for (auto& e : snapshot)
            if (e.fn) e.fn(args...);
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};
