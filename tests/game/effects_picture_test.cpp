// Pictures of the small effects on a real graphics device: an event card of
// its own picture (not one on the shared dark ground, whose look carries
// the scene over it) wiping in band by band, with the clock card beside it
// and its place and time marks on their own dark tab, and the custom
// mystery's two status cards from a loaded row as they dissolve in (fade 0
// and 10) and once they have (11), with the mod's picture, with no picture
// and with a picture that failed to load. Each is written out as a PNG
// beside the tests and held to the visibility check.
#include "CardPanelGame.h"
#include "EventCardPicture.h"

void kiv_Object_stat_xxx_carda_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_stat_xxx_cardb_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class RevealPicture : public EventCardPicture {};

TEST_F(RevealPicture, AnEventCardPictureWipesInWithTheClockCardBesideIt) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    RecordVisibility();
    SetADowntownCardsRun();
    SetGlobal(kv_global::time_hour, 23);
    DealFromDowntown(kv_object::evt_002_exhausted);
    QVObjectBase* card = FirstInstance(kv_object::evt_002_exhausted);
    ASSERT_NE(card, nullptr);
    // Twelve frames in: bands 1 and 2 whole, band 3 two steps wide.
    RunFrames(12);
    std::vector<uint32_t> mid = Picture("test_effects_reveal_mid", card, {Element(card, 0)});
    ASSERT_FALSE(mid.empty());
    RunFrames(40);
    std::vector<uint32_t> whole = Picture("test_effects_reveal_whole", card, {Element(card, 0)});
    ASSERT_FALSE(whole.empty());
    // Below the bands drawn so far, the two pictures differ; above, not.
    auto differ = [&](int y1, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = 17; x < 211; ++x) n += mid[(size_t)y * kW + x] != whole[(size_t)y * kW + x];
        return n;
    };
    EXPECT_EQ(differ(54, 53 + 36), 0) << "the two complete bands";
    EXPECT_GT(differ(53 + 60, 216), 100) << "the bands still to come";
    // The place and time marks (18 x 18 at (11, 36) and (11, 59)) stand on
    // a dark tab of their own down the card's left edge: round them and
    // between them nothing but the tab's ground, no line of the picture's
    // frame, whose corner lies under them, run through their ring.
    const uint32_t tab = whole[(size_t)34 * kW + 9] & 0xFFFFFF;
    EXPECT_LT(tab & 0xFF, 0x40u) << "the tab is dark";
    int stray = 0;
    for (int y = 33; y < 80; ++y)
        for (int x = 8; x < 32; ++x) {
            const bool mark = x >= 11 && x < 29 && ((y >= 36 && y < 54) || (y >= 59 && y < 77));
            if (!mark) stray += (whole[(size_t)y * kW + x] & 0xFFFFFF) != tab;
        }
    EXPECT_EQ(stray, 0) << "pixels off the tab's ground round the place and time marks";
    for (const std::string& e : ScriptErrors()) {
        EXPECT_EQ(e.find("draw_timecard"), std::string::npos) << e;
        EXPECT_EQ(e.find("cassette_test"), std::string::npos) << e;
    }
}

constexpr int kW2 = 512, kH2 = 300;

