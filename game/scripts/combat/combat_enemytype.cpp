// combat_enemytype(): the small icon of the enemy's creature type, in the
// corner of the enemy panel; a type without an icon of its own shares the
// eldritch one.
#include "game/kiv.h"

KIV_SCRIPT(combat_enemytype) {
    struct Type { const char* name; int icon; };
    static const Type types[] = {{"human", 6},   {"monster", 9}, {"eldritch", 7}, {"ghost", 8},  {"vampire", 36},
                                 {"athyola", 35}, {"undead", 11}, {"plant", 152},  {"circle", 59}};
    Line(1); Self(type_icon) = 7;
             for (const Type& t : types)
                 if (Eq(Self(enemy_type), kiv::Value(t.name))) Self(type_icon) = t.icon;
    Line(2); Call(draw_sprite, 0, Self(type_icon), 3, 4);
    return result;
}
