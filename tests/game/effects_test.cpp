// The small effects and pickups in the booted game, driven headless: the
// picture reveal's bands call by call (the tiled draws recorded), the clock
// card, the cassettes counted at event starts, the suitcase's seed words,
// the tentacle wave, the thrown item, the intro screen, the action cards and
// the set-up of the custom mystery's two status cards.
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "BuiltinRecorder.h"
#include "RealGame.h"

void kiv_Object_tentacle_up_Step_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_tentacle_up_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_degradableimage_Step_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_degradableimage_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_iintro_Step_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_iintro_Keyboard_38(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_iintro_Alarm_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_act_001_adrenalinerush_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

namespace rec = builtin_recorder;

class SmallEffects : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToAnEmptyTitleRoom());
        SetGlobal(kv_global::device, 99);
        SetGlobal(kv_global::language, 0);
        rec::Calls().clear();
        errors().clear();
    }
    void TearDown() override {
        rec::StopRecording();
        RealGame::TearDown();
    }
    static kiv::Var S(QVObjectBase* o, const VariableRef& ref) { return kiv::Var(o, ref.id); }
    static std::vector<double> Numbers(const std::string& line) {
        std::istringstream in(line);
        std::string word;
        std::vector<double> out;
        in >> word;
        while (in >> word) out.push_back(std::strtod(word.c_str(), nullptr));
        return out;
    }
    // The calls recorded whose name starts so.
    static std::vector<std::string> Take(const std::string& start) {
        std::vector<std::string> out;
        for (const std::string& c : rec::Calls())
            if (c.compare(0, start.size(), start) == 0) out.push_back(c);
        return out;
    }
};

// ---- Picture reveal ----

// The tiled area draws of one reveal call, as corners (x1, y1, x2, y2): the
// sprite's size answered larger than any area, each area is one part whose
// place and size give its corners back.
struct Area {
    double x1, y1, x2, y2;
};

class Reveal : public SmallEffects {
protected:
    void SetUp() override {
        SmallEffects::SetUp();
        rec::Record("sprite_get_width", false, 100000);
        rec::Record("sprite_get_height", false, 100000);
        rec::Record("draw_sprite_part", false);
        card_ = Make(kv_object::object493, 16, 53);
    }
    std::vector<Area> Draw(ScriptFunction draw) {
        rec::Calls().clear();
        Run(draw, {0}, card_);
        std::vector<Area> out;
        for (const std::string& c : Take("draw_sprite_part ")) {
            std::vector<double> n = Numbers(c);  // sprite subimg left top w h x y
            out.push_back({n[6], n[7], n[6] + n[4] - 1, n[7] + n[5] - 1});
        }
        return out;
    }
    QVObjectBase* card_ = nullptr;
};

