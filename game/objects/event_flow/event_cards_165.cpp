// The rows of event cards 165 to 183 (but for those with their own objects):
// the character cards of Zizava, Vazader, Dazer, Ruvazaz, Rurure and Zadazu;
// the herald's trumpets; the locked apartment's meat and drain; the mask
// festival and Ktu-rufu's crumbling reality; and mystery 17's train station
// and path to the village, which its map deals and takes back.
#include "game/objects/event_flow/EventCards.h"
#include "game/scripts/event_flow/EventFlow.h"

namespace kv_eventcards {
namespace {

using namespace kv_self;
namespace obj = kv_object;

bool Shovel165(kiv::Frame&) { return Gt(G(item_shovel), 0); }

// The injuries and the ally these cards hand out, each given by its card.
void CoughingBlood165(kiv::Frame& frame) {
    if (Eq(G(status_coughingblood), 0)) Script(newcard_injury, obj::stat_014_coughingblood);
}
void Bloated165(kiv::Frame& frame) { Script(newcard_injury, obj::stat_021_bloated); }
void BrokenJaw165(kiv::Frame& frame) { Script(newcard_injury, obj::stat_032_brokenjaw); }
void BadlyBleeding165(kiv::Frame& frame) { Script(newcard_injury, obj::stat_008_badlybleeding); }
void MangledHand165(kiv::Frame& frame) { Script(newcard_injury, obj::stat_028_mangledhand); }
void Iwa165(kiv::Frame& frame) { Script(newcard_ally_ext, obj::fol_003_iwa); }

// Cards 173 and 174: the one button leaves the card straight away, without
// the closing steps of the resolve label; the cost (reason on the cliff,
// stamina at the mirror) and the experience come after the hand-over.
void LeaveThenPay165(kiv::Frame& frame, bool reason) {
    Line(3); Script(draw_card, 0);
             if (reason) Script(event_reason_loss_ext, 2);
             else Script(event_stamina_loss_ext, 2);
             G(experience) += 5;
}
bool CliffsEdgeClose165(kiv::Frame& frame) { LeaveThenPay165(frame, true); return true; }
const Hooks kCliffsEdge165{nullptr, CliffsEdgeClose165, nullptr, nullptr};

// Card 174's button bears the words of card 173's.
void HaircutSetUp165(kiv::Frame& frame) {
    Line(7); Script(event_button, 1, kv_event::Transl(frame, kv_self::evt173.id, 2), 12, Str("story"));
}
bool HaircutClose165(kiv::Frame& frame) { LeaveThenPay165(frame, false); return true; }
const Hooks kHaircut165{HaircutSetUp165, HaircutClose165, nullptr, nullptr};

// Card 179 shares mystery 21's array with card 178: its title and scene are
// the later elements. Its one button tests luck first; once it bears the
// resolve label the press leaves through the draw alone.
void DrainSetUp165(kiv::Frame& frame) {
    Line(6); Self(event_name) = Self(card).get()[7];
             Self(event_flavor) = Self(card).get()[8];
}
bool DrainClose165(kiv::Frame& frame) {
    Line(3); if (Eq(Self(event)[1][0], kv_event::Transl(frame, kv_self::evt_resolve.id, 0))) {
                 Script(draw_card, 0);
                 return true;
             }
    Line(4); Script(event_test, 1);
             if (Self(passed).get().truth()) {
                 Script(event_success, 1, Str("resolve"));
                 G(funds) += 1;
             } else {
                 Script(event_failure, 1, Str("resolve"));
                 Script(event_reason_loss_ext, 1);
             }
    return true;
}
const Hooks kDrain165{DrainSetUp165, DrainClose165, nullptr, nullptr};

// Cards 182 and 183 are seen under the codex entry of the bad dreams.
void MaskFestivalSetUp165(kiv::Frame& frame) { Line(3); Script(event_cardview_ini, 180); }
const Hooks kMaskFestival165{MaskFestivalSetUp165, nullptr, nullptr, nullptr};

// Card 183: reality cracks while it is open, the mystery music at half the
// music volume; the closing press brings the music back before it leaves.
void CrumblingSetUp165(kiv::Frame& frame) {
    Line(3); Script(event_cardview_ini, 180);
    Line(10); Script(create_glitch, 20);
    Line(11); Call(audio_sound_gain, G(music_mystery), kiv::Value(0.5) * G(volume_ini), 0);
}
bool CrumblingClose165(kiv::Frame& frame) {
    Line(3); Call(audio_sound_gain, G(music_mystery), kiv::Value(1) * G(volume_ini), 0);
             Script(event_generic);
    return true;
}
const Hooks kCrumbling165{CrumblingSetUp165, CrumblingClose165, nullptr, nullptr};

// Mystery 17's cards come up from a press on its map: that press must not
// also choose an option of the new card.
void Mystery17SetUp165(kiv::Frame& frame) { Line(1); Call(io_clear); }
const Hooks kMystery17{Mystery17SetUp165, nullptr, nullptr, nullptr};

using kv_global::strength, kv_global::dexterity, kv_global::perception, kv_global::luck;

const Card kCards165[] = {
    {obj::evt_165_priceoffame, "PRICE OF FAME", "zizava", 128, 165, 1, true, 2, 62, &evt165, -1,
     {Stat(2, luck, "luck", {4, "resolve", {Experience(10), ReasonExt(-1)}}, {5, "resolve", {StaminaExt(1), ReasonExt(1)}}),
      Story(3, {6, "resolve", {Experience(-10), ReasonExt(1)}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_167_crisisoffaith, "CRISIS OF FAITH", "vazader", 128, 167, 99, true, 2, 63, &evt167, -1,
     {Story(2, {4, "resolve", {Add(kv_global::ruza_faith, 4)}}), Story(3, {5, "resolve", {Add(kv_global::ruza_faith, -4)}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_168_mymemories, "MY MEMORIES", "vazader", 196, 168, 9, true, 2, -1, &evt168, -1,
     {Story(2, {4, "resolve", {Item(obj::itm_136_rosary)}}), Story(3, {5, "resolve", {Experience(10)}})},
     {}, Write::Button, false, {}, nullptr},
    // A notice: its one press closes it, then the blood is coughed up.
    {obj::evt_170_badblood, "BAD BLOOD", "dazer", 197, 170, 1, true, 1, -1, &evt170, 0, {}, {}, Write::Button, false,
     {StaminaExt(1), DoomAdd(-5), Own(CoughingBlood165)}, nullptr},
    {obj::evt_172_funkyramen, "FUNKY RAMEN", "ruvazaz", 128, 172, 99, true, 2, 65, &evt172, -1,
     {Stat(2, luck, "luck", {4, "resolve", {Experience(5)}}, {5, "resolve", {StaminaExt(2)}}),
      Story(3, {6, "resolve", {DoomAdd(2)}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_173_cliffsedge, "CLIFF'S EDGE", "rurure", 128, 173, 4, true, 1, 66, &evt173, -1,
     {Story(2, {kNoText, "resolve", {}})}, {}, Write::Button, false, {}, &kCliffsEdge165},
    {obj::evt_174_myhaircut, "MY HAIRCUT", "rurure", 128, 174, 9, true, 1, 67, &evt174, -1, {}, {}, Write::Button,
     false, {}, &kHaircut165},
    // The third option needs a shovel; without one it shows its other words
    // and takes no press.
    {obj::evt_175_echoesofthepast, "ECHOES OF THE PAST", "village", 128, 175, 7, true, 3, 72, &evt175, -1,
     {Story(2, {6, "resolve", {Experience(5)}}),
      Pay(3, "funds", {7, "resolve", {Funds(-1), ReasonExt(-2)}}, {8, "resolve", {DoomAdd(2)}}),
      Story(4, {9, "resolve", {Experience(40), Reason(4)}})},
     Opens(Shovel165, 4, 5), Write::Button, false, {}, nullptr},
    {obj::evt_176_thetrumpetsofrodovezo, "TRUMPETS OF RODOVEZO", "herald", 128, 176, 99, true, 2, 73, &evt176, -1,
     {Story(2, {4, "resolve", {DoomAdd(3)}}), Story(3, {5, "resolve", {DoomAdd(-1), Grant("curse")}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_178_mysterymeat, "MYSTERY MEAT", "apartment", 128, 178, 99, true, 2, 78, &trn_mystery21_evt, -1,
     {Stat(2, strength, "strength", {4, "resolve", {StaminaExt(-2)}}, {5, "resolve", {Own(Bloated165)}}),
      Story(3, {6, "resolve", {StaminaExt(1)}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_179_cloggeddrain, "CLOGGED DRAIN", "apartment", 128, 179, 99, true, 1, 79, &trn_mystery21_evt, -1,
     {Stat(9, luck, "luck", {10, "resolve", {}}, {11, "resolve", {}})}, {}, Write::Button, false, {}, &kDrain165},
    {obj::evt_182_maskfestival, "BAD DREAMS", "global", 128, 182, 99, false, 3, 82, &trn_evt182, -1,
     {Story(2, {5, "resolve", {Funds(-2)}}), Story(3, {6, "resolve", {StaminaExt(2)}}),
      Story(4, {7, "resolve", {ReasonExt(2)}})},
     {}, Write::Button, false, {}, &kMaskFestival165},
    {obj::evt_183_crumblingreality, "BAD DREAMS", "kturufu", 128, 183, 99, false, 3, 83, &trn_evt183, -1,
     {Story(2, {5, "resolve", {DoomAdd(2), Experience(10)}}), Story(3, {6, "otherworld", {Experience(3)}}),
      Stat(4, perception, "perception", {7, "resolve", {ReasonExt(-4)}}, {8, "resolve", {StaminaExt(2)}})},
     {}, Write::Button, false, {}, &kCrumbling165},
    // Mystery 17: the train's first sight is event 6's; the path's number
    // is never recorded. The path's checks carry the story word, so their
    // buttons show no stat and their outcomes no prefix.
    {obj::evt_q17_train, "TRAIN STATION", "school", 128, 6, 99, false, 3, 42, &evtq17_01, -1,
     {Story(2, {5, "resolve", {Item(obj::itm_001_steakknife)}}),
      Story(3, {6, "resolve", {Item(obj::itm_019_painkiller), Item(obj::itm_087_bandage)}}),
      Story(4, {7, "resolve", {Own(Iwa165)}})},
     {}, Write::Button, false, {}, &kMystery17},
    {obj::evt_q17_pathtothevillage, "PATH TO THE VILLAGE", "village", 146, 999, 99, false, 3, -1, &evtq17_02, -1,
     {Stat(2, strength, "story", {5, "resolve", {Experience(5)}},
           {6, "resolve", {Spawn(obj::o_effect_bloodsplat), Own(BrokenJaw165)}}),
      Stat(3, dexterity, "story", {7, "resolve", {Experience(5)}},
           {8, "resolve", {Spawn(obj::o_effect_bloodsplat), Own(BadlyBleeding165)}}),
      Stat(4, perception, "story", {9, "resolve", {Experience(5)}},
           {10, "resolve", {Spawn(obj::o_effect_bloodsplat), Own(MangledHand165)}})},
     {}, Write::Button, false, {}, &kMystery17},
};

}  // namespace

std::span<const Card> Cards165() { return kCards165; }

}  // namespace kv_eventcards
