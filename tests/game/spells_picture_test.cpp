// Pictures of an open spell card on a real graphics device: the card opened
// from its list entry as a player presses it, drawn by its own draw event
// through the game's palette at three steps of its fade-in, written out as
// PNGs beside the tests, every control and text on it standing out; then
// its "cast" closes it. The spells with a draw of their own, deeper than
// the hub, are drawn as the first thing of a frame too.
#include <algorithm>
#include <iterator>

#include "PictureGame.h"

void kiv_Object_o_newgod_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_spell_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_spell_small_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_spl_h05_turnbeast_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_spl_012_sealofbramel_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_spl_029_brainworms_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace spells_picture_test {

namespace {

constexpr int kW = 683, kH = 336;

class SpellCardPicture : public PictureGame {
protected:
    SpellCardPicture() : PictureGame(kW, kH) {}
    // A run started with reason to cast and no free spell, and the hub
    // beside its screen, its opening alarm off (null when the run does not
    // start).
    QVObjectBase* RunWithHub() {
        if (!StartARun()) return nullptr;
        SetGlobal(kv_global::sanity, 10);
        SetGlobal(kv_global::free_spell, 0);
        QVObjectBase* hub = Make(kv_object::o_newgod, 512, 0);
        kiv::Var(hub, kv_self::alarm.id).set(0, -1);
        return hub;
    }
    // Light pixels in a box of the picture.
    static int Light(const std::vector<uint32_t>& p, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += (p[(size_t)y * kW + x] & 0xFF) > 0x80;
        return n;
    }
};

TEST_F(SpellCardPicture, APressedEntryOpensTheCardWhichFadesInAndCloses) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    SetGlobal(kv_global::challenge, 0);
    SetGlobal(kv_global::number_of_spells, 0);
    SetGlobal(kv_global::maxspells, 4);
    SetGlobal(kv_global::sanity, 10);
    SetGlobal(kv_global::chosen_god, 5);
    SetGlobal(kv_global::free_spell, 0);
    QVObjectBase* hub = Make(kv_object::o_newgod, 512, 0);
    kiv::Var(hub, kv_self::alarm.id).set(0, -1);
    QVObjectBase* transl = FirstInstance(kv_object::_transl);
    ASSERT_NE(transl, nullptr);
    kiv::Value regeneration = V(transl, kv_self::trnsl_regeneration);
    ASSERT_TRUE(B("is_array", {regeneration}).truth()) << "the spell text table fills the spell's texts";
    Run(kiv_Script_newcard_spell_ext, {kv_object::spl_002_regeneration}, transl);
    RunFrames(4);
    QVObjectBase* entry = FirstInstance(kv_object::o_spell_small);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(V(entry, kv_self::y).real(), 0);
    // The press on the entry: the card is there the frame after.
    Mouse(560, 8, false);
    kiv_Object_o_spell_small_Draw_0(entry, entry);
    Mouse(560, 8, true);
    kiv_Object_o_spell_small_Draw_0(entry, entry);
    Mouse(300, 300, false);
    EXPECT_EQ(Count(kv_object::spl_002_regeneration), 0) << "the card opens the frame after the press";
    EXPECT_EQ(Alarm(entry, 1), 1);
    RunFrames(1);
    QVObjectBase* card = FirstInstance(kv_object::spl_002_regeneration);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(V(card, kv_self::x).real(), 16);
    EXPECT_EQ(V(card, kv_self::y).real(), 16);
    EXPECT_EQ(Global(kv_global::item_taken).real(), V(entry, kv_self::id).real());
    EXPECT_EQ(Text(V(card, kv_self::spell_name)), Text(regeneration[0]));
    RecordVisibility();
    std::vector<std::vector<uint32_t>> pictures;
    for (int fade : {0, 10, 11}) {
        kiv::Var(card, kv_self::fade.id) = fade;
        std::string name = "test_spellcard_fade" + std::to_string(fade);
        pictures.push_back(Capture(name, [&] {
            kiv_Object_o_newgod_Draw_0(hub, hub);
            kiv_Object_o_spell_small_Draw_0(entry, entry);
            kiv_Object_o_spell_Draw_0(card, card);
        }));
        ASSERT_FALSE(pictures.back().empty()) << name;
        if (fade == 11) ExpectEveryBoxSeen(name, pictures.back());
    }
    // The mask covers the card at first and has thinned away by frame 10.
    int early = Light(pictures[0], 20, 40, 400, 250), late = Light(pictures[1], 20, 40, 400, 250),
        open = Light(pictures[2], 20, 40, 400, 250);
    EXPECT_LT(early, late);
    EXPECT_LE(late, open);
    // Deeper than the hub, the card is the first thing its frame draws.
    ExpectAlikeFirstInFrame("test_spellcard_alone", kiv_Object_o_spell_Draw_0, card);
    // "cast": the spell is cast and the card closes in the same draw.
    kiv::Var(card, kv_self::thing_pressed.id) = "cast";
    kiv_Object_o_spell_Draw_0(card, card);
    EXPECT_EQ(Count(kv_object::o_spell), 0);
    EXPECT_EQ(Global(kv_global::sanity).real(), 8) << "Regeneration costs 2 reason";
}

TEST_F(SpellCardPicture, EachSpellWithItsOwnDrawDrawsAlikeAsTheFirstThingOfItsFrame) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    QVObjectBase* hub = RunWithHub();
    ASSERT_NE(hub, nullptr);
    const CardDraw cases[] = {
        {kv_object::spl_h05_turnbeast, kiv_Object_spl_h05_turnbeast_Draw_0, "test_spellcard_turnbeast_alone"},
        {kv_object::spl_012_sealofbramel, kiv_Object_spl_012_sealofbramel_Draw_0, "test_spellcard_sealofbramel_alone"},
        {kv_object::spl_029_brainworms, kiv_Object_spl_029_brainworms_Draw_0, "test_spellcard_brainworms_alone"},
    };
    for (const CardDraw& c : cases) {
        QVObjectBase* card = Make(c.object, 16, 16);
        ASSERT_NE(card, nullptr) << c.name;
        kiv::Var(card, kv_self::fade.id) = 11;
        ExpectAlikeFirstInFrame(c.name, c.draw, card);
        B("instance_destroy", {kiv::Var(card, kv_self::id.id).get()});
        EXPECT_TRUE(ScriptErrors().empty()) << c.name << ": " << (ScriptErrors().empty() ? "" : ScriptErrors().front());
    }
}

