// The rows of event cards 122 to 140, and the steps of their own: the
// lighthouse climb (every outcome leads on up the tower; two trials weigh a
// stat with no die, the memory card asks which case came second), the old
// gods' notices, the hunting party's first aid, the upper kingdom's vessels
// of blood on the otherworld frame, and the bloody sweater's second option,
// there only once the rumours have named its owner.
#include "game/objects/event_flow/EventCards.h"

namespace kv_eventcards {
namespace {

using namespace kv_self;

bool CandleCarried122(kiv::Frame&) { return Ne(G(item_holycandle), 0); }
bool Outdoorsman122(kiv::Frame&) { return Ne(G(upgrade_outdoorsman), 0); }
bool Looting122(kiv::Frame&) { return Ne(G(upgrade_looting), 0); }
bool AnatomyClass122(kiv::Frame&) { return Ne(G(upgrade_anatomyclass), 0); }
bool VesselCarried122(kiv::Frame&) { return Ne(G(item_emptybottle), 0) || Ne(G(item_goblet), 0); }

// Card 125: the four options are the run's first four cases (a slot not
// taken yet holds 999), dealt in a shuffled order. Each option carries the
// slot's text form, so a number shows as its digits; the list is let go as
// soon as the options are dealt.
void MemoriesSetUp122(kiv::Frame& frame) {
    Line(10); Self(event_choices) = 8;
    Line(11); Self(temp_deck) = Call(ds_list_create);
    Line(12); Call(ds_list_add, Self(temp_deck), G(lighthouse_mystery)[1], G(lighthouse_mystery)[2],
                   G(lighthouse_mystery)[3], G(lighthouse_mystery)[4]);
    Line(13); Call(ds_list_shuffle, Self(temp_deck));
    Line(14); for (int i = 1; i <= 4; ++i)
                  Script(event_button, i, Call(string, Call(ds_list_find_value, Self(temp_deck), i - 1)), 12,
                         Str("story"));
    Line(15); Call(ds_list_destroy, Self(temp_deck));
}
// The case taken up second is the right answer, wherever the shuffle put
// it; every answer is told as the first option's outcome.
bool MemoriesOption122(kiv::Frame& frame, int i) {
    Line(6); if (Eq(Self(event)[i][0], Call(string, G(lighthouse_mystery)[2]))) {
                 Script(event_success, 1, Str("continue climbing"));
                 G(experience) += 10;
    Line(7); } else {
                 Script(event_failure, 1, Str("continue climbing"));
                 Script(doom_add, 5);
             }
    return true;
}
const Hooks kMemories122{MemoriesSetUp122, nullptr, nullptr, MemoriesOption122};

// Card 131: a failed talk ends in a hasty field dressing.
void HastyAid122(kiv::Frame& frame) { Script(newcard_status, kv_object::treat_002_hastyaid); }

// Card 135: with only a goblet along, the third option speaks of the
// goblet; the card has filled nothing yet.
void KingdomSetUp122(kiv::Frame& frame) {
    Line(9); if (Eq(G(item_emptybottle), 0) && Ne(G(item_goblet), 0))
                 Script(event_button, 3, Self(card).get()[5], 12, Str("story"));
    OtherworldSetUp(frame);
    Line(17); Self(was_filled) = false;
}
// One carried vessel of the name is filled with blood: its entry goes and
// the filled card takes its place. The card's own mark keeps a second
// vessel empty.
void FillVessel122(kiv::Frame& frame, const VariableRef& names, int32_t filled) {
    kiv::Value vessel = kv_event::Transl(frame, names.id, 0);
    With(kv_object::o_item_small) {
        if (Eq(Self(spell_name), vessel) && !Of(kv_object::evt_135_upperkingdom, was_filled).get().truth()) {
            OfQuiet(kv_object::evt_135_upperkingdom, was_filled) = true;
            Script(newcard_item, filled);
            Call(instance_destroy);
        }
    }
}
// The third option looks for a goblet first, as the counts stand at the
// press, and only with no goblet for an empty bottle.
bool KingdomOption122(kiv::Frame& frame, int i) {
    if (i != 3) return false;
    Line(20); if (Ne(G(item_goblet), 0)) {
                  if (!Self(was_filled).get().truth())
                      FillVessel122(frame, kv_self::trnsl_goblet, kv_object::itm_127_gobletblood);
    Line(21); } else if (Ne(G(item_emptybottle), 0)) {
                  if (!Self(was_filled).get().truth())
                      FillVessel122(frame, kv_self::trnsl_emptybottle, kv_object::itm_128_bottleblood);
              }
    Line(22); Script(event_success, 3, Str("resolve"));
    return true;
}
const Hooks kKingdom122{KingdomSetUp122, OtherworldClose, nullptr, KingdomOption122};

// Card 136: until the rumours have named the sweater's owner there is no
// second option and the card answers on its one button; its outdoorsman's
// reading may earn the tracker's achievement once.
void SweaterSetUp122(kiv::Frame& frame) {
    Line(10); if (Eq(G(zadazu_unlock), kiv::Value(false))) Self(event_choices) = 1;
}
bool SweaterClose122(kiv::Frame& frame) {
    Line(3); if (!Eq(Self(event)[1][0], kv_event::Transl(frame, kv_self::evt136.id, 2))) return false;
    Line(4); Script(event_success, 1, Str("resolve"));
             Script(event_reason_loss_ext, 2);
    return true;
}
void TrackerAchievement122(kiv::Frame& frame) {
    Line(8); if (Eq(G(achiev)[10][3], Str(""))) Script(achievement_unlock, 10, 3);
}
const Hooks kSweater122{SweaterSetUp122, SweaterClose122, nullptr, nullptr};

constexpr const char* kClimb = "continue climbing";

using kv_global::knowledge, kv_global::charisma, kv_global::strength, kv_global::dexterity,
    kv_global::perception, kv_global::luck;
namespace obj = kv_object;

const Card kCards122[] = {
    // The lighthouse climb: no die, no threat; every outcome climbs on.
    {obj::evt_122_conspirantdeliquentgirl, "CONSPIRANT (DELIQUENT GIRL)", "lighthouse", 128, 122, 99, false, 1, 52,
     &evt122, -1, {Above(2, charisma, 7, {3, kClimb, {Experience(10)}}, {4, kClimb, {ReasonExt(2)}})}, {},
     Write::Button, false, {}, nullptr},
    {obj::evt_123_veilofdarkness, "VEIL OF DARKNESS", "lighthouse", 128, 123, 99, false, 1, 53, &evt123, -1,
     {Story(2, {6, kClimb, {Reason(3)}}), Story(3, {5, kClimb, {Experience(10)}})},
     Opens(LightCarried, 3, 4), Write::Button, false, {}, nullptr},
    {obj::evt_124_trialofbloodelectricity, "TRIAL OF BLOOD (ELECTRICITY)", "lighthouse", 128, 124, 99, false, 1, 54,
     &evt124, -1, {Above(2, knowledge, 7, {4, kClimb, {Experience(10)}}, {3, kClimb, {StaminaExt(3)}})}, {},
     Write::Button, false, {}, nullptr},
    {obj::evt_125_garbledmemories, "GARBLED MEMORIES", "lighthouse", 128, 125, 99, true, 4, 55, &evt125, -1,
     {{Test::Story, 2, nullptr, 0, "story", {2, kClimb, {}}, {3, kClimb, {}}}, Story(2, {kNoText, kClimb, {}}),
      Story(2, {kNoText, kClimb, {}}), Story(2, {kNoText, kClimb, {}})},
     {}, Write::Button, false, {}, &kMemories122},
    // The old gods' notices: the card goes first, then its price.
    {obj::evt_126_upcomingexhibition, "'UPCOMING EXHIBITION'", "ithotu", 151, 126, 1, true, 1, -1, &evt126, 0, {}, {},
     Write::Button, false, {Experience(10), DoomAdd(3)}, nullptr},
    {obj::evt_129_towardstheperfectformc, "TOWARDS THE PERFECT FORM (C)", "diruzodi", 178, 129, 99, true, 1, -1,
     &evt129, 0, {}, {}, Write::Button, false, {Add(dexterity, 3), Stamina(2)}, nullptr},
    {obj::evt_130_towardstheperfectformd, "TOWARDS THE PERFECT FORM (D)", "diruzodi", 179, 130, 99, true, 1, -1,
     &evt130, 0, {}, {}, Write::Button, false, {Add(charisma, 3), Stamina(1)}, nullptr},
    {obj::evt_131_huntingparty, "HUNTING PARTY", "forest", 128, 131, 5, true, 2, 56, &evt131, -1,
     {Stat(2, charisma, "charisma", {4, "resolve", {Item(obj::itm_018_flashlight)}},
           {5, "resolve", {StaminaExt(2), Own(HastyAid122)}}),
      Stat(3, dexterity, "dexterity", {6, "resolve", {Experience(8)}}, {7, "resolve", {Grant("injury")}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_132_crimescene, "CRIME SCENE", "seaside", 153, 132, 4, true, 2, -1, &evt132, -1,
     {Stat(2, luck, "luck", {4, "resolve", {Experience(10)}}, {5, "resolve", {ReasonExt(2)}}),
      Stat(3, perception, "perception", {6, "resolve", {Experience(10)}}, {7, "resolve", {StaminaExt(1)}})},
     {}, Write::Button, false, {}, nullptr},
    // The blood drive's options are written straight in: its luck keeps the
    // player's own value, whatever the stars say.
    {obj::evt_133_blooddrive, "CRIME SCENE", "hospital", 154, 133, 3, true, 2, -1, &evt133, -1,
     {Stat(2, luck, "luck", {4, "resolve", {StaminaExt(2), DoomAdd(-3)}}, {5, "resolve", {StaminaExt(3)}}),
      Story(3, {6, "resolve", {ReasonExt(1)}})},
     {}, Write::Direct, false, {}, nullptr},
    {obj::evt_134_lovesickcorner, "LOVESICK CORNER", "city", 155, 134, 1, true, 2, -1, &evt134, -1,
     {Stat(2, strength, "strength", {5, "resolve", {ReasonExt(-1)}}, {6, "resolve", {StaminaExt(1)}}),
      Story(3, {7, "resolve", {Add(kv_global::achiev_purify, 1), DoomAdd(-2)}})},
     Opens(CandleCarried122, 3, 4), Write::Button, false, {}, nullptr},
    // The upper kingdom, on the otherworld frame: three trades that cannot fail.
    {obj::evt_135_upperkingdom, "UPPER KINGDOM", "otherworld", 4, 135, 99, true, 3, -1, &evt135, -1,
     {Story(2, {7, "resolve", {ReasonExt(3), StaminaExt(-3)}}), Story(3, {8, "resolve", {ReasonExt(-3), StaminaExt(3)}}),
      Story(6, {9, "resolve", {}})},
     Opens(VesselCarried122, 6, 4), Write::Button, false, {}, &kKingdom122},
    {obj::evt_136_bloodysweater, "BLOODY SWEATER", "forest", 161, 136, 5, true, 2, -1, &evt136, -1,
     {Story(2, {5, "resolve", {ReasonExt(2)}}), Story(3, {6, "resolve", {Experience(10), Own(TrackerAchievement122)}})},
     Opens(Outdoorsman122, 3, 4), Write::Button, false, {}, &kSweater122},
    {obj::evt_137_hunted, "HUNTED", "global", 162, 137, 99, true, 1, -1, &evt137, 0, {}, {}, Write::Button, false,
     {DoomAdd(2)}, nullptr},
    {obj::evt_138_dreamman, "DREAM MAN", "city", 177, 138, 1, false, 2, -1, &evt138, -1,
     {Stat(2, perception, "perception", {4, "resolve", {ReasonExt(-1)}}, {5, "resolve", {ReasonExt(2)}}),
      Stat(3, dexterity, "dexterity", {6, "resolve", {Experience(5)}}, {7, "resolve", {StaminaExt(2)}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_139_finalbase, "FINAL BASE", "school", 176, 139, 2, true, 2, -1, &evt139, -1,
     {Stat(2, perception, "perception", {3, "resolve", {EventDoom(-2)}}, {4, "resolve", {ReasonExt(2)}}),
      Story(5, {7, "resolve", {Funds(2)}})},
     Opens(Looting122, 5, 6), Write::Button, false, {}, nullptr},
    {obj::evt_140_casted, "CASTED", "hospital", 175, 140, 3, true, 2, -1, &evt140, -1,
     {Stat(2, dexterity, "dexterity", {3, "resolve", {Experience(10)}}, {4, "resolve", {StaminaExt(2)}}),
      Story(5, {7, "resolve", {Add(kv_global::doom, -2)}})},
     Opens(AnatomyClass122, 5, 6), Write::Button, false, {}, nullptr},
};

}  // namespace

std::span<const Card> Cards122() { return kCards122; }

}  // namespace kv_eventcards
