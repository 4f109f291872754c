#include "game/scripts/shops/Selling.h"

namespace kv_storage {

bool IsHub(kiv::Frame& frame, const kiv::Value& taken) {
    if (!Call(instance_exists, kv_object::o_newgod).truth()) return false;
    return Eq(taken, Of(kv_object::o_newgod, id).get());
}

bool Equipped(kiv::Frame& frame) {
    return IsHub(frame, G(item_taken)) || IsHub(frame, G(item_taken_acc)) || IsHub(frame, G(item_taken_sml));
}

kiv::Value Opener(kiv::Frame& frame) {
    (void)frame;
    for (kiv::Value taken : {G(item_taken).get(), G(item_taken_acc).get(), G(item_taken_sml).get()})
        if (!Eq(taken, Str(""))) return taken;
    return kiv::Value();
}

}  // namespace kv_storage
