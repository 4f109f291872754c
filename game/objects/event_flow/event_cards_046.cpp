// The rows of event cards 046 to 064, and the steps of their own: the
// dinner that turns on hunger, the mortuary's fight, the dog in the trap,
// the shimo-kage's fresh die and the strange lights that end the run.
#include "game/objects/event_flow/EventCards.h"

namespace kv_eventcards {
namespace {

using namespace kv_self;

// Card 46 at a hungry player's table: no choice but to move on, and the
// long pig steak goes into the bag at once.
void DinnerHungrySetUp046(kiv::Frame& frame) {
    Line(10); if (Eq(G(status_hunger), 0)) return;
    Line(11); Self(event_choices) = 1;
    Line(12); Self(event_name) = kv_event::Transl(frame, evt046.id, 0);
    Line(13); Self(event_flavor) = kv_event::Transl(frame, evt046.id, 8);
    Line(14); Script(event_button, 1, kv_event::Transl(frame, evt_resolve.id, 0), 12, Str("story"));
    Line(15); Script(newcard_item, kv_object::itm_022_longpigsteak);
}
const Hooks kDinner046{DinnerHungrySetUp046, nullptr, nullptr, nullptr};

// The dinner's dishes are put straight into the item column, with no new
// card shown for them: the entry knows its item by the name it carries,
// which must be set in the frame it is made.
void DinnerEntry046(kiv::Frame& frame, int32_t name) {
    Line(7); Self(a) = Script(instance_create, 519, 0, kv_object::o_item_small);
    Line(8); kiv::TargetVar(Self(a).get(), spell_name.id) = kv_event::Transl(frame, name, 0);
}
void DinnerSteak046(kiv::Frame& frame) { DinnerEntry046(frame, trnsl_longpigsteak.id); }
void DinnerWine046(kiv::Frame& frame) { DinnerEntry046(frame, trnsl_winebottle.id); }

// Card 50: the story option wakes the body on the slab; its closing press
// starts that fight before the card's hand-over, which draws nothing for
// the fight's label.
bool MortuaryClose050(kiv::Frame& frame) {
    Line(3); if (FightCalled(frame)) StartFight(frame, kv_object::nenm_032_janedoe);
    Line(4); Script(event_generic);
    return true;
}
const Hooks kMortuary050{nullptr, MortuaryClose050, nullptr, nullptr};

// Card 54: the freed dog follows the player home.
void DogJoins054(kiv::Frame& frame) { Line(7); Script(newcard_ally_dog); }

// Card 55: the knowledge test takes a die drawn at the press; the rest of
// the press is the option's own.
bool ShimokageFreshDie055(kiv::Frame& frame, int i) {
    if (i == 1) { Line(6); Script(new_card); }
    return false;
}
const Hooks kShimokage055{nullptr, nullptr, nullptr, ShimokageFreshDie055};

// Card 57: once the lights have shown themselves, the button ends the run
// on the ending screen instead of dealing a next card.
bool StrangeLightsClose057(kiv::Frame& frame) {
    Line(3); if (Eq(Self(event)[1][0], kv_event::Transl(frame, evt057.id, 2))) return false;
    Line(4); Call(instance_destroy);
    Line(5); Script(instance_create, 0, 0, kv_object::ending_dog);
    return true;
}
const Hooks kStrangeLights057{nullptr, StrangeLightsClose057, nullptr, nullptr};

bool ArtKnowledge062(kiv::Frame&) { return Ne(G(upgrade_artknowledge), 0); }

using kv_global::knowledge, kv_global::charisma, kv_global::strength, kv_global::perception, kv_global::luck;
namespace obj = kv_object;

const Card kCards046[] = {
    {obj::evt_046_lavishdinner, "LAVISH DINNER", "village", 32, 46, 7, true, 3, -1, &evt046, -1,
     {Story(2, {5, "resolve", {Own(DinnerSteak046)}}), Story(3, {6, "resolve", {Own(DinnerWine046)}}),
      Story(4, {7, "resolve", {}})},
     {}, Write::Button, false, {}, &kDinner046},
    {obj::evt_047_citydocks, "CITY DOCKS", "seaside", 71, 47, 4, true, 3, -1, &evt047, -1,
     {Stat(2, strength, "strength", {5, "resolve", {Experience(5), Funds(2)}}, {6, "resolve", {Funds(1)}}),
      Stat(3, charisma, "charisma", {7, "resolve", {Ally()}}, {8, "resolve", {DoomAdd(2)}}),
      Story(4, {9, "resolve", {ReasonExt(-2)}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_048_readingroom, "READING ROOM", "mansion", 35, 48, 6, true, 3, -1, &evt048, -1,
     {Stat(2, perception, "perception", {5, "spell", {ReasonExt(2)}}, {6, "resolve", {}}),
      Stat(3, knowledge, "knowledge", {7, "resolve", {Experience(5)}}, {8, "resolve", {DoomAdd(3)}}),
      Story(4, {9, "resolve", {}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_049_campsite, "CAMPSITE", "forest", 48, 49, 5, true, 3, -1, &evt049, -1,
     {Stat(2, luck, "luck", {5, "resolve", {Funds(2)}}, {6, "resolve", {StaminaExt(2)}}),
      Stat(3, perception, "perception", {7, "resolve", {Experience(5)}}, {8, "resolve", {ReasonExt(2)}}),
      Story(4, {9, "resolve", {ReasonExt(1)}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_050_mortuaryblues, "MORTUARY BLUES", "hospital", 73, 50, 3, true, 3, -1, &evt050, -1,
     {Stat(2, charisma, "charisma", {5, "resolve", {ReasonExt(-2)}}, {6, "resolve", {ReasonExt(2)}}),
      Stat(3, perception, "perception", {7, "resolve", {Item(obj::itm_006_sewingkit)}}, {8, "resolve", {StaminaExt(2)}}),
      Story(4, {9, "combat", {}})},
     {}, Write::Direct, false, {}, &kMortuary050},
    {obj::evt_051_reflection, "REFLECTION", "mansion", 39, 51, 6, true, 1, -1, &evt051, 0, {}, {}, Write::Button,
     false, {DoomAdd(2)}, nullptr},
    // The old men's story is paid for with a fund, while there is one.
    {obj::evt_052_oldfishermen, "OLD FISHERMEN", "seaside", 75, 52, 4, true, 2, -1, &evt052, -1,
     {Stat(2, charisma, "charisma", {4, "resolve", {Experience(5), ReasonExt(1)}}, {5, "resolve", {StaminaExt(2)}}),
      Pay(3, "story", {6, "resolve", {Experience(5), Funds(-1)}}, {7, "resolve", {EventDoom(2)}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_053_missinggirl, "MISSING GIRL", "city", 24, 53, 1, true, 2, -1, &evt053, -1,
     {Story(2, {4, "resolve", {Experience(10), StaminaExt(2)}}), Story(3, {5, "resolve", {ReasonExt(1)}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_054_trappeddog, "TRAPPED DOG", "forest", 76, 54, 5, true, 2, -1, &evt054, -1,
     {Stat(2, luck, "luck", {4, "resolve", {Own(DogJoins054)}}, {5, "resolve", {StaminaExt(2)}}),
      Story(3, {6, "resolve", {ReasonExt(1)}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_055_shimokage, "SHIMO-KAGE", "village", 77, 55, 7, true, 2, -1, &evt055, -1,
     {Stat(2, knowledge, "knowledge", {4, "resolve", {Grant("magicitem")}}, {5, "resolve", {DoomAdd(2)}}),
      Story(3, {6, "resolve", {}})},
     {}, Write::Direct, false, {}, &kShimokage055},
    // The corridor moves the strange lights' chain on a step.
    {obj::evt_056_emptycorridororisit, "EMPTY CORRIDOR (OR IS IT?)", "school", 66, 56, 99, true, 1, -1, &evt056, 0,
     {}, {}, Write::Direct, false, {Add(kv_global::ending_ufo, 1), Reason(1)}, nullptr},
    {obj::evt_057_strangelights, "STRANGE LIGHTS", "forest", 29, 57, 99, true, 1, -1, &evt057, -1,
     {Story(2, {3, "resolve", {Picture(30)}})}, {}, Write::Direct, false, {}, &kStrangeLights057},
    // Three cards of the old gods, each with its god's badge.
    {obj::evt_058_treacherousreflection, "TREACHEROUS REFLECTION", "gozu", 81, 58, 99, true, 1, -1, &evt058, 0, {},
     {}, Write::Button, false, {Grant("curse")}, nullptr},
    {obj::evt_059_scorchingsun, "SCORCHING SUN", "ithotu", 80, 59, 99, true, 1, -1, &evt059, 0, {}, {},
     Write::Button, false, {StaminaExt(2)}, nullptr},
    {obj::evt_060_stargazing, "STARGAZING", "athyola", 78, 60, 99, true, 1, -1, &evt060, -1,
     {Story(2, {3, "resolve", {DoomAdd(3)}})}, {}, Write::Button, false, {}, nullptr},
    {obj::evt_061_wiredpreacher, "WIRED PREACHER", "apartment", 88, 61, 9, true, 2, -1, &evt061, -1,
     {Story(2, {4, "resolve", {DoomAdd(-5), ReasonExt(3)}}), Story(3, {5, "resolve", {ReasonExt(1)}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_062_artclass, "ART CLASS", "school", 128, 62, 2, true, 1, 38, &evt062, -1,
     {Story(2, {6, "resolve", {StaminaExt(2)}}), Story(4, {7, "resolve", {Funds(1)}})},
     Opens(ArtKnowledge062, 4, 3), Write::Button, false, {}, nullptr},
    {obj::evt_063_worldofdarkness, "WORLD OF DARKNESS", "city", 84, 63, 1, true, 3, -1, &evt063, -1,
     {Stat(2, perception, "perception", {7, "resolve", {EventDoom(-2)}}, {8, "resolve", {EventDoom(2)}}),
      Stat(3, charisma, "charisma", {9, "resolve", {Funds(1)}}, {10, "resolve", {ReasonExt(1)}}),
      Story(4, {11, "resolve", {StaminaExt(1)}}), Story(6, {12, "resolve", {Experience(10)}})},
     Opens(QuickThinking, 6, 5), Write::Button, false, {}, nullptr},
    {obj::evt_064_donation, "DONATION", "apartment", 91, 64, 9, true, 1, -1, &evt064, 0, {}, {}, Write::Button,
     false, {Funds(2), ReasonExt(1)}, nullptr},
};

}  // namespace

std::span<const Card> Cards046() { return kCards046; }

}  // namespace kv_eventcards
