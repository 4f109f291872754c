// translation_upgrade(): the perk texts: per perk number its display name
// (the game knows a perk by it; 33 is the fallback perk's), its card text
// and the line its effect writes to the message log, and the heading every
// perk card shows above its text. Numbers without a perk stay empty.
#include "game/kiv.h"

namespace {

struct PerkText {
    int number;
    const char* name;
    const char* text;
};

const PerkText kPerkTexts[] = {
    {1, "SECOND SIGHT", "You see what hides behind the veil: +1 damage against ghosts and eldritch things."},
    {2, "SELF THERAPY", "Forgetting a curse or an injury restores 2 reason instead of 1."},
    {3, "GHOST CONNECTION", "The dead remember you: each solved mystery gives you a spell."},
    {4, "ARCANE GRASP", "Your mind holds more: two more spell slots."},
    {5, "RUNNING SHOES", "Running from a fight costs 2 doom less."},
    {6, "HOT BATH", "Resting restores one more point."},
    {7, "DISCIPLINE", "After a passed test, restore 1 stamina."},
    {8, "FAST SWIMMER", "You move faster in a fight."},
    {9, "CQC TRAINING", "More damage with a firearm equipped."},
    {10, "IREZUMI", "The shops treat you as one of their own."},
    {11, "CORE STRENGTH", "+1 damage in every fight."},
    {12, "YAKUZA CARD", "Better deals in the shops."},
    {13, "SIGNED CONTRACT", "Each solved mystery pays 2 more funds."},
    {14, "OCCULT SIGNS", "Every spell cast lowers doom a little."},
    {15, "FAME", "Every ally with you makes you faster in a fight."},
    {16, "PARTING GIFT", "An ally you let go leaves something behind."},
    {17, "DEDUCTION", "More experience from each solved mystery."},
    {18, "FAST HANDS", "Swapping equipment in a fight takes no time."},
    {19, "REPORTER'S BAG", "Carry one more item."},
    {20, "IMPROVISE", "Thrown items hit harder."},
    {21, "FAST LEARNER", "You learn from the blows you take."},
    {22, "ANATOMY CLASS", "+1 damage against living things."},
    {23, "FIRST AID", "Each enemy you kill restores 2 reason."},
    {25, "PICKPOCKET", "Fights leave you better rewards."},
    {26, "ADRENALINE", "You move faster in a fight."},
    {27, "DOOMED", "After a failed test, restore 1 reason."},
    {28, "LOOTING", "Each enemy you kill gives 1 funds."},
    {29, "FOLKLORE STUDIES", "+1 knowledge. Old stories open new ways."},
    {30, "LEADERSHIP", "+1 charisma."},
    {31, "QUICK THINKING", "+1 dexterity. Some dangers give you more time."},
    {32, "ART KNOWLEDGE", "+1 perception. You read paintings like letters."},
    {33, "GENERIC BOOST", "Restore 2 reason and 2 stamina."},
    {34, "OUTDOORSMAN", "+1 luck. The wild is kinder to you."},
    {36, "AMMO STASH", "Each solved mystery gives 1 ammo."},
    {37, "DADDY'S GIRL", "Each solved mystery restores 2 stamina."},
    {38, "DEFT HANDLING", "Firearms take less time to use."},
    {39, "DOOM EFFIGY", "Each solved mystery lowers doom by your curses."},
    {40, "BLOOD MANIA", "More damage for every curse you carry."},
    {41, "ELDRITCH POSSESSION", "Your curses make you stronger."},
    {42, "RAGE OF RAGHZHULL", "A page of the forbidden book answers to you."},
    {43, "FTHOTH FLASH", "A second page of the forbidden book answers to you."},
    {44, "SHEBBE'S SURGE", "A third page of the forbidden book answers to you."},
    {45, "KROOTKY SKILL", "A fourth page of the forbidden book answers to you."},
    {46, "CURE OF CTHURIZTO", "A fifth page of the forbidden book answers to you."},
    {47, "ZEAL", "Your faith burns: 4 less reason and stamina at most."},
    {48, "MY WEIRD COLLECTION", "Solved mysteries feed your collection."},
    {49, "STEALTH", "Slipping away from a fight is easier."},
    {50, "ON YOUR OWN", "Stronger while no ally is with you."},
    {51, "HARD KNOCK", "Nicotine steadies your hands in a fight."},
    {52, "SWING AND HIT", "Preparing in a fight pays off more."},
    {53, "SWIFT MANEUVER", "Dodging an attack is easier."},
    {55, "MORBID INSPIRATION", "Losing reason can teach you something."},
    {56, "HAUNTING DREAMS", "Each solved mystery restores 1 reason."},
    {57, "FRESH MEAT", "Each solved mystery gives you an item."},
    {58, "SHARPENING STONE", "Your blades cut deeper."},
    {59, "QUICK SHOPPER", "Shopping costs less time."},
    {60, "BIG SPENDER", "Every purchase may give something back."},
    {61, "PREDESTINED", "Restore 2 reason. Your path is written."},
    {62, "UNRELENTING", "Restore 2 stamina. You do not stop."},
    {63, "PREMONITION", "You sense which choice is the wrong one."},
    {64, "STARS ARE RIGHT", "Luck comes to you in the events."},
    {65, "SURVIVAL INSTINCT", "Tests go better when your life is at stake."},
    {66, "WINGING IT", "Tests of chance lean your way."},
    {67, "ELUSIVE", "Doom falls by 5. They lose your trail."},
    {68, "TEST OF WILL", "+2 knowledge, but doom rises by 2."},
    {69, "ESCAPEE", "+2 dexterity, but doom rises by 2."},
};

}  // namespace

KIV_SCRIPT(translation_upgrade) {
    Line(1); Self(trnsl_upgrade_basic).set(0, Str("PERK"));
    Line(2); for (int n = 69; n >= 0; --n) {
                 Self(trnsl_upgrade).set(n, Str(""));
                 Self(trnsl_upgrade_name).set(n, Str(""));
                 Self(trnsl_upgrade_extra).set(n, Str(""));
             }
    Line(3); for (const PerkText& t : kPerkTexts) {
                 Self(trnsl_upgrade).set(t.number, kiv::Value(t.name));
                 Self(trnsl_upgrade_name).set(t.number, kiv::Value(t.text));
                 Self(trnsl_upgrade_extra).set(t.number, kiv::Value(t.name) + Str(": ") + kiv::Value(t.text));
             }
    return result;
}
