// The rows of event cards 150, 151, 159, 161, 162, 166, 169, 171, 177, 180
// and 181 (the characters' own cards, two old-god cards and one of the
// locked apartment's), and the three killer encounters of the nails
// mystery, which come one a visit from the killer's place.
#include "game/objects/event_flow/EventCards.h"

namespace kv_eventcards {
namespace {

using namespace kv_self;

// The title and the scene of a card whose texts sit further into a shared
// array (the killer's encounters, the locked apartment's card).
void Heading150(kiv::Frame& frame, int title) {
    Self(event_name) = Self(card).get()[title];
    Self(event_flavor) = Self(card).get()[title + 1];
}

// Card 161: the grimoire's option is offered only to a player holding one.
bool GrimoireHeld150(kiv::Frame&) { return !Eq(G(item_cursedgrimoire), 0); }

// Card 162: the summer clothes go on as the card opens; the closing press
// (event_generic) dresses the portrait again.
void SummertimeSetUp150(kiv::Frame& frame) { Line(8); OfQuiet(kv_object::o_newgod, char_outfit) = false; }
const Hooks kSummertime150{SummertimeSetUp150, nullptr, nullptr, nullptr};

// Card 166: the tattoo is signed for by hand. Its side-panel entry, named
// after the perk, switches the perk on as every perk entry does.
bool AlliesAlong150(kiv::Frame&) { return !Eq(G(allies), 0); }
void TattooEntry150(kiv::Frame& frame) {
    Self(a) = Script(instance_create, Of(kv_object::o_newgod, x) + kiv::Value(57), 0, kv_object::o_perk_small);
    kiv::TargetVar(Self(a).get(), kv_self::spell_name.id) = kv_event::Transl(frame, kv_self::trnsl_upgrade.id, 10);
}
void AllyLost150(kiv::Frame& frame) { Script(ally_kill); }

// Card 171: a forbidden book stirs one place of the map; any but the
// eighth, and with no ceiling on its threat.
void StirPlace150(kiv::Frame& frame) {
    kiv::Value place = Call(choose, 1, 2, 3, 4, 5, 6, 7, 9);
    G(map_threat).set(place.int32(), G(map_threat).get()[place.int32()] + kiv::Value(1));
}

// Card 177: the one button is the closing press; the routine's cost is
// paid as the card goes.
bool CheerleadingClose150(kiv::Frame& frame) {
    Line(3); Script(event_reason_loss_ext, 1);
             Script(event_stamina_loss_ext, 1);
             Script(event_generic);
    return true;
}
const Hooks kCheerleading150{nullptr, CheerleadingClose150, nullptr, nullptr};

// Card 180 reads the locked apartment's texts from element 12 on.
void KillingTimeSetUp150(kiv::Frame& frame) { Line(6); Heading150(frame, 12); }
const Hooks kKillingTime150{KillingTimeSetUp150, nullptr, nullptr, nullptr};

// Card 181: the sleepless nights leave their curse.
void Insomnia150(kiv::Frame& frame) { Script(newcard_curse, kv_object::stat_051_insomnia); }

// The killer's encounters: each one met and survived counts towards the
// mystery; the card leaves by the place's next draw, with none of the
// closing of an ordinary card.
void Encounter150(kiv::Frame&) {
    G(mystery_trigger).set(0, G(mystery_trigger).get()[0] + kiv::Value(1));
}
bool EncounterClose150(kiv::Frame& frame) {
    Line(3); Script(draw_card, 0);
    return true;
}
void KillerOneSetUp150(kiv::Frame& frame) { Line(6); Heading150(frame, 1); }
void KillerThreeSetUp150(kiv::Frame& frame) { Line(6); Heading150(frame, 10); }
const Hooks kKillerOne150{KillerOneSetUp150, EncounterClose150, nullptr, nullptr};
const Hooks kKillerThree150{KillerThreeSetUp150, EncounterClose150, nullptr, nullptr};

// The second encounter is a notice: its one button sends the player back to
// the place, and the fright is felt once the place is back.
void KillerTwoSetUp150(kiv::Frame& frame) { Line(6); Heading150(frame, 8); }
bool KillerTwoClose150(kiv::Frame& frame) {
    Line(3); Script(draw_card, 0);
             Script(event_reason_loss_ext, 2);
    return true;
}
const Hooks kKillerTwo150{KillerTwoSetUp150, KillerTwoClose150, nullptr, nullptr};

using kv_global::strength, kv_global::dexterity, kv_global::charisma, kv_global::luck;
namespace obj = kv_object;

const Card kCards150[] = {
    {obj::evt_150_ghostylaid, "GHOSTLY AID", "zodav", 180, 150, 2, true, 2, -1, &evt150, -1,
     {Stat(2, luck, "luck", {4, "resolve", {Item(obj::itm_015_librarynotes)}}, {5, "resolve", {Stamina(2)}}),
      Story(3, {6, "resolve", {DoomAdd(-2)}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_151_takingitstoll, "TAKING ITS TOLL", "zodav", 182, 151, 99, true, 2, -1, &evt151, -1,
     {Stat(2, charisma, "charisma", {4, "resolve", {Reason(-3)}}, {5, "resolve", {DoomAdd(3)}}),
      Story(3, {6, "resolve", {Reason(1)}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_159_afewquestions, "A FEW QUESTIONS", "ruved", 192, 159, 99, true, 2, -1, &evt159, -1,
     {Stat(2, strength, "strength", {4, "resolve", {Item(obj::itm_053_pocketknife)}}, {5, "resolve", {DoomAdd(2)}}),
      Stat(3, charisma, "charisma", {6, "resolve", {Experience(5)}}, {7, "resolve", {}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_161_lifeorlimb, "LIFE OR LIMB", "dodo", 186, 161, 99, true, 2, -1, &evt161, -1,
     {Stat(2, dexterity, "dexterity", {6, "resolve", {Experience(10), ReasonExt(-2)}}, {7, "resolve", {ReasonExt(2)}}),
      Story(3, {8, "resolve", {DoomAdd(5), ReasonExt(-2)}}), Story(4, {9, "resolve", {ReasonExt(-5)}})},
     Opens(GrimoireHeld150, 4, 5), Write::Button, false, {}, nullptr},
    {obj::evt_162_summertime, "SUMMERTIME", "dodo", 185, 162, 4, true, 1, -1, &evt162, -1,
     {Story(2, {3, "resolve", {ReasonExt(-2), DoomAdd(4)}})},
     {}, Write::Button, false, {}, &kSummertime150},
    {obj::evt_166_fineprint, "FINE PRINT", "zizava", 194, 166, 99, true, 2, -1, &evt166, -1,
     {Story(2, {6, "resolve", {Own(TattooEntry150), StaminaExt(2)}}), Story(3, {7, "resolve", {DoomAdd(5)}}),
      Story(4, {8, "resolve", {Own(AllyLost150)}})},
     Opens(AlliesAlong150, 4, 5), Write::Button, false, {}, nullptr},
    {obj::evt_169_cornucopia, "CORNUCOPIA", "dazer", 128, 169, 99, true, 2, 64, &evt169, -1,
     {Story(2, {4, "resolve", {StaminaExt(-2), Experience(5), Grant("curse")}}),
      Story(3, {5, "resolve", {Add(kv_global::free_curse, 1), Experience(10)}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_171_forbiddencollection, "FORBIDDEN COLLECTION", "ruvazaz", 198, 171, 99, true, 3, -1, &evt171, -1,
     {Story(2, {5, "resolve", {Experience(6), Own(StirPlace150)}}), Story(3, {6, "resolve", {Experience(8), StaminaExt(2)}}),
      Story(4, {7, "resolve", {Experience(8), ReasonExt(2)}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_177_cheerleadingroutine, "CHEERLEADING ROUTINE", "herald", 128, 177, 99, true, 1, 74, &evt177, 0, {}, {},
     Write::Button, false, {}, &kCheerleading150},
    {obj::evt_180_killingtime, "KILLING TIME", "apartment", 128, 180, 99, true, 2, 80, &trn_mystery21_evt, -1,
     {Story(14, {16, "resolve", {StaminaExt(-1), ReasonExt(2)}}), Story(15, {17, "resolve", {ReasonExt(-1), StaminaExt(2)}})},
     {}, Write::Button, false, {}, &kKillingTime150},
    {obj::evt_181_baddreams, "BAD DREAMS", "kturufu", 128, 181, 99, true, 2, 81, &trn_evt181, -1,
     {Story(2, {4, "resolve", {Stamina(-1), Reason(3)}}), Story(3, {5, "resolve", {Own(Insomnia150)}})},
     {}, Write::Button, false, {}, nullptr},
    // The killer's encounters, special events of the nails mystery (number
    // 999: never recorded as discovered), titled from the mystery's texts.
    {obj::evt_xxx_killerone, "THE KILLER", "nails", 128, 999, 99, true, 2, 69, &trn_mystery14_event, -1,
     {Story(3, {5, "resolve", {StaminaExt(1), Own(Encounter150)}}),
      Stat(4, dexterity, "dexterity", {6, "resolve", {Experience(5), Own(Encounter150)}}, {7, "resolve", {StaminaExt(2)}})},
     {}, Write::Button, false, {}, &kKillerOne150, 1},
    {obj::evt_xxx_killertwo, "THE KILLER", "nails", 128, 999, 99, true, 1, 70, &trn_mystery14_event, 0, {}, {},
     Write::Button, false, {}, &kKillerTwo150, 8},
    {obj::evt_xxx_killerthree, "THE KILLER", "nails", 128, 999, 99, true, 2, 71, &trn_mystery14_event, -1,
     {Story(12, {14, "resolve", {StaminaExt(1), Own(Encounter150)}}),
      Story(13, {15, "resolve", {DoomAdd(1), Own(Encounter150)}})},
     {}, Write::Button, false, {}, &kKillerThree150, 10},
};

}  // namespace

std::span<const Card> Cards150() { return kCards150; }

}  // namespace kv_eventcards
