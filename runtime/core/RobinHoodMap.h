// RobinHoodMap: the runner's keyed table.
//
// Open addressing with Robin-Hood displacement. The capacity is a power of
// two; an entry is {value, key, hash} and a stored hash of 0 marks an empty
// bucket, so the stored hash is the key's hash with bit 31 cleared and, when
// that comes out as 0, replaced by 1 (a zero hash could not be told from an
// empty bucket). Keys compare by equality after their hashes compare equal.
//
// The map grows (doubling) when an insertion finds the count above
// trunc(capacity * 0.6); removal shifts the following displaced entries back
// by one bucket, so lookups never need tombstones.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>

// Hash functions of the runner's maps (before bit 31 is cleared).
inline uint32_t Hash_Int(uint32_t key) { return key * 0x9E3779B1u + 1u; }
inline uint32_t Hash_Address(const void* p) { return (uint32_t)(((uintptr_t)p >> 6) * 7u + 1u); }
inline uint32_t Hash_PointerKey(const void* p) { return (uint32_t)(((uintptr_t)p >> 8) + 1u); }
inline uint32_t Hash_EventKey(uint64_t key) { return (uint32_t)((key * 0x9E3779B97F4A7C55ull) >> 32) + 1u; }

template <typename K, typename V>
struct RobinHoodBucket {
    V value;
    K key;
    uint32_t hash;  // 0 = empty
};

// HashFn: uint32_t(const K&); Eq: bool(const K&, const K&).
template <typename K, typename V, typename HashFn, typename Eq = std::equal_to<K>>
class RobinHoodMap {
public:
    using Bucket = RobinHoodBucket<K, V>;
    // Called on an entry that is replaced, removed, moved by a shrink or cleared.
    using EntryHook = void (*)(Bucket* entry);

    explicit RobinHoodMap(int32_t initialCapacity = 8, EntryHook hook = nullptr)
        : capacity_(RoundUp(initialCapacity)), hook_(hook) {
        InitBuckets();
    }
    ~RobinHoodMap() { std::free(buckets_); }
    RobinHoodMap(const RobinHoodMap&) = delete;
    RobinHoodMap& operator=(const RobinHoodMap&) = delete;

    int32_t Capacity() const { return capacity_; }
    int32_t Count() const { return count_; }
    Bucket* Buckets() { return buckets_; }
    const Bucket* Buckets() const { return buckets_; }

    static uint32_t StoredHash(const K& key) {
        uint32_t h = HashFn{}(key) & 0x7FFFFFFFu;
        return h == 0 ? 1u : h;
    }

    void Insert(const K& key, const V& value) {
        if (count_ > growThreshold_) Rehash(capacity_ * 2);
        ++count_;
        Bucket entry{value, key, StoredHash(key)};
        uint32_t b = entry.hash & mask_;
        int32_t dist = 0;
        for (;;) {
            Bucket& res = buckets_[b];
            if (res.hash == 0) {
                res = entry;
                return;
            }
            int32_t resDist = ProbeDistance(res.hash, b);
            if (resDist < dist) {
                std::swap(res, entry);
                dist = resDist;
            } else if (resDist == dist && res.hash == entry.hash && Eq{}(res.key, entry.key)) {
                if (hook_) hook_(&res);
                res.value = entry.value;
                --count_;
                return;
            }
            b = (b + 1) & mask_;
            ++dist;
        }
    }

    // Bucket index of the key, or -1.
    int32_t Find(const K& key) const {
        uint32_t h = StoredHash(key);
        uint32_t b = h & mask_;
        int32_t dist = 0;
        for (;;) {
            const Bucket& res = buckets_[b];
            if (res.hash == 0) return -1;
            if (res.hash == h && Eq{}(res.key, key)) return (int32_t)b;
            if (dist > ProbeDistance(res.hash, b)) return -1;
            b = (b + 1) & mask_;
            ++dist;
        }
    }

