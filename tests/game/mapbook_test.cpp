// The map's book as each mystery's stage book sets it: every stage's left
// page, back page and progress strip lie within their sprites and the left
// page shows the stage's place; and the book opened at a stage of each
// mystery on a real graphics device, in both looks, its page under a calm
// light field where the stage's text runs and the text on it.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "CombatGame.h"
#include "MysteryRun.h"
#include "PictureGame.h"

void kiv_Object_o_card_map_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace mapbook_test {

namespace {

// The stage books: every mystery whose quest object writes one.
struct Book {
    int32_t quest;
    const char* name;
};
const Book kBooks[] = {
    {kv_object::o_quest_001_janitor, "janitor"},   {kv_object::o_quest_002_forest, "forest"},
    {kv_object::o_quest_003_abnormal, "abnormal"}, {kv_object::o_quest_004_coma, "coma"},
    {kv_object::o_quest_005_household, "household"}, {kv_object::o_quest_006_sailor, "sailor"},
    {kv_object::o_quest_008_hospital, "ward"},     {kv_object::o_quest_009_crimson, "crimson"},
    {kv_object::o_quest_012_eel, "eels"},          {kv_object::o_quest_013_seaside, "seaside"},
    {kv_object::o_quest_014_nails, "nails"},       {kv_object::o_quest_015_ramen, "ramen"},
    {kv_object::o_quest_019_botany, "botany"},     {kv_object::o_quest_020_bulletin, "bulletin"},
    {kv_object::o_quest_022_teacher, "teacher"},
};

// The places a stage book names (its `mystery_array`), as the map numbers them.
enum Place { kDowntown = 1, kSchool, kHospital, kSeaside, kForest, kMansion, kVillage, kGrid, kApartments, kSpecial, kWard = 99 };

// What each left page of sprite 123 shows, as the places it is true for
// (the notes beside the sprite in pictures/mapbook.kvm tell the same). The
// town's rooftops stand for any of the town's places, the investigator's
// board for any stage; a last stage ("end") may show any page.
struct Page {
    int frame;
    std::set<int> places;
};
const std::set<int> kTown = {kDowntown, kSchool, kHospital, kSeaside, kApartments, kSpecial, kGrid, kWard};
const Page kPages[] = {
    {0, kTown},
    {1, {kVillage}},
    {2, {kForest, kGrid}},
    {3, {kDowntown, kSchool, kHospital, kSeaside, kForest, kMansion, kVillage, kGrid, kApartments, kSpecial, kWard}},
    {4, {kHospital, kWard}},
    {5, {kDowntown}},
    {6, {kDowntown}},
    {7, {kForest, kGrid}},
    {8, {kSchool}},
    {9, {kHospital}},
    {10, {kSeaside}},
    {11, {kSchool}},
    {12, {kApartments}},
    {13, {kSchool}},
    // The boiler house stands behind the school; the janitor's fifth stage
    // tells of its door before it sends you downtown.
    {14, {kSchool, kSpecial, kDowntown}},
    {15, {kSeaside}},
    {16, {kDowntown}},
    {20, {kMansion}},
    {21, {kDowntown}},
    {22, {kDowntown}},
    {23, {kVillage}},
    {24, {kVillage}},
    {25, {}},
    {26, {kApartments}},
    {27, {kApartments}},
};

const Page* PageOf(int frame) {
    for (const Page& p : kPages)
        if (p.frame == frame) return &p;
    return nullptr;
}

// ---- The stage books' tables

class MapBook : public MysteryRunOn<CombatGame> {
protected:
    using RealGame::V;
    void SetUp() override {
        RealGame::SetUp();
        StartTheRun(true);
        FreshTables();
        if (!Overload()) Make(kv_object::overload, 0, 0);
        AsInPlay();
        PlainRunGlobals();
        SetGlobals({{&kv_global::difficulty, 1.0}, {&kv_global::backstory, 0.0}, {&kv_global::char_portrait, 1.0},
                    {&kv_global::mystery_rested, 1.0}, {&kv_global::chosen_god, 1.0}, {&kv_global::target_platform, 0.0},
                    {&kv_global::funds, 4.0}, {&kv_global::sidequest, 0.0}, {&kv_global::item_stuffedtoy, 0.0}});
        SetGlobal(kv_global::newvalign, ArrayOf({4, 2, 6, 8, 1}));
        NoAchievements();
        SetGlobal(kv_global::combat_tutorial, 1);
        EmptyDecks();
        HiddenTown();
        OpenHub();
        errors().clear();
    }
    static int Frames(int sprite) { return (int)B("sprite_get_number", {sprite}).real(); }
};

TEST_F(MapBook, EveryStagesPagesAndStripLieWithinTheirSpritesAndThePageShowsItsPlace) {
    const int left = Frames(123), back = Frames(124);
    for (const Book& book : kBooks) {
        QVObjectBase* start = Make(book.quest, 0, 0);
        ASSERT_NE(start, nullptr) << book.name;
        for (const std::string& e : ScriptErrors()) ADD_FAILURE() << book.name << ": " << e;
        errors().clear();
        QVObjectBase* over = Overload();
        const int stages = (int)V(over, kv_self::event_max).real();
        const int strip = (int)V(over, kv_self::quest_progress_image).real();
        EXPECT_GE(Frames(strip), stages) << book.name << ": the progress strip " << strip << " lacks a stage's frame";
        for (int s = 1; s <= stages; ++s) {
            const std::string where = std::string(book.name) + " stage " + std::to_string(s);
            const int page = (int)V(over, kv_self::s_book)[s - 1].real();
            const int behind = (int)V(over, kv_self::s_back)[s - 1].real();
            EXPECT_LT(page, left) << where << ": left page " << page << " past sprite 123";
            EXPECT_LT(behind, back) << where << ": back page " << behind << " past sprite 124";
            const kiv::Value place = V(over, kv_self::mystery_array)[s];
            if (Text(place) == "end") continue;
            const Page* shown = PageOf(page);
            ASSERT_NE(shown, nullptr) << where << ": left page " << page << " shows no place";
            EXPECT_TRUE(shown->places.count((int)place.real())) << where << ": left page " << page << " is not of place " << Text(place);
        }
        B("instance_destroy", {V(start, kv_self::id)});
        for (int32_t o : {kv_object::o_curtain_big, kv_object::o_curtain, kv_object::o_curtain_event, kv_object::o_curtain_white})
            B("instance_destroy", {o});
    }
}

// ---- The book on screen

constexpr int kW = 512, kH = 288;

class MapBookPicture : public MysteryRunOn<PictureGame> {
protected:
    using RealGame::V;
    MapBookPicture() : MysteryRunOn(kW, kH) {}
    bool Start() {
        if (!StartARun()) return false;
        SetADowntownCardsRun();
        SetGlobals({&kv_global::sidequest, &kv_global::allies}, 1);
        SetGlobals({&kv_global::start_bonus, &kv_global::mystery_rested, &kv_global::ygothaeg_gaze, &kv_global::sidequest_completed,
                    &kv_global::my_timeline, &kv_global::timeline},
                   0);
        SetGlobal(kv_global::mystery_trigger, ArrayOf({412, 430, 0, 0}));
        SetGlobal(kv_global::mystery_tip, false);
        if (!Overload()) Make(kv_object::overload, 0, 0);
        EmptyDecks();
        FreshTables();
        OpenHub();
        RecordVisibility();
        return true;
    }
    // Pixels of the light pair (indices 2-3) in the rectangle.
    static int LightPair(const std::vector<uint32_t>& p, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += (p[(size_t)y * kW + x] & 0xFF) >= 0xAA;
        return n;
    }
};

// The stage's first text runs from (200, 28) over the left page (its art
// x 107-293, y 10-156), centred, 182 wide; the page keeps a calm light field
// where its lines fall (the recorded boxes of the text say where) and its
// place below them.
TEST_F(MapBookPicture, AStageOfEachMysteryShowsItsPlaceUnderItsTextInBothLooks) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(Start());
    struct Case {
        int32_t quest;
        int stage;  // 1, 2, ...
        int page;   // the left page it shows
        const char* name;
    };
    const Case cases[] = {
        {kv_object::o_quest_001_janitor, 1, 6, "mapbook_janitor_s1"},     {kv_object::o_quest_001_janitor, 7, 14, "mapbook_janitor_s7"},
        {kv_object::o_quest_002_forest, 2, 21, "mapbook_forest_s2"},
        {kv_object::o_quest_002_forest, 3, 1, "mapbook_forest_s3"},       {kv_object::o_quest_003_abnormal, 1, 0, "mapbook_abnormal_s1"},
        {kv_object::o_quest_004_coma, 6, 22, "mapbook_coma_s6"},          {kv_object::o_quest_005_household, 1, 0, "mapbook_household_s1"},
        {kv_object::o_quest_005_household, 4, 20, "mapbook_household_s4"}, {kv_object::o_quest_006_sailor, 5, 3, "mapbook_sailor_s5"},
        {kv_object::o_quest_008_hospital, 1, 4, "mapbook_ward_s1"},       {kv_object::o_quest_009_crimson, 4, 0, "mapbook_crimson_s4"},
        {kv_object::o_quest_012_eel, 1, 26, "mapbook_eels_s1"},           {kv_object::o_quest_012_eel, 2, 11, "mapbook_eels_s2"},
        {kv_object::o_quest_012_eel, 5, 12, "mapbook_eels_s5"},           {kv_object::o_quest_012_eel, 6, 10, "mapbook_eels_s6"},
        {kv_object::o_quest_013_seaside, 8, 25, "mapbook_seaside_s8"},    {kv_object::o_quest_014_nails, 3, 0, "mapbook_nails_s3"},
        {kv_object::o_quest_015_ramen, 1, 0, "mapbook_ramen_s1"},         {kv_object::o_quest_019_botany, 2, 16, "mapbook_botany_s2"},
        {kv_object::o_quest_020_bulletin, 9, 24, "mapbook_bulletin_s9"},  {kv_object::o_quest_022_teacher, 1, 27, "mapbook_teacher_s1"},
    };
    const kiv::Value look = Global(kv_global::bit_ini);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        B("instance_destroy", {kv_object::o_card_map});
        Make(k.quest, 0, 0);
        for (const std::string& e : ScriptErrors()) ADD_FAILURE() << k.name << ": " << e;
        errors().clear();
        B("instance_destroy", {k.quest});
        for (int32_t curtain : {kv_object::o_curtain, kv_object::o_curtain_big, kv_object::o_curtain_white})
            B("instance_destroy", {curtain});
        QVObjectBase* over = FirstInstance(kv_object::overload);
        kiv::Var(over, kv_self::event_teraz.id) = k.stage - 1;
        // The stage intro (the eels' fifth has one) already passed.
        kiv::Var(over, kv_self::intro_visible.id).set(k.stage - 1, 0, false);
        QVObjectBase* map = Make(kv_object::o_card_map, 0, 0);
        kiv::Var(map, kv_self::move.id) = 14;
        kiv::Var(map, kv_self::mapnotes.id) = 8;
        EXPECT_EQ(V(map, kv_self::s_book).real(), k.page);
        Mouse(100, 280, false);
        const kiv::Value text = V(over, kv_self::quest_flavora)[k.stage - 1];
        for (int bits : {1, 2}) {
            SetGlobal(kv_global::bit_ini, bits);
            const std::string name = std::string(k.name) + (bits == 1 ? "_onebit" : "_twobit");
            std::vector<uint32_t> page = Capture(name, kiv_Object_o_card_map_Draw_0, map);
            ASSERT_FALSE(page.empty());
            ExpectNoPlaceholderLabel(name, page);
            // Where the stage's text fell on the page: its lines' boxes.
            int x1 = 293, y1 = 156, x2 = 107, y2 = 26;
            for (const visibility_check::Box& b : ExpectEveryBoxSeen(name, page))
                if (b.text && b.y1 >= 24 && b.y1 < 156 && b.x1 >= 100 && b.x2 <= 300) {
                    x1 = std::min(x1, std::max(b.x1 - 1, 107)), x2 = std::max(x2, std::min(b.x2 + 1, 293));
                    y1 = std::min(y1, b.y1 - 1), y2 = std::max(y2, b.y2 + 1);
                }
            EXPECT_EQ(Text(text).empty(), x2 <= x1) << name << ": the stage's text on the page";
            for (const std::string& f : visibility_check::OnAPictureWithoutAPlate(
                     ScreenOf(page), visibility_check::ReadRecord(test_output::Path(name + ".vis"), true)))
                ADD_FAILURE() << name << ": a text written on the picture, no plate under it: " << f;
            // The page's place: both pairs on it below the text.
            const int below = (153 - y2) * 180;
            EXPECT_GT(LightPair(page, 110, y2, 290, 153), below / 20) << name << ": the page's light";
            EXPECT_LT(LightPair(page, 110, y2, 290, 153), below - below / 20) << name << ": the page's dark";
            if (x2 <= x1) continue;
            // The text's dark letters, and without them a calm light field.
            const int area = (x2 - x1) * (y2 - y1);
            EXPECT_LT(LightPair(page, x1, y1, x2, y2), area - area / 20) << name << ": the stage's text";
            kiv::Var(over, kv_self::quest_flavora.id).set(k.stage - 1, "");
            std::vector<uint32_t> field = Capture(name + "_field", kiv_Object_o_card_map_Draw_0, map);
            kiv::Var(over, kv_self::quest_flavora.id).set(k.stage - 1, text);
            ASSERT_FALSE(field.empty());
            EXPECT_EQ(LightPair(field, x1, y1, x2, y2), area)
                << name << ": the field under the text, x " << x1 << "-" << x2 << ", y " << y1 << "-" << y2;
        }
    }
    SetGlobal(kv_global::bit_ini, look);
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

}  // namespace

}  // namespace mapbook_test
