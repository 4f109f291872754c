// The cassette player and the two cassettes as a player meets them: the
// items given to a run, each opened from the hub's ITEMS list by a click on
// its entry and its buttons pressed. The player's view shows whether a
// cassette is loaded, which one and how much of it has been played, and
// closes on "cancel"; a cassette's "use" loads it into the player (or asks
// for one), replacing whatever was loaded; cassette B draws its own face,
// whose frame comes up from black as the card opens.
#include "ItemcardsRun.h"

#include <algorithm>

#include "runtime/input/IO_Main.h"
#include "runtime/rooms/EventDispatch.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/ObjectDefinition.h"

namespace {

class ItemCardsCassettes : public ItemcardsRun {
protected:
    // A run on the hub's ITEMS tab with the run's cassette lists dealt, as
    // the start of a run deals them.
    bool StartOnTheItemsTab() {
        if (!ItemcardsRun::StartOnTheItemsTab()) return false;
        Run(kiv_Script_roguelite_cassette, {}, run_);
        return true;
    }
    // The cassette player, which has no card record to name it, is given by
    // its name, as the game gives it.
    void GiveThePlayer() { GiveByName(V(transl_, kv_self::trnsl_cassetteplayer)[0]); }
    static std::string FirstLine(const std::string& text) { return text.substr(0, text.find_first_of("#\r\n")); }
    // The texts a picture's record says were drawn inside the box.
    static bool Drawn(const std::vector<visibility_check::Box>& boxes, const std::string& text, int x1 = 0, int y1 = 0,
                      int x2 = kW, int y2 = kH) {
        for (const visibility_check::Box& b : boxes)
            if (b.text && b.what.find(text) != std::string::npos && b.x1 >= x1 && b.y1 >= y1 && b.x2 <= x2 && b.y2 <= y2)
                return true;
        return false;
    }
    static int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += a[(size_t)y * kW + x] != b[(size_t)y * kW + x];
        return n;
    }
    kiv::Value Look(int k) { return B("ds_list_find_value", {V(run_, kv_self::deck_cassettelook), k}); }
    kiv::Value Length(int k) { return B("ds_list_find_value", {V(run_, kv_self::deck_cassettelength), k}); }
    kiv::Value Bonus(int k) { return B("ds_list_find_value", {V(run_, kv_self::deck_cassettebonus), k}); }
    kiv::Value Loaded(int element) { return Global(kv_global::playing_cassette)[element]; }
};

