// The perk cards: one full card per perk, opened from the side panel or
// shown for a moment by the level-up screen's offer. Every perk object
// shares the Create and Draw below; each is one record of the table: its
// object, its number (the index of its name and description in the perk
// texts) and the picture `card_art` is given, then the one the set-up
// keeps (the two differ for a few perks).
#include "game/kiv.h"

namespace {

struct PerkCard {
    int32_t object;
    int number;
    int art;
    int picture;
};

const PerkCard kPerkCards[] = {
    {kv_object::upg_001_secondsight, 1, 34, 34},
    {kv_object::upg_002_selftherapy, 2, 132, 132},
    {kv_object::upg_003_ghostconnection, 3, 225, 225},
    {kv_object::upg_004_arcanegrasp, 4, 78, 78},
    {kv_object::upg_005_runningshoes, 5, 138, 138},
    {kv_object::upg_006_hotbath, 6, 42, 42},
    {kv_object::upg_007_discipline, 7, 259, 259},
    {kv_object::upg_008_fastswimmer, 8, 226, 226},
    {kv_object::upg_009_cqctraining, 9, 150, 150},
    {kv_object::upg_010_irezumi, 10, 82, 82},
    {kv_object::upg_011_corestrength, 11, 24, 24},
    {kv_object::upg_012_yakuzacard, 12, 58, 58},
    {kv_object::upg_013_signedcontract, 13, 140, 140},
    {kv_object::upg_014_occultsigns, 14, 139, 139},
    {kv_object::upg_015_fame, 15, 56, 56},
    {kv_object::upg_016_partinggift, 16, 226, 384},
    {kv_object::upg_017_deduction, 17, 239, 239},
    {kv_object::upg_018_fasthands, 18, 226, 22},
    {kv_object::upg_019_reportersbag, 19, 240, 240},
    {kv_object::upg_020_improvise, 20, 241, 241},
    {kv_object::upg_021_fastlearner, 21, 227, 227},
    {kv_object::upg_022_anatomyclass, 22, 136, 136},
    {kv_object::upg_023_firstaid, 23, 135, 135},
    {kv_object::upg_025_pickpocket, 25, 261, 261},
    {kv_object::upg_026_adrenaline, 26, 262, 262},
    {kv_object::upg_027_doomed, 27, 260, 260},
    {kv_object::upg_028_looting, 28, 263, 263},
    {kv_object::upg_029_folklorestudies, 29, 250, 250},
    {kv_object::upg_030_leadership, 30, 173, 173},
    {kv_object::upg_031_quickthinking, 31, 174, 174},
    {kv_object::upg_032_artknowledge, 32, 196, 196},
    {kv_object::upg_033_genericboost, 33, 196, 106},
    {kv_object::upg_034_outdoorsman, 34, 196, 271},
    {kv_object::upg_036_ammostash, 36, 263, 269},
    {kv_object::upg_037_daddysgirl, 37, 263, 268},
    {kv_object::upg_038_defthandling, 38, 263, 270},
    {kv_object::upg_039_doomeffigy, 39, 263, 286},
    {kv_object::upg_040_bloodmania, 40, 263, 287},
    {kv_object::upg_041_eldritchpossession, 41, 263, 288},
    {kv_object::upg_042_rageofraghzhull, 42, 263, 289},
    {kv_object::upg_043_fthothflash, 43, 263, 290},
    {kv_object::upg_044_shebbessurge, 44, 263, 291},
    {kv_object::upg_045_krootkyskill, 45, 263, 292},
    {kv_object::upg_046_cureofcthurizto, 46, 263, 293},
    {kv_object::upg_047_zeal, 47, 263, 303},
    {kv_object::upg_048_myweirdcollection, 48, 263, 305},
    {kv_object::upg_049_stealth, 49, 263, 306},
    {kv_object::upg_050_onyourown, 50, 263, 304},
    {kv_object::upg_051_hardknock, 51, 263, 354},
    {kv_object::upg_052_swingandhit, 52, 263, 353},
    {kv_object::upg_053_swiftmaneuver, 53, 263, 352},
    {kv_object::upg_055_morbidinspiration, 55, 263, 338},
    {kv_object::upg_056_hauntingdreams, 56, 263, 339},
    {kv_object::upg_057_freshmeat, 57, 263, 337},
    {kv_object::upg_058_sharpeningstone, 58, 263, 340},
    {kv_object::upg_059_quickshopper, 59, 263, 343},
    {kv_object::upg_060_bigspender, 60, 263, 341},
    {kv_object::upg_061_predestined, 61, 263, 334},
    {kv_object::upg_062_unrelenting, 62, 263, 335},
    {kv_object::upg_063_premonition, 63, 263, 346},
    {kv_object::upg_064_starsareright, 64, 263, 347},
    {kv_object::upg_065_survivalinstinct, 65, 263, 348},
    {kv_object::upg_066_wingintit, 66, 263, 349},
    {kv_object::upg_067_elusive, 67, 357, 357},
    {kv_object::upg_068_testofwill, 68, 358, 358},
    {kv_object::upg_069_escapee, 69, 359, 359},
};

const PerkCard* FindPerkCard(int32_t object) {
    for (const PerkCard& c : kPerkCards)
        if (c.object == object) return &c;
    return nullptr;
}

}  // namespace

