#pragma once

#include <QHashFunctions>

#include <compare>
#include <cstddef>
#include <bit>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// The slots of JsonObjectMap's hash index: positions into the map's entries, found by a hash of the
// key seeded per run (keys chosen to collide under one run's hash do not collide under the next, so
// a reply cannot turn the index back into a scan). Header-only: the fake service shares the type.
class JsonKeyIndex {
public:
    // The key of entry `position` of the map `entries` points to.
    using KeyAt = std::string_view (*)(const void *entries, std::size_t position);

    static constexpr std::size_t notFound = static_cast<std::size_t>(-1);
    // Positions are kept in 32 bits (the parser stops far below: json::maxValues).
    static constexpr std::size_t maxEntries = 0xFFFFFFFEu;

    static std::uint32_t hashOf(std::string_view key) {
        return static_cast<std::uint32_t>(qHashBits(key.data(), key.size(), QHashSeed::globalSeed()));
    }

    bool empty() const { return slots_.empty(); }
    void clear() { slots_ = {}; }

    // Indexes entries [0, count).
    void rebuild(const void *entries, std::size_t count, KeyAt keyAt) {
        slots_.assign(capacityFor(count), Slot{});
        for (std::size_t position = 0; position < count; ++position)
            place(Slot{static_cast<std::uint32_t>(position + 1), hashOf(keyAt(entries, position))});
    }

    // Adds entry `position` (the last; its key, of hash `hash`, is not in the index yet).
    void add(std::size_t position, std::uint32_t hash) {
        if ((position + 1) * 4 > slots_.size() * 3) {
            // Grows from the hashes kept in the slots: no key is read or hashed again.
            std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(capacityFor(position + 1)));
            for (const Slot &slot : old)
                if (slot.position != 0)
                    place(slot);
        }
        place(Slot{static_cast<std::uint32_t>(position + 1), hash});
    }

    // The position of `key` (of hash `hash`), or notFound. An entry is read only when its hash matches.
    std::size_t find(const void *entries, std::string_view key, std::uint32_t hash, KeyAt keyAt) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash & mask; slots_[at].position != 0; at = (at + 1) & mask)
            if (slots_[at].hash == hash && keyAt(entries, slots_[at].position - 1) == key)
                return slots_[at].position - 1;
        return notFound;
    }

private:
    struct Slot {
        std::uint32_t position = 0; // position + 1; 0 is a free slot
        std::uint32_t hash = 0;
    };

    // At most three quarters of the slots in use: probe runs stay short (and within a cache line or
    // two), and the table small enough to stay in the caches for longer.
    static std::size_t capacityFor(std::size_t count) {
        std::size_t capacity = 32;
        while (capacity * 3 < count * 4)
            capacity *= 2;
        return capacity;
    }

    void place(Slot slot) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = slot.hash & mask;
        while (slots_[at].position != 0)
            at = (at + 1) & mask;
        slots_[at] = slot;
    }

    std::vector<Slot> slots_;
};

// Throws std::out_of_range, as the standard maps' at() does.
[[noreturn]] inline void throwJsonKeyNotFound() { throw std::out_of_range("key not found"); }

// The entries of a JsonObjectMap, in chunks of 4, 8, 16, ..., 2048 entries: an entry never moves once
// built, so growing an object copies nothing (a vector would copy every entry, values and all, on
// each growth: its entries' keys are const). A small object (a reply's rows are mostly objects of a
// few keys) makes one allocation of four entries: the first chunk is held without a list of chunks.
template <class V>
class JsonEntries {
    template <bool Const>
    class Iter;

public:
    using iterator = Iter<false>;
    using const_iterator = Iter<true>;

