// sq18_actions(layout): the house map's action bar, run from the map's Draw
// with the map as self. One call lays the bar out from `xx` (layout 0 under
// the wide panel, 1 under the narrow one), offers the place buttons and the
// room's four action slots while no level-up screen is open, then acts on
// the press: the action slots (keyed by the caption the pointer rested on in
// the last call), the marks over unknown places, travel between the rooms,
// the caption of the button under the pointer, and "explore".
#include "game/scripts/mystery18/Vigil.h"

namespace {

using kv_vigil::Text;

// The slots draw the frame their menu names of the card sheet (sprite 0); a
// place not yet discovered lies under the cover, the last frame of the
// house's icon sheet (sprite 1, frame 133).
constexpr int kSlotIcons = 0, kHouseIcons = 1, kCoverIcon = 133;

constexpr int kUpperTop = 246, kUpperBottom = 263, kLowerTop = 265, kLowerBottom = 282;

// Left x of columns 1 to 6 of layout 0; layout 1 lies 57 pixels further left.
const int kColumnLeft[7] = {0, 70, 89, 108, 127, 151, 170};

// The place buttons by column and row.
struct PlaceButton {
    int column;
    bool lower;
    const char* name;
};
const PlaceButton kPlaceButtons[] = {
    {2, false, "uncle"}, {3, false, "corridor"}, {4, false, "cellar"},
    {2, true, "study"},  {3, true, "room5"},     {4, true, "room6"},
};

// The action slots: button, column, row.
struct Slot {
    const char* name;
    int column;
    bool lower;
};
const Slot kSlots[4] = {{"action1", 5, false}, {"action2", 6, false}, {"action3", 5, true}, {"action4", 6, true}};

// The menu of each room 1 to 4.
const VariableRef* const kMenus[5] = {nullptr, &kv_self::i1con, &kv_self::i2con, &kv_self::i3con, &kv_self::i4con};

kiv::Value Left(kiv::Frame& frame, int column) { return Self(aa)[column][1]; }
kiv::Value Right(kiv::Frame& frame, int column) { return Self(aa)[column][2]; }
int Top(bool lower) { return lower ? kLowerTop : kUpperTop; }
int Bottom(bool lower) { return lower ? kLowerBottom : kUpperBottom; }

void Offer(kiv::Frame& frame, int column, bool lower, const char* name) {
    Script(clickable, Left(frame, column), Top(lower), Right(frame, column), Bottom(lower), kiv::Value(name));
}
bool Hover(kiv::Frame& frame, int column, bool lower) {
    return Script(check_mousehover, Left(frame, column), Top(lower), Right(frame, column), Bottom(lower)).truth();
}

// A message box with the text.
void MessageBox(kiv::Frame& frame, const kiv::Value& text) {
    Self(bbb) = Script(instance_create, 0, 0, kv_object::o_combat_message);
    Of(Self(bbb).get(), my_text) = text;
}

// The die against a stat: 0 to 12, passed when the roll is the stat or less.
bool StatTest(kiv::Frame& frame, const kiv::Value& stat) {
    Self(roll) = Call(irandom, 12);
    if (Le(Self(roll), stat)) Self(passed) = true;
    if (Gt(Self(roll), stat)) Self(passed) = false;
    return Self(passed).truth();
}

// The end of the vigil without the old man's fight: the map gives way to
// the ending card.
void OpenEnding(kiv::Frame& frame) {
    Call(instance_destroy);
    Script(instance_create, 0, 0, kv_object::q018_ending);
}

// A ritual step's flash and sound, after its box and its effect.
void RitualFlash(kiv::Frame& frame) {
    Script(instance_create, 0, 0, kv_object::o_curtain_white);
    Script(audio_play_sound_ext, 28, 1, 0);
}

// One clap of the ritual, shared by both clap captions: the claps made and
// the right ones count together, whichever button made them.
void Clap(kiv::Frame& frame, int sound, int wordRow, int logText) {
    Self(fade) = 2;
    if (Lt(Self(claps_total), 4)) {
        Script(audio_play_sound_ext, sound, 1, 0);
        kiv::Value word = Script(scrScript, wordRow, G(LOC_small));
        if (Eq(G(q18ritual)[0][Self(claps_total).get().int32()], word)) Self(clap_correct) += 1;
        Script(log, Text(frame, logText));
        Self(clapped) = Call(choose, 0, 0, 10);
        Self(claps_total) += 1;
        if (Eq(Self(claps_total), 4) && Eq(Self(clap_correct), 4)) Script(log, Text(frame, 19));
        if (Eq(Self(claps_total), 4) && Lt(Self(clap_correct), 4)) Script(log, Text(frame, 20));
        if (!G(q18ritual_success)[0].truth() && Eq(Self(clap_correct), 4)) G(q18ritual_success).set(0, true);
    } else {
        Script(log, Text(frame, 21));
    }
}

// The death of the member in row m: the corridor's third slot empties, and
// with both rows gone its fourth offers the end.
void Death(kiv::Frame& frame, int m) {
    G(q18family_member).set(m, 1, false);
    Script(instance_create, 0, 0, kv_object::o_effect_bloodsplat);
    Script(instance_create, 0, 0, kv_object::o_curtain_white);
    Script(audio_play_sound_ext, 74, 1, 0);
    MessageBox(frame, Text(frame, 24));
    kv_vigil::SetSlot(Self(i2con), 3, 0, Str(""));
    if (!kv_vigil::Present(2) && !kv_vigil::Present(1)) kv_vigil::SetSlot(Self(i2con), 4, 7, Text(frame, 0));
}

// The page of the member in row m on the corridor: picture, title, text,
// the first progress line, and the hour's line, which hands out the
// pamphlet once to a player who has none.
void MemberPage(kiv::Frame& frame, int m) {
    static const struct {
        int picture;
        const VariableRef& texts;
    } kPages[3] = {{7, kv_self::fm_heiress}, {8, kv_self::fm_hawado}, {12, kv_self::fm_eye}};
    for (int id = 0; id < 3; ++id) {
        if (!Eq(G(q18family_member)[m][0], id)) continue;
        kiv::Var f(frame.self, kPages[id].texts.id);
        Self(extra_image) = kPages[id].picture;
        Self(corridor_title) = f[0];
        Self(corridor_text) = f[1];
        Self(corridor_progress).set(1, f[2]);
        if (Gt(G(mystery_timer), 1)) {
            const int t = G(mystery_timer).get().int32();
            if (Eq(G(item_vigilpamphlet), 0) && !G(q18pamphletgot).truth()) {
                Self(corridor_progress).set(t, f[3]);
                G(q18pamphletgot) = true;
                Script(newcard_item, kv_object::itm_091_vigilpamphlet);
            } else {
                Self(corridor_progress).set(t, f[4]);
            }
        }
    }
}

void Action4(kiv::Frame& frame) {
    if (Eq(Self(shown), Text(frame, 0))) {
        if (!kv_vigil::Present(2) && !kv_vigil::Present(1)) G(mystery_end_choice) = 2;
        OpenEnding(frame);
    }
}

void Action3(kiv::Frame& frame) {
    kiv::Value third = Self(i2con)[3][2];
    if (Eq(third, Text(frame, 6))) {
        Call(instance_destroy);
        Call(audio_stop_sound, 6);
        Call(audio_stop_sound, 5);
        G(mystery_end_choice) = 0;
        Script(instance_create, 0, 0, kv_object::nenm_058_horribleoldman);
    }
    if (Eq(Self(i2con)[3][2], Text(frame, 3)) && Eq(Self(my_location), 2)) {
        G(mystery_trigger).set(0, 2);
        const bool passed = StatTest(frame, G(strength));
        if (passed) {
            MessageBox(frame, Text(frame, 11));
            Script(newcard_item, kv_object::itm_022_longpigsteak);
        }
        if (!Self(passed).truth()) {
            MessageBox(frame, Text(frame, 12));
            Script(event_stamina_loss, 1);
        }
    }
    if (Eq(Self(i2con)[3][2], Text(frame, 4))) {
        G(mystery_trigger).set(0, 2);
        const bool passed = StatTest(frame, G(perception));
        if (passed) {
            MessageBox(frame, Text(frame, 13));
            Script(event_reason_loss, -1);
        }
        if (!Self(passed).truth()) {
            MessageBox(frame, Text(frame, 14));
            Script(event_stamina_loss, 1);
        }
    }
    if (Eq(Self(shown), Self(texxt_q18)[9])) {
        if (!G(q18pamphletcopy).truth()) {
            Script(log, Self(texxt_q18)[10]);
            Script(log, Self(texxt_q18)[11]);
            G(q18pamphletcopy) = true;
        } else {
            Script(log, Text(frame, 15));
        }
    }
    if (Eq(Self(shown), Text(frame, 2))) {
        const bool first = kv_vigil::Present(1), second = kv_vigil::Present(2);
        if (first && second) G(mystery_end_choice) = 1;
        if (!first && second) G(mystery_end_choice) = 2;
        if (first && !second) G(mystery_end_choice) = 2;
        if (!first && !second) G(mystery_end_choice) = 2;
        OpenEnding(frame);
    }
}

void Action1(kiv::Frame& frame) {
    if (Eq(Self(shown), Text(frame, 7)) && !G(q18ritual_drugipart).truth()) {
        MessageBox(frame, Text(frame, 16));
        Script(event_reason_loss, 1);
        RitualFlash(frame);
        G(q18ritual_drugipart) = true;
        G(mystery_trigger).set(0, 2);
    }
    if (Eq(Self(shown), Text(frame, 10)) && !G(q18ritual_drugipart).truth()) {
        MessageBox(frame, Text(frame, 17));
        Script(event_stamina_loss, 1);
        RitualFlash(frame);
        G(q18ritual_drugipart) = true;
        G(mystery_trigger).set(0, 2);
    }
    if (Eq(Self(shown), Self(texxt_q18)[2])) Clap(frame, 66, 406, 18);
    if (Eq(Self(shown), Self(texxt_q18)[1])) {
        if (!G(q18trigger)[0].truth()) {
            Script(log, Text(frame, 22));
            Script(newcard_item, kv_object::itm_092_meatcleaver);
            G(q18trigger).set(0, true);
        } else {
            Script(log, Text(frame, 23));
        }
    }
    if (Eq(Self(shown), Self(texxt_q18)[15])) Death(frame, 1);
    if (Eq(Self(shown), Self(texxt_q18)[0])) MemberPage(frame, 1);
}

void Action2(kiv::Frame& frame) {
    if (Eq(Self(shown), Text(frame, 8)) && !G(q18ritual_drugipart).truth() && Eq(G(mystery_trigger)[2], 0)) {
        MessageBox(frame, Text(frame, 26));
        G(experience) += 10;
        Script(newcard_spell);
        RitualFlash(frame);
        G(mystery_trigger).set(2, 2);
    }
    if (Eq(Self(shown), Text(frame, 9)) && !G(q18ritual_drugipart).truth() && Eq(G(mystery_trigger)[2], 1)) {
        MessageBox(frame, Text(frame, 27));
        G(experience) += 10;
        Script(doom_add, -3);
        RitualFlash(frame);
        G(mystery_trigger).set(2, 2);
    }
    if (Eq(Self(shown), Self(texxt_q18)[15])) Death(frame, 2);
    if (Eq(Self(shown), Self(texxt_q18)[3])) Clap(frame, 65, 407, 25);
    if (Eq(Self(shown), Self(texxt_q18)[0])) MemberPage(frame, 2);
}

// A move into room `number` through its button, when the place is known and
// the player is elsewhere.
struct Travel {
    const char* name;
    int flag, number;
    bool texts;
};
const Travel kTravels[] = {{"uncle", 1, 1, true}, {"corridor", 2, 2, true}, {"study", 4, 4, true}, {"cellar", 3, 3, false}};

void TravelTo(kiv::Frame& frame, const Travel& t) {
    Script(thing);
    if (t.texts) Script(sq18_basetext);
    Self(xx) = -5;
    Self(fade) = 5;
    if (t.number == 1) {
        // The body is gone: the first visit after finds the family fled.
        if (Self(body_missing).truth() && !G(q18missing).truth()) {
            Call(audio_sound_pitch, G(music_mystery), 0.1);
            Script(instance_create, 0, 0, kv_object::tentacle_up);
            G(q18missing) = true;
            G(q18family_member).set(1, 1, false);
            G(q18family_member).set(2, 1, false);
        }
        if (!G(q18missing).truth() && Gt(G(item_vigilpamphlet), 0))
            kv_vigil::SetSlot(Self(i1con), 3, 45, Self(texxt_q18)[9]);
    }
    Self(extra_image) = 0;
    Self(my_location) = t.number;
    if (t.number == 1) Self(lock) = false;
}

// The caption of a place button: "??" while its place is unknown.
kiv::Value PlaceCaption(kiv::Frame&, int flag, const kiv::Value& caption) {
    return G(q18location)[flag].truth() ? caption : kiv::Value(Str("??"));
}

void Captions(kiv::Frame& frame, const kiv::Value& here) {
    const kiv::Value at = Self(my_location);
    const bool locked = Self(lock).truth();
    // The pointer is asked about the explore button's place only in the rooms
    // where that place shows a button: the corridor while it is locked has
    // none there.
    if (!locked && Eq(at, 0) && Hover(frame, 1, false)) { Self(shown) = Text(frame, 28); return; }
    if (!locked && Eq(at, 2) && Hover(frame, 1, false)) { Self(shown) = Text(frame, 28); return; }
    if (Ne(at, 2) && Hover(frame, 1, false)) { Self(shown) = Text(frame, 29); return; }
    if (Hover(frame, 2, false)) { Self(shown) = PlaceCaption(frame, 1, Eq(at, 1) ? here : Text(frame, 30)); return; }
    if (Hover(frame, 3, false)) {
        if (Ne(at, 2)) Self(shown) = PlaceCaption(frame, 2, Text(frame, 31));
        else if (!G(q18location)[2].truth()) Self(shown) = Str("??");
        else if (Lt(G(mystery_timer), 8)) Self(shown) = here;
        else if (Eq(G(mystery_timer), 8)) Self(shown) = Text(frame, 32);
        return;
    }
    if (Hover(frame, 4, false)) { Self(shown) = PlaceCaption(frame, 3, Eq(at, 3) ? here : Text(frame, 33)); return; }
    if (Hover(frame, 2, true)) { Self(shown) = PlaceCaption(frame, 4, Eq(at, 4) ? here : Text(frame, 34)); return; }
    if (Hover(frame, 3, true)) { Self(shown) = PlaceCaption(frame, 5, Text(frame, 35)); return; }
    if (Hover(frame, 4, true)) { Self(shown) = PlaceCaption(frame, 6, Text(frame, 36)); return; }
    if (Eq(at, 0)) { Self(shown) = Str(""); return; }
    for (int room = 1; room <= 4; ++room) {
        if (!Eq(at, room)) continue;
        kiv::Var menu(frame.self, kMenus[room]->id);
        for (int s = 0; s < 4; ++s) {
            if (!Hover(frame, kSlots[s].column, kSlots[s].lower)) continue;
            Self(shown) = menu[s + 1][2];
            return;
        }
        Self(shown) = Str("");
    }
}

// The next visit opens in the uncle's room only after an exploration from
// the corridor before hour 3; in the corridor otherwise.
void NextStart(kiv::Frame&) {
    const kiv::Value old = G(q18starting);
    if (Eq(old, 0)) G(q18starting) = 2;
    else if (Eq(old, 2) && Lt(G(mystery_timer), 3)) G(q18starting) = 1;
    else if (Eq(old, 1)) G(q18starting) = 2;
    else G(q18starting) = 2;
}

void Explore(kiv::Frame& frame) {
    Script(thing);
    Call(audio_sound_pitch, G(music_mystery), 1);
    Script(sq18_basetext);
    G(q18family_member).set(1, 1, true);
    Call(instance_destroy);
    G(location) = 6;
    Self(ii) = Script(instance_create, 0, 0, kv_object::o_investigating);
    NextStart(frame);
    for (int place : {2, 1, 3, 4}) {
        if (G(q18location)[place].truth()) continue;
        G(q18location).set(place, true);
        break;
    }
    G(mystery_timer) += 1;
}

}  // namespace

