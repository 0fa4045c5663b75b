#pragma once
// The id index of a configuration table: key → row, walked in the order the rows were added
// (spreadsheet order), which readers rely on (albums appear in the order of their first level
// row). The rows are owned by the table's `items`; the index only points at them.
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

template <class K, class T>
class ExcelIndex {
public:
    using Entry = std::pair<K, const T*>;

    void Clear() {
        entries_.clear();
        positions_.clear();
    }
    /// Adds `row` under `key`; false when the key is already present (nothing is changed).
    bool TryAdd(const K& key, const T* row) {
        if (!positions_.emplace(key, entries_.size()).second) return false;
        entries_.emplace_back(key, row);
        return true;
    }
    /// The row under `key`, or null.
    const T* Find(const K& key) const {
        auto it = positions_.find(key);
        return it == positions_.end() ? nullptr : entries_[it->second].second;
    }
    bool ContainsKey(const K& key) const { return positions_.count(key) != 0; }
    size_t Count() const { return entries_.size(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
    std::unordered_map<K, size_t> positions_;
};
