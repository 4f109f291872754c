#include "runtime/sequences/HashMaps.h"

uint32_t ObjectPath_Hash(const ObjectPath& path) {
    uint32_t h = 0;
    for (int32_t k = 0; k < path.count; ++k) {
        // Not a rotation: the left shift is by 31 - s.
        const uint32_t s = (uint32_t)(k + 7) % 32;
        const uint32_t e = (uint32_t)(uintptr_t)path.items[k];
        h ^= (e << (31 - s)) | (e >> s);
    }
    return h;
}

bool ObjectPath_Equals(const ObjectPath& a, const ObjectPath& b) {
    if (a.count != b.count) return false;
    for (int32_t i = 0; i < a.count; ++i)
        if (a.items[i] != b.items[i]) return false;
    return true;
}

void IdArray_Free(ObjectPath* path) {
    std::free(path->items);
    path->items = nullptr;
    path->count = 0;
}

ObjectPath* IdArray_Assign(ObjectPath* dst, const ObjectPath* src) {
    if (dst == src) return dst;
    IdArray_Free(dst);
    dst->count = src->count;
    if (src->count > 0) {
        dst->items = (QVObjectBase**)std::malloc(sizeof(QVObjectBase*) * (size_t)src->count);
        std::memcpy(dst->items, src->items, sizeof(QVObjectBase*) * (size_t)src->count);
    }
    return dst;
}
