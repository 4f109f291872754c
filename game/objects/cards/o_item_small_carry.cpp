// o_item_small's carry counters: the rest of the game asks whether an item
// is carried by its counter (`item_` and the item's key), which each entry
// raises one step after it arrives and lowers when it goes, so a counter is
// the number of entries of its item. A few items do more: books count
// together, two items lend a stat, the blue gem marks its ending, DODO's
// little project starts over, the rented books turn into two journals, and
// under the third challenge firearms are refused.
#include "game/objects/cards/Entries.h"
#include "game/scripts/cards/Cards.h"

namespace o_item_small_carry {

using namespace kv_self;
namespace g = kv_global;

// One test of an item's name (element 0 of its array on _transl) and the
// counters it moves by one, raised on arrival and lowered on leaving.
struct Carry {
    const VariableRef* key;
    const VariableRef* counters[2];
};

// The arrival's tests, in order; the necronomicon is tested twice (its own
// counter, then the books').
const Carry kArrival[] = {
    {&trnsl_steakknife, {&g::item_steakknife}},        {&trnsl_camera, {&g::item_camera}},
    {&trnsl_sewingkit, {&g::item_sewingkit}},          {&trnsl_holycandle, {&g::item_holycandle, &g::luck}},
    {&trnsl_librarynotes, {&g::item_books}},           {&trnsl_flaregun, {&g::item_flaregun}},
    {&trnsl_flashlight, {&g::item_flashlight}},        {&trnsl_bluegem, {&g::item_bluegem}},
    {&trnsl_cassetteplayer, {&g::item_casssetteplayer}}, {&trnsl_grimoire, {&g::item_books, &g::item_cursedgrimoire}},
    {&trnsl_emptybottle, {&g::item_emptybottle}},      {&trnsl_dustofseeing, {&g::item_dustofseeing}},
    {&trnsl_curiouspackage, {&g::item_curiouspackage}}, {&trnsl_baseballbat, {&g::item_baseballbat}},
    {&trnsl_librarybook, {&g::item_books}},            {&trnsl_woodenbat, {&g::item_woodenbat}},
    {&trnsl_cursedstatuette, {&g::knowledge}},         {&trnsl_map, {&g::item_map}},
    {&trnsl_compass, {&g::item_compass}},              {&trnsl_canofacid, {&g::item_canofacid}},
    {&trnsl_tinykey, {&g::item_tinykey}},              {&trnsl_goblet, {&g::item_goblet}},
    {&trnsl_smellymeat, {&g::item_smellymeat}},        {&trnsl_shovel, {&g::item_shovel}},
    {&trnsl_bandage, {&g::item_bandage}},              {&trnsl_torch, {&g::item_torch}},
    {&trnsl_fatalflora, {&g::item_books}},             {&trnsl_tomeofrot, {&g::item_books}},
    {&trnsl_medicalkit, {&g::item_medicalkit}},        {&trnsl_softdrink, {&g::item_softdrink}},
    {&trnsl_rentedbooks, {}},                          {&trnsl_necronomicon, {&g::item_necronomicon}},
    {&trnsl_burntnotes, {&g::item_burntnotes}},        {&trnsl_vigilpamphlet, {&g::item_vigilpamphlet}},
    {&trnsl_dogtreats, {&g::item_dogtreats}},          {&trnsl_occultdiary, {&g::item_books}},
    {&trnsl_inspiringnovel, {&g::item_books}},         {&trnsl_onyxmedallion, {&g::item_onyxmedallion}},
    {&trnsl_necronomicon, {&g::item_books}},           {&trnsl_brick, {&g::item_brick}},
    {&trnsl_heavydutyflashlight, {&g::item_flashlight}}, {&trnsl_handcuffs, {&g::item_handcuffs}},
    {&trnsl_hospitalpass, {&g::item_hospitalpass}},    {&trnsl_chainsawnofuel, {&g::item_chainsawnofuel}},
    {&trnsl_stuffedtoy, {&g::item_stuffedtoy}},        {&trnsl_cookbook, {&g::item_cookbook, &g::item_books}},
    {&trnsl_kiriesbag, {&g::item_kiriesbag}},          {&trnsl_cigarettecase, {&g::item_cigarettecase}},
    {&trnsl_vanitymirror, {&g::item_vanitymirror}},    {&trnsl_guitar, {&g::item_guitar}},
    {&trnsl_bible, {&g::item_markedbible, &g::item_books}}, {&trnsl_lighthousekeya, {&g::item_lighthousekeya}},
    {&trnsl_lighthousekeyb, {&g::item_lighthousekeyb}}, {&trnsl_lighthousekeyc, {&g::item_lighthousekeyc}},
    {&trnsl_lighthousekeyd, {&g::item_lighthousekeyd}}, {&trnsl_lighthousekeye, {&g::item_lighthousekeye}},
};
constexpr int kNecronomicon = 31, kNecronomiconBooks = 38;

// The leaving's tests, in their own order, as rows of the arrival's table.
const int kLeaving[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, kNecronomicon,
                        16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 33, 26, 27, 34, 32, 28, 29, 37, 40,
                        35, 36, 39, kNecronomiconBooks, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51,
                        52, 53, 54, 55};

// The firearms refused under the third challenge.
const VariableRef* const kFirearms[] = {&trnsl_policerevolver, &trnsl_oldshotgun, &trnsl_sportrifle,
                                        &trnsl_huntingrifle, &trnsl_semiauto};

void Move([[maybe_unused]] kiv::Frame& frame, const Carry& c, double by) {
    for (const VariableRef* counter : c.counters)
        if (counter) kiv::Var(g_GlobalObject, counter->id) += by;
}

}  // namespace o_item_small_carry

KIV_EVENT(o_item_small, Alarm_2) {
    using namespace o_item_small_carry;
    using kv_cards::Named;
    Line(1); if (Eq(G(challenge), 3)) {
                 for (const VariableRef* gun : kFirearms) {
                     if (!Named(frame, gun->id, 0)) continue;
                     Call(instance_destroy);
                     Script(log, Script(scrScript, 142, G(LOC_ui)));
                 }
             }
    Line(2); if (Named(frame, kv_self::trnsl_december.id, 1)) {
                 G(item_mimislittleproject) += 1;
                 G(dodo_project_done) = 0;
                 for (int i = 0; i < 8; ++i) G(dodo_project).set(i, 0);
             }
    Line(3); for (const Carry& c : kArrival) {
                 if (!Named(frame, c.key->id, 0)) continue;
                 if (c.key == &trnsl_rentedbooks) {
                     Call(instance_destroy);
                     Script(newcard_item, kv_object::itm_101_rodovezoheraldjune71);
                     Script(newcard_item, kv_object::itm_102_architectsjournalfebruary82);
                     continue;
                 }
                 Move(frame, c, 1);
                 if (c.key == &trnsl_bluegem && Eq(G(item_bluegem), 1)) G(ending_ufo) = 1;
             }
}

KIV_EVENT(o_item_small, Destroy_0) {
    using namespace o_item_small_carry;
    Line(1); G(items) -= 1;
    Line(2); for (int row : kLeaving) {
                 if (kv_cards::Named(frame, kArrival[row].key->id, 0)) Move(frame, kArrival[row], -1);
             }
}
