// Pictures of the town and the mystery board on a real graphics device, as
// their own draw events paint them through the game's palette: the town in
// weather 0 and in weather 4 with the notice of a pending town status, the
// town's drawn layers over each weather's sky in both looks with its emblem
// appearing, and the board with its five slots and the slot under the
// pointer, and with its introduction panel up. Each is written out as a PNG
// beside the tests.
#include "PictureGame.h"

void kiv_Object_mac_town_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_mysteryboard_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class TownPicture : public PictureGame {
protected:
    TownPicture() : PictureGame(512, 288) {}
    std::vector<uint32_t> Picture(void (*draw)(QVObjectBase*, QVObjectBase*), QVObjectBase* self, const std::string& name) {
        return Capture(name, draw, self);
    }
    // The town's picture in both looks a run can be given (the two-bit and
    // the one-bit palette), each held to the visibility check: the top
    // bar's captions and hotspots stand out over the drawn town. The
    // pictures, two-bit first.
    std::vector<std::vector<uint32_t>> BothLooks(QVObjectBase* town, const std::string& name) {
        std::vector<std::vector<uint32_t>> looks;
        for (double bits : {2, 1}) {
            SetGlobal(kv_global::bit_ini, bits);
            const std::string look = bits == 2 ? name + "_2bit" : name;
            looks.push_back(Picture(kiv_Object_mac_town_Draw_0, town, look));
            if (looks.back().empty()) return {};
            ExpectEveryBoxSeen(look, looks.back());
            ExpectNoPlaceholderLabel(look, looks.back());
        }
        return looks;
    }
    // Pixels that differ between two pictures in a box.
    static int Differ(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += (a[(size_t)y * 512 + x] & 0xFFFFFF) != (b[(size_t)y * 512 + x] & 0xFFFFFF);
        return n;
    }
    // Light pixels (the one-bit look's white, the two-bit look's two light
    // greys) in a box.
    static int Light(const std::vector<uint32_t>& p, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += (p[(size_t)y * 512 + x] & 0xFF) > 0x80;
        return n;
    }
    // Pixels of a colour in a box of the picture.
    static int Count(const std::vector<uint32_t>& p, uint32_t rgb, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += (p[(size_t)y * 512 + x] & 0xFFFFFF) == rgb;
        return n;
    }
};

