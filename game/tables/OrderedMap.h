#pragma once
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

// A map iterated in the order keys were first added. Setting a known key replaces its value
// in place, so a later row with the same key takes the earlier row's position.
template <class K, class V>
class OrderedMap {
public:
    void Set(const K& key, V value) {
        if (auto it = _index.find(key); it != _index.end()) {
            _entries[it->second].second = std::move(value);
            return;
        }
        _index.emplace(key, _entries.size());
        _entries.emplace_back(key, std::move(value));
    }
    // nullptr when the key is absent.
    const V* Find(const K& key) const {
        const auto it = _index.find(key);
        return it == _index.end() ? nullptr : &_entries[it->second].second;
    }
    bool Contains(const K& key) const { return _index.count(key) != 0; }
    void Clear() {
        _entries.clear();
        _index.clear();
    }
    size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }

private:
    std::vector<std::pair<K, V>> _entries;
    std::unordered_map<K, size_t> _index;
};
