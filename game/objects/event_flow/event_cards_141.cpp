// The rows of event cards 141 to 164 (but for those with their own objects):
// the seaside's old newspapers, the lost forest and mansion, the village's
// watcher behind you, the apartment's bathtub, Ygothaeg's three notices and
// the characters' own cards. The lighthouse's wall of photos plays a quiz of
// its own (evt_146_wallofphotosyou.cpp).
#include "game/objects/event_flow/EventCards.h"
#include "game/scripts/event_flow/EventFlow.h"

namespace kv_eventcards {
namespace {

using namespace kv_self;

bool CoreStrength141(kiv::Frame&) { return Ne(G(upgrade_corestrength), 0); }
bool Compass141(kiv::Frame&) { return Ne(G(item_compass), 0); }
bool SelfTherapy141(kiv::Frame&) { return Ne(G(upgrade_selftherapy), 0); }

// Card 153: the luck test wins Aiko's friend as an ally.
void AikosFriend141(kiv::Frame& frame) { Script(newcard_ally_ext, kv_object::fol_026_aikosfriend); }

// Card 155: its one button carries its own words, so event_generic draws
// nothing for it; the card pays out and hands the run back itself.
bool MidnightDriverClose141(kiv::Frame& frame) {
    Line(3); Script(event_generic);
    Line(4); G(experience) += 5;
    Line(5); Script(event_reason_loss_ext, 1);
    Line(6); Script(draw_card, 0);
    return true;
}
const Hooks kMidnightDriver141{nullptr, MidnightDriverClose141, nullptr, nullptr};

// Card 157: following the memory closes on the fight's label, and the
// closing press starts the white death's fight in place of the next card.
void DejaVuAfterClosing141(kiv::Frame& frame) {
    Line(4); if (FightCalled(frame)) StartFight(frame, kv_object::nenm_076_whitedeath);
}
const Hooks kDejaVu141{nullptr, nullptr, DejaVuAfterClosing141, nullptr};

// Card 158: a failed reading of the crowd leaves the player paranoid.
void Paranoia141(kiv::Frame& frame) { Script(newcard_curse, kv_object::stat_018_paranoia); }

// Card 163: the dead end costs its doom as soon as it is dealt.
void DeadEndSetUp141(kiv::Frame& frame) { Line(10); Script(doom_add, 7); }
const Hooks kDeadEnd141{DeadEndSetUp141, nullptr, nullptr, nullptr};

using kv_global::knowledge, kv_global::charisma, kv_global::strength, kv_global::dexterity,
    kv_global::perception, kv_global::luck;
namespace obj = kv_object;

const Card kCards141[] = {
    {obj::evt_141_dailycatch, "OLD NEWSPAPERS", "seaside", 167, 141, 4, true, 2, -1, &evt141, -1,
     {Stat(2, strength, "strength", {3, "resolve", {Experience(10)}}, {4, "resolve", {ReasonExt(1), StaminaExt(1)}}),
      Story(5, {6, "resolve", {StaminaExt(2)}}), Story(7, {9, "resolve", {StaminaExt(-2)}})},
     Opens(CoreStrength141, 7, 8), Write::Button, false, {}, nullptr},
    {obj::evt_142_lostforest, "LOST FOREST", "forest", 173, 142, 5, true, 2, -1, &evt142, -1,
     {Stat(2, knowledge, "knowledge", {3, "resolve", {Experience(10)}}, {4, "resolve", {DoomAdd(2)}}),
      Story(5, {7, "resolve", {ReasonExt(-2)}})},
     Opens(Compass141, 5, 6), Write::Button, false, {}, nullptr},
    {obj::evt_143_lostmansion, "LOST MANSION", "mansion", 174, 143, 6, true, 2, -1, &evt143, -1,
     {Stat(2, luck, "luck", {3, "resolve", {ReasonExt(-1)}}, {4, "resolve", {StaminaExt(2)}}),
      Story(5, {7, "resolve", {Experience(10)}})},
     Opens(SelfTherapy141, 5, 6), Write::Button, false, {}, nullptr},
    {obj::evt_144_behindyou, "BEHIND YOU", "village", 172, 144, 7, true, 2, -1, &evt144, -1,
     {Stat(2, knowledge, "knowledge", {4, "resolve", {ReasonExt(-2)}}, {5, "resolve", {ReasonExt(2)}}),
      Story(3, {6, "resolve", {DoomAdd(2)}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_145_weirdbathtub, "WEIRD BATHTUB", "apartment", 171, 145, 9, true, 2, -1, &evt145, -1,
     {Stat(2, luck, "luck", {4, "resolve", {StaminaExt(-1)}}, {5, "resolve", {ReasonExt(2)}}),
      Story(3, {6, "resolve", {StaminaExt(1)}})},
     {}, Write::Button, false, {}, nullptr},
    // Ygothaeg's notices: one button, then the god's doing once the place is back.
    {obj::evt_147_irresistibleclouds, "IRRESISTIBLE CLOUDS", "ygothaeg", 170, 147, 99, true, 1, -1, &evt147, 0, {},
     {}, Write::Button, false, {DoomAdd(2)}, nullptr},
    {obj::evt_148_peopleunderthewaves, "PEOPLE UNDER THE WAVES", "ygothaeg", 169, 148, 99, true, 1, -1, &evt148, 0,
     {}, {}, Write::Button, false, {DoomAdd(-2), ReasonExt(2)}, nullptr},
    {obj::evt_149_breakthegaze, "BREAK THE GAZE", "ygothaeg", 168, 149, 99, true, 1, -1, &evt149, 0, {}, {},
     Write::Button, false, {DoomAdd(-2), StaminaExt(2)}, nullptr},
    {obj::evt_152_inremembrance, "IN REMEMBRANCE", "zodav", 181, 152, 6, true, 2, -1, &evt152, -1,
     {Stat(2, knowledge, "knowledge", {4, "resolve", {Item(obj::itm_012_holycandle)}}, {5, "resolve", {Grant("injury")}}),
      Story(3, {6, "resolve", {Reason(2), Stamina(2), Grant("curse")}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_153_distance, "DISTANCE", "raze", 183, 153, 2, true, 2, -1, &evt153, -1,
     {Story(2, {4, "resolve", {}}), Stat(3, luck, "luck", {5, "resolve", {Own(AikosFriend141)}}, {6, "resolve", {}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_154_workoutroutine, "DISTANCE", "raze", 184, 154, 99, true, 2, -1, &evt154, -1,
     {Story(2, {4, "resolve", {Reason(-2), Stamina(1)}}),
      Stat(3, charisma, "charisma", {5, "resolve", {Experience(10)}}, {6, "resolve", {}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_155_midnightdriver, "MIDNIGHT DRIVER", "dede", 188, 155, 4, true, 1, -1, &evt155, -1,
     {Story(2, {kNoText, "resolve", {}})}, {}, Write::Button, false, {}, &kMidnightDriver141},
    {obj::evt_156_catchingup, "DISTANCE", "dede", 189, 156, 99, true, 2, -1, &evt156, -1,
     {Story(2, {4, "resolve", {ReasonExt(1)}}),
      Stat(3, strength, "strength", {5, "resolve", {Item(obj::itm_134_semiauto)}}, {6, "resolve", {StaminaExt(3)}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_157_dejavu, "DEJA VU", "dede", 190, 157, 6, true, 2, -1, &evt157, -1,
     {Story(2, {4, "combat", {}}), Story(3, {5, "resolve", {ReasonExt(2), StaminaExt(2)}})},
     {}, Write::Button, false, {}, &kDejaVu141},
    {obj::evt_158_weighingtheevidence, "WEIGHING THE EVIDENCE", "ruved", 191, 158, 9, true, 3, -1, &evt158, -1,
     {Stat(2, knowledge, "knowledge", {5, "resolve", {Experience(7)}}, {6, "resolve", {StaminaExt(1)}}),
      Stat(3, perception, "perception", {7, "resolve", {Experience(15)}}, {8, "resolve", {DoomAdd(3)}}),
      Stat(4, charisma, "charisma", {9, "resolve", {Experience(25)}}, {10, "resolve", {Own(Paranoia141)}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_160_medicaltrial, "MEDICAL TRIAL", "dodo", 187, 160, 3, true, 2, -1, &evt160, -1,
     {Story(2, {4, "resolve", {Experience(3)}}),
      Stat(3, knowledge, "knowledge", {5, "resolve", {ReasonExt(2), Item(obj::itm_026_lumpofflesh)}},
           {6, "resolve", {ReasonExt(-2)}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_163_deadend, "DEAD END", "rioter", 128, 163, 1, true, 3, 61, &evt163, -1,
     {Story(2, {5, "resolve", {ReasonExt(-3)}}),
      Stat(3, dexterity, "dexterity", {6, "resolve", {Funds(4)}}, {7, "resolve", {Funds(1)}}),
      Story(4, {8, "resolve", {DoomAdd(-3)}})},
     {}, Write::Button, false, {}, &kDeadEnd141},
    {obj::evt_164_watchit, "DEAD END", "rioter", 193, 164, 99, true, 2, -1, &evt164, -1,
     {Stat(2, charisma, "charisma", {4, "resolve", {DoomAdd(5), Item(obj::itm_075_crowbar)}}, {5, "resolve", {DoomAdd(3)}}),
      Story(3, {6, "resolve", {StaminaExt(2)}})},
     {}, Write::Button, false, {}, nullptr},
};

}  // namespace

std::span<const Card> Cards141() { return kCards141; }

}  // namespace kv_eventcards
