// The Create and Draw events every status card object shares (an injury, a
// curse or a condition, opened full size over the screen). Each card is one
// record of the table below: its number, its text array on the text object,
// its picture, its kind and what it adds to the common steps.
//
// Create: the card's texts; smallcard_status_init(number, name, picture,
// kind, "zovar"); the name again and the two flavour texts. Draw: the face,
// the action panel of the card's kind, then the pressed action. A card that
// prices its own discard takes the price and drops its list entry before the
// generic actions run, which then find the press already taken.
#include "game/kiv.h"

namespace {

// What a card adds to the common steps.
enum Extra {
    kNone,
    kPrick,      // can be pricked
    kWeirdLump,  // pricked, counted as number 5, no second flavour text (its texts hold none)
    kMayhem,     // its flavour text follows the doom milestones already rewarded
    kCounter,    // its flavour text ends with a blank and the run's counter
    kHoliday,    // numbered "h01"; its name and card text are rows whose column 0 holds the text
};

// The price of a card's own discard, paid before its entry goes.
enum Price { kNoDiscard, kReason2, kReason3, kStamina3, kDoom4 };

struct StatusCard {
    int object;
    int number;
    const VariableRef& texts;
    int picture;
    const char* kind;
    Price price;
    Extra extra;
};

const StatusCard kStatusCards[] = {
    {kv_object::stat_001_hangover, 1, kv_self::trnsl_hangover, 13, "injury_minor", kNoDiscard, kNone},
    {kv_object::stat_002_concussion, 2, kv_self::trnsl_concussion, 17, "injury_minor", kNoDiscard, kNone},
    {kv_object::stat_003_suicidal, 3, kv_self::trnsl_suicidal, 57, "curse", kNoDiscard, kNone},
    {kv_object::stat_004_holes, 4, kv_self::trnsl_holes, 72, "curse", kNoDiscard, kNone},
    {kv_object::stat_005_insmasulook, 5, kv_self::trnsl_insmasulook, 61, "curse", kNoDiscard, kNone},
    {kv_object::stat_006_hunger, 6, kv_self::trnsl_hunger, 15, "curse", kNoDiscard, kNone},
    {kv_object::stat_007_brokenbone, 7, kv_self::trnsl_brokenbone, 81, "injury_major", kNoDiscard, kNone},
    {kv_object::stat_008_badlybleeding, 8, kv_self::trnsl_badlybleeding, 83, "injury_minor", kNoDiscard, kNone},
    {kv_object::stat_009_tornmuscle, 9, kv_self::trnsl_tornmuscle, 84, "injury_major", kNoDiscard, kNone},
    {kv_object::stat_010_leeches, 10, kv_self::trnsl_leeches, 91, "injury_minor", kNoDiscard, kNone},
    {kv_object::stat_011_frostbite, 11, kv_self::trnsl_frostbite, 107, "injury_minor", kNoDiscard, kNone},
    {kv_object::stat_012_bite, 12, kv_self::trnsl_bite, 110, "injury_minor", kNoDiscard, kNone},
    {kv_object::stat_013_infectedwound, 13, kv_self::trnsl_infectedwound, 62, "injury_major", kNoDiscard, kNone},
    {kv_object::stat_014_coughingblood, 14, kv_self::trnsl_coughingblood, 123, "injury_minor", kNoDiscard, kNone},
    {kv_object::stat_015_slitmouth, 15, kv_self::trnsl_slitmouth, 129, "injury_minor", kNoDiscard, kNone},
    {kv_object::stat_016_stalker, 16, kv_self::trnsl_stalker, 105, "curse", kNoDiscard, kNone},
    {kv_object::stat_017_branded, 17, kv_self::trnsl_branded, 101, "curse", kNoDiscard, kNone},
    {kv_object::stat_018_paranoia, 18, kv_self::trnsl_paranoia, 99, "curse", kNoDiscard, kNone},
    {kv_object::stat_019_tinycuts, 19, kv_self::trnsl_tinycuts, 130, "injury_minor", kNoDiscard, kNone},
    {kv_object::stat_020_cursedsigns, 20, kv_self::trnsl_cursedsigns, 64, "curse", kNoDiscard, kNone},
    {kv_object::stat_021_bloated, 21, kv_self::trnsl_bloated, 188, "injury_minor", kNoDiscard, kNone},
    {kv_object::stat_022_burn, 22, kv_self::trnsl_stat_burn, 207, "injury_minor", kNoDiscard, kNone},
    {kv_object::stat_023_fracturedribs, 23, kv_self::trnsl_stat_fracturedribs, 120, "injury_minor", kNoDiscard, kNone},
    {kv_object::stat_024_brokennose, 24, kv_self::trnsl_stat_brokennose, 134, "injury_minor", kNoDiscard, kNone},
    {kv_object::stat_025_cutarmsinew, 25, kv_self::trnsl_stat_cutarmsinew, 206, "injury_major", kNoDiscard, kNone},
    {kv_object::stat_026_abdominalcut, 26, kv_self::trnsl_stat_abdominalcut, 205, "injury_major", kNoDiscard, kNone},
    {kv_object::stat_027_exposedribs, 27, kv_self::trnsl_stat_exposedribs, 201, "injury_major", kNoDiscard, kNone},
    {kv_object::stat_028_mangledhand, 28, kv_self::trnsl_stat_mangledhand, 185, "injury_major", kNoDiscard, kNone},
    {kv_object::stat_029_cutartery, 29, kv_self::trnsl_stat_cutartery, 204, "injury_major", kNoDiscard, kNone},
    {kv_object::stat_030_traumatized, 30, kv_self::trnsl_stat_traumatized, 203, "curse", kNoDiscard, kNone},
    {kv_object::stat_031_braindamage, 31, kv_self::trnsl_stat_braindamage, 202, "curse", kNoDiscard, kNone},
    {kv_object::stat_032_brokenjaw, 32, kv_self::trnsl_stat_brokenjaw, 162, "injury_minor", kNoDiscard, kNone},
    {kv_object::stat_033_panic, 33, kv_self::trnsl_stat_panic, 200, "curse", kNoDiscard, kNone},
    {kv_object::stat_034_nicotinerush, 34, kv_self::trnsl_stat_nicotinerush, 218, "curse", kNoDiscard, kNone},
    {kv_object::stat_035_nicotinewithdrawal, 35, kv_self::trnsl_stat_nicotinewithdrawal, 219, "curse", kNoDiscard, kNone},
    {kv_object::stat_036_drenched, 36, kv_self::trnsl_stat_drenched, 220, "curse", kNoDiscard, kNone},
    {kv_object::stat_037_mayhem, 37, kv_self::trnsl_stat_mayhem, 228, "curse", kNoDiscard, kMayhem},
    {kv_object::stat_038_faceless, 38, kv_self::trnsl_stat_faceless, 236, "curse", kNoDiscard, kNone},
    {kv_object::stat_039_mimisobsession, 39, kv_self::trnsl_stat_mimisobsession, 238, "curse", kNoDiscard, kNone},
    {kv_object::stat_040_swollenjoint, 40, kv_self::trnsl_stat_swollenjoint, 245, "injury_minor", kNoDiscard, kPrick},
    {kv_object::stat_041_ringingears, 41, kv_self::trnsl_stat_ringingears, 267, "curse", kNoDiscard, kPrick},
    {kv_object::stat_042_weirdlump, 5, kv_self::trnsl_weirdlump, 295, "curse", kNoDiscard, kWeirdLump},
    {kv_object::stat_043_collapsedlung, 43, kv_self::trnsl_stat_collapsedlung, 201, "injury_major", kNoDiscard, kNone},
    {kv_object::stat_044_facialtrauma, 44, kv_self::trnsl_stat_facialtrauma, 296, "injury_major", kNoDiscard, kNone},
    {kv_object::stat_045_ominousletter, 45, kv_self::trnsl_stat_ominousletter, 309, "curse_vazader", kNoDiscard, kNone},
    {kv_object::stat_046_alwaysthere, 46, kv_self::trnsl_stat_alwaysthere, 330, "curse", kNoDiscard, kNone},
    {kv_object::stat_047_survivorsguilt, 47, kv_self::trnsl_survivorsguilt, 315, "curse", kNoDiscard, kNone},
    {kv_object::stat_048_bloodfrenzy, 48, kv_self::trnsl_bloodfrenzy, 317, "curse_discard", kStamina3, kNone},
    {kv_object::stat_049_mindwipe, 49, kv_self::trnsl_mindwipe, 318, "curse_discard", kReason3, kNone},
    {kv_object::stat_050_fungalgrowth, 50, kv_self::trnsl_fungalgrowth, 319, "curse_discard", kStamina3, kNone},
    {kv_object::stat_051_insomnia, 51, kv_self::trnsl_insomnia, 316, "curse", kNoDiscard, kNone},
    {kv_object::stat_052_dislocatedshoulder, 52, kv_self::trnsl_dislocatedshoulder, 325, "injury_minor_discard", kReason2, kNone},
    // Fearful, irrational and masochistic carry a discard step priced at 2
    // reason, but their kind offers no "discard" button, so it never runs.
    {kv_object::stat_053_fearful, 53, kv_self::trnsl_fearful, 343, "curse", kReason2, kNone},
    {kv_object::stat_054_irrational, 54, kv_self::trnsl_irrational, 345, "curse", kReason2, kNone},
    {kv_object::stat_055_masochistic, 55, kv_self::trnsl_masochistic, 344, "curse", kReason2, kNone},
    {kv_object::stat_056_ghastlypresence, 56, kv_self::trnsl_stat_ghastlypresence, 326, "curse", kNoDiscard, kNone},
    {kv_object::stat_057_catscuriosity, 57, kv_self::trnsl_stat_catscuriosity, 331, "curse", kNoDiscard, kCounter},
    {kv_object::stat_060_ontherun, 60, kv_self::trnsl_stat_ontherun, 356, "upgrade", kNoDiscard, kNone},
    {kv_object::stat_061_wasitalladream, 61, kv_self::trnsl_stat_wasitalladream, 378, "upgrade", kNoDiscard, kNone},
    {kv_object::stat_062_hallucination, 62, kv_self::trnsl_hallucination, 379, "curse", kNoDiscard, kNone},
    {kv_object::stat_063_flashbacks, 63, kv_self::trnsl_flashbacks, 380, "curse_discard", kDoom4, kNone},
    {kv_object::stat_h01_rot, 0, kv_self::trnsl_holiday_rot, 59, "injury_major", kNoDiscard, kHoliday},
};

const StatusCard* FindStatusCard(int object) {
    for (const StatusCard& c : kStatusCards)
        if (c.object == object) return &c;
    return nullptr;
}

void PayDiscard(kiv::Frame& frame, Price price) {
    switch (price) {
        case kReason2: Script(event_reason_loss, 2); break;
        case kReason3: Script(event_reason_loss, 3); break;
        case kStamina3: Script(event_stamina_loss, 3); break;
        case kDoom4: Script(doom_add, 4); break;
        case kNoDiscard: break;
    }
}

}  // namespace

