// small_card_item_translation(xoff, yoff): an item list entry draws its name
// at (x + xoff, y + yoff). While something truly evil is on screen every
// short name reads as its line; the heavy-duty flashlight is shortened in
// English; a name over 20 characters shows its first 17 and "(…)"; the blue
// gem's name trembles at the place where it reacts at its stage of the quest.
#include "game/kiv.h"
#include "game/scripts/cards/Cards.h"

KIV_SCRIPT(small_card_item_translation) {
    kiv::Value px = Self(x).get() + Arg(0);
    kiv::Value py = Self(y).get() + Arg(1);
    Line(1); kiv::Value text = Call(instance_exists, kv_object::nenm_059_somethingtrulyevil).truth()
                                   ? Script(scrScript, 19, G(LOC_enm))
                                   : Self(spell_name).get();
    Line(2); if (Eq(text, kv_cards::NameOf(frame, kv_self::trnsl_heavydutyflashlight.id, 0)) && Eq(G(language), 0)) {
                 Script(draw_text_zel, px, py, Str("H. DUTY FLASHLIGHT"), 1);
                 return result;
             }
    Line(3); if (Gt(Call(string_length, Self(spell_name)), 20)) {
                 Script(draw_text_zel, px, py, Call(string_copy, Self(spell_name), 1, 17) + Str("(…)"), 1);
                 return result;
             }
    Line(4); if (!Eq(text, kv_cards::NameOf(frame, kv_self::trnsl_bluegem.id, 0))) {
                 Script(draw_text_zel, px, py, Call(string_hash_to_newline, text), 1);
                 return result;
             }
    Line(5); if (!Call(instance_exists, kv_object::o_event).truth()) {
                 Script(draw_text_zel, px, py, text, 1);
                 return result;
             }
    struct Stage {
        int stage;
        const char* place;
    };
    static const Stage stages[] = {{1, "seaside"}, {2, "school"}, {3, "forest"}};
    for (const Stage& s : stages) {
        Line(6);
        if (Eq(G(ending_ufo), s.stage) && Eq(Of(kv_object::o_event, event_location), kiv::Value(s.place))) {
            kiv::Value r1 = Call(random, s.stage), r2 = Call(random, s.stage);
            kiv::Value r3 = Call(random, s.stage), r4 = Call(random, s.stage);
            Script(draw_text_zel, px + r2 - r1, py + r4 - r3, text, 1);
        } else {
            Script(draw_text_zel, px, py, text, 1);
        }
    }
    return result;
}
