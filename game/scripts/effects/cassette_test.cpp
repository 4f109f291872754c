// cassette_test(): an event card starts. With the cassette player worn as
// the accessory, the cassette in the small-item slot is heard one part
// further; the part that finishes it pays its reward. A finished cassette
// counts no further, so each pays once a run.
#include "game/kiv.h"

namespace {

// The three cassettes in the order they are tested: their index in the
// run's cassette lists, their plain name and their name's text array. The
// small-item slot holds an item's display name, so a cassette counts under
// either, in every language.
const struct {
    int index;
    const char* name;
    const VariableRef& texts;
} kCassettes[] = {
    {2, "CASSETTE C", kv_self::trnsl_newcassettec},
    {0, "CASSETTE A", kv_self::trnsl_cassettea},
    {1, "CASSETTE B", kv_self::trnsl_cassetteb},
};

}  // namespace

KIV_SCRIPT(cassette_test) {
    Line(1); if (!Eq(G(item_acc_name), Of(kv_object::_transl, trnsl_cassetteplayer)[0])) return result;
             for (const auto& c : kCassettes) {
    Line(2);     kiv::Value shown = kiv::TargetVar(kv_object::_transl, c.texts.id, false).get();
                 bool named = Eq(G(item_sml_name), kiv::Value(c.name)) ||
                              (Call(is_array, shown).truth() && Eq(G(item_sml_name), shown[0]));
                 if (!named) continue;
    Line(3);     kiv::Value length = Call(ds_list_find_value, Of(kv_object::overload, deck_cassettelength), c.index);
    Line(4);     if (!Lt(Of(kv_object::overload, completed).get()[c.index], length)) continue;
    Line(5);     With(kv_object::overload) Self(completed).set(c.index, Self(completed)[c.index] + kiv::Value(1));
    Line(6);     Script(log, Str("You've checked a part of the cassette"));
    Line(7);     if (Eq(Of(kv_object::overload, completed).get()[c.index],
                        Call(ds_list_find_value, Of(kv_object::overload, deck_cassettelength), c.index)))
                     Script(cassette_reward, c.index);
             }
    return result;
}
