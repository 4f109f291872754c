// follower_backstab(): the open ally card's ally is killed by the player's
// own hand. Under the ritual one stat rises; a hungry player eats (+2
// stamina), any other loses 2 reason; the ally's list entry and the card go,
// with a splash of blood and its sound. Its messages are English only.
#include "game/kiv.h"

namespace {

struct RitualStat {
    const char* word;
    const VariableRef& stat;
};
const RitualStat kRitualStats[] = {
    {"strength", kv_global::strength},   {"dexterity", kv_global::dexterity}, {"charisma", kv_global::charisma},
    {"knowledge", kv_global::knowledge}, {"perception", kv_global::perception},
};

}  // namespace

KIV_SCRIPT(follower_backstab) {
    Line(1); if (Eq(G(ritual_knpha), 1)) {
                 Self(roll) = Call(choose, Str("strength"), Str("dexterity"), Str("charisma"), Str("knowledge"), Str("perception"));
                 for (const RitualStat& s : kRitualStats)
                     if (Eq(Self(roll), kiv::Value(s.word))) GId(s.stat.id) += 1;
                 Self(aaa) = Script(instance_create, 0, 0, kv_object::o_popup);
                 Of(Self(aaa).get(), my_text) = Str("The ritual makes you stronger! (+1 ") + Call(string, Self(roll)) + Str(")");
             }
    Line(2); if (Gt(G(status_hunger), 0)) {
                 G(body) += 2;
                 Self(aaa) = Script(instance_create, 0, 0, kv_object::o_popup);
                 Of(Self(aaa).get(), my_text) = Call(string, Self(spell_name)) + Str(" tastes so good. (+2 STAMINA)");
             } else {
                 G(sanity) -= 2;
                 Self(aaa) = Script(instance_create, 0, 0, kv_object::o_popup);
                 Of(Self(aaa).get(), my_text) = Str("Why would you do that?1 (-2 REASON)");
             }
    Line(3); With(G(item_taken).get()) Call(instance_destroy);
    Line(4); Script(instance_create, 0, 0, kv_object::o_effect_bloodsplat);
    Line(5); Script(audio_play_sound_ext, 28, 1, 0);
    Line(6); Call(instance_destroy);
    return result;
}
