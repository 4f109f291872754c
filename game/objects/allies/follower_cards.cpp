// The follower cards: every fixed ally's card object sets itself up in one
// shared Create from its record below (its text array, the five values of
// the common set-up, its damage and bravery) and draws itself with one
// shared Draw: the tag strip, the face, the action buttons of a follower
// and the pressed action, in that order. The dogs are dogs; Kana's picture
// follows her eyes when she is met and she can never be sent away. Their
// step and global press are those of the open cards' base.
#include "game/kiv.h"

namespace {

enum Extra { kNone, kDog, kKana };

struct Follower {
    int32_t object;
    const VariableRef& texts;
    int number, portrait, chibi, background, damage;
    const char* bravery;
    Extra extra;
};

const Follower kFollowers[] = {
    {kv_object::fol_001_junko, kv_self::ally01, 1, 4, 8, 50, 2, "BRAVE", kNone},
    {kv_object::fol_002_kazumi, kv_self::ally02, 2, 5, 23, 54, 1, "BRAVE", kNone},
    {kv_object::fol_003_iwa, kv_self::ally03, 3, 3, 24, 45, 3, "BRAVE", kNone},
    {kv_object::fol_004_asato, kv_self::ally04, 4, 6, 25, 53, 1, "BRAVE", kNone},
    {kv_object::fol_005_dog, kv_self::ally05, 5, 8, 26, 45, 1, "BRAVE", kDog},
    {kv_object::fol_006_yoichi, kv_self::ally06, 6, 9, 27, 45, 1, "BRAVE", kNone},
    {kv_object::fol_007_hermit, kv_self::ally07, 7, 10, 28, 53, 1, "BRAVE", kNone},
    {kv_object::fol_008_parkranger, kv_self::ally08, 8, 23, 29, 53, 1, "BRAVE", kNone},
    {kv_object::fol_009_campdog, kv_self::ally09, 9, 51, 32, 45, 1, "BRAVE", kDog},
    {kv_object::fol_010_ghosthunter, kv_self::ally10, 10, 27, 33, 53, 2, "BRAVE", kNone},
    {kv_object::fol_011_hauntedartist, kv_self::ally11, 11, 57, 34, 54, 2, "BRAVE", kNone},
    {kv_object::fol_012_attackdog, kv_self::ally12, 5, 11, 35, 45, 1, "BRAVE", kDog},
    {kv_object::fol_019_architecturestudent, kv_self::ally19, 19, 1, 21, 45, 1, "COWARD", kNone},
    {kv_object::fol_020_uchida, kv_self::ally20, 20, 47, 52, 37, 3, "COWARD", kNone},
    {kv_object::fol_021_masako, kv_self::ally21, 21, 48, 46, 36, 3, "BRAVE", kNone},
    {kv_object::fol_022_ryuichi, kv_self::ally22, 22, 49, 36, 50, 1, "BRAVE", kNone},
    {kv_object::fol_024_kana, kv_self::ally24, 24, 55, 30, 36, 2, "BRAVE", kKana},
    {kv_object::fol_025_hiker, kv_self::ally25, 25, 58, 40, 59, 3, "BRAVE", kNone},
    {kv_object::fol_026_aikosfriend, kv_self::ally26, 26, 60, 20, 53, 3, "BRAVE", kNone},
    {kv_object::fol_027_eimi, kv_self::ally27, 27, 61, 44, 53, 3, "BRAVE", kNone},
    {kv_object::fol_028_hiroyuki, kv_self::ally28, 28, 62, 48, 37, 3, "BRAVE", kNone},
    {kv_object::fol_029_reiko, kv_self::ally29, 29, 63, 53, 59, 3, "BRAVE", kNone},
};

const Follower* Find(int32_t object) {
    for (const Follower& f : kFollowers)
        if (f.object == object) return &f;
    return nullptr;
}

kiv::Value Texts(const Follower& f) { return kiv::TargetVar(kv_object::_transl, f.texts.id).get(); }

}  // namespace

KIV_EVENT(fol_001_junko, Create_0) {
    const Follower* f = Find(Self(object_index).get().int32());
    if (!f) return;
    Line(1); Script(ally_init_ext, Texts(*f)[0], f->number, f->portrait, f->chibi, f->background);
    Line(2); Self(card) = Texts(*f);
    Line(3); Self(name) = Self(card)[0];
             Self(spell_flavor) = Self(card)[1];
             Self(spell_flavor2) = Self(card)[2];
    Line(4); Script(small_card_typedeck, Str("Al"), Str("KELDRAVEN - BASE GAME"), Str("ALLY"), kiv::Value(f->bravery), Str("COMMON"));
    Line(5); Self(damage) = f->damage;
    if (f->extra == kDog) {
        Line(6); Self(race) = Str("dog");
    } else if (f->extra == kKana) {
        Line(6); if (Eq(G(kana_eyes), 0)) {
                     Self(spell_image) = 55;
                     Self(numer_ext) = 55;
                 }
        Line(7); if (Eq(G(kana_eyes), 1)) {
                     Self(spell_image) = 56;
                     Self(numer_ext) = 56;
                 }
        Line(8); Self(important) = true;
    }
}

KIV_EVENT(fol_001_junko, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    Line(1); Script(small_card_ext);
    Line(2); Script(newlook_allycard);
    Line(3); Script(newscript_asset, Self(asset));
    Line(4); Script(small_card_genericoptions);
}
