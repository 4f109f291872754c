// The rows of event cards 081 to 095: the school's smog, anatomy class,
// hole, sculptures; the apartment's vending machine; the seaside statuette,
// waves and ritual; the rice field, the priest, the receptionist, the
// festival's vendor, the white sands and the forest's resting place. The
// park guest (086) plays a scene of its own (evt_086_parkguest.cpp).
#include "game/objects/event_flow/EventCards.h"
#include "game/scripts/event_flow/EventFlow.h"

namespace kv_eventcards {
namespace {

using namespace kv_self;

bool HermitAlong081(kiv::Frame&) { return Ne(G(ally_hermit), 0); }
bool RyokoAlong081(kiv::Frame&) { return Ne(G(ally_ryoko), 0); }
bool KazumiAlong081(kiv::Frame&) { return Ne(G(ally_kazumi), 0); }
bool SteakKnife081(kiv::Frame&) { return Gt(G(item_steakknife), 0); }
bool FastHands081(kiv::Frame&) { return Ne(G(upgrade_fasthands), 0); }

// Card 81: the smog's picture timer starts with the card.
void SmogSetUp081(kiv::Frame& frame) { Line(5); Self(alarm).set(2, 20); }
const Hooks kSmog081{SmogSetUp081, nullptr, nullptr, nullptr};

// Card 82: the anatomy class flickers at an uneven pace from the start.
void AnatomySetUp081(kiv::Frame& frame) {
    Line(5); Self(alarm).set(2, kiv::Value(15) + Call(choose, 0, 5, 10));
}
const Hooks kAnatomy081{AnatomySetUp081, nullptr, nullptr, nullptr};

// Card 85: after the sculpture comes alive the closing press is the fight
// with the headless student; any other closing hands the run back.
bool SculpturesClose081(kiv::Frame& frame) {
    Line(3); if (!Eq(Self(event)[1][0], kv_event::Transl(frame, kv_self::evt_resolve.id, 3))) return false;
             Call(io_clear);
             Call(instance_destroy);
             Script(instance_create, 0, 0, kv_object::nenm_005_headlessstudent);
    return true;
}
const Hooks kSculptures081{nullptr, SculpturesClose081, nullptr, nullptr};

using kv_global::knowledge, kv_global::charisma, kv_global::strength, kv_global::dexterity,
    kv_global::perception, kv_global::luck;
namespace obj = kv_object;

const Card kCards081[] = {
    {obj::evt_081_smog, "SMOG", "school", 43, 81, 2, true, 2, -1, &evt081, -1,
     {Stat(2, perception, "perception", {4, "resolve", {Experience(8)}},
           {5, "resolve", {Sound(49), StaminaExt(2), Picture(110)}}),
      Stat(3, dexterity, "dexterity", {6, "resolve", {Experience(8)}},
           {7, "resolve", {Sound(49), ReasonExt(2), Picture(110)}})},
     {}, Write::Button, false, {}, &kSmog081},
    {obj::evt_082_anatomyclass, "ANATOMY CLASS", "school", 112, 82, 2, true, 1, -1, &evt082, 0, {}, {},
     Write::Button, false, {StaminaExt(1)}, &kAnatomy081},
    {obj::evt_083_therewasahole, "THERE WAS A HOLE HERE", "school", 114, 83, 2, true, 3, -1, &evt083, -1,
     {Story(2, {5, "resolve", {ReasonExt(4), Experience(20), Picture(115)}}), Story(3, {6, "resolve", {Grant("book")}}),
      Story(4, {7, "spell", {StaminaExt(2), ReasonExt(2)}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_084_vendingmachine, "VENDING MACHINE", "apartment", 116, 84, 9, true, 2, -1, &evt084, -1,
     {Pay(2, "funds", {4, "resolve", {Funds(-1)}}, {5, "resolve", {ReasonExt(2)}}),
      Stat(3, dexterity, "dexterity", {6, "resolve", {Experience(5)}},
           {7, "resolve", {Spawn(obj::o_effect_bloodsplat), Sound(69), Grant("injury"), Picture(117)}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_085_sculptures, "SCULPTURES", "school", 118, 85, 2, true, 2, -1, &evt085, -1,
     {Story(2, {4, "combat", {Picture(119)}}), Story(3, {5, "resolve", {Grant("mask")}})},
     {}, Write::Button, false, {}, &kSculptures081},
    // The statuette's second button is drawn closed, yet it acts.
    {obj::evt_087_eldritchstatuette, "ELDRITCH STATUETTE", "seaside", 120, 87, 4, true, 5, -1, &evt087, -1,
     {Story(2, {4, "resolve", {Add(kv_global::house_statue, 1)}}),
      Stat(3, strength, "strength", {5, "resolve", {Experience(5)}}, {6, "resolve", {Grant("curse")}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_088_welcometothericefield, "WELCOME TO THE RICE FIELD", "village", 127, 88, 7, true, 1, -1, &evt088, 0,
     {}, {}, Write::Button, false, {ReasonExt(2)}, nullptr},
    {obj::evt_089_waves, "WAVES", "seaside", 126, 89, 4, true, 1, -1, &evt089, 0, {}, {}, Write::Button, false,
     {ReasonExt(-1)}, nullptr},
    {obj::evt_090_restingplace, "RESTING PLACE", "forest", 128, 90, 5, true, 3, 29, &evt090, -1,
     {Stat(2, knowledge, "knowledge", {6, "spell", {}}, {7, "resolve", {Look(30), EventDoom(2)}}),
      Story(3, {8, "resolve", {Stamina(1)}}), Story(4, {9, "resolve", {EventDoom(-5)}})},
     Opens(HermitAlong081, 4, 5), Write::Button, false, {}, nullptr},
    {obj::evt_091_amateurpriest, "AMATEUR PRIEST", "village", 128, 91, 7, true, 3, 6, &evt091, -1,
     {Stat(2, luck, "luck", {6, "spell", {}}, {7, "resolve", {EventDoom(2)}}), Story(3, {8, "resolve", {Stamina(1)}}),
      Story(4, {9, "spell", {}})},
     Opens(RyokoAlong081, 4, 5), Write::Button, false, {}, nullptr},
    // The receptionist takes the threat of map place 1, not the school's.
    {obj::evt_092_stubbornreceptionist, "STUBBORN RECEPTIONIST", "school", 109, 92, 1, true, 3, -1, &evt092, -1,
     {Stat(2, charisma, "charisma", {6, "resolve", {Experience(10)}}, {7, "resolve", {EventDoom(2)}}),
      Story(3, {5, "resolve", {Experience(20)}})},
     Opens(KazumiAlong081, 3, 4), Write::Button, false, {}, nullptr},
    {obj::evt_093_streetvendor, "STREET VENDOR", "festival", 130, 93, 99, true, 1, -1, &evt093, 0, {}, {},
     Write::Button, false, {ReasonExt(1)}, nullptr},
    {obj::evt_094_whitesands, "WHITE SANDS", "forest", 128, 94, 5, true, 2, 20, &evt094, -1,
     {Stat(2, knowledge, "knowledge", {6, "resolve", {Experience(5)}}, {7, "resolve", {ReasonExt(2)}}),
      Story(3, {8, "resolve", {StaminaExt(-3)}})},
     Opens(SteakKnife081, 3, 4), Write::Button, false, {}, nullptr},
    // The ritual's plain label of its third option is the later row.
    {obj::evt_095_cliffsideritual, "CLIFFSIDE RITUAL", "seaside", 128, 95, 4, true, 3, 21, &evt095, -1,
     {Stat(2, charisma, "charisma", {6, "resolve", {Item(obj::itm_029_ritualdagger)}}, {7, "resolve", {ReasonExt(2)}}),
      Story(3, {8, "resolve", {ReasonExt(2), EventDoom(-2)}}), Story(5, {9, "resolve", {EventDoom(-5)}})},
     Opens(FastHands081, 5, 4), Write::Button, false, {}, nullptr},
};

}  // namespace

std::span<const Card> Cards081() { return kCards081; }

}  // namespace kv_eventcards

// Card 81: the smog's picture alternates behind the reveal every 20 steps;
// the open card shows the picture its reveal was started with.
KIV_EVENT(evt_081_smog, Alarm_2) {
    Line(1); if (Eq(Self(event_image), 43)) Self(event_image) = 111;
             else Self(event_image) = 43;
    Line(2); Self(alarm).set(2, 20);
}

// Card 82: the anatomy class's picture flickers between two frames, every
// 15, 20 or 25 steps, without restarting its reveal.
KIV_EVENT(evt_082_anatomyclass, Alarm_2) {
    Line(1); Self(alarm).set(2, kiv::Value(15) + Call(choose, 0, 5, 10));
    Line(2); if (Ne(Self(event_image), 112)) {
                 Self(event_image) = 112;
                 Self(aimage).set(0, 112);
             } else {
                 Self(event_image) = 113;
                 Self(aimage).set(0, 113);
             }
}
