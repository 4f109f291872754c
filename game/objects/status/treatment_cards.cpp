// The Create and Draw events the five treatment cards share (the after-effect
// an injury's treatment leaves, opened full size over the screen). Each is a
// record of the table: its number (its row of the treatment texts) and its
// picture. Stable condition and Discharge summary can only be thrown away
// ("just_discard"), the summary paying 20 experience as it goes; the other
// three can only be hidden.
#include "game/kiv.h"

namespace {

struct TreatmentCard {
    int object;
    int number;
    int picture;
    bool discard;     // "just_discard": its own discard, no "hide"
    double reward;    // experience the discard gives
};

const TreatmentCard kTreatmentCards[] = {
    {kv_object::treat_001_stablecondition, 1, 70, true, 0},
    {kv_object::treat_002_hastyaid, 2, 69, false, 0},
    {kv_object::treat_003_badlybruised, 3, 68, false, 0},
    {kv_object::treat_004_bloodloss, 4, 71, false, 0},
    {kv_object::treat_005_dischargesummary, 5, 124, true, 20},
};

const TreatmentCard* FindTreatmentCard(int object) {
    for (const TreatmentCard& c : kTreatmentCards)
        if (c.object == object) return &c;
    return nullptr;
}

}  // namespace

KIV_EVENT(o_treatment, CardCreate) {
    const TreatmentCard* c = FindTreatmentCard(Self(object_index).get().int32());
    if (!c) return;
    Line(1); Self(numer) = c->number;
    Line(2); Script(smallcard_treatment_init, c->number,
                    Of(kv_object::_transl, trnsl_treatment)[Self(numer).get().int32()], c->picture, Str("zovar"));
    Line(3); if (c->discard) Self(asset) = Str("just_discard");
}

KIV_EVENT(o_treatment, CardDraw) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    const TreatmentCard* c = FindTreatmentCard(Self(object_index).get().int32());
    if (!c) return;
    Line(1); Script(newlook_treatment);
    Line(2); Script(newscript_asset, Self(asset));
    if (c->discard) {
        Line(3); if (Eq(Self(thing_pressed), Str("discard"))) {
                     Script(thing);
                     Script(small_card_discardtreatment);
                     if (c->reward > 0) G(experience) += c->reward;
                 }
    } else {
        Line(3); Script(small_card_genericoptions);
    }
    Line(4); if (Lt(Self(fade), 11))
                 Script(draw_sprite_tiled_area, 77, Self(fade), 0, 0, Self(x), Self(y), Self(x) + kiv::Value(415),
                        Self(y) + kiv::Value(255));
}

// Horrible memories: the sixth treatment, hidden only. After the panel it
// marks the panel's "discard" row as offered, which the next frame's panel
// clears again before it draws, so no discard button ever shows.
KIV_EVENT(treat_006_horriblememories, Create_0) {
    Line(1); Self(numer) = 6;
    Line(2); Script(smallcard_treatment_init, 6, Of(kv_object::_transl, trnsl_treatment)[Self(numer).get().int32()], 323,
                    Str("zovar"));
}

KIV_EVENT(treat_006_horriblememories, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    Line(1); Script(newlook_treatment);
    Line(2); Script(newscript_asset, Self(asset));
    Line(3); kiv::Value discardRow = Self(action)[5];
             Call(array_set, discardRow, 1, 1);
    Line(4); Script(small_card_genericoptions);
    Line(5); if (Lt(Self(fade), 11))
                 Script(draw_sprite_tiled_area, 77, Self(fade), 0, 0, Self(x), Self(y), Self(x) + kiv::Value(415),
                        Self(y) + kiv::Value(255));
}