TEST_F(TownPicture, TheTownInWeatherZeroAndFourAndTheBoard) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    QVObjectBase* town = BootToTheTown();
    ASSERT_NE(town, nullptr);
    std::vector<uint32_t> clear = Picture(kiv_Object_mac_town_Draw_0, town, "test_town_weather0");
    ASSERT_FALSE(clear.empty());
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();

    SetGlobal(kv_global::unread_status, 2);
    kiv::Var(town, kv_self::weather.id) = 4;
    std::vector<uint32_t> night = Picture(kiv_Object_mac_town_Draw_0, town, "test_town_weather4");
    ASSERT_FALSE(night.empty());
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    // Weather 0's sky behind the houses differs from weather 4's black one;
    // both show the town's dark houses and the light top-bar buttons.
    EXPECT_NE(Count(clear, 0xFFFFFF, 0, 60, 512, 140), Count(night, 0xFFFFFF, 0, 60, 512, 140));
    EXPECT_GT(Count(clear, 0xFFFFFF, 8, 8, 168, 27), 1500) << "the home button";
    EXPECT_GT(Count(clear, 0x000000, 0, 225, 512, 285), 10000) << "the houses";
    EXPECT_GT(Count(night, 0xFFFFFF, 150, 10, 360, 30), 30) << "the notice of the pending statuses";

    // The board at the start of a run, its panel dismissed, the pointer on
    // slot 3: five slot pictures, the slot's name on the light plate.
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    for (int m = 0; m < 22; ++m)
        for (int k = 0; k <= 6; ++k) kiv::Var(g_GlobalObject, kv_global::mystery_ending.id).set(m, k, false);
    kiv::Value list = B("ds_list_create", {});
    for (double m : {3, 0, 17, 8, 12}) B("ds_list_add", {list, m});
    kiv::Var(FirstInstance(kv_object::overload), kv_self::mysteries.id) = list;
    SetGlobal(kv_global::demo, 0);
    SetGlobal(kv_global::difficulty, 1);
    SetGlobal(kv_global::havemods, 0);
    SetGlobal(kv_global::warstwa, 1);
    kiv::Var(g_GlobalObject, kv_global::vormelin.id).set(8, 0);
    QVObjectBase* board = Make(kv_object::card_mysteryboard, 0, 0);
    ASSERT_NE(board, nullptr);
    kiv::Var(board, kv_self::intro_trigger.id) = true;
    kiv::Var(board, kv_self::xx.id) = 0;
    Mouse(350, 180, false);
    std::vector<uint32_t> shown = Picture(kiv_Object_card_mysteryboard_Draw_0, board, "test_mysteryboard");
    kv_pending::SetMode(kv_pending::Mode::RaiseError);
    ASSERT_FALSE(shown.empty());
    // The ending list (at 10, 230: its unreached endings "??") on the card
    // back's dark foot: the back's frame closes above it, no line of it
    // squeezed against the list's left end or through its rows.
    EXPECT_EQ(Count(shown, 0x000000, 0, 228, 10, 262), 10 * 34) << "the card back's frame beside the ending list";
    EXPECT_GT(Count(shown, 0xFFFFFF, 10, 228, 22, 258), 20) << "the ending list";
    EXPECT_GT(Count(shown, 0x000000, 230, 254, 490, 272), 40) << "the slot's name";
    EXPECT_GT(Count(shown, 0xFFFFFF, 216, 240, 330, 251), 20) << "the endings found";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();

    // The introduction panel up over the same board, the pointer on no
    // slot: the panel's text shows, and the first slot's card and the way
    // back show whole beside and below it, as they do once it is gone.
    Mouse(100, 200, false);
    std::vector<uint32_t> hint = Picture(kiv_Object_card_mysteryboard_Draw_0, board, "test_mysteryboard_hint");
    kiv::Var(board, kv_self::intro_trigger.id) = false;
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    std::vector<uint32_t> intro = Picture(kiv_Object_card_mysteryboard_Draw_0, board, "test_mysteryboard_intro");
    kv_pending::SetMode(kv_pending::Mode::RaiseError);
    ASSERT_FALSE(hint.empty());
    ASSERT_FALSE(intro.empty());
    EXPECT_GT(Count(intro, 0xFFFFFF, 13, 75, 200, 140), 300) << "the introduction's text";
    auto same = [&](int x1, int y1, int x2, int y2) {
        int differ = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) differ += (hint[(size_t)y * 512 + x] & 0xFFFFFF) != (intro[(size_t)y * 512 + x] & 0xFFFFFF);
        return differ;
    };
    EXPECT_EQ(same(205, 48, 245, 101), 0) << "the first slot's card";
    EXPECT_EQ(same(9, 266, 23, 280), 0) << "the way back";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The town is drawn in layers over the sky of its weather: the sky, the