    JsonEntries() = default;
    JsonEntries(const JsonEntries &other) {
        try {
            for (std::size_t i = 0; i < other.size_; ++i)
                emplace_back(other[i]);
        } catch (...) {
            clear();
            throw;
        }
    }
    JsonEntries(JsonEntries &&other) noexcept
        : first_(std::exchange(other.first_, nullptr)), more_(std::exchange(other.more_, {})),
          size_(std::exchange(other.size_, 0)) {}
    JsonEntries &operator=(JsonEntries &&other) noexcept {
        if (this != &other) {
            clear();
            first_ = std::exchange(other.first_, nullptr);
            more_ = std::exchange(other.more_, {});
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }
    JsonEntries &operator=(const JsonEntries &) = delete;
    ~JsonEntries() { clear(); }

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    std::size_t max_size() const noexcept { return std::size_t(1) << 40; }

    V &operator[](std::size_t position) {
        const auto [chunk, offset] = locate(position);
        return chunkAt(chunk)[offset];
    }
    const V &operator[](std::size_t position) const {
        const auto [chunk, offset] = locate(position);
        return chunkAt(chunk)[offset];
    }

    template <class... Args>
    void emplace_back(Args &&...args) {
        const auto [chunk, offset] = locate(size_);
        if (offset == 0 && chunk == 0 && !first_) {
            first_ = static_cast<V *>(::operator new(sizeof(V) * chunkSize(0)));
        } else if (offset == 0 && chunk == more_.size() + 1) {
            more_.reserve(chunk);
            more_.push_back(static_cast<V *>(::operator new(sizeof(V) * chunkSize(chunk))));
        }
        new (chunkAt(chunk) + offset) V(std::forward<Args>(args)...);
        ++size_;
    }

    // Destroys the entries from `count` on; frees the chunks only when none is left.
    void truncate(std::size_t count) noexcept {
        while (size_ > count) {
            --size_;
            (*this)[size_].~V();
        }
        if (size_ == 0) {
            for (V *chunk : more_)
                ::operator delete(chunk);
            more_.clear();
            ::operator delete(first_);
            first_ = nullptr;
        }
    }
    void clear() noexcept { truncate(0); }

    iterator begin() noexcept { return {this, 0}; }
    iterator end() noexcept { return {this, size_}; }
    const_iterator begin() const noexcept { return {this, 0}; }
    const_iterator end() const noexcept { return {this, size_}; }

private:
    // Chunks grow from 4 to 2048 entries (about 100 KB: taken from and given back to the allocator's
    // heap, not mapped afresh from the system each time), then stay at 2048.
    static constexpr std::size_t firstChunk = 4;
    static constexpr std::size_t lastGrowing = 9; // chunk 9 holds 4 << 9 = 2048 entries
    static constexpr std::size_t growingEntries = firstChunk * ((std::size_t(2) << lastGrowing) - 1);
    static constexpr std::size_t fullChunk = firstChunk << lastGrowing;

    static std::size_t chunkSize(std::size_t chunk) noexcept {
        return chunk <= lastGrowing ? firstChunk << chunk : fullChunk;
    }

    // Growing chunk k starts at firstChunk * (2^k - 1); full chunks follow them.
    static std::pair<std::size_t, std::size_t> locate(std::size_t position) noexcept {
        if (position >= growingEntries) {
            const std::size_t past = position - growingEntries;
            return {lastGrowing + 1 + past / fullChunk, past % fullChunk};
        }
        const std::size_t chunk = static_cast<std::size_t>(std::bit_width(position / firstChunk + 1)) - 1;
        return {chunk, position - firstChunk * ((std::size_t(1) << chunk) - 1)};
    }

    template <bool Const>
    class Iter {
        using Owner = std::conditional_t<Const, const JsonEntries, JsonEntries>;

    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = V;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const V *, V *>;
        using reference = std::conditional_t<Const, const V &, V &>;

        Iter() = default;
        Iter(Owner *owner, std::size_t position) : owner_(owner), position_(position) {}
        template <bool OtherConst, class = std::enable_if_t<Const && !OtherConst>>
        Iter(const Iter<OtherConst> &other) : owner_(other.owner_), position_(other.position_) {}

        reference operator*() const { return (*owner_)[position_]; }
        pointer operator->() const { return &(*owner_)[position_]; }
        reference operator[](difference_type n) const { return (*owner_)[position_ + n]; }
        Iter &operator++() {
            ++position_;
            return *this;
        }
        Iter operator++(int) { return {owner_, position_++}; }
        Iter &operator--() {
            --position_;
            return *this;
        }
        Iter operator--(int) { return {owner_, position_--}; }
        Iter &operator+=(difference_type n) {
            position_ += n;
            return *this;
        }
        Iter &operator-=(difference_type n) {
            position_ -= n;
            return *this;
        }
        friend Iter operator+(Iter it, difference_type n) { return it += n; }
        friend Iter operator+(difference_type n, Iter it) { return it += n; }
        friend Iter operator-(Iter it, difference_type n) { return it -= n; }
        friend difference_type operator-(const Iter &a, const Iter &b) {
            return static_cast<difference_type>(a.position_) - static_cast<difference_type>(b.position_);
        }
        friend bool operator==(const Iter &a, const Iter &b) { return a.position_ == b.position_; }
        friend auto operator<=>(const Iter &a, const Iter &b) { return a.position_ <=> b.position_; }

    private:
        template <bool>
        friend class Iter;
        Owner *owner_ = nullptr;
        std::size_t position_ = 0;
    };

    V *chunkAt(std::size_t chunk) const noexcept { return chunk == 0 ? first_ : more_[chunk - 1]; }

    V *first_ = nullptr;     // chunk 0
    std::vector<V *> more_; // chunks 1, 2, ...
    std::size_t size_ = 0;
};

// The object type of the service's JSON: entries in the order they arrived (so key order survives),
// found by a linear scan while an object is small and through a hash index once it is larger, so that
// reading an object of n keys costs n steps, not n * n. Only the operations nlohmann::basic_json uses.
// Keys are never changed in place, so the index stays valid while values are written through
// iterators.
template <class Key, class T, class IgnoredLess = void, class IgnoredAllocator = void>
class JsonObjectMap {
public:
    using key_type = Key;
    using mapped_type = T;
    using value_type = std::pair<const Key, T>;
    using Container = JsonEntries<value_type>;
    using iterator = typename Container::iterator;
    using const_iterator = typename Container::const_iterator;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using key_compare = std::equal_to<>;

