#include "game/objects/event_flow/Investigating.h"

#include "game/PendingReport.h"
#include "game/scripts/charselect/CustomCharacter.h"
#include "game/scripts/location_event_decks/Decks.h"

namespace kv_investigating {

kiv::Value SpecialEntry(kiv::Frame& frame, int i) {
    kiv::Value where = kiv::TargetVar(kv_object::overload, kv_self::special_location.id).getOr(kiv::Value());
    if (!Call(is_array, where).truth() || !Gt(Call(array_length, where), i)) return kiv::Value();
    return where[i];
}

namespace {

// A built-in character's figure by portrait; any other portrait walks as 2.
int Figure(const kiv::Value& portrait) {
    static const int table[][2] = {{157, 2},  {307, 4},  {152, 7},  {159, 6},  {311, 6},  {156, 1},
                                   {158, 5},  {153, 31}, {155, 39}, {154, 41}, {301, 45}, {151, 47},
                                   {245, 49}, {150, 30}, {316, 50}};
    for (const auto& row : table)
        if (kiv::Eq(portrait, kiv::Value(row[0]))) return row[1];
    return 2;
}

// Entry 19 of the custom character's row: the sprite of its figure.
kiv::Value CustomFigure(kiv::Frame& frame) { return kv_charselect::CustomEntry(frame, 19); }

}  // namespace

void Walk(kiv::Frame& frame) {
    Self(alfa1) += 0.1;
    Self(alfa2) += 0.1;
    Self(alfa3) += 0.1;
    Self(alfa4) += 0.1;
    Self(xx) += 0.2;
}

void DrawParty(kiv::Frame& frame) {
    kiv::Value x = Self(xx);
    if (Ne(G(isCharacter_custom), 99)) {
        kiv::Value figure = CustomFigure(frame);
        if (Call(is_real, figure).truth() && Call(sprite_exists, figure).truth())
            Call(draw_sprite, figure, 0, x + 244, Call(sin, Self(alfa1)) + 154);
        else
            Call(draw_sprite, 149, 25, x + 244, Call(sin, Self(alfa1)) + 154);
    } else {
        Self(chibi) = Figure(G(char_portrait));
        if (Gt(G(status_meme), 2)) Self(chibi) = 37;
        Call(draw_sprite, 149, Self(chibi), x + 244, Call(sin, Self(alfa1)) + 154);
    }
    kiv::Value ally = G(ally);
    if (!Call(is_array, ally).truth()) return;
    const int offsets[] = {209, 174, 139, 104, 69};
    const VariableRef* phases[] = {&kv_self::alfa2, &kv_self::alfa3, &kv_self::alfa4, &kv_self::alfa1, &kv_self::alfa2};
    for (int place = 1; place <= 5; ++place) {
        if (!Gt(Call(array_length, ally), place)) break;
        kiv::Value phase = kiv::Var(frame.self, phases[place - 1]->id);
        Call(draw_sprite, 149, ally[place], x + offsets[place - 1], Call(sin, phase) + 154);
    }
}

void BackIfNothingDealt(kiv::Frame& frame) {
    if (kv_pending::CurrentMode() != kv_pending::Mode::ReportInPlay) return;
    if (!Call(instance_exists, Self(id)).truth() || Eq(Self(death), 1)) return;
    for (int32_t ending : {kv_object::ending_reason, kv_object::ending_stamina, kv_object::ending_doom})
        if (Call(instance_exists, ending).truth()) return;
    if (Ne(Of(kv_object::o_newgod, endscreen).getOr(false), false)) return;
    // A mystery that has run its length deals no more: its end comes, where
    // the map would show no stage to go on with.
    int32_t end = kv_decks::MysteryEndCard(frame);
    if (end >= 0) {
        Script(instance_create, 0, 0, end);
        return;
    }
    Call(show_debug_message, Str("investigation: the place dealt nothing, back to the town"));
    BackToTheTown(frame);
}

void BackToTheTown(kiv::Frame& frame) {
    int32_t map = Eq(G(endless_mode), 1) ? kv_object::o_card_map_endless : kv_object::o_card_map;
    if (!kv_pending::ObjectPending(map)) {
        Script(instance_create, 0, 0, map);
        return;
    }
    OfQuiet(kv_object::mac_town, visible) = true;
}

}  // namespace kv_investigating
