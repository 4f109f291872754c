// mapdraw_travel(): the travel and investigate panel of the town map (the
// mystery's and the endless one), with the map as self: the help text of the
// box under the pointer, the investigate button's caption, the moves of the
// place buttons, the investigate button and its press, and the marker of
// the target place.
#include "game/scripts/map/Map.h"

namespace {

using kv_map::MapText;
using kv_map::Over;

kiv::Value SpecialName(kiv::Frame& frame) { return Call(string, KV_OVERLOAD(special_location)[0]); }

// The help text of the first box that holds the pointer, or "".
kiv::Value HelpText(kiv::Frame& frame) {
    for (const kv_map::Spot& s : kv_map::kSpots)
        if (Over(frame, s.x1, s.y1, s.x2, s.y2)) {
            if (Eq(Self(my_location), s.place)) return MapText(frame, 0);
            return MapText(frame, s.place == 9 ? 9 : s.place + 1);
        }
    if (Eq(Self(target_location), 10) && Over(frame, 352, 192, 369, 209)) {
        if (Eq(Self(my_location), 10)) return MapText(frame, 0);
        if (Eq(G(language), 1)) return SpecialName(frame) + Str("に向かう");
        return MapText(frame, 10) + Str(" ") + SpecialName(frame);
    }
    if (Over(frame, 296, 170, 306, 239)) {
        for (int place = 0; place <= 9; ++place)
            if (Eq(Self(my_location), place)) Self(threat_text_up) = MapText(frame, place + 11);
        if (Eq(Self(my_location), 10)) {
            if (Eq(G(language), 1)) Self(threat_text_up) = SpecialName(frame) + Str("の危険度");
            else Self(threat_text_up) = SpecialName(frame) + MapText(frame, 21);
        }
        return Self(threat_text_up);
    }
    return Str("");
}

kiv::Value InvestigateCaption(kiv::Frame& frame) {
    if (Eq(Self(my_location), 0)) return MapText(frame, 22);
    kiv::Value place = Call(string, Self(locname));
    if (Eq(G(language), 4)) return Call(string_hash_to_newline, place + Str(" 을/를 조사한다"));
    if (Eq(G(language), 1) || Eq(G(language), 2) || Eq(G(language), 3))
        return Call(string_hash_to_newline, MapText(frame, 23) + place);
    // A place's caption comes with its own blank or line break in front; a
    // second blank after the word would show where the caption fits on
    // one line.
    const kiv::Value first = Call(string_char_at, place, 1);
    const bool separated = Eq(first, Str(" ")) || Eq(first, Str("#"));
    return Call(string_hash_to_newline, MapText(frame, 23) + (separated ? Str("") : Str(" ")) + place);
}

// The side quest of an "investigate" kind counts one point at its place.
void SideQuestPoint(kiv::Frame& frame) {
    if (!Eq(KV_OVERLOAD(additional_quest_type), Str("investigate")) || !Eq(G(cusMys_active), false)) return;
    if (Eq(Self(my_location), Self(additonal_quest_location)) && Lt(Self(additonal_quest_progress), Self(additional_quest_goal))) {
        KV_OVERLOAD(additional_quest_progress) += 1;
        Call(show_debug_message, Str("investigate sidequest +1"));
    }
    if (Eq(KV_OVERLOAD(additional_quest_progress), Self(additional_quest_goal))) G(sidequest) = 1;
}

// The investigation object of the place: a mod mystery's stage may force
// its event file at the stage's target.
void Investigation(kiv::Frame& frame) {
    if (Eq(G(cusMys_active), false)) {
        Self(ii) = Script(instance_create, 0, 0, kv_object::o_investigating);
        Of(Self(ii), location) = G(location);
        return;
    }
    kiv::Value forced = Str("");
    if (Ge(Self(quest_progress), 0) && Le(Self(quest_progress), 8))
        forced = G(custom_mystery)[G(cusMys_id)][(Self(quest_progress) * kiv::Value(3) + kiv::Value(13)).int32()];
    if (Ne(forced, Str("")) && Eq(G(location), Self(target_location))) {
        Self(ii) = Script(instance_create, 0, 0, kv_object::o_investigating_ext);
        Of(Self(ii), location) = G(location);
        G(investigation).set(0, kv_object::evt_xxx_custom_trigger);
        G(triggered_event) = forced;
        return;
    }
    Self(ii) = Script(instance_create, 0, 0, kv_object::o_investigating);
    Of(Self(ii), location) = G(location);
}

}  // namespace

KIV_SCRIPT(mapdraw_travel) {
    Line(1); Script(text_init, 2, 0, 1, 1);
    Line(2); Self(shown_text) = HelpText(frame);
    Line(3); Script(draw_text_hext, 407, kiv::Value(271) + Self(hh), Call(string_hash_to_newline, Self(shown_text)), Self(sep), 156);
    Line(4); Script(draw_text_hext, 223, kiv::Value(263) + Self(hh), InvestigateCaption(frame), Self(sep), 156);
    Line(5); for (const kv_map::Spot& s : kv_map::kSpots) Script(mapdraw_movetravel, Call(string, s.place), s.place);
             if (Eq(Self(target_location), 10) || Eq(kv_map::Trigger(frame, 6), 1)) Script(mapdraw_movetravel, Str("10"), 10);
    Line(6); if (Eq(Script(checkfor_smallcards), false)) Script(clickable, 141, 241, 306, 277, Str("investigate"));
    Line(7); if (Pressed(frame, "investigate") && Eq(G(warstwa), 1) && Gt(Self(my_location), 0) &&
                 !Call(instance_exists, kv_object::o_curtain_big).truth()) {
                 Script(thing);
                 if (Eq(G(endless_mode), 0)) {
                     Call(show_debug_message, Str("cusMys_active: ") + Call(string, G(cusMys_active)));
                     SideQuestPoint(frame);
                 }
                 Call(instance_destroy);
                 if (Gt(G(ygothaeg_gaze), 0) && Eq(G(map_travel)[Self(quest_progress)], 0) &&
                     kv_map::GazeCovers(G(ygothaeg_gaze), G(location))) {
                     Script(doom_add, 2);
                     Script(log, kv_map::GodText(frame, 9));
                 }
                 Investigation(frame);
                 if (Eq(G(endless_mode), 0)) Script(mapdraw_mysteryprogress);
                 if (Eq(G(endless_mode), 1) && Eq(G(location), Self(loc_01))) G(endless_progress) += 1;
             }
    Line(8); for (const kv_map::Spot& s : kv_map::kSpots)
                 if (s.markX >= 0 && Eq(Self(target_location), s.place)) Call(draw_sprite, 145, 0, s.markX, s.markY);
             if (Eq(Self(target_location), 10) || Eq(kv_map::Trigger(frame, 6), 1))
                 Call(draw_sprite, 145, 0, kv_map::kSpecial.markX, kv_map::kSpecial.markY);
    return result;
}
