// Small hash maps of the sequence runtime: IntHashMap (32-bit key) and
// PathHashMap (ObjectPath key).
//
// Open addressing with Robin Hood probing in a power-of-two slot array. A
// slot holds {value, key, hash}; hash 0 marks an empty slot, so an occupied
// slot's hash is never 0 and always has bit 31 clear. The probe distance of
// the slot at index i is (capacity - (hash & mask) + i) & mask. An insert
// first doubles the array when `used` already exceeds growThreshold
// (capacity * 0.6 in float, truncated), so a map of capacity C holds at most
// threshold + 1 entries. Removal shifts the following displaced entries back
// one slot; no slot is ever marked deleted. The maps never shrink.
//
// Keyframe channel maps, track tags, a sequence's event functions, the
// global track registry and a sequence instance's per-path records are all
// such maps.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

class QVObjectBase;

// A path of sequence objects (sequence, then per level track, keyframe, key
// value). Owns its array.
struct ObjectPath {
    int32_t count = 0;
    QVObjectBase** items = nullptr;
};
// Hash of a path (callers keep the low 31 bits); 0 for an empty path.
uint32_t ObjectPath_Hash(const ObjectPath& path);
bool ObjectPath_Equals(const ObjectPath& a, const ObjectPath& b);
void IdArray_Free(ObjectPath* path);
ObjectPath* IdArray_Assign(ObjectPath* dst, const ObjectPath* src);

// The stored hash of a key: bit 31 cleared; a key whose hash would be 0
// (which marks empty slots) is given 0x7FFFFFFF instead, so it is held like
// any other key.
inline int32_t HashMap_StoredHash(uint32_t h) {
    h &= 0x7FFFFFFFu;
    return h ? (int32_t)h : 0x7FFFFFFF;
}

struct IntKeyTraits {
    using Key = int32_t;
    static int32_t Hash(int32_t k) { return HashMap_StoredHash(1u + (uint32_t)k * 0x9E3779B1u); }
    static bool Equals(int32_t a, int32_t b) { return a == b; }
    static int32_t Copy(int32_t k) { return k; }
    static void Release(int32_t&) {}
};

struct PathKeyTraits {
    using Key = ObjectPath;
    static int32_t Hash(const ObjectPath& k) { return HashMap_StoredHash(ObjectPath_Hash(k)); }
    static bool Equals(const ObjectPath& a, const ObjectPath& b) { return ObjectPath_Equals(a, b); }
    static ObjectPath Copy(const ObjectPath& k) {
        ObjectPath c;
        IdArray_Assign(&c, &k);
        return c;
    }
    static void Release(ObjectPath& k) { IdArray_Free(&k); }
};

template <typename V, typename Traits = IntKeyTraits>
struct HashMapT {
    using Key = typename Traits::Key;
    struct Slot {
        V value;
        Key key;
        int32_t hash;
    };
    int32_t capacity = 0;
    int32_t used = 0;
    int32_t mask = 0;
    int32_t growThreshold = 0;
    Slot* slots = nullptr;
    void (*releaseHook)(Key* key, V* value) = nullptr;

    explicit HashMapT(int32_t initialCapacity = 1) {
        capacity = initialCapacity;
        Init();
    }
    ~HashMapT() { FreeSlots(); }
    HashMapT(const HashMapT&) = delete;
    HashMapT& operator=(const HashMapT&) = delete;

    void Init() {
        mask = capacity - 1;
        slots = (Slot*)std::calloc((size_t)capacity, sizeof(Slot));
        used = 0;
        growThreshold = (int32_t)((float)capacity * 0.6f);
    }
    int32_t Distance(int32_t hash, int32_t index) const { return (capacity - (hash & mask) + index) & mask; }

    void Insert(const Key& key, V value) { InsertOwned(Traits::Copy(key), value, Traits::Hash(key)); }

    int32_t Find(const Key& key) const {
        if (!slots) return -1;
        const int32_t h = Traits::Hash(key);
        int32_t idx = h & mask;
        for (int32_t probe = 0; slots[idx].hash != 0; ++probe) {
            if (slots[idx].hash == h && Traits::Equals(slots[idx].key, key)) return idx;
            if (probe > Distance(slots[idx].hash, idx)) return -1;
            idx = (idx + 1) & mask;
        }
        return -1;
    }
    V* Lookup(const Key& key) {
        int32_t i = Find(key);
        return i < 0 ? nullptr : &slots[i].value;
    }

    void Remove(const Key& key) {
        int32_t idx = Find(key);
        if (idx < 0) return;
        if (releaseHook) releaseHook(&slots[idx].key, &slots[idx].value);
        Traits::Release(slots[idx].key);
        for (;;) {
            int32_t next = (idx + 1) & mask;
            if (slots[next].hash == 0 || Distance(slots[next].hash, next) == 0) break;
            slots[idx] = slots[next];
            idx = next;
        }
        slots[idx] = Slot{};
        --used;
    }

    void Clear() {
        FreeSlots();
        Init();
    }

    // Occupied slots in ascending index.
    template <typename F>
    void ForEach(F&& f) const {
        for (int32_t i = 0; i < capacity; ++i)
            if (slots[i].hash > 0) f(slots[i].key, slots[i].value);
    }
    // The value of the first occupied slot, or null.
    const Slot* First() const {
        for (int32_t i = 0; i < capacity; ++i)
            if (slots[i].hash > 0) return &slots[i];
        return nullptr;
    }

private:
    void FreeSlots() {
        if (!slots) return;
        for (int32_t i = 0; i < capacity; ++i) {
            if (slots[i].hash == 0) continue;
            if (releaseHook) releaseHook(&slots[i].key, &slots[i].value);
            Traits::Release(slots[i].key);
        }
        std::free(slots);
        slots = nullptr;
    }

    // Takes over `key` (already copied for the map).
    void InsertOwned(Key key, V value, int32_t h) {
        if (used > growThreshold) {
            Slot* old = slots;
            const int32_t oldCapacity = capacity;
            capacity *= 2;
            Init();
            for (int32_t i = 0; i < oldCapacity; ++i)
                if (old[i].hash != 0) InsertOwned(old[i].key, old[i].value, old[i].hash);
            std::free(old);
        }
        ++used;
        int32_t idx = h & mask;
        int32_t distance = 0;
        Slot carried{value, key, h};
        for (;;) {
            Slot& s = slots[idx];
            if (s.hash == 0) {
                s = carried;
                return;
            }
            const int32_t d = Distance(s.hash, idx);
            if (d < distance) {
                Slot t = s;
                s = carried;
                carried = t;
                distance = d;
            } else if (d == distance && s.hash == carried.hash && Traits::Equals(s.key, carried.key)) {
                if (releaseHook) releaseHook(&s.key, &s.value);
                Traits::Release(s.key);
                s = carried;
                --used;
                return;
            }
            idx = (idx + 1) & mask;
            ++distance;
        }
    }
};

template <typename V>
using IntHashMap = HashMapT<V, IntKeyTraits>;
template <typename V>
using PathHashMap = HashMapT<V, PathKeyTraits>;