    // Objects up to this many keys are searched by a scan: no index to build or to keep in memory.
    static constexpr std::size_t scanLimit = 12;

    JsonObjectMap() = default;
    JsonObjectMap(const JsonObjectMap &) = default;
    JsonObjectMap &operator=(const JsonObjectMap &other) {
        if (this != &other) {
            JsonObjectMap copy(other); // the keys are const: entries are built afresh, never assigned
            *this = std::move(copy);
        }
        return *this;
    }
    // A moved-from map is left empty, its index with it.
    JsonObjectMap(JsonObjectMap &&other) noexcept
        : entries_(std::exchange(other.entries_, {})), index_(std::exchange(other.index_, {})) {}
    JsonObjectMap &operator=(JsonObjectMap &&other) noexcept {
        entries_ = std::exchange(other.entries_, {});
        index_ = std::exchange(other.index_, {});
        return *this;
    }
    template <class It>
    JsonObjectMap(It first, It last) {
        for (; first != last; ++first)
            emplace(first->first, first->second);
    }
    JsonObjectMap(std::initializer_list<value_type> init) : JsonObjectMap(init.begin(), init.end()) {}

    iterator begin() noexcept { return entries_.begin(); }
    iterator end() noexcept { return entries_.end(); }
    const_iterator begin() const noexcept { return entries_.begin(); }
    const_iterator end() const noexcept { return entries_.end(); }
    const_iterator cbegin() const noexcept { return entries_.begin(); }
    const_iterator cend() const noexcept { return entries_.end(); }
    size_type size() const noexcept { return entries_.size(); }
    size_type max_size() const noexcept { return entries_.max_size(); }
    bool empty() const noexcept { return entries_.empty(); }
    void clear() noexcept {
        entries_.clear();
        index_.clear();
    }

    iterator find(std::string_view key) { return begin() + static_cast<difference_type>(position(key)); }
    const_iterator find(std::string_view key) const {
        return begin() + static_cast<difference_type>(position(key));
    }
    size_type count(std::string_view key) const { return position(key) == size() ? 0 : 1; }

    T &at(std::string_view key) {
        const std::size_t found = position(key);
        if (found == size())
            throwJsonKeyNotFound();
        return entries_[found].second;
    }
    const T &at(std::string_view key) const {
        const std::size_t found = position(key);
        if (found == size())
            throwJsonKeyNotFound();
        return entries_[found].second;
    }