KIV_EVENT(o_status_card, CardCreate) {
    const StatusCard* c = FindStatusCard(Self(object_index).get().int32());
    if (!c) return;
    Line(1); Self(card) = kiv::TargetVar(kv_object::_transl, c->texts.id).get();
    if (c->extra == kHoliday) {
        // The holiday texts keep their name and card text in column 0 of a
        // row: the list entries and the card viewer know the card by that
        // text, not by the row.
        Line(2); Script(smallcard_status_init, Str("h01"), Self(card)[0][0], c->picture, kiv::Value(c->kind), Str("zovar"));
        Line(3); Self(spell_name) = Self(card)[0][0];
        Line(4); Self(spell_flavor) = Self(card)[1][0];
        Line(5); Self(spell_flavor2) = Self(card)[2];
        return;
    }
    Line(2); Script(smallcard_status_init, c->number, Self(card)[0], c->picture, kiv::Value(c->kind), Str("zovar"));
    Line(3); Self(spell_name) = Self(card)[0];
    Line(4); Self(spell_flavor) = Self(card)[1];
    // Weird lump has no second flavour text, and its texts hold none.
    Line(5); Self(spell_flavor2) = c->extra == kWeirdLump ? kiv::Value(Str("")) : Self(card)[2];
    switch (c->extra) {
        case kPrick:
            Line(6); Self(prickable) = 1;
            break;
        case kWeirdLump:
            Line(6); Self(prickable) = 1;
            break;
        case kMayhem:
            Line(6); if (G(milestone_milestone)[3].truth()) Self(spell_flavor) = Self(card)[6];
                     else if (G(milestone_milestone)[2].truth()) Self(spell_flavor) = Self(card)[5];
                     else if (G(milestone_milestone)[1].truth()) Self(spell_flavor) = Self(card)[4];
                     else if (G(milestone_milestone)[0].truth()) Self(spell_flavor) = Self(card)[3];
            break;
        case kCounter:
            Line(6); Self(spell_flavor) = Self(card)[1] + Str(" ") + Call(string, G(status_catscuriosity));
            break;
        default:
            break;
    }
}

KIV_EVENT(o_status_card, CardDraw) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    const StatusCard* c = FindStatusCard(Self(object_index).get().int32());
    if (!c) return;
    Line(1); Script(newlook_status);
    Line(2); Script(newscript_asset, Self(asset));
    if (c->price != kNoDiscard) {
        Line(3); if (Eq(Self(thing_pressed), Str("discard"))) {
                     Script(thing);
                     PayDiscard(frame, c->price);
                     Script(small_card_discardtreatment);
                 }
    }
    Line(4); Script(small_card_genericoptions);
}
