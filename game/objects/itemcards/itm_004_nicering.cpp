// itm_004_nicering: the nice ring, worn in the small-item slot or used up.
// It is set up as every item card is; its Draw stands in for the common
// item card's and differs in one point: it sells and throws away itself,
// for the small-item slot alone, before the generic actions see the press.
// A ring opened from the hub is the worn one: it goes with the list entry
// that was hidden when it was put on, and the slot is emptied (its charisma
// given back); a ring opened from its list entry takes that entry with it.
#include "game/kiv.h"

namespace {

// The ring leaves the slot it is worn in, or the list it was opened from.
void RingLeaves(kiv::Frame& frame) {
    if (Eq(G(item_taken_sml), Of(kv_object::o_newgod, id))) {
        Call(instance_destroy, G(item_hidden_sml));
        if (Eq(Self(item_equip_type), Str("C"))) Script(item_script_sml);
        G(items) += 1;
    } else if (Ne(G(item_taken_sml), Str(""))) {
        Call(instance_destroy, G(item_taken_sml));
    }
}

}  // namespace

KIV_EVENT(itm_004_nicering, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    Line(1); Script(smallcard_draw);
    Line(2); if (Eq(Self(thing_pressed), Str("equip"))) Script(script_item_equip, Self(numer));
    Line(3); if (Eq(Self(thing_pressed), Str("use"))) Script(script_item_use, Self(numer));
    Line(4); if (Eq(Self(thing_pressed), Str("sell"))) {
                 Script(thing);
                 Script(audio_play_sound_ext, 26, 1, 0);
                 G(funds) += Call(floor, Self(price) / 2);
                 RingLeaves(frame);
                 Call(instance_destroy);
             } else if (Eq(Self(thing_pressed), Str("discard"))) {
    Line(5);     Script(thing);
                 Script(audio_play_sound_ext, 26, 1, 0);
                 RingLeaves(frame);
                 Call(instance_destroy);
                 if (Eq(Of(kv_object::overload, additional_quest_type), Str("item")) &&
                     !Call(instance_exists, kv_object::parent_newcombat).truth())
                     Of(kv_object::overload, additional_quest_progress) += 1;
             } else {
    Line(6);     Script(small_card_genericoptions);
             }
    Line(7); if (Lt(Self(fade), 11))
                 Script(draw_sprite_tiled_area, 77, Self(fade), 0, 0, Self(x), Self(y), Self(x).get() + 415, Self(y).get() + 255);
}