// sea, the headland with the lighthouse, the hill, its houses and the quay
// in front. Each layer is clear where the one under it shows, so over
// every sky the houses on the hill are the same and the sky between them
// and the top bar is the weather's own; in both looks the hill keeps its
// houses apart (black houses, lit windows, on the grey hill), the sea keeps
// its sea line, and the quay in front stays dark under the message log.
TEST_F(TownPicture, TheTownsLayersStandOverEveryWeathersSkyInBothLooks) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    QVObjectBase* town = BootToTheTown();
    ASSERT_NE(town, nullptr);
    RecordVisibility();
    struct Weather {
        int weather;
        const char* name;
    };
    // Weather 1 lays its drizzle over the town and weather 2 its rain; the
    // others show the town's layers untouched. Weather 2's sky is the clear
    // night's.
    const Weather weathers[] = {{0, "clear"}, {3, "thunder"}, {5, "snow"}, {6, "red_moon"}, {1, "clouds"}, {2, "rain"}};
    std::vector<std::vector<std::vector<uint32_t>>> shown;
    for (const Weather& w : weathers) {
        kiv::Var(town, kv_self::weather.id) = w.weather;
        shown.push_back(BothLooks(town, std::string("test_town_drawn_") + w.name));
        ASSERT_EQ(shown.back().size(), 2u) << w.name;
        EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    }
    for (int look : {0, 1}) {
        const char* bits = look == 0 ? " (two-bit)" : " (one-bit)";
        for (size_t i = 0; i < std::size(weathers); ++i) {
            const std::vector<uint32_t>& p = shown[i][(size_t)look];
            const std::string what = std::string(weathers[i].name) + bits;
            // The houses on the hill (right of the church, under the ridge):
            // the hill's grey and the houses' black, the windows lit.
            const int light = Light(p, 400, 110, 500, 226), all = 100 * 116;
            EXPECT_GT(light, all / 5) << what << ": the hill";
            EXPECT_LT(light, all * 4 / 5) << what << ": the houses";
            // The quay in front, under the message log, stays dark.
            EXPECT_LT(Light(p, 0, 250, 512, 288), 512 * 38 / 20) << what << ": the quay";
            if (i >= 4) continue;
            // The houses are the same over every sky: no layer over them
            // hides them, and no sky is drawn over the town.
            EXPECT_EQ(Differ(p, shown[0][(size_t)look], 380, 110, 500, 226), 0) << what << ": the houses differ from the clear night's";
            // The sea line: the horizon is light between the headland and
            // the hill, over the dark sea.
            EXPECT_GE(Light(p, 140, 148, 172, 149), 28) << what << ": the sea line";
            EXPECT_LT(Light(p, 124, 190, 170, 235), 46 * 45 / 3) << what << ": the sea";
        }
        // Each weather's sky shows between the headland and the hill.
        for (size_t i = 1; i < 5; ++i)
            EXPECT_GT(Differ(shown[i][(size_t)look], shown[0][(size_t)look], 100, 30, 250, 110), 500)
                << weathers[i].name << bits << ": the sky is the clear night's";
    }

    // Each town status lays its own overlay where it belongs, over the
    // clear night's town, and leaves the top bar readable.
    struct Status {
        const VariableRef* flag;
        const char* name;
        int x1, y1, x2, y2;  // where it shows
    };
    const Status statuses[] = {
        {&kv_global::townstatus_arcane, "arcane", 0, 30, 512, 120},   {&kv_global::townstatus_fumes, "fumes", 200, 60, 512, 226},
        {&kv_global::townstatus_roadsclosed, "roads", 96, 214, 164, 244}, {&kv_global::townstatus_riots, "riots", 170, 150, 440, 244},
        {&kv_global::town_burned, "burned", 200, 40, 512, 240},
    };
    kiv::Var(town, kv_self::weather.id) = 0;
    for (const Status& st : statuses) {
        SetGlobal(*st.flag, 1);
        std::vector<std::vector<uint32_t>> looks = BothLooks(town, std::string("test_town_status_") + st.name);
        SetGlobal(*st.flag, 0);
        ASSERT_EQ(looks.size(), 2u) << st.name;
        for (int look : {0, 1}) {
            EXPECT_GT(Differ(looks[(size_t)look], shown[0][(size_t)look], st.x1, st.y1, st.x2, st.y2), 60) << st.name << ": not shown";
            EXPECT_EQ(Differ(looks[(size_t)look], shown[0][(size_t)look], 0, 0, 512, 30), 0) << st.name << ": over the top bar";
        }
    }

    // The town's emblem as the town opens: the ribbon unrolls from its
    // middle, each frame wider than the one before, black with a light rim
    // and the light lighthouse disc at its middle.
    kiv::Var(town, kv_self::weather.id) = 0;
    SetGlobal(kv_global::bit_ini, 1);
    int before = 0;
    for (int f = 0; f < 7; ++f) {
        kiv::Var(town, kv_self::logo_index.id) = f;
        std::vector<uint32_t> p = Picture(kiv_Object_mac_town_Draw_0, town, "test_town_emblem_" + std::to_string(f));
        kiv::Var(town, kv_self::logo_index.id) = 7;
        std::vector<uint32_t> gone = Picture(kiv_Object_mac_town_Draw_0, town, "test_town_emblem_gone");
        ASSERT_FALSE(p.empty());
        ASSERT_FALSE(gone.empty());
        const int y = 130 + f;  // the emblem's top: 142 + frame, less its origin
        const int wide = Differ(p, gone, 176, y, 336, y + 24);
        EXPECT_GT(wide, before) << "frame " << f << " is no wider than the one before";
        before = wide;
        // The disc's light left of the tower, beside the black tower.
        EXPECT_GE(Light(p, 249, y + 10, 252, y + 16), 15) << "frame " << f << ": the disc";
        EXPECT_GT(Count(p, 0x000000, 255, y + 12, 258, y + 19), 12) << "frame " << f << ": the lighthouse";
        if (f == 6) {
            EXPECT_GT(Count(p, 0x000000, 180, y + 3, 240, y + 16), 60 * 13 / 2) << "the ribbon";
        }
    }
}

}  // namespace
