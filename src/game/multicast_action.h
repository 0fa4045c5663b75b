#pragma once
// A list of no-argument callbacks raised together, in subscription order.
#include <functional>
#include <vector>

class MulticastAction final {
public:
    void operator+=(std::function<void()> f) { subscribers_.push_back(std::move(f)); }
    bool HasSubscribers() const { return !subscribers_.empty(); }
    void Invoke() const {
        auto copy = subscribers_;  // a subscriber may subscribe more
        for (auto& f : copy) f();
    }
    void Clear() { subscribers_.clear(); }

private:
    std::vector<std::function<void()>> subscribers_;
};