// Every spell card with the shared face, opened and past its fade-in: no two
// different texts stand over one another (the tag line on the third line of
// the column, the flavour under its heading) and none leaves the card or
// its column's plate. The
// copies a face draws a pixel apart to thicken a text are the same text.
TEST_F(SpellCardPicture, EverySpellCardsTextsStayOnTheCardClearOfEachOther) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    QVObjectBase* hub = RunWithHub();
    ASSERT_NE(hub, nullptr);
    RecordVisibility();
    // The spells that draw their face themselves.
    const int32_t own[] = {kv_object::spl_h05_turnbeast, kv_object::spl_012_sealofbramel, kv_object::spl_029_brainworms};
    int cards = 0;
    for (int object = 0; B("object_exists", {object}).truth(); ++object) {
        if (object == kv_object::o_spell || !B("object_is_ancestor", {object, kv_object::o_spell}).truth()) continue;
        if (std::find(std::begin(own), std::end(own), object) != std::end(own)) continue;
        const std::string name = Text(B("object_get_name", {object}));
        errors().clear();
        QVObjectBase* card = Make(object, 16, 16);
        if (!card || !ScriptErrors().empty()) continue;
        kiv::Var(card, kv_self::fade.id) = 11;
        ++cards;
        const std::string picture = "test_spellcard_every";
        Capture(picture, [&] { kiv_Object_o_spell_Draw_0(card, card); });
        const std::vector<visibility_check::Box> texts = visibility_check::TextsOn(
            visibility_check::ReadRecord(test_output::Path(picture + ".vis")), 16, 16, 16 + 415, 16 + 256);
        for (const visibility_check::Box& b : texts) {
            EXPECT_LE(b.x2, 16 + 420) << name << ": off the card's right edge: " << b.what;
            // The column's light plate ends 120 rows into the card.
            if (b.x1 >= 16 + 200) {
                EXPECT_LE(b.y2, 16 + 122) << name << ": below the text column: " << b.what;
            }
        }
        for (const std::string& o : visibility_check::Overlapping(texts)) ADD_FAILURE() << name << ": " << o;
        B("instance_destroy", {kiv::Var(card, kv_self::id.id).get()});
        RunFrames(1);
    }
    EXPECT_GT(cards, 20) << "spell cards opened";
}

}  // namespace

}  // namespace spells_picture_test
