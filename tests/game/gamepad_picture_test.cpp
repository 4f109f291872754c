// The glyphs a screen draws beside its buttons while a game controller
// steers the cursor, pictured as a controller player meets them: a small
// mark beside each button it names, clear of the screen's controls and
// texts, and no placeholder art.
#include <gtest/gtest.h>

#include <algorithm>

#include "FightPicture.h"
#include "PictureGame.h"

void kiv_Object_omenu_front_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_cardgod_character_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_mac_town_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace gamepad_picture_test {
namespace {

using visibility_check::Box;

// The screen `draw` pictured with the mouse and then in the controller's
// mode (the pad in slot 0): the controller's picture holds `glyphs`
// glyphs, none covering a text, another glyph or a control it does not
// lie wholly on,
// every control and text stands out, and it shows no placeholder label
// the mouse's picture does not.
template <class Fixture>
void ExpectGlyphsBesideTheButtons(Fixture& t, const std::string& name, const std::function<void()>& draw, size_t glyphs) {
    t.SetGlobal(kv_global::device, 99);
    const std::vector<uint32_t> mouse = t.Capture(name + "_mouse", draw);
    t.SetGlobal(kv_global::device, 0);
    const std::vector<uint32_t> pad = t.Capture(name + "_pad", draw);
    t.SetGlobal(kv_global::device, 99);
    ASSERT_FALSE(pad.empty()) << name << ": the screen cannot be read";
    const std::vector<Box> drawn = visibility_check::ReadRecord(test_output::Path(name + "_pad.vis"), true);
    std::vector<Box> marks, boxes;
    for (const Box& b : drawn) {
        if (b.plate && b.what.find("\"spr_256\"") != std::string::npos) marks.push_back(b);
        if (!b.plate) boxes.push_back(b);
    }
    EXPECT_EQ(marks.size(), glyphs) << name;
    auto overlap = [](const Box& a, const Box& b) { return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2; };
    for (size_t i = 0; i < marks.size(); ++i) {
        // A glyph stands clear of every control, or wholly on one (the
        // button it names), and never on a text.
        for (const Box& b : boxes) {
            const bool on = !b.text && b.x1 <= marks[i].x1 && marks[i].x2 <= b.x2 && b.y1 <= marks[i].y1 && marks[i].y2 <= b.y2;
            if (overlap(marks[i], b) && !on) ADD_FAILURE() << name << ": the glyph " << marks[i].what << " covers " << b.what;
        }
        for (size_t j = i + 1; j < marks.size(); ++j)
            if (overlap(marks[i], marks[j])) ADD_FAILURE() << name << ": two glyphs overlap: " << marks[i].what;
    }
    for (const std::string& u : visibility_check::Unseen(t.ScreenOf(pad), boxes))
        ADD_FAILURE() << name << " with a controller: cannot be seen: " << u;
    const std::vector<std::string> before = visibility_check::PlaceholderLabels(t.ScreenOf(mouse));
    for (const std::string& u : visibility_check::PlaceholderLabels(t.ScreenOf(pad)))
        if (std::find(before.begin(), before.end(), u) == before.end())
            ADD_FAILURE() << name << " with a controller: a placeholder label: " << u;
}

class GamepadTitle : public PictureGame {
public:
    using PictureGame::Capture;
    using PictureGame::ScreenOf;
    using PictureGame::SetGlobal;

protected:
    GamepadTitle() : PictureGame(672, 336) {}
};

// The menu's three rows a face button each: continue, new story, options.
TEST_F(GamepadTitle, TheMenusGlyphsStandBesideItsRows) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    QVObjectBase* menu = BootToTheMenu();
    ASSERT_NE(menu, nullptr);
    Run(kiv_Script_pal_swap_init_system, {});
    SetGlobal(kv_global::bit_ini, 2);
    for (auto [var, value] : {std::pair{&kv_self::logo, 1}, {&kv_self::clicked, 1}, {&kv_self::timer, 1},
                              {&kv_self::xx, 0}, {&kv_self::tab, 0}})
        kiv::Var(menu, var->id) = value;
    Mouse(450, 120, false);
    RecordVisibility();
    ExpectGlyphsBesideTheButtons(*this, "gamepad_title", [&] { kiv_Object_omenu_front_Draw_0(menu, menu); }, 3);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The character screen's bar a face button each: difficulty, random and
// continue (whose glyph stands on it, under the three run options).
TEST_F(GamepadTitle, TheCharacterScreensGlyphsStandBesideItsBar) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_NE(BootToTheMenu(), nullptr);
    B("instance_destroy", {kv_object::omenu_front});
    Run(kiv_Script_pal_swap_init_system, {});
    for (auto [g, v] : {std::pair{&kv_global::bit_ini, 2}, {&kv_global::vekdemo, 0}, {&kv_global::challenge, 0},
                        {&kv_global::skip_options, 0}, {&kv_global::loading, 0}, {&kv_global::debug, 0}})
        SetGlobal(*g, v);
    QVObjectBase* screen = Make(kv_object::cardgod_character, 85, 24);
    ASSERT_NE(screen, nullptr);
    RunFrames(40);
    Mouse(5, 5, false);
    RecordVisibility();
    ExpectGlyphsBesideTheButtons(*this, "gamepad_character", [&] { kiv_Object_cardgod_character_Draw_0(screen, screen); }, 3);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The town's top bar a face button each: home and the lighthouse, with the
// first visit's notice of the basics between them.
TEST_F(GamepadTitle, TheTownsGlyphsStandOnItsButtonsClearOfTheBasicsNotice) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    QVObjectBase* town = BootToTheTown({{&kv_global::bit_ini, 2}, {&kv_global::unread_status, 0}});
    ASSERT_NE(town, nullptr);
    kiv::Var(g_GlobalObject, kv_global::general_tutorial.id).set(0, true);
    Mouse(5, 200, false);
    RecordVisibility();
    ExpectGlyphsBesideTheButtons(*this, "gamepad_town", [&] { kiv_Object_mac_town_Draw_0(town, town); }, 2);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

class GamepadFight : public FightPicture {
public:
    using PictureGame::Capture;
    using PictureGame::ScreenOf;
    using PictureGame::SetGlobal;
};

// The fight's four style tabs a shoulder button or trigger each, and
// "clear" a face button ("launch" takes one once a move is queued).
TEST_F(GamepadFight, TheFightsGlyphsStandBesideItsTabsAndButtons) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartTheFight());
    Step();
    Mouse(5, 5, false);
    RecordVisibility();
    ExpectGlyphsBesideTheButtons(*this, "gamepad_fight", [&] { Draw(); }, 5);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace
}  // namespace gamepad_picture_test
