// database_items(): the item table `idb` of the database object (self): one
// row of fourteen cells per item number (name, kind, price, damage, time,
// hit chance, damage type, hands, sound, firearm damage, boost stat, weight,
// illicit, book), written row by row in rising item number. Five weapon
// times follow the demo edition; the firearm damage is written only for
// firearms, so every other row holds the fill 0 there. After every row but
// the diary, the tiny key, the lighthouse keys and the dog treats the row is
// varied by the run's item randomisation.
#include "game/kiv.h"

namespace {

struct ItemRow {
    int number;
    const char* name;
    bool weapon;
    int price, damage, time, demoTime, chance;
    const char* type;
    int hands;
    int sound;  // a sound index, or -1 for the empty text
    int firearm;
    const char* boost;
    int weight;
    bool illicit, book;
};

constexpr ItemRow kItemRows[] = {
    {1, "STEAK KNIFE", true, 2, 3, 72, 60, 70, "sharp", 1, 45, 0, "dex", 5, false, false},
    {2, "CAMERA", false, 2, 0, 0, 0, 0, "", 1, 44, 0, "dex", 3, false, false},
    {3, "STEEL PIPE", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 4, false, false},
    {4, "NICE RING", false, 2, 1, 30, 30, 70, "", 1, -1, 0, "dex", 0, false, false},
    {5, "KENDO HELMET", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 3, false, false},
    {6, "SEWING KIT", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 0, false, false},
    {7, "BACKPACK", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 2, false, false},
    {8, "WINE BOTTLE", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 4, false, false},
    {9, "CIGARETTES", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 0, false, false},
    {10, "SMALL CANDLE", true, 2, 3, 70, 70, 80, "magic", 1, -1, 0, "knw", 2, false, false},
    {11, "CARPENTER HAMMER", true, 2, 4, 75, 75, 50, "blunt", 1, -1, 0, "str", 5, false, false},
    {12, "HOLY CANDLE", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 1, false, false},
    {13, "MUMMIFIED HEART", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 1, false, false},
    {14, "HUMAN SUIT", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 1, true, false},
    {15, "LIBRARY NOTES", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 0, false, true},
    {16, "POLICE REVOLVER", true, 10, 3, 80, 80, 80, "firearm", 1, 47, 9, "per", 3, true, false},
    {17, "FLARE GUN", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 2, false, false},
    {18, "FLASHLIGHT", false, 2, 1, 0, 0, 0, "", 1, -1, 0, "dex", 3, false, false},
    {19, "PAINKILLER", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 1, false, false},
    {20, "BLUE GEM", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 2, false, false},
    {21, "BOX CUTTER", true, 2, 6, 70, 70, 60, "sharp", 1, -1, 0, "per", 1, false, false},
    {22, "LONG PIG STEAK", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 2, false, false},
    {23, "CASSETTE PLAYER", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 2, false, false},
    {24, "CASSETTE A", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 1, false, false},
    {25, "CASSETTE B", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 1, false, false},
    {26, "LUMP OF FLESH", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 2, false, false},
    {27, "RITUAL MASK", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 2, false, false},
    {28, "GRIMOIRE", false, 3, 0, 0, 0, 0, "", 1, -1, 0, "dex", 6, false, true},
    {29, "RITUAL DAGGER", true, 3, 4, 75, 75, 60, "magic", 1, -1, 0, "knw", 3, false, false},
    {30, "HUMAN SKULL", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 2, true, false},
    {31, "GLASS EYE", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 0, false, false},
    {32, "KATANA", true, 6, 9, 105, 105, 70, "sharp", 2, -1, 0, "dex", 2, false, false},
    {33, "BONE SAW", true, 2, 5, 100, 100, 70, "sharp", 1, -1, 0, "knw", 2, false, false},
    {34, "CURSED DOLL", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "knw", 0, false, false},
    {35, "EMPTY BOTTLE", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "knw", 4, false, false},
    {36, "SLUDGE BOTTLE", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "knw", 8, false, false},
    {37, "MILK BOTTLE", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "knw", 6, false, false},
    {38, "RITUAL ROBE", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "knw", 0, false, false},
    {39, "CHAMPAGNE", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "knw", 6, false, false},
    {40, "LOST TAPES", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 2, false, false},
    {41, "DUST OF SEEING", false, 3, 0, 0, 0, 0, "", 1, -1, 0, "dex", 0, false, false},
    {42, "PRESCRIPTION PILLS", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 0, false, false},
    {43, "STALKER'S MASK", false, 3, 0, 0, 0, 0, "", 1, -1, 0, "dex", 2, false, false},
    {44, "BASEBALL BAT", true, 2, 4, 95, 95, 80, "blunt", 2, 103, 0, "str", 4, false, false},
    {45, "FOREIGN CIGARETTES", false, 3, 0, 0, 0, 0, "", 1, -1, 0, "dex", 0, false, false},
    {46, "LIBRARY BOOK", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 7, false, true},
    {47, "PANCAKES", false, 1, 0, 0, 0, 0, "", 1, -1, 0, "dex", 1, false, false},
    {48, "CURIOUS PACKAGE", false, 3, 0, 0, 0, 0, "", 1, -1, 0, "dex", 3, false, false},
    {49, "ARMY KNIFE", true, 3, 5, 85, 85, 70, "sharp", 1, -1, 0, "per", 2, false, false},
    {50, "ELDRITCH AMULET", false, 3, 0, 0, 0, 0, "", 1, -1, 0, "dex", 2, false, false},
    {51, "CURSED CARTRIDGE", false, 3, 0, 0, 0, 0, "", 1, -1, 0, "dex", 1, false, false},
    {52, "CURIOUS STATUETTE", false, 3, 0, 0, 0, 0, "", 1, -1, 0, "dex", 4, false, false},
    {53, "POCKET KNIFE", false, 1, 0, 0, 0, 0, "", 1, -1, 0, "dex", 1, false, false},
    {54, "SCALPEL", true, 3, 4, 80, 80, 65, "sharp", 1, -1, 0, "knw", 1, false, false},
    {55, "LUCKY EARRINGS", false, 3, 0, 0, 0, 0, "", 1, -1, 0, "dex", 0, false, false},
    {56, "GHOST DUST", false, 3, 0, 0, 0, 0, "", 1, -1, 0, "dex", 0, false, false},
    {57, "HUNTING RIFLE", true, 10, 5, 120, 120, 80, "firearm", 2, -1, 32, "per", 3, true, false},
    {58, "HAPPI COAT", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 0, false, false},
    {59, "TAIYAKI", false, 1, 0, 0, 0, 0, "", 1, -1, 0, "dex", 1, false, false},
    {60, "WOODEN BAT", true, 2, 4, 100, 80, 70, "blunt", 2, 103, 0, "str", 4, false, false},
    {61, "MAP", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 0, false, false},
    {62, "PRESCRIPTION", false, 0, 0, 0, 0, 0, "", 1, -1, 0, "dex", 0, false, false},
    {63, "BRANCH", true, 1, 3, 90, 90, 70, "blunt", 1, 46, 0, "str", 3, false, false},
    {64, "COMPASS", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 1, false, false},
    {65, "ENERGY DRINK", false, 1, 0, 0, 0, 0, "", 1, -1, 0, "dex", 2, false, false},
    {66, "SALT", false, 1, 0, 0, 0, 0, "", 1, -1, 0, "dex", 1, false, false},
    {67, "STRAIGHT RAZOR", true, 3, 4, 90, 90, 80, "sharp", 1, -1, 0, "per", 1, false, false},
    {68, "PRAYER BEADS", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 2, false, false},
    {69, "BROKEN BOTTLE", true, 1, 3, 90, 90, 70, "sharp", 1, -1, 0, "dex", 3, false, false},
    {70, "FRIEND'S DIARY", false, 0, 0, 0, 0, 0, "", 1, -1, 0, "dex", 2, false, false},
    {71, "CAN OF ACID", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 5, false, false},
    {72, "TINY KEY", false, 1, 0, 0, 0, 0, "", 1, -1, 0, "dex", 1, false, false},
    {73, "GOBLET", false, 4, 0, 0, 0, 0, "", 1, -1, 0, "dex", 2, false, false},
    {74, "SMELLY MEAT", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 4, false, false},
    {75, "CROWBAR", true, 3, 4, 95, 95, 70, "blunt", 2, -1, 0, "str", 5, false, false},
    {76, "FIRE AXE", true, 5, 6, 100, 100, 65, "sharp", 2, -1, 0, "str", 5, false, false},
    {77, "CASSETTE C", false, 3, 0, 0, 0, 0, "", 1, -1, 0, "dex", 1, false, false},
    {78, "SWITCHBLADE", true, 2, 3, 60, 60, 75, "sharp", 1, 45, 0, "per", 5, false, false},
    {79, "LIGHTHOUSE KEY A", false, 12, 0, 0, 0, 0, "", 1, -1, 0, "dex", 0, false, false},
    {80, "LIGHTHOUSE KEY B", false, 12, 0, 0, 0, 0, "", 1, -1, 0, "dex", 0, false, false},
    {81, "LIGHTHOUSE KEY C", false, 12, 0, 0, 0, 0, "", 1, -1, 0, "dex", 0, false, false},
    {82, "LIGHTHOUSE KEY D", false, 12, 0, 0, 0, 0, "", 1, -1, 0, "dex", 0, false, false},
    {83, "LIGHTHOUSE KEY E", false, 12, 0, 0, 0, 0, "", 1, -1, 0, "dex", 0, false, false},
    {84, "KARUKOSA MASK", false, 3, 0, 0, 0, 0, "", 1, -1, 0, "dex", 3, false, false},
    {85, "ANCIENT RING", false, 5, 0, 0, 0, 0, "", 1, -1, 0, "dex", 1, false, false},
    {86, "SHOVEL", true, 3, 6, 120, 120, 60, "blunt", 2, -1, 0, "str", 5, false, false},
    {87, "BANDAGE", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 1, false, false},
    {88, "SCISSORS", true, 5, 7, 90, 90, 70, "sharp", 1, -1, 0, "knw", 1, false, false},
    {89, "TORCH", true, 1, 4, 95, 95, 70, "fire", 1, -1, 0, "per", 4, false, false},
    {90, "CRESTFALLEN MASK", false, 3, 0, 0, 0, 0, "", 1, -1, 0, "dex", 3, false, false},
    {92, "MEAT CLEAVER", true, 2, 4, 90, 70, 65, "sharp", 1, 45, 0, "str", 3, false, false},
    {93, "BLACK HAIR", false, 0, 0, 0, 0, 0, "", 1, -1, 0, "dex", 0, false, false},
    {94, "SEWING KIT HAIR", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 0, false, false},
    {95, "TOME OF ROT", false, 3, 0, 0, 0, 0, "", 1, -1, 0, "dex", 3, false, true},
    {96, "FORBIDDEN BOTANY", false, 3, 0, 0, 0, 0, "", 1, -1, 0, "dex", 4, false, true},
    {97, "DOG TREATS", false, 1, 0, 0, 0, 0, "", 1, -1, 0, "dex", 1, false, false},
    {98, "GRUESOME TOTEM", false, 3, 0, 0, 0, 0, "", 1, -1, 0, "dex", 4, false, false},
    {99, "PAIN MEDICATION", false, 3, 0, 0, 0, 0, "", 1, -1, 0, "dex", 1, false, false},
    {100, "EXPERIMENTAL DRUG", false, 3, 0, 0, 0, 0, "", 1, -1, 0, "dex", 1, false, false},
    {104, "EXTRA AMMO", false, 3, 0, 0, 0, 0, "", 1, -1, 0, "dex", 0, true, false},
    {105, "SPORT RIFLE", true, 10, 3, 100, 100, 90, "firearm", 2, 47, 14, "per", 4, true, false},
    {107, "WATER BOTTLE", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "knw", 6, false, false},
    {108, "MEDICAL KIT", false, 4, 0, 0, 0, 0, "", 1, -1, 0, "dex", 1, false, false},
    {109, "OLD SHOTGUN", true, 0, 4, 85, 85, 80, "firearm", 2, 47, 15, "per", 3, true, false},
    {110, "'HAPPY LEMON'", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 2, false, false},
    {111, "ROCK RING", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 1, false, false},
    {112, "PATINA RING", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 1, false, false},
    {113, "DEMON MASK", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "per", 3, false, false},
    {114, "DIY FLAMETHROWER", true, 2, 6, 70, 70, 75, "fire", 2, 39, 0, "dex", 3, false, false},
    {115, "INSPIRING NOVEL", false, 4, 0, 0, 0, 0, "", 1, -1, 0, "dex", 2, false, true},
    {116, "ONYX MEDALLION", false, 4, 0, 0, 0, 0, "", 1, -1, 0, "dex", 2, false, false},
    {118, "OLD COIN", false, 4, 0, 0, 0, 0, "", 1, -1, 0, "dex", 2, false, false},
    {119, "BRICK", true, 1, 3, 72, 60, 70, "blunt", 1, -1, 0, "dex", 5, false, false},
    {120, "HEAVY-DUTY FLASHLIGHT", true, 3, 4, 85, 85, 70, "blunt", 1, -1, 0, "knw", 6, false, false},
    {121, "MONKEY WRENCH", true, 3, 5, 80, 80, 60, "blunt", 1, -1, 0, "str", 7, false, false},
    {122, "BRONZE CRUCIFIX", false, 1, 0, 0, 0, 0, "", 1, -1, 0, "dex", 2, false, false},
    {124, "HANDCUFFS", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 2, false, false},
    {125, "RUSTY SICKLE", true, 3, 4, 75, 75, 65, "sharp", 1, -1, 0, "dex", 4, false, false},
    {126, "FOREST NOTE", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 3, false, false},
    {127, "GOBLET (BLOOD)", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 3, false, false},
    {128, "BOTTLE (BLOOD)", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 3, false, false},
    {129, "OCCULT DIARY", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 3, false, true},
    {130, "RITUAL MASK (PUMPKIN)", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 2, false, false},
    {131, "SPIRAL MASK", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 2, false, false},
    {132, "LUCKY BAT", true, 2, 4, 75, 75, 65, "blunt", 2, 103, 0, "str", 4, false, false},
    {133, "HOSPITAL PASS", false, 0, 1, 30, 30, 70, "", 1, -1, 0, "str", 0, false, false},
    {134, "SEMI-AUTO", true, 8, 3, 65, 65, 85, "firearm", 1, 47, 7, "str", 3, true, false},
    {135, "ARM SLING", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 2, false, false},
    {136, "ROSARY", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 2, false, false},
    {137, "CHAINSAW NO FUEL", false, 3, 0, 0, 0, 0, "", 1, -1, 0, "dex", 2, false, false},
    {138, "FUEL", false, 3, 0, 0, 0, 0, "", 1, -1, 0, "dex", 2, false, false},
    {139, "CHAINSAW", true, 5, 5, 55, 55, 70, "sharp", 2, -1, 0, "per", 7, false, false},
    {141, "MALVO'S GOLONKA", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 3, false, false},
    {142, "STUFFED TOY", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 3, false, false},
    {143, "FLESHY TOY", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 3, true, false},
    {144, "COOK BOOK", false, 20, 0, 0, 0, 0, "", 1, -1, 0, "dex", 3, true, false},
    {145, "MYSTERY YAKITORI", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 3, true, false},
    {146, "ZODAV'S BAG", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 3, true, false},
    {147, "RAZE PLUSH DOLL", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 3, true, false},
    {148, "CIGARETTE CASE", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 3, true, false},
    {149, "VANITY MIRROR", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 3, true, false},
    {150, "FILM ROLL", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 3, true, false},
    {151, "ANATOMY BOOK", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 3, true, true},
    {152, "GUITAR", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 3, true, false},
    {153, "BLESSED SHELL", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 3, true, false},
    {154, "BIBLE", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 3, true, false},
    {155, "DAZER'S CHALK", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 3, true, false},
    {156, "BOOK STRAP", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 3, true, false},
    {157, "CHECK BOOK", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 3, true, false},
    {158, "BASEBALL", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 3, true, false},
    {159, "FAVORITE SNACKS", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 3, true, false},
    {160, "BOX CUTTER (BROKEN)", true, 1, 3, 65, 65, 60, "sharp", 1, -1, 0, "per", 1, false, false},
    {162, "TAINTED VIOLIN", false, 3, 0, 0, 0, 0, "", 1, -1, 0, "dex", 1, false, false},
    {163, "FUNNY MASK", false, 2, 0, 0, 0, 0, "", 1, -1, 0, "dex", 2, false, false},
};

// The rows whose time is written by the demo edition's flag; the lucky bat
// has a time only in the full edition.
bool DemoTimed(int n) { return n == 1 || n == 60 || n == 92 || n == 119 || n == 132; }
bool NeverVaried(int n) { return n == 70 || n == 72 || (n >= 79 && n <= 83) || n == 97; }

}  // namespace

