// database_enemies(): the enemy table `db` of the database object (self):
// one row of nine cells per enemy number 1 to 97 (name, health, power,
// damage, penalty type, experience, creature type, attack sound, weakness);
// element 0 stays the number 0. The goddess has 25 health in the demo
// edition instead of 33.
#include "game/kiv.h"

namespace {

struct EnemyRow {
    int number;
    const char* name;
    int health, power, damage;
    const char* penalty;
    int experience;
    const char* type;
    int sound;  // a sound index, or -1 for the empty text (the default attack sound)
    const char* weakness;
};

constexpr EnemyRow kEnemyRows[] = {
    {1, "RIBCAGE WOMAN", 14, 7, 1, "STA", 10, "monster", 83, "blunt"},
    {2, "RIOTER", 20, 10, 2, "ALL", 12, "human", 15, "sharp"},
    {3, "BLOODSUCKER", 14, 8, 1, "STA", 15, "vampire", 79, "fire"},
    {4, "OBSESSED MAN", 10, 40, 2, "STA", 15, "human", 80, "magic"},
    {5, "HEADLESS STUDENT", 24, 5, 1, "ALL", 25, "undead", 81, "fire"},
    {6, "CANUS", 10, 15, 1, "REA", 11, "eldritch", 70, "fire"},
    {7, "HOLE-RIDDEN THING", 22, 40, 1, "REA", 11, "monster", 69, "blunt"},
    {8, "LEECH GIRL", 12, 20, 1, "ALL", 10, "human", -1, "fire"},
    {9, "SCISSOR WOMAN", 20, 26, 2, "ALL", 15, "eldritch", -1, "fire"},
    {10, "TATORU", 22, 15, 1, "DOOM", 12, "monster", 83, "fire"},
    {11, "BLOATED SWIMMER", 18, 20, 1, "STA", 10, "monster", -1, "sharp"},
    {12, "APARTMENT STALKER", 24, 30, 2, "STA", 12, "human", 82, "what"},
    {13, "TOILET GHOST", 16, 50, 1, "REA", 8, "ghost", -1, "what"},
    {14, "ANIMATED HEAD", 10, 40, 2, "REA", 6, "undead", -1, "fire"},
    {15, "MAD JANITOR", 34, 20, 2, "STA", 15, "human", 82, "blunt"},
    {16, "CULT DELINQUENT", 24, 15, 1, "STA", 8, "human", -1, "magic"},
    {17, "MAGICIAN", 20, 13, 1, "DOOM", 8, "human", 80, "magic"},
    {18, "DREAM DEVOURER", 36, 30, 2, "ALL", 20, "eldritch", 78, "magic"},
    {19, "STALKER GIRL", 18, 25, 1, "ALL", 7, "vampire", -1, "what"},
    {20, "YOUNG WITCH", 10, 20, 3, "STA", 6, "human", 83, "blunt"},
    {21, "GHOUL", 20, 20, 2, "STA", 10, "undead", 79, "fire"},
    {22, "RUMU GHOST", 22, 40, 1, "ALL", 8, "ghost", -1, "what"},
    {23, "ASPIRING MODEL", 18, 30, 2, "STA", 12, "human", -1, "sharp"},
    {24, "ROZ IDURA", 26, 30, 2, "ALL", 13, "human", 69, "magic"},
    {25, "KINOKO GATHERER", 24, 20, 1, "ALL", 10, "plant", 81, "sharp"},
    {26, "FORGOTTEN SPECIMEN", 14, 20, 1, "REA", 7, "monster", -1, "blunt"},
    {27, "ROZ IDURA (TRUE FORM)", 32, 30, 2, "ALL", 15, "eldritch", 69, "magic"},
    {28, "BLOATED TEACHER", 16, 20, 2, "STA", 7, "monster", 15, "sharp"},
    {29, "SCISSOR WOMAN (HORROR)", 30, 33, 2, "ALL", 15, "eldritch", -1, "blunt"},
    {30, "INFESTED GIRL", 16, 20, 2, "STA", 8, "human", -1, "sharp"},
    {31, "MAGICIAN (GLITCHED)", 22, 15, 2, "DOOM", 11, "eldritch", -1, "blunt"},
    {32, "JANE DOE", 14, 30, 2, "REA", 10, "ghost", -1, "fire"},
    {33, "DIMENSIONAL HOUND", 30, 20, 1, "DOOM", 10, "construct", -1, "sharp"},
    {34, "DOPPELGAENGER", 16, 20, 1, "ALL", 8, "monster", -1, "what"},
    {35, "VAMPIRE MOTHER", 30, 20, 2, "ALL", 12, "vampire", -1, "what"},
    {36, "TWISTED CORPSE", 14, 15, 2, "REA", 8, "ghost", -1, "magic"},
    {37, "PAIN ELEMENTAL", 26, 20, 2, "REA", 10, "eldritch", -1, "fire"},
    {38, "MAD DOCTOR", 20, 23, 3, "STA", 10, "human", -1, "what"},
    {39, "CLASS OF 1982", 22, 30, 2, "ALL", 10, "eldritch", -1, "sharp"},
    {40, "LUMPY OFFICER", 18, 10, 2, "STA", 12, "monster", 72, "sharp"},
    {41, "NURSE DOLL", 20, 7, 1, "REA", 12, "undead", 71, "fire"},
    {42, "BURNING MAN", 20, 20, 1, "STA", 7, "ghost", -1, "blunt"},
    {43, "CULT MEMBER", 16, 20, 1, "DOOM", 8, "human", -1, "sharp"},
    {44, "SCISSOR WOMAN (BURNED)", 25, 30, 3, "ALL", 16, "eldritch", -1, "blunt"},
    {45, "BRAP MONSTER", 18, 20, 1, "STA", 8, "monster", -1, "fire"},
    {46, "MARU", 12, 15, 1, "ALL", 8, "human", -1, "fire"},
    {47, "SWEATY ASSAILANT", 16, 10, 1, "STA", 8, "monster", -1, "sharp"},
    {48, "CULT HUNTER A", 18, 20, 1, "STA", 8, "human", -1, "sharp"},
    {49, "CULT HUNTER B", 16, 10, 4, "STA", 8, "human", -1, "blunt"},
    {50, "OOTARU", 88, 80, 3, "DOOM", 20, "eldritch", 78, "what"},
    {51, "TIME WARPER", 20, 10, 1, "ALL", 12, "eldritch", -1, "sharp"},
    {52, "PUPPET MATRON", 20, 10, 1, "ALL", 12, "doll", -1, "fire"},
    {53, "AKANE", 12, 5, 1, "ALL", 15, "eldritch", -1, "fire"},
    {54, "HAWADO", 12, 5, 1, "REA", 15, "eldritch", -1, "sharp"},
    {55, "SATOMURA", 12, 5, 1, "STA", 15, "eldritch", -1, "sharp"},
    {56, "PERVERTED INN KEEPER", 12, 5, 1, "DOOM", 12, "human", -1, "blunt"},
    {57, "TAKASHI-SAN", 20, 15, 1, "DOOM", 12, "human", -1, "blunt"},
    {58, "HORRIBLE OLD MAN", 40, 15, 1, "DOOM", 14, "human", -1, "magic"},
    {59, "SOMETHING TRULY EVIL", 99, 99, 1, "ALL", 60, "eldritch", 78, "what"},
    {60, "MAN-EATING PLANT", 16, 20, 2, "STA", 10, "plant", -1, "fire"},
    {61, "BARK WOMAN", 18, 30, 1, "ALL", 10, "plant", -1, "fire"},
    {62, "SHIRO-SAN, GARDENER", 12, 30, 3, "XX", 1, "plant", -1, "fire"},
    {63, "TOGETHER", 30, 44, 1, "ALL", 20, "circle", -1, "fire"},
    {64, "STALK-CHAN", 16, 20, 1, "STA", 14, "plant", 83, "fire"},
    {65, "VENGEFUL ATHLETE", 13, 30, 2, "STA", 13, "undead", -1, "fire"},
    {66, "ANATOMY HORROR", 14, 10, 1, "ALL", 12, "ghost", -1, "fire"},
    {67, "KOI WOMAN", 16, 13, 1, "REA", 12, "monster", -1, "blunt"},
    {68, "DREAM EATER", 13, 30, 2, "ALL", 15, "monster", -1, "sharp"},
    {69, "GIGOLO", 20, 10, 2, "REA", 14, "eldritch", -1, "fire"},
    {70, "VENT CRAWLER", 30, 33, 2, "STA", 20, "monster", -1, "what"},
    {71, "THE SEEPING APOSTLE", 26, 30, 2, "ALL", 20, "eldritch", -1, "what"},
    {72, "NAMELESS HORROR", 133, 55, 4, "DOOM", 20, "circle", -1, "what"},
    {73, "MR. PACHINKO", 14, 10, 3, "STA", 20, "human", -1, "what"},
    {74, "ANOMALY ATTENDANT", 16, 16, 3, "STA", 20, "human", -1, "fire"},
    {75, "YOU?", 26, 25, 3, "STA", 13, "human", -1, "blunt"},
    {76, "WHITE DEATH", 30, 10, 3, "STA", 50, "vampire", 69, "fire"},
    {77, "PILLAR VAMPIRE", 23, 13, 1, "REA", 10, "vampire", -1, "magic"},
    {78, "TWISTED DOG", 22, 10, 2, "STA", 15, "monster", -1, "sharp"},
    {79, "TSUTA-CHAN", 18, 20, 2, "STA", 12, "plant", -1, "fire"},
    {80, "ICHIRO-SAN", 32, 30, 3, "STA", 15, "human", 69, "magic"},
    {81, "PAINTING", 32, 30, 3, "REA", 15, "eldritch", 69, "fire"},
    {82, "MEAT HORROR", 26, 30, 2, "ALL", 13, "eldritch", 69, "fire"},
    {83, "KABUKI KILLER", 26, 30, 2, "STA", 20, "human", -1, "blunt"},
    {84, "UNFINISHED CHILD", 26, 30, 2, "ALL", 25, "undead", -1, "blunt"},
    {85, "GOSSIP JUNKIE", 18, 5, 1, "REA", 14, "eldritch", -1, "fire"},
    {86, "GLUED CORPSE", 20, 8, 1, "ALL", 12, "undead", -1, "fire"},
    {87, "goddess", 33, 40, 2, "REA", 30, "eldritch", 78, "fire"},
    {88, "RODOVEZO SCHOOL", 40, 80, 2, "DOOM", 29, "circle", -1, "magic"},
    {89, "GORE-COVERED STUDENT", 16, 20, 1, "STA", 15, "human", -1, "sharp"},
    {90, "TAPEWORM SALARYMAN", 16, 13, 1, "ALL", 11, "undead", -1, "sharp"},
    {91, "DRAIN SWIMMER", 14, 20, 2, "STA", 12, "monster", -1, "fire"},
    {92, "FORGOTTEN PATIENT", 18, 30, 1, "ALL", 12, "undead", -1, "magic"},
    {93, "GOBLIN SEAL", 20, 24, 1, "STA", 10, "monster", -1, "blunt"},
    {94, "DREAM SALESMAN", 19, 13, 2, "REA", 12, "eldritch", -1, "magic"},
    {95, "HUMAN LANTERN", 14, 11, 1, "ALL", 14, "ghost", -1, "fire"},
    {96, "CYCLOPS NEIGHBOR", 18, 20, 1, "REA", 14, "monster", -1, "sharp"},
    {97, "ROOMATE", 22, 15, 2, "REA", 20, "ghost", -1, "fire"},
};

}  // namespace

KIV_SCRIPT(database_enemies) {
    for (const EnemyRow& r : kEnemyRows) {
        Line(r.number);
        const int n = r.number;
        Self(db).set(n, 0, kiv::Value(r.name));
        Self(db).set(n, 1, r.health);
        if (n == 87 && Eq(G(vekdemo), 1)) Self(db).set(n, 1, 25);
        Self(db).set(n, 2, r.power);
        Self(db).set(n, 3, r.damage);
        Self(db).set(n, 4, kiv::Value(r.penalty));
        Self(db).set(n, 5, r.experience);
        Self(db).set(n, 6, kiv::Value(r.type));
        Self(db).set(n, 7, r.sound < 0 ? Str("") : kiv::Value(r.sound));
        Self(db).set(n, 8, kiv::Value(r.weakness));
    }
    return result;
}
