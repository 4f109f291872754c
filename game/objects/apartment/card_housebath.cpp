// card_housebath: the bath. Clean water gives a point of reason and one of
// stamina on entry; then "cold", "warm" or "hot" ends the bath with its own
// reward and brings back the apartment. In clean water one empty bottle may
// be filled: the empty bottle's entry goes and a bottle of water comes. In
// oily water only "warm" is offered and the bath gives nothing. The bath is
// taken once until the house flag is cleared again.
#include "game/objects/apartment/Apartment.h"

namespace {

using kv_apartment::HomeRow;

using kv_apartment::Over;

bool Clean() { return Eq(G(townstatus_oilywater), 0); }

kiv::Value BathCaption(kiv::Frame& frame) {
    if (!Clean()) return Over(frame, 28, 200, 45, 217) ? HomeRow(frame, 37) : kiv::Value("");
    bool bottle = Over(frame, 4, 224, 21, 241);
    if (bottle && Gt(G(item_emptybottle), 0) && Eq(Self(drank), false)) return HomeRow(frame, 38);
    if (bottle && Gt(G(item_emptybottle), 0) && Eq(Self(drank), true)) return HomeRow(frame, 40);
    if (bottle && Eq(G(item_emptybottle), 0)) return HomeRow(frame, 39);
    if (Over(frame, 4, 200, 21, 217)) return HomeRow(frame, 34);
    if (Over(frame, 28, 200, 45, 217)) return HomeRow(frame, 35);
    if (Over(frame, 52, 200, 69, 217)) return HomeRow(frame, 36);
    return kiv::Value("");
}

// One empty bottle's entry of the item list becomes a bottle of water.
void FillBottle(kiv::Frame& frame) {
    Script(thing);
    if (Eq(Self(was_filled), false)) {
        kiv::Value empty = kv_text::TranslElement(frame, kv_self::trnsl_emptybottle.id, 0);
        With(kv_object::o_item_small) {
            if (Eq(Other(was_filled), false) && empty.isString() && Eq(Self(spell_name), empty)) {
                Call(instance_destroy);
                Other(drank) = true;
                Script(newcard_item, kv_object::itm_107_bottlewater);
                Other(was_filled) = true;
            }
        }
    }
    Script(instance_create, 0, 0, kv_object::o_curtain_event);
}

// A temperature ends the bath.
void LeaveTheBath(kiv::Frame& frame, const char* choice) {
    Script(thing);
    Call(audio_sound_gain, 56, G(volume_ini), 0);
    Script(instance_create, 0, 0, kv_object::o_curtain_white);
    Call(instance_destroy);
    if (std::string(choice) == "cold") {
        Script(event_reason_loss, -1);
        Script(log, kv_town::Transl(frame, kv_self::trnsl_add_other, 8, 14, G(LOC_add)));
    } else if (std::string(choice) == "warm") {
        if (Clean()) G(experience) += 5;
    } else {
        Script(event_stamina_loss, -1);
        Script(log, kv_town::Transl(frame, kv_self::trnsl_add_other, 9, 15, G(LOC_add)));
    }
    Script(instance_create, 0, 0, kv_object::card_home);
}

}  // namespace

KIV_EVENT(card_housebath, Create_0) {
    Line(1); Self(drank) = false;
             Self(was_filled) = false;
    Line(2); kiv::Value oily = HomeRow(frame, 31), calm = HomeRow(frame, 32), late = HomeRow(frame, 33);
    Line(3); Script(click_init);
             Self(sinus) = 0;
             Self(thing_pressed) = Str("");
    Line(4); if (Eq(G(townstatus_oilywater), 0)) {
                 Script(event_reason_loss, -1);
                 Script(event_stamina_loss, -1);
             }
    Line(5); G(house).set(0, 1);
    Line(6); Script(instance_create, 0, 0, kv_object::o_curtain_white);
    Line(7); Self(img) = Call(choose, 0, 2);
    Line(8); if (Eq(G(townstatus_oilywater), 1)) Self(text) = oily;
             else Self(text) = Lt(G(doom), 80) ? calm : late;
}

KIV_EVENT(card_housebath, Step_0) {
    Line(1); Script(click_load);
             Self(sinus) += 0.05;
}

KIV_EVENT(card_housebath, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
             Script(palette_basic);
    Line(1); Call(draw_sprite, 64, 1, 0, 0);
    Line(2); Script(draw_wavy, 0, 0, 64, Self(img), 0.5, 0.05, Self(sinus));
    Line(3); if (Eq(G(townstatus_oilywater), 1)) Call(draw_sprite, 64, 3, 0, 0);
    Line(4); Script(text_init, 2, 0, 1, 0);
             Script(draw_text_hext, 294, 198, Call(string_hash_to_newline, Call(string, Self(text))), Self(sep), 400);
    Line(5); if (!Script(checkfor_smallcards).truth()) {
                 if (Clean()) Script(clickable, 4, 200, 21, 217, Str("cold"));
                 Script(clickable, 28, 200, 45, 217, Str("warm"));
                 if (Clean()) Script(clickable, 52, 200, 69, 217, Str("hot"));
                 if (Clean() && Eq(Self(drank), false)) Script(clickable, 4, 224, 21, 241, Str("bottle"));
             }
    Line(6); Self(shown) = BathCaption(frame);
    Line(7); Script(text_init, 4, 0, 1, 1);
             Script(clickable_text, 1, 261, 507, 284, Str("nothing"), 0, G(newvalign)[2], Self(shown));
    Line(8); if (Eq(Self(thing_pressed), Str("bottle"))) FillBottle(frame);
             if (Eq(Self(thing_pressed), Str("cold"))) LeaveTheBath(frame, "cold");
             if (Eq(Self(thing_pressed), Str("warm"))) LeaveTheBath(frame, "warm");
             if (Eq(Self(thing_pressed), Str("hot"))) LeaveTheBath(frame, "hot");
}