KIV_SCRIPT(database_items) {
    for (const ItemRow& r : kItemRows) {
        Line(r.number + 1);
        const int n = r.number;
        Self(idb).set(n, 0, kiv::Value(r.name));
        Self(idb).set(n, 1, r.weapon ? Str("weapon") : Str("item"));
        Self(idb).set(n, 2, r.price);
        Self(idb).set(n, 3, r.damage);
        if (!DemoTimed(n)) {
            Self(idb).set(n, 4, r.time);
        } else {
            if (n != 132 && Eq(G(vekdemo), 1)) Self(idb).set(n, 4, r.demoTime);
            if (Eq(G(vekdemo), 0)) Self(idb).set(n, 4, r.time);
        }
        Self(idb).set(n, 5, r.chance);
        Self(idb).set(n, 6, kiv::Value(r.type));
        Self(idb).set(n, 7, r.hands);
        Self(idb).set(n, 8, r.sound < 0 ? Str("") : kiv::Value(r.sound));
        if (Eq(kiv::Value(r.type), Str("firearm"))) Self(idb).set(n, 9, r.firearm);
        Self(idb).set(n, 10, kiv::Value(r.boost));
        Self(idb).set(n, 11, r.weight);
        Self(idb).set(n, 12, r.illicit);
        Self(idb).set(n, 13, r.book ? Str("book") : Str(""));
        if (!NeverVaried(n)) Script(dtb_variation, n);
    }
    return result;
}
