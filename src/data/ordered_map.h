#pragma once
// A map that is walked in the order its keys were first inserted, for indexes whose order
// readers rely on (the album index lists albums in the order of their first level row).
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

template <class K, class V>
class OrderedMap {
public:
    using value_type = std::pair<K, V>;

    /// The value under `key`, inserted (default-made, at the end) when absent.
    V& operator[](const K& key) {
        auto [it, fresh] = positions_.emplace(key, entries_.size());
        if (fresh) entries_.emplace_back(key, V{});
        return entries_[it->second].second;
    }
    /// The value under `key`, or null.
    const V* Find(const K& key) const {
        auto it = positions_.find(key);
        return it == positions_.end() ? nullptr : &entries_[it->second].second;
    }
    V* Find(const K& key) {
        auto it = positions_.find(key);
        return it == positions_.end() ? nullptr : &entries_[it->second].second;
    }
    bool ContainsKey(const K& key) const { return positions_.count(key) != 0; }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() {
        entries_.clear();
        positions_.clear();
    }

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<value_type> entries_;
    std::unordered_map<K, size_t> positions_;
};
