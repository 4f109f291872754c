// The older set-up of an enemy card: the start state that the common record
// script would give, the escape and strong-attack flags from scripts of
// their own, the bestiary mark of the card's own number, the record from
// the enemy table's row, the fight's start, the hits and skill, no card
// dealt, a single reward, and then either a rippling first layer or the
// skill rules, the background, the pictures and the slides.
#pragma once

#include "game/kiv.h"

namespace kv_combat {

struct OldStyleCard {
    int row;  // the enemy table's row the fight plays
    const VariableRef *hits, *setup, *telegraph;
    int own_number;  // the card's own number, marked met in the bestiary
    const char* reward_kind;
    bool wavy;  // a rippling first layer, and no skill rules
    int background;
    int layers[9], special_layers[9];
    int move[3], move2[3];
};

inline void SetUpOldStyle(kiv::Frame& frame, const OldStyleCard& c) {
    Line(1); Self(my_number) = c.row;
    Line(2); Self(my_card) = kiv::TargetVar(kv_object::_transl, c.hits->id, false).get();
             Self(my_card_setup) = kiv::TargetVar(kv_object::_transl, c.setup->id, false).get();
             Self(my_card_telegraph) = kiv::TargetVar(kv_object::_transl, c.telegraph->id, false).get();
    Line(3); Self(active) = 1;
             Self(custom) = false;
             Self(custom_art) = 0;
             for (int i = 1; i <= 3; ++i) {
                 Self(flyaway).set(i, false);
                 Self(flyy).set(i, 0);
             }
             Self(xx31) = 0;
             Self(xx32) = 0;
             Self(xx3now) = 0;
             Self(xx3time) = 100;
             Self(xx3timemaks) = 100;
    Line(4); Script(newcombat_escape, 1);
    Line(5); Script(newcombat_special, 1);
    Line(6); Script(enemy_cardview_ini, c.own_number);
    Line(7); Script(newcombat_enemyinit);
    Line(8); Script(newcombat_init);
    Line(9); Script(newcombat_hits_ext);
    Line(10); Script(newcombat_skill_ext);
    Line(11); Script(newcombat_status, Str(""), Str("nothing"));
    Line(12); Script(newcombat_reward_ext, kiv::Value(c.reward_kind), Str(""), 0);
    Line(13); if (c.wavy) Self(wave).set(1, true);
              else Script(newcombat_init_skills);
    Line(14); Script(newcombat_background, c.background);
    const int* a = c.layers;
    Line(15); Script(newcombat_sprite, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
    const int* s = c.special_layers;
    Line(16); Script(newcombat_specialsprite_ext, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8]);
    Line(17); Script(newcombat_move, c.move[0], c.move[1], c.move[2]);
    Line(18); Script(newcombat_move_layer2, c.move2[0], c.move2[1], c.move2[2]);
}

// The first enemy's fight under another card's number.
inline OldStyleCard FirstEnemyAs(int own_number) {
    return {1, &kv_self::e01, &kv_self::e01_setup, &kv_self::e01_telegraph, own_number, "", false,
            0, {12, 13, 17, 0, 0, 30, 0, 0, 30}, {12, 69, 15, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20}};
}

}  // namespace kv_combat
