// Hovered texts stay readable in the one-bit look: the pointer over an item
// row of the side panel ("STEAK KNIFE") and over an event card's choice
// frames the button with the hover tile and leaves its caption's pixels as
// they are drawn without the pointer, solid (the tile laid over the caption
// turned its letters to dither). The hover still shows: the button's edges
// change. Both looks are pictured; the one-bit look is the one held.
#include "EventCardPicture.h"

void kiv_Object_o_newgod_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_item_small_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace hovertext_picture_test {

namespace {

// The pixels of box b that differ between two pictures `w` wide.
int Differ(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int w, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) n += (a[(size_t)y * w + x] & 0xFFFFFF) != (b[(size_t)y * w + x] & 0xFFFFFF);
    return n;
}

// The recorded text naming `what` in a record, or a box with x1 == x2.
visibility_check::Box TextNamed(const std::vector<visibility_check::Box>& boxes, const std::string& what) {
    for (const visibility_check::Box& b : boxes)
        if (b.text && b.what.find("\"" + what + "\"") != std::string::npos) return b;
    return {};
}

// The caption `what` in control (cx1, cy1)-(cx2, cy2) pictured by `draw`
// with the pointer away and with it at (mx, my), in each look: its pixels
// alike in both, none on a dither of its own colour, and the control's
// edges changed by the hover.
template <typename Fixture>
void ExpectCaptionSolidUnderThePointer(Fixture& t, const std::string& name, const std::function<void()>& draw,
                                       const std::string& what, int mx, int my, int cx1, int cy1, int cx2, int cy2, int w) {
    for (double bits : {2, 1}) {
        kiv::Var(g_GlobalObject, kv_global::bit_ini.id) = bits;
        const std::string look = name + (bits == 1 ? "_1bit" : "_2bit");
        Fixture::Mouse(2, 2, false);
        const std::vector<uint32_t> away = t.Shot(look + "_away", draw);
        Fixture::Mouse(mx, my, false);
        const std::vector<uint32_t> over = t.Shot(look, draw);
        ASSERT_FALSE(away.empty() || over.empty()) << look;
        const std::vector<visibility_check::Box> boxes = t.ExpectEveryBoxSeen(look, over);
        const visibility_check::Box text = TextNamed(boxes, what);
        ASSERT_LT(text.x1, text.x2) << look << " records no " << what;
        EXPECT_EQ(Differ(away, over, w, text.x1, text.y1, text.x2, text.y2), 0) << look << ": the hover changes " << what;
        for (const std::string& f : visibility_check::OnADitherOfTheirColour(t.ScreenOf(over), {text}))
            ADD_FAILURE() << look << ": " << f;
        EXPECT_GT(Differ(away, over, w, cx1, cy1, cx2, cy2), 20) << look << ": the hover does not show";
    }
}

// The side panel's ITEMS tab beside the hub, a steak knife its first row.
class HoverItemRow : public PictureGame {
public:
    static constexpr int kW = 683, kH = 336;
    HoverItemRow() : PictureGame(kW, kH) {}
    using PictureGame::ExpectEveryBoxSeen;
    using PictureGame::Mouse;
    using PictureGame::ScreenOf;
    std::vector<uint32_t> Shot(const std::string& name, const std::function<void()>& draw) {
        RunFrames(1);
        return Capture(name, draw);
    }
};

TEST_F(HoverItemRow, TheHoveredItemsNameStaysSolidInBothLooks) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    SetGlobal(kv_global::challenge, 0);
    SetGlobal(kv_global::diruzodi_gaze, 0);
    QVObjectBase* hub = Make(kv_object::o_newgod, 512, 0);
    kiv::Var(hub, kv_self::alarm.id).set(0, -1);
    Run(kiv_Script_newcard_item_fronname, {"STEAK KNIFE"}, FirstInstance(kv_object::_transl));
    RunFrames(12);
    kiv::Var(hub, kv_self::tab.id) = kiv::Value("ITEMS");
    kiv::Var(hub, kv_self::curtain_image.id) = 10;
    ASSERT_EQ(Count(kv_object::o_item_small), 1);
    QVObjectBase* row = FirstInstance(kv_object::o_item_small);
    const int x = (int)V(row, kv_self::x).real(), y = (int)V(row, kv_self::y).real();
    RecordVisibility();
    auto draw = [&] {
        kiv_Object_o_newgod_Draw_0(hub, hub);
        kiv_Object_o_item_small_Draw_0(row, row);
    };
    const std::string name = Text(V(row, kv_self::spell_name));
    ASSERT_EQ(name, "STEAK KNIFE");
    ExpectCaptionSolidUnderThePointer(*this, "test_hover_item_row", draw, name, x + 60, y + 7, x, y, x + 122, y + 16, kW);
}

// An open event card with two choices.
class HoverEventChoice : public EventCardPicture {
public:
    using EventCardPicture::ExpectEveryBoxSeen;
    using EventCardPicture::Mouse;
    using EventCardPicture::ScreenOf;
    std::vector<uint32_t> Shot(const std::string& name, const std::function<void()>& draw) {
        RunFrames(1);
        return Capture(name, draw);
    }
};

TEST_F(HoverEventChoice, TheHoveredChoicesCaptionStaysSolidInBothLooks) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    SetADowntownCardsRun();
    QVObjectBase* card = Make(kv_object::o_event, 0, 0);
    ASSERT_NE(card, nullptr);
    SetUpTheDrownedBell(card);
    Set(card, kv_self::hh, 64);
    RunFrames(8);
    RecordVisibility();
    auto draw = [&] { kiv_Object_o_event_Draw_0(card, card); };
    // Option 1's button is the control (5, 223)-(254, 274).
    ExpectCaptionSolidUnderThePointer(*this, "test_hover_event_choice", draw, "LISTEN CLOSELY", 100, 240, 5, 223, 254, 274,
                                      kW);
}

}  // namespace

}  // namespace hovertext_picture_test
