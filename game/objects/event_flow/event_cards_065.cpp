// The rows of event cards 065 to 080, and the steps of their own: the
// forest watcher's trade of the park ranger for a rifle, the therapy's free
// treatment, the pool's fight, the village dinner's curse, the bite, and
// the otherworld frame's music that cards 071 and 079 set up and close on.
#include "game/objects/event_flow/EventCards.h"

namespace kv_eventcards {
namespace {

using namespace kv_self;

bool RangerAlong065(kiv::Frame&) { return Ne(G(ally_ryoko), 0); }

// Card 66: the ranger hands over the rifle and leaves the party; only the
// ranger's own entry goes.
bool WatcherOption065(kiv::Frame& frame, int i) {
    if (i != 3) return false;
    Line(6); Script(event_success, 3, Str("resolve"));
    Line(7); Script(newcard_item, kv_object::itm_057_huntingrifle);
    Line(8); kiv::Value ranger = kv_event::Transl(frame, kv_self::ally08.id, 0);
             With(kv_object::o_perk_small) {
                 if (Eq(Self(spell_name), ranger)) Call(instance_destroy);
             }
    return true;
}
const Hooks kWatcher065{nullptr, nullptr, nullptr, WatcherOption065};

// Card 67: a passed test lends one free treatment; a failed one hurts and
// bleeds. The closing press withdraws any free treatment left, whoever
// lent it.
bool TherapyOption065(kiv::Frame& frame, int i) {
    if (i != 1) return false;
    Line(6); Script(event_test, 1);
    Line(7); if (Self(passed).get().truth()) {
                 Script(event_success, 1, Str("resolve"));
                 G(free_heal) = 1;
             }
    Line(8); if (!Self(passed).get().truth()) {
                 Script(event_failure, 1, Str("resolve"));
                 Script(newcard_random, Str("injury"));
                 Script(instance_create, 0, 0, kv_object::o_effect_bloodsplat);
             }
    return true;
}
void TherapyAfterClosing065(kiv::Frame& frame) { Line(4); G(free_heal) = 0; }
const Hooks kTherapy065{nullptr, nullptr, TherapyAfterClosing065, TherapyOption065};

// Card 68: the first option closes on the fight's own label, and its
// closing press starts the swimmer's fight in place of the next card.
bool PoolOption065(kiv::Frame& frame, int i) {
    if (i != 1) return false;
    Line(6); Script(event_success, 1, kv_event::Transl(frame, kv_self::evt_resolve.id, 3));
    return true;
}
bool PoolClose065(kiv::Frame& frame) {
    Line(3); if (!Eq(Self(event)[1][0], kv_event::Transl(frame, kv_self::evt_resolve.id, 3))) return false;
    Line(4); Script(thing);
             Call(instance_destroy);
             Script(instance_create, 0, 0, kv_object::nenm_011_bloatedswimmer);
    return true;
}
const Hooks kPool065{nullptr, PoolClose065, nullptr, PoolOption065};

// Card 69: refusing the dish costs strength's test; failing it brings a
// mutation, or in the trade-show edition its one fixed curse.
bool DinnerOption065(kiv::Frame& frame, int i) {
    if (i != 2) return false;
    Line(6); Script(event_test, 2);
    Line(7); if (Self(passed).get().truth()) {
                 Script(event_success, 2, Str("resolve"));
                 G(experience) += 5;
                 Script(event_stamina_loss, -1);
             }
    Line(8); if (!Self(passed).get().truth()) {
                 Script(event_failure, 2, Str("resolve"));
                 if (Eq(G(vekdemo), 0)) Script(newcard_random, Str("curse_mutation"));
                 if (Eq(G(vekdemo), 1)) Script(newcard_status, kv_object::stat_005_insmasulook);
             }
    return true;
}
const Hooks kDinner065{nullptr, nullptr, nullptr, DinnerOption065};

// Card 70's shrine sways from a still start.
void ShrineSetUp065(kiv::Frame& frame) { Line(10); Self(sinus) = 0; }
const Hooks kShrine065{ShrineSetUp065, nullptr, nullptr, nullptr};

// Card 75: the bite is taken as the card moves on.
void BittenAfterClosing065(kiv::Frame& frame) { Line(4); Script(newcard_injury, kv_object::stat_012_bite); }
const Hooks kBitten065{nullptr, nullptr, BittenAfterClosing065, nullptr};

const Hooks kOtherworld065{OtherworldSetUp, OtherworldClose, nullptr, nullptr};

// Card 71: every choice in the snow ends in frostbite; the tested ones take
// it between the test and its outcome.
bool SnowOption065(kiv::Frame& frame, int i) {
    const kiv::Value frostbite = kv_object::stat_011_frostbite;
    if (i == 1) {
        Line(6); Script(event_test, 1);
        Line(7); Script(newcard_injury, frostbite);
        Line(8); if (Self(passed).get().truth()) {
                     Script(event_success, 1, Str("resolve"));
                     G(experience) += 30;
                     Script(event_reason_loss_ext, 3);
                 }
        Line(9); if (!Self(passed).get().truth()) {
                     Script(event_failure, 1, Str("resolve"));
                     Script(newcard_random, Str("injury"));
                 }
    } else if (i == 2) {
        Line(10); Script(event_test, 2);
        Line(11); Script(newcard_injury, frostbite);
        Line(12); if (Self(passed).get().truth()) {
                      Script(event_success, 2, Str("resolve"));
                      Script(newcard_item, kv_object::itm_085_ancientring);
                  }
        Line(13); if (!Self(passed).get().truth()) {
                      Script(event_failure, 2, Str("resolve"));
                      Script(event_doom, 5);
                  }
    } else if (i == 3) {
        Line(14); Script(event_success, 3, Str("resolve"));
        Line(15); Script(newcard_injury, frostbite);
        Line(16); Script(event_stamina_loss_ext, 5);
        Line(17); Script(event_doom, -5);
    }
    return true;
}
const Hooks kSnow065{OtherworldSetUp, OtherworldClose, nullptr, SnowOption065};

using kv_global::strength, kv_global::perception, kv_global::luck;
namespace obj = kv_object;

const Card kCards065[] = {
    {obj::evt_065_maze, "LABYRINTH", "city", 128, 65, 1, true, 1, 19, &evt065, -1,
     {Story(2, {5, "resolve", {EventDoom(2)}}), Story(3, {6, "resolve", {ReasonExt(-2)}})},
     Opens(MapAtHand, 3, 4), Write::Button, false, {}, nullptr},
    {obj::evt_066_forestwatcher, "FOREST WATCHER", "forest", 74, 66, 5, true, 2, -1, &evt066, -1,
     {Stat(2, luck, "luck", {6, "resolve", {Experience(5)}}, {7, "resolve", {DoomAdd(2)}}),
      Stat(3, strength, "strength", {8, "resolve", {Experience(5)}}, {9, "resolve", {StaminaExt(2)}}),
      Story(5, {10, "resolve", {}})},
     Opens(RangerAlong065, 5, 4), Write::Button, false, {}, &kWatcher065},
    {obj::evt_067_therapy, "THERAPY", "hospital", 83, 67, 3, true, 2, -1, &evt067, -1,
     {Stat(2, luck, "luck", {4, "resolve", {}}, {5, "resolve", {}}), Story(3, {6, "resolve", {}})},
     {}, Write::Button, false, {}, &kTherapy065},
    {obj::evt_068_pool, "DEAD MAN'S FLOAT (I)", "school", 82, 68, 2, true, 3, -1, &evt068, -1,
     {Story(2, {5, "combat", {}}), Story(3, {6, "resolve", {Funds(2)}}), Story(4, {7, "resolve", {ReasonExt(-1)}})},
     {}, Write::Button, false, {}, &kPool065},
    {obj::evt_069_itadakimasu, "ITADAKIMASU", "village", 128, 69, 7, true, 2, 11, &evt069, -1,
     {Story(2, {4, "resolve", {StaminaExt(1)}}), Stat(3, strength, "strength", {5, "resolve", {}}, {6, "resolve", {}})},
     {}, Write::Button, false, {}, &kDinner065},
    {obj::evt_070_smallshrine, "SMALL SHRINE", "forest", 85, 70, 5, true, 2, -1, &evt070, -1,
     {Stat(2, perception, "perception", {4, "resolve", {Experience(5)}}, {5, "resolve", {ReasonExt(2)}}),
      Stat(3, luck, "luck", {6, "resolve", {Funds(3)}}, {7, "resolve", {DoomAdd(5)}})},
     {}, Write::Button, false, {}, &kShrine065},
    {obj::evt_071_snowwaste, "BOREAL EXPANSE", "otherworld", 0, 71, 99, true, 3, -1, &evt071, -1,
     {Stat(2, strength, "strength", {5, "resolve", {}}, {6, "resolve", {}}, 1),
      Stat(3, perception, "perception", {7, "resolve", {}}, {8, "resolve", {}}), Story(4, {9, "resolve", {}})},
     {}, Write::Button, false, {}, &kSnow065},
    {obj::evt_072_halfopen, "HALF OPEN", "school", 86, 72, 2, true, 2, -1, &evt072, -1,
     {Story(2, {4, "otherworld", {}}), Story(3, {5, "resolve", {StaminaExt(2)}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_073_yasugi, "YASUGI", "global", 158, 73, 99, true, 2, -1, &evt073, -1,
     {Story(2, {4, "resolve", {ReasonExt(-3), StaminaExt(1)}}), Story(3, {5, "resolve", {ReasonExt(-3), DoomAdd(2)}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_074_maskedfigures, "MASKED FIGURES", "village", 87, 74, 7, true, 2, -1, &evt074, -1,
     {Story(2, {4, "resolve", {Ally(), Ally(), EventDoom(7)}}), Story(3, {5, "resolve", {ReasonExt(2)}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_075_bitten, "BITTEN", "zavadev", 79, 75, 99, true, 1, -1, &evt075, 0, {}, {}, Write::Button, false, {},
     &kBitten065},
    {obj::evt_076_smallcocoon, "SMALL COCOON", "zavadev", 89, 76, 99, true, 1, -1, &evt076, 0, {}, {}, Write::Button,
     false, {Grant("ring"), ReasonExt(2)}, nullptr},
    {obj::evt_077_arttherapy, "ART THERAPY", "hospital", 90, 77, 3, true, 1, -1, &evt077, 0, {}, {}, Write::Button,
     false, {ReasonExt(2)}, nullptr},
    {obj::evt_078_loanman, "WIRED PREACHER", "global", 128, 78, 99, true, 3, 10, &evt078, -1,
     {Story(2, {5, "resolve", {Funds(2), StaminaExt(3)}}), Story(3, {6, "resolve", {Funds(2), ReasonExt(3)}}),
      Story(4, {7, "resolve", {Funds(2), DoomAdd(5)}})},
     {}, Write::Button, false, {}, nullptr},
    {obj::evt_079_bleedingdesert, "BLEEDING DESERT", "otherworld", 2, 79, 99, true, 3, -1, &evt079, -1,
     {Stat(2, perception, "perception", {5, "resolve", {Item(kv_object::itm_032_katana)}}, {6, "resolve", {StaminaExt(3)}}, 1),
      Stat(3, strength, "strength", {7, "resolve", {Add(kv_global::knowledge, 1)}}, {8, "resolve", {Grant("injury")}}, 1),
      Stat(4, luck, "luck", {9, "resolve", {Funds(3)}}, {10, "resolve", {ReasonExt(3)}})},
     {}, Write::Button, false, {}, &kOtherworld065},
    {obj::evt_080_desperatesolution, "DESPERATE SOLUTION", "gozu", 152, 80, 99, true, 1, -1, &evt080, 0, {}, {},
     Write::Button, false, {Stamina(2)}, nullptr},
};

}  // namespace

std::span<const Card> Cards065() { return kCards065; }

}  // namespace kv_eventcards