    // Fetches the bucket where a lookup of key starts, for a lookup soon after.
    void Prefetch(const K& key) const { __builtin_prefetch(&buckets_[StoredHash(key) & mask_]); }

    V* Lookup(const K& key) {
        int32_t i = Find(key);
        return i < 0 ? nullptr : &buckets_[i].value;
    }

    bool Remove(const K& key) {
        int32_t i = Find(key);
        if (i < 0) return false;
        if (hook_) hook_(&buckets_[i]);
        uint32_t b = (uint32_t)i;
        for (;;) {
            uint32_t next = (b + 1) & mask_;
            Bucket& n = buckets_[next];
            if (n.hash == 0 || (n.hash & mask_) == next) break;
            buckets_[b] = n;
            b = next;
        }
        std::memset((void*)&buckets_[b], 0, sizeof(Bucket));
        --count_;
        return true;
    }

    // Shrinks to the next power of two at or above max(minimum, trunc(count * 1.6666666)).
    void Shrink(int32_t minimum) {
        int32_t want = (int32_t)(count_ * 1.6666666);
        if (want < minimum) want = minimum;
        int32_t cap = RoundUp(want);
        if (cap > capacity_) return;
        Rehash(cap, true);
    }

    void Clear() {
        if (hook_)
            for (int32_t i = 0; i < capacity_; ++i)
                if (buckets_[i].hash) hook_(&buckets_[i]);
        std::free(buckets_);
        InitBuckets();
    }

    // Empties the map in place: its capacity and its bucket store are kept.
    void Empty() {
        if (hook_) {
            Clear();
            return;
        }
        std::memset((void*)buckets_, 0, sizeof(Bucket) * (size_t)capacity_);
        count_ = 0;
    }

    template <typename F>
    void ForEach(F&& f) {
        for (int32_t i = 0; i < capacity_; ++i)
            if (buckets_[i].hash) f(buckets_[i].key, buckets_[i].value);
    }

private:
    static int32_t RoundUp(int32_t n) {
        int32_t c = 1;
        while (c < n) c <<= 1;
        return c;
    }
    int32_t ProbeDistance(uint32_t hash, uint32_t b) const {
        return (int32_t)((capacity_ + b - (hash & mask_)) & mask_);
    }
    void InitBuckets() {
        buckets_ = (Bucket*)std::calloc((size_t)capacity_, sizeof(Bucket));
        if (!buckets_) std::abort();
        mask_ = capacity_ - 1;
        count_ = 0;
        growThreshold_ = (int32_t)(capacity_ * 0.6);
    }
    void Rehash(int32_t newCapacity, bool callHook = false) {
        Bucket* old = buckets_;
        int32_t oldCap = capacity_;
        capacity_ = newCapacity;
        InitBuckets();
        for (int32_t i = 0; i < oldCap; ++i) {
            if (!old[i].hash) continue;
            if (callHook && hook_) hook_(&old[i]);
            Place(old[i]);
        }
        std::free(old);
    }
    void Place(Bucket entry) {
        ++count_;
        uint32_t b = entry.hash & mask_;
        int32_t dist = 0;
        for (;;) {
            Bucket& res = buckets_[b];
            if (res.hash == 0) {
                res = entry;
                return;
            }
            int32_t resDist = ProbeDistance(res.hash, b);
            if (resDist < dist) {
                std::swap(res, entry);
                dist = resDist;
            }
            b = (b + 1) & mask_;
            ++dist;
        }
    }

    int32_t capacity_;
    int32_t count_ = 0;
    int32_t mask_ = 0;
    int32_t growThreshold_ = 0;
    Bucket* buckets_ = nullptr;
    EntryHook hook_;
};

struct IntKeyHash {
    uint32_t operator()(int32_t k) const { return Hash_Int((uint32_t)k); }
};
struct AddressKeyHash {
    uint32_t operator()(const void* k) const { return Hash_Address(k); }
};