// The player's view: with nothing loaded it says so and shows no cassette
// and no percentage; with a cassette loaded it shows the cassette's picture
// in the player and the loaded text over the part played, uncapped. It
// never loads or spends anything, and "cancel" closes it.
TEST_F(ItemCardsCassettes, ThePlayerShowsWhatIsLoadedAndClosesOnCancel) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartOnTheItemsTab());
    GiveThePlayer();
    const std::string player = Name(kv_self::trnsl_cassetteplayer);
    ASSERT_NE(Entry(player), nullptr);
    EXPECT_EQ(Global(kv_global::item_casssetteplayer).real(), 1);
    EXPECT_EQ(Loaded(0).real(), 0) << "a run starts with nothing loaded";

    QVObjectBase* view = Open(player, kv_object::itm_023_cassetteplayer);
    ASSERT_NE(view, nullptr) << "the entry opens the player";
    EXPECT_EQ(V(view, kv_self::x).real(), 16);
    RecordVisibility();
    const std::vector<uint32_t> empty = Picture("test_cassetteplayer_empty", view);
    ASSERT_FALSE(empty.empty());
    std::vector<visibility_check::Box> boxes = ExpectEveryBoxSeen("test_cassetteplayer_empty", empty);
    // Each line of a text is drawn, and recorded, on its own.
    const std::string none = FirstLine(Name(kv_self::trnsl_cassetteplayer, 1));
    const std::string loaded = FirstLine(Name(kv_self::trnsl_cassetteplayer, 2));
    EXPECT_TRUE(Drawn(boxes, none, 16, 16, 16 + 194, 16 + 90)) << "the empty player's text, left of the cassette";
    EXPECT_FALSE(Drawn(boxes, loaded));
    EXPECT_FALSE(Drawn(boxes, "%")) << "no percentage";

    // A cassette loaded and played past its end, while the view is open.
    kiv::Var(g_GlobalObject, kv_global::playing_cassette.id).set(0, Look(0));
    kiv::Var(g_GlobalObject, kv_global::playing_cassette.id).set(1, 130);
    const std::vector<uint32_t> playing = Picture("test_cassetteplayer_loaded", view);
    ASSERT_FALSE(playing.empty());
    boxes = ExpectEveryBoxSeen("test_cassetteplayer_loaded", playing);
    EXPECT_FALSE(Drawn(boxes, none));
    EXPECT_TRUE(Drawn(boxes, loaded, 16, 16, 16 + 194, 16 + 40)) << "the loaded text at the top";
    EXPECT_TRUE(Drawn(boxes, "130%", 16, 16 + 40, 16 + 194, 16 + 86)) << "the part played, under the loaded text";
    EXPECT_GT(Differing(empty, playing, 16 + 199, 16 + 11, 16 + 399, 16 + 141), 2000) << "the cassette in the player";
    EXPECT_EQ(Differing(empty, playing, 16 + 171, 16 + 107, 16 + 193, 16 + 129), 0) << "the cancel button stays";

    // Cancel closes the view and leaves the player and what it holds.
    Click(16 + 181, 16 + 117);
    EXPECT_EQ(Count(kv_object::itm_023_cassetteplayer), 0) << "cancel closes the view";
    EXPECT_NE(Entry(player), nullptr) << "the player stays carried";
    EXPECT_EQ(Loaded(0).real(), Look(0).real());
    EXPECT_EQ(Loaded(1).real(), 130);
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// Each cassette keeps its own picture of the run's six for as long as the run
// lasts, the two never the same, and is set up as a light cassette trinket.
TEST_F(ItemCardsCassettes, EachCassetteKeepsItsOwnPictureOfTheRun) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartOnTheItemsTab());
    struct Case {
        int32_t object;
        int number;
        const VariableRef& texts;
        int look;
    };
    const Case cases[] = {
        {kv_object::itm_024_cassettea, 24, kv_self::trnsl_cassettea, 0},
        {kv_object::itm_025_cassetteb, 25, kv_self::trnsl_cassetteb, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        for (int again = 0; again < 2; ++again) {
            QVObjectBase* card = Make(c.object, 16, 16);
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(V(card, kv_self::numer).real(), c.number);
            EXPECT_EQ(V(card, kv_self::item_image).real(), Look(c.look).real());
            EXPECT_EQ(Text(V(card, kv_self::item_name)), Name(c.texts));
            EXPECT_EQ(Text(V(card, kv_self::asset)), "cassette");
            EXPECT_EQ(Text(V(card, kv_self::item_equip_type)), "C");
            EXPECT_EQ(V(card, kv_self::item_sound).real(), 39);
            EXPECT_EQ(Text(V(card, kv_self::opis)), "") << "nothing to inspect";
            EXPECT_EQ(Text(V(card, kv_self::item_flavor)).rfind("--TRINKET (CASSETTE)--\r\n", 0), 0u);
            B("instance_destroy", {V(card, kv_self::id)});
        }
    }
    EXPECT_NE(Look(0).real(), Look(1).real());
    for (int k : {0, 1}) {
        EXPECT_GE(Look(k).real(), 16);
        EXPECT_LE(Look(k).real(), 21);
    }
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// Using a cassette with no player asks for one and keeps the card; with a
// player, the cassette goes in (its picture, its length and bonus, nothing
// played yet) and its card and entry go; the other cassette then replaces
// it. Cassette B's own face brightens its frame from black as it opens.
TEST_F(ItemCardsCassettes, UsingACassetteLoadsItIntoThePlayerReplacingTheOld) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartOnTheItemsTab());
    Give(kv_object::itm_024_cassettea);
    Give(kv_object::itm_025_cassetteb);
    const std::string a = Name(kv_self::trnsl_cassettea), b = Name(kv_self::trnsl_cassetteb);
    ASSERT_NE(Entry(a), nullptr);
    ASSERT_NE(Entry(b), nullptr);
    const kiv::Value before = Global(kv_global::playing_cassette);
    const double beforeLength = before[2].real();

    // Cassette B opened with no player: its face, black framed at first.
    QVObjectBase* card = Open(b, kv_object::itm_025_cassetteb);
    ASSERT_NE(card, nullptr) << "the entry opens cassette B";
    kiv::Var(card, kv_self::alfa.id) = 0;
    RecordVisibility();
    const std::vector<uint32_t> dark = Picture("test_cassetteb_opening", card);
    kiv::Var(card, kv_self::alfa.id) = 1;
    const std::vector<uint32_t> face = Picture("test_cassetteb_face", card);
    ASSERT_FALSE(dark.empty());
    ASSERT_FALSE(face.empty());
    std::vector<visibility_check::Box> boxes = ExpectEveryBoxSeen("test_cassetteb_face", face);
    EXPECT_TRUE(Drawn(boxes, "--TRINKET (CASSETTE)--", 16 + 206, 16, 16 + 416, 16 + 152)) << "its flavour, right";
    EXPECT_EQ(Light(dark, 16, 16, 16 + 418, 16 + 4), 0) << "the frame's edge black while it comes up";
    EXPECT_GT(Light(face, 16, 16, 16 + 418, 16 + 4), 400) << "and white once it is up";
    EXPECT_GT(Light(face, 16 + 2, 16 + 10, 16 + 202, 16 + 140), 8000) << "the cassette's picture in the window";
    EXPECT_EQ(Differing(dark, face, 16 + 2, 16 + 10, 16 + 202, 16 + 140), 0) << "which is not dimmed";

    Click(16 + 14, 16 + 170);
    EXPECT_EQ(Count(kv_object::itm_025_cassetteb), 1) << "no player: the card stays";
    EXPECT_NE(Entry(b), nullptr);
    EXPECT_EQ(Loaded(0).real(), 0);
    EXPECT_EQ(Loaded(2).real(), beforeLength);
    const std::vector<std::string> log = Logged();
    EXPECT_NE(std::find(log.begin(), log.end(), "You need a working CASSETTE PLAYER."), log.end());
    B("instance_destroy", {kv_object::itm_025_cassetteb});
    RunFrames(1);

    GiveThePlayer();
    ASSERT_EQ(Global(kv_global::item_casssetteplayer).real(), 1);
    struct Step {
        std::string name;
        int32_t object;
        int k;
    };
    for (const Step& s : {Step{a, kv_object::itm_024_cassettea, 0}, Step{b, kv_object::itm_025_cassetteb, 1}}) {
        SCOPED_TRACE(s.name);
        // What was loaded before has been played a while.
        kiv::Var(g_GlobalObject, kv_global::playing_cassette.id).set(1, 40);
        card = Open(s.name, s.object);
        ASSERT_NE(card, nullptr);
        kiv::Var(card, kv_self::alfa.id) = 1;
        const std::string picture = "test_cassette_face_" + std::to_string(s.k);
        const std::vector<uint32_t> p = Picture(picture, card);
        ASSERT_FALSE(p.empty());
        boxes = ExpectEveryBoxSeen(picture, p);
        EXPECT_TRUE(Drawn(boxes, "--TRINKET (CASSETTE)--")) << "its flavour";
        EXPECT_TRUE(Drawn(boxes, "Point at an action", 16, 16, 16 + 420, 16 + 260)) << "its action panel";
        Click(16 + 14, 16 + 170);
        EXPECT_EQ(Count(s.object), 0) << "the card is spent";
        EXPECT_EQ(Entry(s.name), nullptr) << "and its entry";
        EXPECT_EQ(Loaded(0).real(), Look(s.k).real());
        EXPECT_EQ(Loaded(1).real(), 0) << "nothing played yet";
        EXPECT_EQ(Loaded(2).real(), Length(s.k).real());
        EXPECT_EQ(Text(Loaded(3)), Text(Bonus(s.k)));
    }
    EXPECT_NE(Entry(Name(kv_self::trnsl_cassetteplayer)), nullptr) << "the player stays";
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// A cassette opened from the list and thrown away takes its entry with it,
// and one put into storage leaves the list for the box, as any item does.
TEST_F(ItemCardsCassettes, ACassetteThrownAwayOrStoredLeavesTheList) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartOnTheItemsTab());
    Give(kv_object::itm_024_cassettea);
    Give(kv_object::itm_025_cassetteb);
    const std::string a = Name(kv_self::trnsl_cassettea), b = Name(kv_self::trnsl_cassetteb);
    const double carried = Global(kv_global::items).real();
    struct Case {
        std::string name;
        int32_t object;
        int x, y;  // the action's button on the card
        const char* what;
    };
    for (const Case& c : {Case{a, kv_object::itm_024_cassettea, 38, 194, "discard"},
                          Case{b, kv_object::itm_025_cassetteb, 86, 170, "storage"}}) {
        SCOPED_TRACE(c.what);
        QVObjectBase* card = Open(c.name, c.object);
        ASSERT_NE(card, nullptr);
        kiv::Var(card, kv_self::alfa.id) = 1;
        Click(16 + c.x, 16 + c.y);
        RunFrames(2);
        EXPECT_EQ(Count(c.object), 0) << "the card closes";
        EXPECT_EQ(Entry(c.name), nullptr) << "and its entry goes";
    }
    EXPECT_EQ(Global(kv_global::items).real(), carried - 2);
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

}  // namespace