class CustomCardPicture : public CardPanelGame<PictureGame> {
protected:
    CustomCardPicture() : CardPanelGame<PictureGame>(kW2, kH2) {}
    bool Start() {
        if (!StartARun()) return false;
        SetGlobal(kv_global::language, 0);
        SetGlobal(kv_global::device, 99);
        SetGlobal(kv_global::wavy_ini, 0);
        // The panel's fixture writes a few texts of its own; the cards read
        // the game's whole table of them.
        kiv::Var misc(FirstInstance(kv_object::_transl), kv_self::dec_misc.id);
        const kiv::Value texts = misc.get();
        if (!SetUpPanel()) return false;
        misc = texts;
        RecordVisibility();
        return true;
    }
    // A loaded row whose two sections name their cards, effects and tags;
    // the pictures' entries as given.
    void Row(const kiv::Value& pictureA, const kiv::Value& pictureB) {
        std::vector<kiv::Value> row(99, kiv::Value(""));
        for (int k : {85, 87, 89, 91}) row[k] = 0;
        row[79] = "THE DROWNED BELL";
        row[81] = pictureA;
        row[82] = "It rings under the harbour at low tide.";
        row[83] = "[OMEN][WATER]";
        row[84] = "investigation_doom";
        row[85] = 5;
        row[86] = "luck";
        row[87] = -1;
        row[93] = "SALT IN THE WOUND";
        row[95] = pictureB;
        row[96] = "Every cut stings twice.";
        row[97] = "[CURSE]";
        row[88] = "damage_receive";
        row[89] = 2;
        row[90] = "combat_stamina";
        row[91] = -2;
        SetGlobal(kv_global::custom_mystery, ArrayOf({ArrayOf(row)}));
        SetGlobal(kv_global::cusMys_id, 0);
    }
    std::vector<uint32_t> Shot(QVObjectBase* card, void (*draw)(QVObjectBase*, QVObjectBase*), const std::string& name,
                               double fade) {
        kiv::Var(card, kv_self::fade.id) = fade;
        std::vector<uint32_t> p = Capture(name, [&] { draw(card, card); });
        EXPECT_FALSE(p.empty()) << name;
        return p;
    }
    static int Differ(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += a[(size_t)y * kW2 + x] != b[(size_t)y * kW2 + x];
        return n;
    }
};

TEST_F(CustomCardPicture, EachCustomCardDissolvesInAndShowsTheModsNameTextsAndPicture) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(Start());
    // The mod's art as the loader adds it, a sprite of its own; a file that
    // does not load gives -1.
    SaveFile("broken_art.png", "this is not a picture");
    const kiv::Value broken = B("sprite_add", {"broken_art.png", 1, false, false, 0, 0});
    EXPECT_EQ(broken.real(), -1);
    const kiv::Value art = B("sprite_duplicate", {94});
    ASSERT_GT(art.real(), 0);
    B("sprite_set_offset", {art, 0, 0});
    struct Case {
        int32_t object;
        void (*draw)(QVObjectBase*, QVObjectBase*);
        const char* name;
        const char* title;
    };
    const Case cases[] = {
        {kv_object::stat_xxx_carda, kiv_Object_stat_xxx_carda_Draw_0, "test_effects_customcard_a", "THE DROWNED BELL"},
        {kv_object::stat_xxx_cardb, kiv_Object_stat_xxx_cardb_Draw_0, "test_effects_customcard_b", "SALT IN THE WOUND"},
    };
    for (const Case& c : cases) {
        Row(art, art);
        QVObjectBase* card = Make(c.object, 16, 16);
        const std::string name = c.name;
        std::vector<uint32_t> f0 = Shot(card, c.draw, name + "_fade0", 0);
        std::vector<uint32_t> f10 = Shot(card, c.draw, name + "_fade10", 10);
        std::vector<uint32_t> f11 = Shot(card, c.draw, name + "_fade11", 11);
        ASSERT_FALSE(f11.empty());
        EXPECT_GT(Differ(f0, f11, 16, 16, 431, 271), 1000) << "the dissolve covers the face at first";
        EXPECT_GT(Differ(f0, f10, 16, 16, 431, 271), 0);
        std::vector<visibility_check::Box> boxes = ExpectEveryBoxSeen(name + "_fade11", f11);
        bool title = false, tags = false;
        for (const visibility_check::Box& b : boxes) {
            title = title || (b.text && b.what.find(c.title) != std::string::npos);
            tags = tags || (b.text && b.what.find("[") != std::string::npos && b.what.find("]") != std::string::npos);
        }
        EXPECT_TRUE(title) << name;
        EXPECT_TRUE(tags) << name;
        // No art, and art that failed to load: the wavy ground alone shows
        // where the picture would be, and the game goes on.
        for (auto [entry, what] : {std::pair{kiv::Value(0), "noart"}, std::pair{broken, "brokenart"}}) {
            Row(entry, entry);
            std::vector<uint32_t> bare = Shot(card, c.draw, name + "_" + what, 11);
            ASSERT_FALSE(bare.empty());
            EXPECT_GT(Differ(bare, f11, 35, 54, 35 + 176, 54 + 112), 100) << name << " " << what;
        }
        B("instance_destroy", {kiv::Var(card, kv_self::id.id).get()});
    }
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

}  // namespace