KIV_EVENT(upg_001_secondsight, PerkCreate) {
    const PerkCard* c = FindPerkCard(Self(object_index).get().int32());
    if (!c) return;
    Line(1); Script(card_art, Str("upgrade"), Str("occult_light"), c->art);
    Line(2); Script(small_card_upgrade_init, Of(kv_object::_transl, trnsl_upgrade).get(), Str("upgrade"), c->number,
                    c->picture, Str("zovar"), 0);
    Line(3); Self(numer) = c->number;
    Line(4); Self(spell_name) = Of(kv_object::_transl, trnsl_upgrade).get()[Self(numer).get().int32()];
             Self(spell_flavor) = Of(kv_object::_transl, trnsl_upgrade_name).get()[Self(numer).get().int32()];
}

// Every perk card's face: picture on its background, the name thickened by
// a second pass a pixel aside, the heading and the description, "hide",
// and the dissolve over the first eleven steps.
KIV_EVENT(upg_001_secondsight, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    kiv::Value x = Self(x), y = Self(y);
    kiv::Value heading = Of(kv_object::_transl, trnsl_upgrade_basic).get()[0];
    Line(1); Call(draw_sprite, 72, 2, 0, 0);
    Line(2); Call(draw_sprite_ext, 94, Self(spell_background), x + kiv::Value(19), y + kiv::Value(38), 1, 1, 0, 16777215, 1);
    Line(3); Call(draw_sprite_ext, 94, Self(spell_image), x + kiv::Value(19), y + kiv::Value(38), 1, 1, 0, 16777215, 1);
    Line(4); Call(draw_sprite_ext, 179, 6, x, y, 1, 1, 0, 16777215, 1);
    Line(5); Script(text_init, 2, 0, 1, 0);
    Line(6); Call(draw_text, x + kiv::Value(106), y + kiv::Value(16), Call(string_hash_to_newline, Self(spell_name)));
             Call(draw_text, x + kiv::Value(105), y + kiv::Value(16), Call(string_hash_to_newline, Self(spell_name)));
    Line(7); Script(text_init, 2, 0, 1, 0);
    Line(8); Script(draw_text_hext, x + kiv::Value(305), y + kiv::Value(13),
                    Call(string_hash_to_newline, heading + Str("\r\n\r\n") + Self(spell_flavor)), Self(sep), 195);
    Line(9); Call(draw_text, x + kiv::Value(306), y + kiv::Value(13), heading);
    // The button's box is taken from where the card stands, as every card's.
    Line(10); Script(clickable, 389, 160, 410, 180, Str("hide"));
    Line(11); Script(small_card_genericoptions);
    Line(12); if (Lt(Self(fade), 11))
                  Script(draw_sprite_tiled_area, 77, Self(fade), 0, 0, x, y, x + kiv::Value(415), y + kiv::Value(255));
}
