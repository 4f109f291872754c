// The event cards that share picture 128, the dark ground, as a player meets
// them on a real graphics device: each shows its own scene, carried by its
// look over the ground, in the one-bit and the two-bit look, the cards that
// draw themselves (the seamstress, the illusion) as well as those the parent
// draws; and the altar's open back door shows the card's picture, so the
// butcher appears in it once he is asked. Each picture is written beside
// the tests and held to the visibility check.
#include <array>
#include <map>

#include "EventCardPicture.h"

void kiv_Object_evt_011_illusionshattered_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_evt_119_seamstressstory_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

// The picture's window, inside the look's border.
constexpr int kLookWindowX1 = 17, kLookWindowY1 = 54, kLookWindowX2 = 210, kLookWindowY2 = 216;

class EventLooksPicture : public EventCardPicture {
protected:
    // The window's pixels, light (true) or dark, in the look the run is in.
    static std::vector<bool> Window(const std::vector<uint32_t>& p) {
        std::vector<bool> w;
        for (int y = kLookWindowY1; y < kLookWindowY2; ++y)
            for (int x = kLookWindowX1; x < kLookWindowX2; ++x) w.push_back((p[(size_t)y * kW + x] & 0xFF) > 0xC0);
        return w;
    }
    static int Differ(const std::vector<bool>& a, const std::vector<bool>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
        return n;
    }
    // The card pictured in one look (bit_ini 1 or 2), its title shown.
    std::vector<uint32_t> InLook(const std::string& name, int bits, DrawEvent draw, QVObjectBase* card) {
        SetGlobal(kv_global::bit_ini, bits);
        return Picture(bits == 2 ? name + "_2bit" : name, draw, card, {Element(card, 0)});
    }
};

TEST_F(EventLooksPicture, EachCardOnTheDarkGroundShowsItsOwnSceneInBothLooks) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    RecordVisibility();
    SetADowntownCardsRun();
    struct Row {
        int32_t object;
        const char* name;
        DrawEvent draw;
    };
    // Cards of the first places' decks and of the mansion and the village,
    // all on picture 128, two of them drawn by their own draw events.
    const Row rows[] = {
        {kv_object::evt_001_gruesomealtar, "altar", kiv_Object_o_event_Draw_0},
        {kv_object::evt_062_artclass, "artclass", kiv_Object_o_event_Draw_0},
        {kv_object::evt_100_sleepingnurse, "nurse", kiv_Object_o_event_Draw_0},
        {kv_object::evt_090_restingplace, "restingplace", kiv_Object_o_event_Draw_0},
        {kv_object::evt_119_seamstressstory, "seamstress", kiv_Object_evt_119_seamstressstory_Draw_0},
        {kv_object::evt_011_illusionshattered, "illusion", kiv_Object_evt_011_illusionshattered_Draw_0},
    };
    std::map<std::string, std::array<std::vector<bool>, 2>> windows;  // [0] one-bit, [1] two-bit
    for (const Row& row : rows) {
        QVObjectBase* card = Make(row.object, 0, 0);
        ASSERT_NE(card, nullptr) << row.name;
        EXPECT_EQ(V(card, kv_self::event_image).real(), 128) << row.name << " shares the ground";
        RunFrames(12);
        for (int bits : {1, 2}) {
            const std::string name = std::string("test_eventlook_") + row.name;
            std::vector<uint32_t> p = InLook(name, bits, row.draw, card);
            ASSERT_FALSE(p.empty()) << name;
            std::vector<bool> w = Window(p);
            int light = 0;
            for (bool b : w) light += b;
            const int all = (int)w.size();
            // A scene, light shapes on dark or dark on light: not the dark
            // ground alone, nor a window washed out.
            EXPECT_GT(light, all / 20) << name << " in " << bits << " bits: the window is dark, no scene";
            EXPECT_LT(light, all * 19 / 20) << name << " in " << bits << " bits: the window is all light";
            windows[row.name][bits - 1] = std::move(w);
        }
        B("instance_destroy", {V(card, kv_self::id)});
        RunFrames(1);
    }
    // Each card's scene is its own: no two windows alike in either look.
    for (auto a = windows.begin(); a != windows.end(); ++a)
        for (auto b = std::next(a); b != windows.end(); ++b)
            for (int look : {0, 1})
                EXPECT_GT(Differ(a->second[look], b->second[look]), 3000)
                    << a->first << " and " << b->first << " show the same window in the " << (look ? "two" : "one") << "-bit look";
}

TEST_F(EventLooksPicture, TheAltarsOpenDoorShowsTheButcherOnceHeIsAsked) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    RecordVisibility();
    SetADowntownCardsRun();
    QVObjectBase* card = Make(kv_object::evt_001_gruesomealtar, 0, 0);
    ASSERT_NE(card, nullptr);
    RunFrames(12);
    std::vector<uint32_t> before = InLook("test_eventlook_altar_asked_before", 1, kiv_Object_o_event_Draw_0, card);
    ASSERT_FALSE(before.empty());
    // The doorway, in the window's middle (the butcher's place in his
    // picture), and the altar beside it, which the look keeps.
    auto box = [](const std::vector<uint32_t>& p, int x1, int y1, int x2, int y2) {
        std::vector<uint32_t> v;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) v.push_back(p[(size_t)y * kW + x]);
        return v;
    };
    EXPECT_EQ(Pixels(before, 80, 92, 148, 196, true), 0) << "the open door is dark before the butcher is asked";
    // Ask the butcher (option 2): pass or fail, his picture takes the card.
    Press(card, 258, 248);
    RunFrames(60);
    for (int bits : {1, 2}) {
        std::vector<uint32_t> after = InLook("test_eventlook_altar_asked", bits, kiv_Object_o_event_Draw_0, card);
        ASSERT_FALSE(after.empty());
        EXPECT_GT(Pixels(after, 80, 92, 148, 196, true), 1000) << bits << " bits: the butcher in the doorway";
        if (bits == 1) {
            EXPECT_EQ(box(after, 160, 110, 208, 200), box(before, 160, 110, 208, 200)) << "the altar stays in the look";
        }
    }
}

}  // namespace
