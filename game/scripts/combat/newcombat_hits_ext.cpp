// newcombat_hits_ext(): the five hit texts (elements 1 to 5 of `my_card`;
// element 0 is not one) and the two warning lines of `my_card_telegraph`.
#include "game/kiv.h"

KIV_SCRIPT(newcombat_hits_ext) {
    Line(1); Self(monster_hit01) = Self(my_card)[1];
             Self(monster_hit02) = Self(my_card)[2];
             Self(monster_hit03) = Self(my_card)[3];
             Self(monster_hit04) = Self(my_card)[4];
             Self(monster_hit05) = Self(my_card)[5];
             Self(enemy_telegraph) = Self(my_card_telegraph)[0];
             Self(enemy_telegraph_fake) = Self(my_card_telegraph)[1];
    return result;
}
