// nenm_033_dimensionalhound: enemy 33 of the otherworld's deck, set up in
// the older style: the start state the record scripts leave to it, escape
// and strong attacks, its bestiary mark, the record from the enemy table,
// the fight's start, its hits, skill, no card dealt and no reward, then a
// rippling first layer and its pictures.
#include "game/kiv.h"

KIV_EVENT(nenm_033_dimensionalhound, Create_0) {
    Line(1); Self(my_number) = 33;
    Line(2); Self(my_card) = Of(kv_object::_transl, e33);
             Self(my_card_setup) = Of(kv_object::_transl, e33_setup);
             Self(my_card_telegraph) = Of(kv_object::_transl, e33_telegraph);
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
    Line(6); Script(enemy_cardview_ini, 33);
    Line(7); Script(newcombat_enemyinit);
    Line(8); Script(newcombat_init);
    Line(9); Script(newcombat_hits_ext);
    Line(10); Script(newcombat_skill_ext);
    Line(11); Script(newcombat_status, Str(""), Str("nothing"));
    Line(12); Script(newcombat_reward_ext, Str("nothing"), Str(""), 0);
    Line(13); Self(wave).set(1, true);
    Line(14); Script(newcombat_background, 13);
    Line(15); Script(newcombat_sprite, 94, 94, 30, 0, 0, 30, 0, 0, 30);
    Line(16); Script(newcombat_specialsprite_ext, 94, 94, 30, 0, 0, 30, 0, 0, 30);
    Line(17); Script(newcombat_move, 0, -1, 20);
    Line(18); Script(newcombat_move_layer2, 0, 0, 20);
}
