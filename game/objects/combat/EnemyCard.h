// The set-up of an enemy card of the common pattern: its number and text
// arrays, the enemy record, the fight's start, its skills, no subtitle, its
// reward and its pictures and motions, each from the card's own values.
#pragma once

#include "game/kiv.h"

namespace kv_combat {

struct Reward {
    const char* kind;
    const char* name;  // "" or an item whose display name is element 0 of `item`
    const VariableRef* item;
    int picture;
};

struct EnemyCard {
    int number;
    const VariableRef *hits, *setup, *telegraph;
    bool can_run, special;
    const char* dealt_kind;  // "nothing", or "injury" with `dealt` the card
    int dealt;
    Reward reward, reward2;
    int background;
    int layers[9], special_layers[9];
    int move[3], move2[3];
};

inline kiv::Value RewardName(const Reward& r) {
    if (!r.item) return kiv::Value(r.name);
    return kiv::TargetVar(kv_object::_transl, r.item->id, false).get()[0];
}

inline void SetUpEnemy(kiv::Frame& frame, const EnemyCard& c) {
    Line(1); Self(my_number) = c.number;
    Line(2); Self(my_card) = kiv::TargetVar(kv_object::_transl, c.hits->id, false).get();
    Line(3); Self(my_card_setup) = kiv::TargetVar(kv_object::_transl, c.setup->id, false).get();
    Line(4); Self(my_card_telegraph) = kiv::TargetVar(kv_object::_transl, c.telegraph->id, false).get();
    Line(5); kiv::Value dealt = c.dealt ? kiv::Value(c.dealt) : kiv::Value("");
             Script(newcombat_myinit, c.can_run, c.special, dealt, kiv::Value(c.dealt_kind));
    Line(6); Script(newcombat_init);
    Line(7); Script(newcombat_init_skills);
    Line(8); Self(subtitle) = Str("");
    Line(9); Script(newcombat_rewardsystem, kiv::Value(c.reward.kind), RewardName(c.reward), c.reward.picture,
                    kiv::Value(c.reward2.kind), RewardName(c.reward2), c.reward2.picture);
    Line(10); Script(newcombat_background, c.background);
    const int* a = c.layers;
    Line(11); Script(newcombat_sprite, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
    const int* s = c.special_layers;
    Line(12); Script(newcombat_specialsprite_ext, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8]);
    Line(13); Script(newcombat_move, c.move[0], c.move[1], c.move[2]);
    Line(14); Script(newcombat_move_layer2, c.move2[0], c.move2[1], c.move2[2]);
}

}  // namespace kv_combat