TEST_F(Reveal, TheEventCardPictureWipesInBandByBandAsTheWorkedExampleShows) {
    Run(kiv_Script_pc88_image_init, {0, 93, 7, 195, 164, 45, 16, 53, 9}, card_);
    const double h = 164.0 / 9;
    std::vector<std::vector<Area>> calls = {{}};
    for (int call = 1; call <= 50; ++call) calls.push_back(Draw(kiv_Script_pc88_image_draw));
    struct Expect {
        int call;
        std::vector<Area> areas;
    };
    std::vector<Expect> expected = {
        {1, {{16, 53, 61, 53 + h}}},
        {5, {{16, 53, 211, 53 + h}}},
        {6, {{16, 53, 211, 53 + h}, {16, 53, 61, 53 + 2 * h}}},
    };
    std::vector<Area> whole;
    for (int k = 1; k <= 9; ++k) whole.push_back({16, 53, 211, 53 + h * k});
    expected.push_back({45, whole});
    expected.push_back({46, whole});
    for (const Expect& e : expected) {
        ASSERT_EQ(calls[e.call].size(), e.areas.size()) << "call " << e.call;
        for (size_t i = 0; i < e.areas.size(); ++i) {
            // The recorder writes numbers to two decimals.
            EXPECT_NEAR(calls[e.call][i].x1, e.areas[i].x1, 0.006) << "call " << e.call << " band " << i + 1;
            EXPECT_NEAR(calls[e.call][i].y1, e.areas[i].y1, 0.006) << "call " << e.call << " band " << i + 1;
            EXPECT_NEAR(calls[e.call][i].x2, e.areas[i].x2, 0.006) << "call " << e.call << " band " << i + 1;
            EXPECT_NEAR(calls[e.call][i].y2, e.areas[i].y2, 0.006) << "call " << e.call << " band " << i + 1;
        }
    }
    EXPECT_NEAR(calls[45][8].y2, 217, 0.006) << "the whole picture, its bottom row included";
    EXPECT_EQ(S(card_, kv_self::mmm).get().real(), 10);
    EXPECT_EQ(S(card_, kv_self::nnn).get().real(), 10);
    EXPECT_TRUE(S(card_, kv_self::ayy).get()[0][10].truth()) << "the column past the last band";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// A new picture mid-reveal (or after it) starts from its top band again:
// one step of band 1 on the next call, nothing of the old picture.
TEST_F(Reveal, ANewPictureStartsOverFromTheTopWithTheSameBands) {
    Run(kiv_Script_pc88_image_init, {0, 93, 7, 160, 120, 40, 16, 53, 3}, card_);
    for (int call = 1; call <= 4; ++call) Draw(kiv_Script_pc88_image_draw);
    std::vector<Area> fourth = Draw(kiv_Script_pc88_image_draw);
    ASSERT_EQ(fourth.size(), 2u) << "an exact multiple: the next band starts on the fifth call";
    for (int restart : {7, 30}) {
        for (int k = 0; k < restart; ++k) Draw(kiv_Script_pc88_image_draw);
        Run(kiv_Script_pc88_update, {0, 93, 58}, card_);
        rec::Calls().clear();
        Run(kiv_Script_pc88_image_draw, {0}, card_);
        std::vector<std::string> parts = Take("draw_sprite_part ");
        ASSERT_EQ(parts.size(), 1u);
        std::vector<double> n = Numbers(parts[0]);
        EXPECT_EQ(n[0], 93);
        EXPECT_EQ(n[1], 58);
        EXPECT_EQ(n[4], 41) << "one step of 40, its right edge included";
        EXPECT_NEAR(n[5], 41, 1e-9) << "the first band of 40 rows, its bottom row included";
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The reverse form on the follower card's values: whole at first, the bottom
// band shortening from its right end, every band gone after 65 calls.
TEST_F(Reveal, TheReverseFormTakesThePictureAwayFromTheBottomUp) {
    QVObjectBase* ally = Make(kv_object::object493, 40, 20);
    card_ = ally;
    Run(kiv_Script_pc88_imageblack_init, {0, 179, 13, 430, 246, 35, 40, 20, 5}, ally);
    std::vector<Area> first = Draw(kiv_Script_pc88_imageblack_draw);
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(first[0].x2, 40 + 395 - 1) << "the bottom band one step shorter, its width exactly";
    EXPECT_NEAR(first[0].y2, 20 + 246, 0.006);
    for (int k = 1; k < 5; ++k) EXPECT_EQ(first[k].x2, 40 + 430 - 1) << "bands not started are whole";
    int last = 1;
    for (int call = 2; call <= 70; ++call)
        if (!Draw(kiv_Script_pc88_imageblack_draw).empty()) last = call;
    EXPECT_EQ(last, 64) << "nothing is drawn from call 65 on";
    EXPECT_TRUE(S(ally, kv_self::ayy).get()[0][0].truth());
    EXPECT_EQ(S(ally, kv_self::mmm).get().real(), 0);
    EXPECT_EQ(S(ally, kv_self::nnn).get().real(), 0);
    // The tiles follow the instance; the area stays.
    Run(kiv_Script_pc88_imageblack_init, {0, 179, 13, 430, 246, 35, 40, 20, 5}, ally);
    S(ally, kv_self::x) = 50;
    rec::Calls().clear();
    Run(kiv_Script_pc88_imageblack_draw, {0}, ally);
    std::vector<std::string> parts = Take("draw_sprite_part ");
    ASSERT_FALSE(parts.empty());
    std::vector<double> n = Numbers(parts[0]);
    EXPECT_EQ(n[6], 40) << "the area's left edge";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- Time card ----

TEST_F(SmallEffects, TheTimeCardTellsDayFromNightAndLabelsItInEnglishBesideThePointer) {
    rec::Record("draw_sprite", false);
    rec::Record("draw_text", false);
    QVObjectBase* card = Make(kv_object::object493, 0, 0);
    S(card, kv_self::xx) = 3;
    S(card, kv_self::yy) = -2;
    QVObjectBase* cursor = FirstInstance(kv_object::o_cursor);
    if (!cursor) cursor = Make(kv_object::o_cursor, 0, 0);
    SetGlobal(kv_global::vuzad_test, false);  // the fonts as they are
    struct Case {
        int hour;
        int language;
        int device;
        int frame;
        const char* label;  // "" : none drawn
    };
    const Case cases[] = {
        {6, 0, 99, 26, "NIGHT"}, {7, 0, 99, 24, "DAY"},  {21, 0, 99, 24, "DAY"},  {22, 0, 99, 26, "NIGHT"},
        {6, 5, 99, 26, ""},      {7, 5, 99, 24, ""},     {21, 5, 0, 24, ""},      {22, 5, 0, 26, ""},
        {6, 0, 0, 26, "NIGHT"},  {7, 0, 0, 24, "DAY"},   {21, 0, 0, 24, "DAY"},   {22, 0, 0, 26, "NIGHT"},
    };
    for (const Case& c : cases) {
        SetGlobal(kv_global::time_hour, c.hour);
        SetGlobal(kv_global::language, c.language);
        SetGlobal(kv_global::device, c.device);
        S(card, kv_self::card_text) = "before";
        // The pointer inside the fixed box, at the card's nominal place.
        if (c.device == 99) Mouse(20, 70, false);
        else Mouse(300, 200, false);
        for (const VariableRef* v : {&kv_self::x, &kv_self::offset_x}) S(cursor, *v) = c.device == 99 ? 300 : 20;
        for (const VariableRef* v : {&kv_self::y, &kv_self::offset_y}) S(cursor, *v) = c.device == 99 ? 200 : 70;
        rec::Calls().clear();
        Run(kiv_Script_draw_timecard, {}, card);
        std::vector<std::string> sprites = Take("draw_sprite ");
        ASSERT_FALSE(sprites.empty()) << c.hour;
        std::vector<double> n = Numbers(sprites[0]);
        EXPECT_EQ(n[0], 0);
        EXPECT_EQ(n[1], c.frame) << c.hour;
        EXPECT_EQ(n[2], 14) << "the card's offsets move the picture";
        EXPECT_EQ(n[3], 57);
        std::string label = c.label;
        EXPECT_EQ(Text(S(card, kv_self::card_text).get()), label.empty() ? "before" : label) << c.hour << " " << c.language;
        // The label's last pass stands 9 pixels right of the pointer.
        std::vector<std::string> texts = Take("draw_text ");
        if (label.empty()) { EXPECT_TRUE(texts.empty()) << c.hour << " " << c.language; }
        else EXPECT_TRUE(rec::Called("draw_text 29 70 " + label) || (!texts.empty() && texts.back() == "draw_text 29 70 " + label))
                 << c.hour << " device " << c.device << ": " << (texts.empty() ? "nothing" : texts.back());
    }
    // The hover box stays at (11, 59)-(29, 77) whatever the offsets.
    SetGlobal(kv_global::device, 99);
    SetGlobal(kv_global::language, 0);
    SetGlobal(kv_global::time_hour, 12);
    S(card, kv_self::xx) = 40;
    S(card, kv_self::card_text) = "before";
    Mouse(60, 70, false);
    Run(kiv_Script_draw_timecard, {}, card);
    EXPECT_EQ(Text(S(card, kv_self::card_text).get()), "before");
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- Cassettes ----

class Cassettes : public SmallEffects {
protected:
    void SetUp() override {
        SmallEffects::SetUp();
        run_ = FirstInstance(kv_object::overload);
        ASSERT_NE(run_, nullptr);
        transl_ = FirstInstance(kv_object::_transl);
        ASSERT_NE(transl_, nullptr);
    }
    void Deal(std::vector<double> lengths, std::vector<const char*> bonuses, std::vector<double> done) {
        kiv::Value l = B("ds_list_create", {}), b = B("ds_list_create", {});
        for (double v : lengths) B("ds_list_add", {l, v});
        for (const char* v : bonuses) B("ds_list_add", {b, v});
        S(run_, kv_self::deck_cassettelength) = l;
        S(run_, kv_self::deck_cassettebonus) = b;
        std::vector<kiv::Value> d(done.begin(), done.end());
        S(run_, kv_self::completed) = ArrayOf(d);
    }
    std::string Player() const { return Text(S(transl_, kv_self::trnsl_cassetteplayer).get()[0]); }
    double Done(int i) const { return S(run_, kv_self::completed).get()[i].real(); }
    QVObjectBase* run_ = nullptr;
    QVObjectBase* transl_ = nullptr;
};

TEST_F(Cassettes, EachEventStartHearsAPartAndTheLastPartPaysOnce) {
    struct Case {
        const char* what;
        const char* small;
        bool player;
        double length;  // of the cassette's entry
        const char* bonus;
        double before;
        std::vector<std::string> logged;
        double after;
        int stat;  // 0 knowledge, 1 luck, 2 charisma, -1 none raised
    };
    const std::string part = "You've checked a part of the cassette", end = "You've finished the cassette!";
    const Case cases[] = {
        {"B counts a part", "CASSETTE B", true, 7, "knowledge", 3, {part}, 4, -1},
        {"C's last part pays luck", "CASSETTE C", true, 10, "luck", 9,
         {part, end, "A whole cassette of buddhist prayers! You feel blessed! (+1 LUCK)"}, 10, 1},
        {"A's last part pays knowledge", "CASSETTE A", true, 8, "knowledge", 7,
         {part, end, "It was an english 101 course! (+1 KNOWLEDGE)"}, 8, 0},
        {"B's last part pays charisma", "CASSETTE B", true, 9, "charisma", 8,
         {part, end, "It was a self-help cassette, very interesting! (+1 CHARISMA)"}, 9, 2},
        {"a finished cassette is silent", "CASSETTE C", true, 10, "luck", 10, {}, 10, -1},
        {"another accessory hears nothing", "CASSETTE A", false, 8, "knowledge", 3, {}, 3, -1},
        {"another letter case is no cassette", "cassette a", true, 8, "knowledge", 3, {}, 3, -1},
        {"a bonus naming no stat pays nothing", "CASSETTE A", true, 4, "wisdom", 3, {part}, 4, -1},
    };
    for (const Case& c : cases) {
        const int i = std::string(c.small).back() == 'A' || std::string(c.small).back() == 'a' ? 0
                      : std::string(c.small).back() == 'B'                                     ? 1
                                                                                               : 2;
        std::vector<double> lengths = {15, 15, 15, 15, 15, 15}, done = {0, 0, 0, 0, 0, 0};
        std::vector<const char*> bonuses = {"luck", "luck", "luck", "luck", "luck", "luck"};
        lengths[i] = c.length;
        bonuses[i] = c.bonus;
        done[i] = c.before;
        Deal(lengths, bonuses, done);
        SetGlobal(kv_global::item_acc_name, c.player ? kiv::Value(Player().c_str()) : kiv::Value("COMPASS"));
        SetGlobal(kv_global::item_sml_name, c.small);
        for (const VariableRef* s : {&kv_global::knowledge, &kv_global::luck, &kv_global::charisma}) SetGlobal(*s, 5);
        B("instance_destroy", {kv_object::o_popup});
        Run(kiv_Script_cassette_test, {});
        EXPECT_EQ(Logged(), c.logged) << c.what;
        for (int k = 0; k < 6; ++k) EXPECT_EQ(Done(k), k == i ? c.after : done[k]) << c.what << " element " << k;
        const VariableRef* stats[] = {&kv_global::knowledge, &kv_global::luck, &kv_global::charisma};
        for (int s = 0; s < 3; ++s) EXPECT_EQ(Global(*stats[s]).real(), s == c.stat ? 6 : 5) << c.what;
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The small-item slot holds an item's display name: a cassette counts under
// its shown name too, so it counts in every language.
TEST_F(Cassettes, ACassetteCountsUnderItsShownNameInAnotherLanguage) {
    kiv::Value names = S(transl_, kv_self::trnsl_cassetteb).get();
    std::vector<kiv::Value> shown;
    for (int k = 0; k < (int)B("array_length", {names}).real(); ++k) shown.push_back(names[k]);
    shown[0] = "KASETA B";
    S(transl_, kv_self::trnsl_cassetteb) = ArrayOf(shown);
    SetGlobal(kv_global::language, 5);
    Deal({15, 7, 15, 15, 15, 15}, {"luck", "luck", "luck", "luck", "luck", "luck"}, {0, 3, 0, 0, 0, 0});
    SetGlobal(kv_global::item_acc_name, kiv::Value(Player().c_str()));
    SetGlobal(kv_global::item_sml_name, "KASETA B");
    Run(kiv_Script_cassette_test, {});
    EXPECT_EQ(Done(1), 4);
    EXPECT_EQ(Done(0), 0);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- Suitcase seed words ----

TEST_F(SmallEffects, TheSuitcaseReadsItsSpecialWordsExactly) {
    rec::Record("draw_text", false);
    QVObjectBase* lock = Make(kv_object::object493, 0, 0);
    struct Case {
        const char* word;
        const char* message;
        int seedcode;  // -1: left as it was
    };
    const Case cases[] = {
        {"ZANKE", "t h i c c", 2},   {"TRUPH", "post progress", -1}, {"MURTH", "KOCHAM CIE", 0},
        {"zanke", "", 0},            {"Truph", "", 0},              {"QELTO", "black clouds are approaching...", 1},
        {"DOVRA", "baka mitai...", 5}, {"ABCDE", "", 0},
    };
    for (const Case& c : cases) {
        S(lock, kv_self::word) = c.word;
        S(lock, kv_self::scale) = 12;
        SetGlobal(kv_global::seedcode, 9);
        SetGlobal(kv_global::seedword, "");
        rec::Calls().clear();
        Run(kiv_Script_suitcase_seedword, {}, lock);
        EXPECT_TRUE(Take("draw_text").empty()) << "nothing drawn while the zoom is at 12: " << c.word;
        EXPECT_EQ(Text(S(lock, kv_self::message).get()), c.message) << c.word;
        EXPECT_EQ(Global(kv_global::seedcode).real(), c.seedcode < 0 ? 9 : c.seedcode) << c.word;
        EXPECT_EQ(Text(Global(kv_global::seedword)), c.word);
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- Tentacle wave ----

TEST_F(SmallEffects, TheTentacleWaveLivesOneHundredAndThreeStepsAndDrawsItsColumns) {
    rec::Record("draw_sprite_part", false);
    rec::Record("draw_sprite", false);
    rec::Answer("choose", {0, 1, 2, 3, 4, 5, 8}, true);
    SetGlobal(kv_global::wavy_ini, 1);
    SetGlobal(kv_global::screen_fps, 0);
    const int curtains = Count(kv_object::o_curtain_big);
    QVObjectBase* wave = Make(kv_object::tentacle_up, 0, 0);
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(rec::Unanswered("choose"), 0u) << "seven draws";
    EXPECT_EQ(rec::CountStarting("choose"), 7);
    const double offsets[] = {-2, -4, 0, 2, 4, 8, -6};
    const VariableRef* hh[] = {&kv_self::hh1, &kv_self::hh2, &kv_self::hh3, &kv_self::hh4,
                               &kv_self::hh5, &kv_self::hh6, &kv_self::hh7};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(S(wave, *hh[k]).get().real(), offsets[k]);
    EXPECT_EQ(Count(kv_object::o_curtain_big), curtains);
    // The columns of one frame: a row-0 part per wavy column, at each rate.
    for (auto [fps, columns] : {std::pair{0, 30}, std::pair{1, 18}}) {
        SetGlobal(kv_global::screen_fps, fps);
        rec::Calls().clear();
        kiv_Object_tentacle_up_Draw_0(wave, wave);
        int rows0 = 0;
        for (const std::string& c : rec::Calls())
            if (c.rfind("draw_sprite_part ", 0) == 0 && Numbers(c)[3] == 0) ++rows0;
        EXPECT_EQ(rows0, columns) << "screen_fps " << fps;
        EXPECT_EQ(rec::CountStarting("draw_sprite "), 4) << "the four side pieces";
    }
    const kiv::Value id = S(wave, kv_self::id).get();
    int steps = 0;
    while (steps < 200 && B("instance_exists", {id}).truth()) {
        kiv_Object_tentacle_up_Step_0(wave, wave);
        ++steps;
        if (steps == 102) { EXPECT_EQ(S(wave, kv_self::yy).get().real(), 450); }
    }
    EXPECT_EQ(steps, 103);
    // With the wavy drawing off the big curtain plays instead.
    SetGlobal(kv_global::wavy_ini, 0);
    const int waves = Count(kv_object::tentacle_up);
    Run(kiv_Script_instance_create, {0, 0, kv_object::tentacle_up});
    EXPECT_EQ(Count(kv_object::tentacle_up), waves);
    EXPECT_EQ(Count(kv_object::o_curtain_big), curtains + 1);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- Degradable image ----

TEST_F(SmallEffects, AThrownItemFliesHitsOnStepTwentyFourAndJoltsTheCombatScreen) {
    rec::Record("audio_play_sound", false);
    SetGlobal(kv_global::combat_tutorial, 0);
    QVObjectBase* board = Make(kv_object::parent_newcombat, 0, 0);
    ASSERT_NE(board, nullptr);
    errors().clear();
    rec::Answer("random", {0.5, 1.75, 1.5, 0.25});
    QVObjectBase* item = Make(kv_object::o_degradableimage, 39, 67);
    S(item, kv_self::sprite_index) = 94;
    S(item, kv_self::image_index) = 3;
    EXPECT_EQ(S(item, kv_self::y).get().real(), 35);
    struct Row {
        int step;
        double x, y, sx, sy;
    };
    const Row rows[] = {{1, 602, 218.2, 17.6, 9.6}, {5, 534, 175, 16, 8},      {10, 458, 130, 14, 6},
                        {15, 392, 95, 12, 4},        {20, 332, 70, 12, 2},      {21, 320, 66.2, 12, 1.6},
                        {24, 284, 56, 12, 1.6}};
    const int splatters = Count(kv_object::o_splatter);
    size_t r = 0;
    for (int step = 1; step <= 24; ++step) {
        kiv_Object_o_degradableimage_Step_0(item, item);
        if (step < 24) { EXPECT_EQ(S(item, kv_self::trafil).get().real(), 0) << step; }
        if (r < std::size(rows) && rows[r].step == step) {
            EXPECT_NEAR(S(item, kv_self::itemx).get().real(), rows[r].x, 1e-6) << step;
            EXPECT_NEAR(S(item, kv_self::itemy).get().real(), rows[r].y, 1e-6) << step;
            EXPECT_NEAR(S(item, kv_self::spedx).get().real(), rows[r].sx, 1e-6) << step;
            EXPECT_NEAR(S(item, kv_self::spedy).get().real(), rows[r].sy, 1e-6) << step;
            ++r;
        }
    }
    EXPECT_EQ(S(item, kv_self::trafil).get().real(), 2);
    EXPECT_EQ(S(item, kv_self::imm_idx).get().real(), 0.5);
    EXPECT_EQ(S(item, kv_self::y).get().real(), 35.5);
    EXPECT_EQ(Alarm(item, 0), 30);
    EXPECT_EQ(rec::Unanswered("random"), 0u) << "four draws at the hit";
    EXPECT_EQ(S(board, kv_self::xx).get().real(), 1.25);
    EXPECT_EQ(S(board, kv_self::yy).get().real(), -1.25);
    EXPECT_EQ(Alarm(board, 0), 2);
    EXPECT_EQ(Count(kv_object::o_splatter), splatters + (splatters ? 0 : 1));
    // The hit happens once; the overlay stops at 10.
    rec::Answer("random", {0, 0, 0, 0});
    for (int step = 25; step <= 60; ++step) kiv_Object_o_degradableimage_Step_0(item, item);
    EXPECT_EQ(rec::Unanswered("random"), 4u);
    EXPECT_EQ(S(item, kv_self::imm_idx).get().real(), 10);
    rec::ForgetAnswers();
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- Intro screen ----

TEST_F(SmallEffects, TheIntroSlidesItsSecondLayerOneStepAfterTheFirstPassesTheBottom) {
    QVObjectBase* intro = Make(kv_object::iintro, 0, 0);
    EXPECT_EQ(S(intro, kv_self::chosen).get().real(), 0);
    EXPECT_GE(Alarm(intro, 0), 10);
    EXPECT_LT(Alarm(intro, 0), 30);
    kiv_Object_iintro_Step_0(intro, intro);
    EXPECT_EQ(S(intro, kv_self::yy1).get().real(), 0) << "waiting for Up";
    kiv_Object_iintro_Keyboard_38(intro, intro);
    for (int step = 1; step <= 146; ++step) {
        kiv_Object_iintro_Step_0(intro, intro);
        if (step == 144) {
            EXPECT_EQ(S(intro, kv_self::yy1).get().real(), 288);
            EXPECT_EQ(S(intro, kv_self::move2).get().real(), 0);
        }
        if (step == 145) {
            EXPECT_EQ(S(intro, kv_self::move2).get().real(), 1);
            EXPECT_EQ(S(intro, kv_self::yy2).get().real(), 0);
        }
    }
    EXPECT_EQ(S(intro, kv_self::yy2).get().real(), -2);
    // The flicker: subimage 6 for 5 to 9 steps, subimage 0 for 20 to 39.
    rec::Answer("choose", {1, 0}, true);
    kiv_Object_iintro_Alarm_0(intro, intro);
    EXPECT_EQ(S(intro, kv_self::chosen).get().real(), 6);
    EXPECT_GE(Alarm(intro, 0), 5);
    EXPECT_LT(Alarm(intro, 0), 10);
    kiv_Object_iintro_Alarm_0(intro, intro);
    EXPECT_EQ(S(intro, kv_self::chosen).get().real(), 0);
    EXPECT_GE(Alarm(intro, 0), 20);
    EXPECT_LT(Alarm(intro, 0), 40);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- Action cards ----

TEST_F(SmallEffects, TheActionCardsNameThemselvesAndTintTheirFaceByTheirFade) {
    rec::Record("draw_sprite", false);
    rec::Record("draw_sprite_ext", false);
    QVObjectBase* rush = Make(kv_object::act_001_adrenalinerush, 100, 50);
    QVObjectBase* sneak = Make(kv_object::act_002_sneakattack, 100, 50);
    EXPECT_EQ(Text(S(rush, kv_self::spell_name).get()), "ADRENALINE RUSH");
    EXPECT_EQ(Text(S(sneak, kv_self::spell_name).get()), "SNEAK ATTACK");
    EXPECT_EQ(S(rush, kv_self::depth).get().real(), -2);
    S(rush, kv_self::spell_image) = 12;
    S(rush, kv_self::xx) = 3;
    S(rush, kv_self::yy) = -4;
    S(rush, kv_self::alfa) = 0;
    rec::Calls().clear();
    kiv_Object_act_001_adrenalinerush_Draw_0(rush, rush);
    const std::vector<std::string> expected = {
        "draw_sprite 72 0 0 0",
        "draw_sprite_ext 94 12 119 82 1 1 0 0 1",
        "draw_sprite_ext 179 4 103 46 1 1 0 0 1",
    };
    EXPECT_EQ(rec::Calls(), expected);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- Custom status cards ----

class CustomCards : public SmallEffects {
protected:
    // A loaded custom mystery's row: entries 79 to 98 as the loader fills
    // them from the two sections, the rest empty.
    void Row(const std::vector<std::pair<int, kiv::Value>>& cells, int length = 99) {
        std::vector<kiv::Value> row(length, kiv::Value(""));
        for (int k : {81, 85, 87, 89, 91, 95})
            if (k < length) row[k] = 0;
        for (const auto& [k, v] : cells) row[k] = v;
        SetGlobal(kv_global::custom_mystery, ArrayOf({ArrayOf(row)}));
        SetGlobal(kv_global::cusMys_id, 0);
    }
    QVObjectBase* Open(int32_t object) { return Make(object, 16, 16); }
    static std::string Label(const VariableRef& ref) { return Text(kiv::Var(FirstInstance(kv_object::_transl), ref.id).get()); }
    static std::string Misc(int k) { return Text(kiv::Var(FirstInstance(kv_object::_transl), kv_self::dec_misc.id).get()[k]); }
    static std::string Ui(int row, const VariableRef& grid) {
        kiv::Frame frame("test", g_GlobalObject, g_GlobalObject, 0, nullptr);
        return Text(Script(scrScript, row, kiv::Var(g_GlobalObject, grid.id).get()));
    }
};

TEST_F(CustomCards, EachCardTakesItsOwnSectionsNameFlavourEffectsAndTags) {
    const std::string luck = " " + Label(kv_self::ui_luck);
    const std::string exp = " " + Ui(37, kv_global::LOC_ui);
    const std::string doomInv = "% " + Ui(33, kv_global::LOC_ui) + " " + Misc(4);
    const std::string reasonFight = " " + Ui(252, kv_global::LOC_cbt) + " " + Misc(18);
    const std::string dealt = " " + Misc(5);
    ASSERT_FALSE(Label(kv_self::ui_luck).empty());
    struct Case {
        const char* what;
        int32_t object;
        std::vector<std::pair<int, kiv::Value>> cells;
        std::string name, flavour, tags;
    };
    const Case cases[] = {
        {"A: two lines", kv_object::stat_xxx_carda,
         {{79, "BLOOD OATH"}, {82, "F"}, {83, "[CURSE]"}, {84, "onetime_exp"}, {85, 2}, {86, "luck"}, {87, -1}},
         "BLOOD OATH", "F##+2" + exp + "#-1" + luck, "[CURSE]"},
        {"A: no name key", kv_object::stat_xxx_carda, {{82, "F"}}, "", "F", ""},
        {"A: only a first effect", kv_object::stat_xxx_carda, {{79, "N"}, {84, "luck"}, {85, 2}}, "N", "##+2" + luck, ""},
        {"A: an unknown first word", kv_object::stat_xxx_carda,
         {{82, "F"}, {84, "Luck"}, {85, 2}, {86, "investigation_doom"}, {87, 0}}, "", "F#0" + doomInv, ""},
        {"A: a tiny value is no plus", kv_object::stat_xxx_carda,
         {{82, "F"}, {84, "combat_reason"}, {85, 0.000001}, {86, "damage_deal"}, {87, 3}}, "",
         "F##" + Text(B("string", {0.000001})) + reasonFight + "#+3" + dealt, ""},
        {"A: a word with a space", kv_object::stat_xxx_carda, {{82, "F"}, {84, "luck "}, {85, 2}}, "", "F", ""},
        {"B: its own entries", kv_object::stat_xxx_cardb,
         {{79, "A NAME"}, {84, "luck"}, {85, 1}, {93, "SECOND"}, {96, "G"}, {97, "[TAG]"}, {90, "luck"}, {91, 3}},
         "SECOND", "G#+3" + luck, "[TAG]"},
        {"B: no section", kv_object::stat_xxx_cardb, {{79, "A NAME"}, {82, "F"}}, "", "", ""},
    };
    for (const Case& c : cases) {
        Row(c.cells);
        QVObjectBase* card = Open(c.object);
        EXPECT_EQ(Text(S(card, kv_self::spell_name).get()), c.name) << c.what;
        EXPECT_EQ(Text(S(card, kv_self::spell_flavor).get()), c.flavour) << c.what;
        EXPECT_EQ(Text(S(card, kv_self::spell_tags).get()), c.tags) << c.what;
        EXPECT_EQ(Text(S(card, kv_self::asset).get()), "just_hide") << c.what;
        EXPECT_EQ(Text(S(card, kv_self::card_set).get()), "zovar") << c.what;
        EXPECT_EQ(S(card, kv_self::numer).get().real(), 999) << c.what;
        EXPECT_EQ(Text(S(card, kv_self::item_name).get()),
                  Text(kiv::Var(FirstInstance(kv_object::_transl), kv_self::trnsl_flashbacks.id).get()[0]));
        B("instance_destroy", {S(card, kv_self::id).get()});
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// A row that is no longer loaded (its mod removed) opens an empty card the
// player can hide, instead of an error that ends the game.
TEST_F(CustomCards, ARowThatIsNotLoadedOpensAnEmptyCard) {
    Row({{79, "N"}, {93, "M"}});
    for (double id : {1.0, -1.0, 99.0}) {
        SetGlobal(kv_global::cusMys_id, id);
        for (int32_t object : {kv_object::stat_xxx_carda, kv_object::stat_xxx_cardb}) {
            QVObjectBase* card = Open(object);
            EXPECT_EQ(Text(S(card, kv_self::spell_name).get()), "") << id;
            EXPECT_EQ(Text(S(card, kv_self::spell_flavor).get()), "") << id;
            EXPECT_EQ(Text(S(card, kv_self::asset).get()), "just_hide");
            B("instance_destroy", {S(card, kv_self::id).get()});
        }
    }
    Row({{79, "N"}}, 90);  // too short for card B
    QVObjectBase* card = Open(kv_object::stat_xxx_cardb);
    EXPECT_EQ(Text(S(card, kv_self::spell_name).get()), "");
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace
