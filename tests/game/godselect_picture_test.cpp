// Pictures of the old god selection on a real graphics device: the
// summoning circle with a god summoned, and that god's card (with the wavy
// look and without), each drawn by the screen's own draw event through the
// game's palette and written out as a PNG beside the tests.
#include "PictureGame.h"
#include "VisibilityCheck.h"
#include "runtime/rooms/Instance.h"
#include "runtime/graphics/TextureCodec.h"
#include "game/scripts/godselect/OldGods.h"

void kiv_Object_cardgod_godselect_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_cardgod_zavadev_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class GodSelectPicture : public PictureGame {
protected:
    GodSelectPicture() : PictureGame(512, 288) {}
    static QVObjectBase* Make(int32_t object) {
        kiv::Value id;
        kiv::Value args[] = {0, 0, object};
        RValue* ptrs[] = {&args[0].v, &args[1].v, &args[2].v};
        kiv_Script_instance_create(g_GlobalObject, g_GlobalObject, &id.v, 3, ptrs);
        return Instance_FindById(RValue_ToInt32(&id.v));
    }
    // The game booted past its title menu into a new run's circle page, its
    // intro over. Null when the game does not boot.
    QVObjectBase* OpenTheCircle() {
        if (!Boot()) return nullptr;
        RunFrames(60);
        B("instance_destroy", {kv_object::omenu_front});
        SetGlobal(kv_global::loading, false);
        SetGlobal(kv_global::challenge, 0);
        SetGlobal(kv_global::random_game, 0);
        SetGlobal(kv_global::volume_ini, 1);
        Run(kiv_Script_pal_swap_init_system, {});
        QVObjectBase* screen = Make(kv_object::cardgod_godselect);
        RunFrames(2);
        kiv::Var(screen, kv_self::page.id) = 1;
        kiv::Var(screen, kv_self::card_intro.id) = 1;
        return screen;
    }
    // Draws one frame of an instance's draw event on black and saves it.
    std::vector<uint32_t> Picture(void (*draw)(QVObjectBase*, QVObjectBase*), QVObjectBase* self, const std::string& name) {
        return Capture(name, draw, self);
    }
    // Pixels not black in a box of the picture.
    static int LitIn(const std::vector<uint32_t>& p, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += (p[(size_t)y * 512 + x] & 0xFFFFFF) != 0;
        return n;
    }
};

TEST_F(GodSelectPicture, TheCircleShowsTheSummonedGodAndItsCardShowsItsDefinition) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    QVObjectBase* screen = OpenTheCircle();
    ASSERT_NE(screen, nullptr);
    Run(kiv_Script_script_godsummon, {4, 0, 1}, screen);
    RunFrames(60);
    B("instance_destroy", {kv_object::o_curtain_big});
    B("instance_destroy", {kv_object::o_effect_bloodsplat});
    RunFrames(1);
    std::vector<uint32_t> circle = Picture(kiv_Object_cardgod_godselect_Draw_0, screen, "test_godselect_circle");
    ASSERT_FALSE(circle.empty());
    // The god's hover title above the circle, the god risen in its middle
    // (under the screen's centre, x 341) and a ray of god 4's candles at
    // the circle's left.
    EXPECT_GT(LitIn(circle, 200, 5, 480, 20), 50);
    EXPECT_GT(LitIn(circle, 301, 180, 381, 252), 20);
    EXPECT_GT(LitIn(circle, 130, 215, 182, 225), 5);

    SetGlobal(kv_global::back_name, "THE NIGHT SHIFT");
    SetGlobal(kv_global::contentperks, true);
    SetGlobal(kv_global::stat_vary, 1);
    QVObjectBase* card = Make(kv_object::cardgod_gozu);
    RunFrames(40);
    B("instance_destroy", {kv_object::o_curtain_big});
    RunFrames(1);
    std::vector<uint32_t> picture = Picture(kiv_Object_cardgod_zavadev_Draw_0, card, "test_godselect_card");
    ASSERT_FALSE(picture.empty());
    // The description under the title and the four rule lines at the
    // bottom, white on the card.
    EXPECT_GT(LitIn(picture, 8, 40, 330, 80), 100);
    EXPECT_GT(LitIn(picture, 10, 240, 300, 288), 100);
    // The god's card stands right of the description, its face lit, and the
    // left of the page below the description stays dark, with the wavy look
    // (the card drawn a row at a time) as without it.
    for (const int wavy : {0, 1}) {
        SetGlobal(kv_global::wavy_ini, wavy);
        std::vector<uint32_t> p = Picture(kiv_Object_cardgod_zavadev_Draw_0, card, "test_godselect_card_wavy" + std::to_string(wavy));
        ASSERT_FALSE(p.empty());
        EXPECT_GT(LitIn(p, 341, 112, 491, 236), 2000) << "wavy " << wavy;
        EXPECT_LT(LitIn(p, 2, 110, 318, 230), 50) << "wavy " << wavy;
    }
}

// The circle's row of sigils as a new player meets it: the four gods always
// offered show their sigils, and each slot of a god an earlier run unlocks
// is an empty socket until it is offered (here through the debug switch),
// when its icon covers the socket. A locked god once showed a sigil like
// the others, which did nothing under the pointer or a click.
TEST_F(GodSelectPicture, LockedGodsShowAnEmptySocketUntilTheyAreOffered) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    QVObjectBase* screen = OpenTheCircle();
    ASSERT_NE(screen, nullptr);
    RunFrames(30);
    B("instance_destroy", {kv_object::o_curtain_big});
    RunFrames(1);
    // The slots' left edges along the row (y 7 to 24 from the screen's
    // position): the lockable gods 7, 9, 5, 1 and 10, and the gods 6, 2, 3
    // and 4 always offered.
    const int locked[] = {157, 177, 197, 297, 317}, always[] = {217, 237, 257, 277};
    const int x0 = (int)static_cast<CInstance*>(screen)->x, y0 = (int)static_cast<CInstance*>(screen)->y;
    // Light pixels inside a slot, within its one-pixel rim: a socket is
    // its rim alone, light in either palette so the slot is still seen.
    auto bright = [&](const std::vector<uint32_t>& p, int x1) {
        int n = 0;
        for (int y = y0 + 9; y < y0 + 22; ++y)
            for (int x = x0 + x1 + 2; x < x0 + x1 + 15; ++x) n += (p[(size_t)y * 512 + x] & 0xFF) > 0xC0;
        return n;
    };
    for (const int debug : {0, 1}) {
        SetGlobal(kv_global::debug, debug);
        std::vector<uint32_t> row = Picture(kiv_Object_cardgod_godselect_Draw_0, screen, "test_godselect_row" + std::to_string(debug));
        ASSERT_FALSE(row.empty());
        for (const int x : always) EXPECT_GT(bright(row, x), 5) << "the sigil at " << x << ", debug " << debug;
        for (const int x : locked)
            if (debug == 0)
                EXPECT_EQ(bright(row, x), 0) << "a locked god shows a sigil at " << x;
            else
                EXPECT_GT(bright(row, x), 3) << "the offered god's icon at " << x;
    }
    SetGlobal(kv_global::debug, 0);
}

// Each god's description on the circle, typed out in full once its sigil
// is clicked: every line of it, the wrapped second line too, has no circle
// art inside its letters' box. The chalk circle once ran through the
// second lines of the longer descriptions, in the one-bit look as white
// as the letters, where a search for art of another colour sees nothing.
TEST_F(GodSelectPicture, EachGodsDescriptionTypedInFullStandsClearOfTheCircle) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    QVObjectBase* screen = OpenTheCircle();
    ASSERT_NE(screen, nullptr);
    SetGlobal(kv_global::debug, 1);
    RecordVisibility();
    const int y0 = (int)static_cast<CInstance*>(screen)->y;
    for (const kv_oldgods::CircleGod& g : kv_oldgods::kCircle) {
        SCOPED_TRACE(g.hotspot);
        Run(kiv_Script_script_godsummon, {g.god, g.candle, g.sigil}, screen);
        // Two characters a step: long enough for the longest description.
        RunFrames(150);
        B("instance_destroy", {kv_object::o_curtain_big});
        B("instance_destroy", {kv_object::o_effect_bloodsplat});
        RunFrames(1);
        const std::string name = std::string("test_godselect_description_") + g.hotspot;
        std::vector<uint32_t> circle = Picture(kiv_Object_cardgod_godselect_Draw_0, screen, name);
        ASSERT_FALSE(circle.empty());
        ASSERT_TRUE(kiv::Eq(kiv::Var(screen, kv_self::message_draw.id).get(), kiv::Var(screen, kv_self::intro.id).get()))
            << "the description is not typed out in full";
        // The description's lines: the texts from its first row (40 under
        // the screen's top) down to the circle's middle.
        std::vector<visibility_check::Box> lines;
        for (const visibility_check::Box& b : visibility_check::ReadRecord(test_output::Path(name + ".vis"), true))
            if (b.text && b.y1 >= y0 + 38 && b.y1 < y0 + 120) lines.push_back(b);
        ASSERT_FALSE(lines.empty()) << "no description drawn";
        const bool wraps = std::any_of(lines.begin(), lines.end(), [&](const visibility_check::Box& b) { return b.y1 > lines[0].y1; });
        if (g.god == 4) {
            EXPECT_TRUE(wraps) << "god 4's description wraps onto a second line";
        }
        const visibility_check::Screen shown = ScreenOf(circle);
        for (const std::string& f : visibility_check::ArtInTheirLine(shown, lines))
            ADD_FAILURE() << "circle art in the description's line: " << f;
        // The same frame without the screen's texts (as the trailer draws
        // it): the circle's art alone. In the one-bit look chalk and letters
        // are both white, so the art is looked for there: within each line's
        // ink box it is one plain ground.
        SetGlobal(kv_global::trailer, 1);
        const visibility_check::Screen art = ScreenOf(Picture(kiv_Object_cardgod_godselect_Draw_0, screen, name + "_art"));
        SetGlobal(kv_global::trailer, 0);
        ASSERT_EQ(art.pixels.size(), shown.pixels.size());
        for (const visibility_check::Box& b : lines) {
            const visibility_check::Box ink = visibility_check::InkOf(shown, b);
            std::map<uint32_t, int> seen;
            for (int y = ink.y1; y < ink.y2; ++y)
                for (int x = ink.x1; x < ink.x2; ++x) ++seen[art.At(x, y)];
            int ground = 0, all = 0;
            for (const auto& [c, n] : seen) ground = std::max(ground, n), all += n;
            EXPECT_EQ(all - ground, 0) << "circle art inside the letters' box of " << b.what;
        }
    }
    SetGlobal(kv_global::debug, 0);
}

