// The ally card's "talk": a speech bubble with the ally's picture and one
// line, the ally's name and a text of the talk table. Outside a fight a
// dog says one of its three sounds; a person says something about the
// place of the open event card (forest, village, hospital, city), or, with
// no such card or any other place, one of five lines for anywhere. In a
// fight the line follows the ally's temperament. The place scripts each
// hold their lines and set the one their draw names.
#include "game/kiv.h"

namespace {

kiv::Value TalkLine(int entry) { return kiv::TargetVar(kv_object::_transl, kv_self::trnsl_ally.id)[entry]; }

// Sets the bubble's line to the group's entry for draw `n` (first, first + 1,
// ...); a draw outside the group sets nothing.
void SayFromGroup(kiv::Frame& frame, int first, int count) {
    for (int i = 0; i < count; ++i) {
        Line(i + 1); if (Eq(Arg(0), i)) Of(Self(tt).get(), text) = Call(string, Self(name)) + Str(" ") + TalkLine(first + i);
    }
}

// The places with talk of their own: the open event card's place, the
// place's script and how many lines it draws from.
struct PlaceTalk {
    const char* place;
    kiv::ScriptEntry script;
    int lines;
};

}  // namespace

KIV_SCRIPT(generic_talk) {
    static const PlaceTalk kPlaces[] = {{"forest", kiv_ScriptIn_gentalk_forest, 3},
                                        {"village", kiv_ScriptIn_gentalk_village, 3},
                                        {"hospital", kiv_ScriptIn_gentalk_hospital, 3},
                                        {"city", kiv_ScriptIn_gentalk_city, 2}};
    Line(1); kiv::Value a = TalkLine(2), b = TalkLine(3), c = TalkLine(4);
    Line(2); Self(tt) = Script(instance_create, 0, 100, kv_object::o_allytalk);
    Line(3); Of(Self(tt).get(), image) = Self(numer_ext);
    Line(4); if (Eq(Self(race), Str("human"))) {
                 const PlaceTalk* talk = nullptr;
                 if (Call(instance_exists, kv_object::o_event).truth()) {
                     kiv::Value place = Of(kv_object::o_event, event_location);
                     for (const PlaceTalk& p : kPlaces)
                         if (!talk && Eq(place, kiv::Value(p.place))) talk = &p;
                 }
                 if (talk) kiv::CallScript(frame, talk->script, {Call(irandom, talk->lines - 1)});
                 else Script(generic_talk_generic, Call(irandom, 4));
    Line(5); } else if (Eq(Self(race), Str("dog"))) {
                 Of(Self(tt).get(), text) = Call(string, Self(name)) + Str(" ") + Call(choose, a, b, c);
             }
    return result;
}

KIV_SCRIPT(generic_talk_combat) {
    Line(1); kiv::Value a = TalkLine(0), b = TalkLine(1);
    Line(2); Self(tt) = Script(instance_create, 0, 100, kv_object::o_allytalk);
             Of(Self(tt).get(), image) = Self(numer_ext);
    Line(3); if (Eq(Self(atr2), Str("COWARD"))) Of(Self(tt).get(), text) = Call(string, Self(name)) + Str(" ") + a;
    Line(4); if (Eq(Self(atr2), Str("BRAVE"))) Of(Self(tt).get(), text) = Call(string, Self(name)) + Str(" ") + b;
    return result;
}

KIV_SCRIPT(gentalk_forest) {
    SayFromGroup(frame, 5, 3);
    return result;
}

KIV_SCRIPT(gentalk_village) {
    SayFromGroup(frame, 8, 3);
    return result;
}

KIV_SCRIPT(gentalk_hospital) {
    SayFromGroup(frame, 11, 3);
    return result;
}

KIV_SCRIPT(gentalk_city) {
    SayFromGroup(frame, 14, 2);
    return result;
}

KIV_SCRIPT(generic_talk_generic) {
    SayFromGroup(frame, 16, 5);
    return result;
}
