#include "game/scripts/shops/Storage.h"

namespace kv_storage {

int FirstEmpty(kiv::Frame& frame, int end) {
    (void)frame;
    for (int i = 0; i < end; ++i)
        if (Eq(G(storage).get()[i], Str(""))) return i;
    return -1;
}

bool Put(kiv::Frame& frame, const kiv::Value& name, int end) {
    const int slot = FirstEmpty(frame, end);
    if (slot < 0) return false;
    G(storage).set(slot, name);
    return true;
}

void SayFull(kiv::Frame& frame, const kiv::Value& name) {
    Call(show_debug_message, Str("The storage box is full; kept ") + Call(string, name) + Str(" where it was"));
}

}  // namespace kv_storage
