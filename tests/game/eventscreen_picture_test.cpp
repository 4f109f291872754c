// Pictures of an open event card on a real graphics device: the overlay,
// the option frame of each layout with its option texts, the title, the
// flavour text and the counter, drawn through the game's palette and
// written out as PNGs beside the tests.
#include "PictureGame.h"

namespace eventscreen_picture_test {

namespace {

constexpr int kW = 512, kH = 288;

class EventPicture : public PictureGame {
protected:
    EventPicture() : PictureGame(kW, kH) {}
    // One frame of the card over a mid-grey picture, saved.
    std::vector<uint32_t> Picture(QVObjectBase* card, const std::string& name) {
        return Capture(name, [&] {
            B("draw_sprite", {kv_sprite::spr_115, 0, 0, 0});
            Run(kiv_Script_event_draw_basic, {}, card);
        });
    }
    static int Count(const std::vector<uint32_t>& p, int x1, int y1, int x2, int y2, bool light) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) {
                bool l = (p[(size_t)y * kW + x] & 0xFF) > 0xC0;
                n += l == light;
            }
        return n;
    }
};

TEST_F(EventPicture, EachLayoutShowsItsButtonsWithReadableTexts) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    SetGlobal(kv_global::eventcards, 180);
    SetGlobal(kv_global::newvalign, ArrayOf({4, 2, 6, 8, 1}));
    SetGlobal(kv_global::map_threat, ArrayOf({0, 1, 2, 3}));
    SetGlobal(kv_global::mechanics_threat, 1);
    SetGlobal(kv_global::spell_shroud, 0);
    SetGlobal(kv_global::device, 99);
    kiv::Var(FirstInstance(kv_object::_transl), kv_self::evt125.id) = ArrayOf({"GARBLED MEMORIES"});
    QVObjectBase* card = Make(kv_object::o_event, 0, 0);
    auto set = [&](const VariableRef& ref, const kiv::Value& v) { kiv::Var(card, ref.id) = v; };
    set(kv_self::xx, 0);
    set(kv_self::yy, 0);
    set(kv_self::event_name, "THE DROWNED BELL");
    set(kv_self::event_flavor, "Under the pier a bell rings, though the sea is still.");
    set(kv_self::characters, 999);
    set(kv_self::hh, 0);
    set(kv_self::my_font, 2);
    set(kv_self::tutorial_event, 0);
    set(kv_self::numer, 17);
    set(kv_self::my_location, 2);
    set(kv_self::event_location, "seaside");
    set(kv_self::event, ArrayOf({ArrayOf({"", 0, ""}), ArrayOf({"LISTEN", 0, "perception"}), ArrayOf({"DIVE", 0, "strength"}),
                               ArrayOf({"LEAVE", 0, "luck"}), ArrayOf({"PRAY", 0, "knowledge"})}));
    struct Case {
        int layout;
        std::vector<std::pair<int, int>> boxes;  // left and top of each button (its text's middle inside)
        int width, height;
    };
    const Case cases[] = {
        {1, {{5, 223}}, 502, 52},
        {2, {{5, 223}, {257, 223}}, 250, 52},
        {3, {{5, 223}, {173, 223}, {341, 223}}, 166, 52},
        {5, {{5, 223}}, 250, 52},
        {7, {{5, 223}, {173, 223}}, 166, 52},
        {8, {{5, 223}, {257, 223}, {5, 249}, {257, 249}}, 250, 25},
        {9, {{5, 223}, {257, 223}, {5, 249}}, 250, 25},
    };
    for (const Case& c : cases) {
        set(kv_self::event_choices, c.layout);
        std::vector<uint32_t> p = Picture(card, "test_event_layout" + std::to_string(c.layout));
        ASSERT_FALSE(p.empty());
        ExpectNoPlaceholderLabel("test_event_layout" + std::to_string(c.layout), p);
        for (const auto& [x, y] : c.boxes) {
            int x2 = x + c.width - 2, y2 = y + c.height - 2;
            EXPECT_GT(Count(p, x + 2, y + 2, x2, y2, true), (c.width * c.height) / 2)
                << "a light button, layout " << c.layout;
            EXPECT_GT(Count(p, x + 2, y + 2, x2, y2, false), 15) << "its dark text, layout " << c.layout;
        }
        EXPECT_GT(Count(p, 36, 9, 200, 20, false), 20) << "the title on its strip";
        EXPECT_GT(Count(p, 230, 100, 500, 180, true), 40) << "the white flavour text";
    }
    // A layout code of no layout: frame 0 with no texts on it.
    set(kv_self::event_choices, 4);
    std::vector<uint32_t> none = Picture(card, "test_event_layout4");
    EXPECT_LT(Count(none, 7, 225, 505, 273, false), 5) << "no option text";
    // While the level-up screen is open: the buttons, not their texts.
    set(kv_self::event_choices, 1);
    Make(kv_object::o_cardupgrade, 0, 0);
    std::vector<uint32_t> up = Picture(card, "test_event_cardupgrade");
    EXPECT_LT(Count(up, 7, 225, 505, 273, false), 5);
}

}  // namespace

}  // namespace eventscreen_picture_test
