/*
 * Keeps entries in a vector of slots and finds them through a hash index from key to slot
 * position; enumeration walks the slots. Removing an entry empties its slot and puts the position
 * on a free list, which insertNew uses up before it grows the vector. For each stored key, index_
 * names the slot that holds it, so the three containers must change together. References and
 * iterators may become invalid when a new key is inserted, since the slot vector can reallocate.
 */
#pragma once
// Dict: the system's keyed map. A hash map that enumerates its entries in the
// order their keys were first inserted (while nothing has been removed; a removed
// entry's place is reused by the next new key), and whose lookup of a missing key
// fails with an error that names the key.
#include <concepts>
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

// Dict throws this for a missing key, while a null key gives std::invalid_argument, which a
// handler for this type does not catch.
class KeyNotFoundError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text form of a key in the missing-key message. Overload dictKeyText for a key
// type of your own (enumerations of the game give their names this way).
inline std::string dictKeyText(const std::string& k) { return k; }
template <std::integral K>
std::string dictKeyText(K k) { return std::to_string(k); }
inline std::string dictKeyText(const std::type_index& t) { return t.name(); }
template <class K>
    requires std::is_enum_v<K>
std::string dictKeyText(K k) { return std::to_string(static_cast<long long>(k)); }
template <class T>
std::string dictKeyText(const std::shared_ptr<T>& p) {
    return p ? std::to_string(reinterpret_cast<std::uintptr_t>(p.get())) : "null";
}
template <class T>
std::string dictKeyText(T* p) { return std::to_string(reinterpret_cast<std::uintptr_t>(p)); }

namespace dict_detail {
template <class K>
bool isNull(const K&) { return false; }
template <class T>
bool isNull(const std::shared_ptr<T>& p) { return !p; }
template <class T>
bool isNull(T* p) { return !p; }
}  // namespace dict_detail

template <class K, class V>
class Dict {
    struct Slot {
        std::optional<std::pair<K, V>> entry;
    };

public:
    using value_type = std::pair<K, V>;

    Dict() = default;
    Dict(std::initializer_list<value_type> init) {
        // Goes through add, so a repeated key in the list throws instead of the later value
        // winning.
        for (const auto& kv : init) add(kv.first, kv.second);
    }

    // Get by key: fails with KeyNotFoundError naming the key.
    V& at(const K& key) { return slotOf(key).entry->second; }
    const V& at(const K& key) const { return const_cast<Dict*>(this)->at(key); }
    // Unlike std::unordered_map, this never inserts: a missing key throws, so new entries go
    // through set or add.
    V& operator[](const K& key) { return at(key); }
    const V& operator[](const K& key) const { return at(key); }

    // Set by key: inserts at the end, or replaces the value in place.
    V& set(const K& key, V value) {
        checkKey(key);
        if (auto it = index_.find(key); it != index_.end()) {
            slots_[it->second].entry->second = std::move(value);
            return slots_[it->second].entry->second;
        }
        return insertNew(key, std::move(value));
    }

    // Fails when the key is present already.
    V& add(const K& key, V value) {
        checkKey(key);
        if (index_.count(key))
            throw std::invalid_argument("An item with the same key has already been added. Key: " + dictKeyText(key));
        return insertNew(key, std::move(value));
    }

    bool containsKey(const K& key) const {
        checkKey(key);
        return index_.count(key) != 0;
    }
    V* find(const K& key) {
        checkKey(key);
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &slots_[it->second].entry->second;
    }
    const V* find(const K& key) const { return const_cast<Dict*>(this)->find(key); }
    // Copies the value out; when the key is missing, out keeps what it held.
    bool tryGetValue(const K& key, V& out) const {
        if (const V* v = find(key)) {
            out = *v;
            return true;
        }
        return false;
    }

    bool remove(const K& key) {
        checkKey(key);
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        // Read the position before the erase, which invalidates the iterator.
        const size_t i = it->second;
        index_.erase(it);
        slots_[i].entry.reset();
        // The last freed position is reused first: with a, b, c in slots 0 to 2, removing a and
        // then c makes the next new key take slot 2 and the one after it slot 0.
        free_.push_back(i);
        return true;
    }

    void clear() {
        slots_.clear();
        index_.clear();
        // Positions left here would point past the emptied vector and be handed out by insertNew.
        free_.clear();
    }
    // Counts the index rather than slots_, which also holds emptied slots.
    size_t count() const { return index_.size(); }
    size_t size() const { return index_.size(); }
    bool empty() const { return index_.empty(); }

    // Returns a copied snapshot, so the dictionary may be changed while the caller walks it.
    std::vector<K> keys() const {
        std::vector<K> out;
        out.reserve(count());
        for (const auto& kv : *this) out.push_back(kv.first);
        return out;
    }
    std::vector<V> values() const {
        std::vector<V> out;
        out.reserve(count());
        for (const auto& kv : *this) out.push_back(kv.second);
        return out;
    }

    // A non-const loop gets the stored pair itself; change only its second member, because index_
    // holds its own copy of the key.
    template <class SlotIt, class Ref>
    class Iter {
    public:
        Iter(SlotIt it, SlotIt end) : it_(it), end_(end) { skip(); }
        Ref operator*() const { return *it_->entry; }
        auto* operator->() const { return &*it_->entry; }
        Iter& operator++() {
            ++it_;
            skip();
            return *this;
        }
        bool operator==(const Iter& o) const { return it_ == o.it_; }

    private:
        // Passes over emptied slots; the constructor runs it too, so begin starts on a live entry
        // or equals end. With only slot 1 of three filled, begin stands at 1 and the next step
        // lands on 3, the end.
        void skip() {
            while (it_ != end_ && !it_->entry) ++it_;
        }
        SlotIt it_, end_;
    };
    using iterator = Iter<typename std::vector<Slot>::iterator, value_type&>;
    using const_iterator = Iter<typename std::vector<Slot>::const_iterator, const value_type&>;
    iterator begin() { return {slots_.begin(), slots_.end()}; }
    iterator end() { return {slots_.end(), slots_.end()}; }
    const_iterator begin() const { return {slots_.begin(), slots_.end()}; }
    const_iterator end() const { return {slots_.end(), slots_.end()}; }

private:
    static void checkKey(const K& key) {
        if (dict_detail::isNull(key)) throw std::invalid_argument("Value cannot be null. (Parameter 'key')");
    }
    Slot& slotOf(const K& key) {
        checkKey(key);
        auto it = index_.find(key);
        if (it == index_.end())
            throw KeyNotFoundError("The given key（" + dictKeyText(key) + "） was not present in the dictionary.");
        return slots_[it->second];
    }
    V& insertNew(const K& key, V value) {
        size_t i;
        if (!free_.empty()) {
            i = free_.back();
            free_.pop_back();
        } else {
            i = slots_.size();
            slots_.emplace_back();
        }
        slots_[i].entry.emplace(key, std::move(value));
        index_.emplace(key, i);
        return slots_[i].entry->second;
    }

    std::vector<Slot> slots_;
    std::unordered_map<K, size_t> index_;
    std::vector<size_t> free_;
};