    // Adds the entry at the end unless the key is present; the present entry is left as it is.
    template <class K, class... Args>
    std::pair<iterator, bool> emplace(K &&key, Args &&...args) {
        const std::string_view text(key);
        const bool hashed = !index_.empty();
        const std::uint32_t hash = hashed ? JsonKeyIndex::hashOf(text) : 0;
        const std::size_t found = hashed ? indexed(text, hash) : position(text);
        if (found != size())
            return {begin() + static_cast<difference_type>(found), false};
        if (entries_.size() >= JsonKeyIndex::maxEntries)
            throw std::length_error("too many keys");
        entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                              std::forward_as_tuple(std::forward<Args>(args)...));
        if (hashed)
            index_.add(entries_.size() - 1, hash);
        else if (entries_.size() > scanLimit)
            index_.rebuild(&entries_, entries_.size(), &keyAt);
        return {std::prev(end()), true};
    }
    std::pair<iterator, bool> insert(const value_type &value) { return emplace(value.first, value.second); }
    std::pair<iterator, bool> insert(value_type &&value) {
        return emplace(value.first, std::move(value.second));
    }
    template <class It>
    void insert(It first, It last) {
        for (; first != last; ++first)
            insert(*first);
    }

    T &operator[](const Key &key) { return emplace(key).first->second; }
    T &operator[](Key &&key) { return emplace(std::move(key)).first->second; }
    T &operator[](std::string_view key) { return emplace(Key(key)).first->second; }
    const T &operator[](std::string_view key) const { return at(key); }

    size_type erase(std::string_view key) {
        const std::size_t found = position(key);
        if (found == size())
            return 0;
        erase(begin() + static_cast<difference_type>(found));
        return 1;
    }
    iterator erase(const_iterator pos) { return erase(pos, std::next(pos)); }
    iterator erase(const_iterator from, const_iterator to) {
        // The keys are const: the entries after the gap are rebuilt in place, one step forward.
        const auto offset = from - cbegin();
        const auto gap = to - from;
        const iterator first = begin() + offset;
        if (gap == 0)
            return first;
        for (auto it = first; it + gap != end(); ++it) {
            it->~value_type();
            new (&*it) value_type(std::move(*(it + gap)));
        }
        entries_.truncate(entries_.size() - static_cast<size_type>(gap));
        reindex();
        return begin() + offset;
    }

    friend bool operator==(const JsonObjectMap &a, const JsonObjectMap &b) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const value_type &left = a.entries_[i];
            const value_type &right = b.entries_[i];
            if (left.first != right.first || !(left.second == right.second))
                return false;
        }
        return true;
    }
    // In entry order, keys before values, then the shorter first (as a list of pairs compares).
    friend std::partial_ordering operator<=>(const JsonObjectMap &a, const JsonObjectMap &b) {
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
            const value_type &left = a.entries_[i];
            const value_type &right = b.entries_[i];
            if (const auto keyOrder = left.first <=> right.first; keyOrder != 0)
                return keyOrder;
            if (const std::partial_ordering valueOrder = left.second <=> right.second; valueOrder != 0)
                return valueOrder;
        }
        return a.size() <=> b.size();
    }

private:
    static std::string_view keyAt(const void *entries, std::size_t position) {
        const auto &key = (*static_cast<const Container *>(entries))[position].first;
        return std::string_view(key.data(), key.size());
    }

    // The position of `key`, or size() when absent.
    std::size_t position(std::string_view key) const {
        if (!index_.empty())
            return indexed(key, JsonKeyIndex::hashOf(key));
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (std::string_view(entries_[i].first) == key)
                return i;
        return size();
    }

    std::size_t indexed(std::string_view key, std::uint32_t hash) const {
        const std::size_t found = index_.find(&entries_, key, hash, &keyAt);
        return found == JsonKeyIndex::notFound ? size() : found;
    }

    void reindex() {
        if (entries_.size() > scanLimit)
            index_.rebuild(&entries_, entries_.size(), &keyAt);
        else
            index_.clear();
    }

    Container entries_;
    JsonKeyIndex index_;
};