KIV_SCRIPT(sq18_actions) {
    Line(1); const bool can_act = !Call(instance_exists, kv_object::o_cardupgrade).truth();
    Line(2); const kiv::Value here = Text(frame, 1);
    Line(3); for (int layout = 0; layout <= 1; ++layout) {
                 if (!Eq(Arg(0), layout)) continue;
                 for (int k = 1; k <= 6; ++k) {
                     const int left = kColumnLeft[k] - 57 * layout;
                     Self(aa).set(k, 1, Self(xx) + kiv::Value(left));
                     Self(aa).set(k, 2, Self(xx) + kiv::Value(left + 17));
                 }
             }
    // The bar: "explore" where it may be taken, the place buttons always,
    // then the room's four slots with their icons.
    Line(4); if (can_act) {
                 const bool locked = Self(lock).truth();
                 if (Eq(Self(my_location), 0) && !locked) Offer(frame, 1, false, "explore");
                 if (Eq(Self(my_location), 2) && !locked) Offer(frame, 1, false, "explore");
                 for (const PlaceButton& b : kPlaceButtons) Offer(frame, b.column, b.lower, b.name);
    Line(5);     for (int room = 1; room <= 4; ++room) {
                     if (!Eq(Self(my_location), room)) continue;
                     kiv::Var menu(frame.self, kMenus[room]->id);
                     for (int s = 0; s < 4; ++s) {
                         kiv::Value icon = menu[s + 1][1];
                         if (Ne(icon, 0)) Call(draw_sprite, kSlotIcons, icon, Left(frame, kSlots[s].column), Top(kSlots[s].lower));
                         Offer(frame, kSlots[s].column, kSlots[s].lower, kSlots[s].name);
                     }
                 }
             }
    // The slots' presses, keyed by the caption shown when they were pressed.
    Line(6); if (Pressed(frame, "action4")) { Script(thing); Self(fade) = 6; Action4(frame); }
             if (Pressed(frame, "action3")) { Script(thing); Self(fade) = 6; Action3(frame); }
             if (Pressed(frame, "action1")) { Script(thing); Self(fade) = 6; Action1(frame); }
             if (Pressed(frame, "action2")) { Script(thing); Self(fade) = 6; Action2(frame); }
    // A mark over every place not known yet.
    Line(7); for (int k = 1; k <= 6; ++k) {
                 const PlaceButton& b = kPlaceButtons[k - 1];
                 if (!G(q18location)[k].truth()) Call(draw_sprite, kHouseIcons, kCoverIcon, Left(frame, b.column), Top(b.lower));
             }
    Line(8); for (const Travel& t : kTravels)
                 if (Pressed(frame, t.name) && G(q18location)[t.flag].truth() && Ne(Self(my_location), t.number)) TravelTo(frame, t);
    Line(9); Captions(frame, here);
    Line(10); if (Pressed(frame, "explore") && Ne(G(mystery_timer), 8)) Explore(frame);
    return result;
}