// The card sheet's lock (frame 30), which covers a character, a background
// or an outfit not yet unlocked, is a padlock: a solid body with a
// keyhole under a hollow shackle, not one more seeded icon that a player
// would take for a choice like the others in its row.
TEST_F(GodSelectPicture, TheCardSheetsLockIsAPadlock) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(Boot());
    Run(kiv_Script_pal_swap_init_system, {});
    std::vector<uint32_t> lock = Capture("test_card_sheet_lock", [&] { B("draw_sprite", {0, 30, 0, 0}); });
    ASSERT_FALSE(lock.empty());
    auto bright = [&](int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += (lock[(size_t)y * 512 + x] & 0xFF) > 0xC0;
        return n;
    };
    EXPECT_EQ(bright(4, 8, 14, 10), 20) << "the body's top";
    EXPECT_EQ(bright(4, 13, 14, 15), 20) << "the body's foot";
    EXPECT_EQ(bright(8, 10, 10, 13), 0) << "the keyhole";
    EXPECT_EQ(bright(6, 3, 12, 4), 6) << "the shackle's top";
    EXPECT_EQ(bright(7, 4, 11, 8), 0) << "inside the shackle";
}

// Every god's card page: the name, the description and the rule block are
// drawn on the page (683 wide) where the card is not, so none of them runs
// off it or under or over the card (the
// description in white would vanish into the card's light strip, a long
// rule would cross its face). The card's own pixels are taken from its
// frame drawn alone.
TEST_F(GodSelectPicture, EachGodsTextsStandClearOfItsCard) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(Boot());
    RunFrames(60);
    B("instance_destroy", {kv_object::omenu_front});
    SetGlobal(kv_global::loading, false);
    SetGlobal(kv_global::volume_ini, 1);
    SetGlobal(kv_global::back_name, "THE NIGHT SHIFT");
    SetGlobal(kv_global::contentperks, true);
    SetGlobal(kv_global::stat_vary, 1);
    Run(kiv_Script_pal_swap_init_system, {});
    RecordVisibility();
    const struct {
        const char* name;
        int32_t object;
    } cards[] = {{"diruzodi", kv_object::cardgod_diruzodi}, {"ithotu", kv_object::cardgod_ithotu},
                 {"athyola", kv_object::cardgod_athyola},   {"gozu", kv_object::cardgod_gozu},
                 {"ygothaeg", kv_object::cardgod_ygothaeg}, {"zavadev", kv_object::cardgod_zavadev},
                 {"kturufu", kv_object::cardgod_kturufu},   {"herald", kv_object::cardgod_herald},
                 {"3al", kv_object::cardgod_3al}};
    for (const auto& c : cards) {
        QVObjectBase* card = Make(c.object);
        ASSERT_NE(card, nullptr) << c.name;
        RunFrames(2);
        const std::string name = std::string("test_godselect_texts_") + c.name;
        const kiv::Value image = kiv::Var(card, kv_self::god_image.id).get();
        std::vector<uint32_t> alone = Capture(name + "_card", [&] { B("draw_sprite", {351, image, 0, 0}); });
        std::vector<uint32_t> page = Picture(kiv_Object_cardgod_zavadev_Draw_0, card, name);
        ASSERT_FALSE(alone.empty() || page.empty()) << c.name;
        ASSERT_GT(LitIn(alone, 0, 0, 512, 288), 5000) << c.name << ": the card";
        int texts = 0;
        for (const visibility_check::Box& b : visibility_check::ReadRecord(test_output::Path(name + ".vis"))) {
            if (!b.text || b.what.find("CONTINUE") != std::string::npos) continue;
            ++texts;
            EXPECT_LE(b.x2, 683) << c.name << ": off the page: " << b.what;
            EXPECT_EQ(LitIn(alone, std::max(b.x1, 0), std::max(b.y1, 0), std::min(b.x2, 512), std::min(b.y2, 288)), 0)
                << c.name << ": over the card: " << b.what;
        }
        EXPECT_GE(texts, 6) << c.name << ": the name, its reading, the description and the rule lines";
        B("instance_destroy", {c.object});
        B("instance_destroy", {kv_object::o_curtain_big});
        RunFrames(1);
    }
}

}  // namespace
