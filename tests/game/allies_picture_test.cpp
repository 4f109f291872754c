// Pictures of the allies' screens on a real graphics device, as a player
// meets them: an opened follower card as it dissolves in and once it has,
// with its action panel; the talk bubble with the ally's picture, the typed
// line and the close hint; the school's gossip screen with its four
// students and their choices, and the burned town's empty yard. Every
// control and text the visibility record notes stands out from what
// surrounds it.
#include <set>

#include "CardPanelGame.h"
#include "PictureGame.h"

void kiv_Object_fol_001_junko_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_allytalk_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_actiongossip_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

constexpr int kW = 512, kH = 288;

class AllyPicture : public CardPanelGame<PictureGame> {
protected:
    AllyPicture() : CardPanelGame<PictureGame>(kW, kH) {}
    bool Start() {
        if (!StartARun()) return false;
        SetGlobal(kv_global::language, 0);
        SetGlobal(kv_global::device, 99);
        SetGlobal(kv_global::wavy_ini, 0);
        SetGlobal(kv_global::newvalign, ArrayOf({0, 0, 0, 0, 0}));
        if (!SetUpPanel()) return false;
        Run(kiv_Script_translation_minicard, {}, FirstInstance(kv_object::_transl));
        Run(kiv_Script_translation_allies, {}, FirstInstance(kv_object::_transl));
        RecordVisibility();
        return true;
    }
    static void SetV(QVObjectBase* o, const VariableRef& ref, const kiv::Value& v) { kiv::Var(o, ref.id) = v; }
    // The distinct colours in the box.
    static size_t Colours(const std::vector<uint32_t>& a, int x0, int y0, int x1, int y1) {
        std::set<uint32_t> seen;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) seen.insert(a[(size_t)y * kW + x]);
        return seen.size();
    }
    // Pixels of `a` that differ from `b` in the box.
    static int Differ(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += a[(size_t)y * kW + x] != b[(size_t)y * kW + x];
        return n;
    }
};

TEST_F(AllyPicture, AnOpenedFollowerCardDissolvesInThenShowsItsFaceAndItsActions) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(Start());
    QVObjectBase* card = Make(kv_object::fol_001_junko, 16, 16);
    ASSERT_NE(card, nullptr);
    Mouse(600, 280, false);
    std::vector<uint32_t> p[3];
    const int fades[] = {0, 10, 11};
    for (int i = 0; i < 3; ++i) {
        SetV(card, kv_self::fade, fades[i]);
        p[i] = Capture("test_ally_card_fade" + std::to_string(fades[i]), kiv_Object_fol_001_junko_Draw_0, card);
        ASSERT_FALSE(p[i].empty());
    }
    ExpectEveryBoxSeen("test_ally_card_fade11", p[2]);
    // The dissolve covers the face at first; its last frame is clear, and
    // from 11 on it is not drawn.
    EXPECT_GT(Differ(p[0], p[2], 16, 16, 16 + 415, 16 + 150), 1000);
    EXPECT_EQ(Differ(p[1], p[2], 16, 16, 16 + 415, 16 + 255), 0);
    // The portrait stands in the card's window, over its background.
    EXPECT_EQ(Colours(p[2], 18, 26, 18 + 200, 26 + 130), 2u);
    EXPECT_GT(Differ(p[2], std::vector<uint32_t>(p[2].size(), p[2][(size_t)30 * kW + 20]), 18, 26, 218, 156), 4000);
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// Every follower's face keeps its texts on the card: each line of its
// heading, its own text and its second text, as the face wraps them, ends
// inside the card's right edge (the card is 415 pixels wide).
TEST_F(AllyPicture, EveryFollowersTextsStayOnItsCard) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(Start());
    const int32_t followers[] = {
        kv_object::fol_001_junko,       kv_object::fol_002_kazumi,     kv_object::fol_003_iwa,
        kv_object::fol_004_asato,       kv_object::fol_005_dog,        kv_object::fol_006_yoichi,
        kv_object::fol_007_hermit,      kv_object::fol_008_parkranger, kv_object::fol_009_campdog,
        kv_object::fol_010_ghosthunter, kv_object::fol_011_hauntedartist, kv_object::fol_012_attackdog,
        kv_object::fol_019_architecturestudent, kv_object::fol_020_uchida, kv_object::fol_021_masako,
        kv_object::fol_022_ryuichi,     kv_object::fol_024_kana,       kv_object::fol_025_hiker,
        kv_object::fol_026_aikosfriend, kv_object::fol_027_eimi,       kv_object::fol_028_hiroyuki,
        kv_object::fol_029_reiko,
    };
    const int x = 16, right = x + 415;
    for (int32_t object : followers) {
        QVObjectBase* card = Make(object, x, 16);
        ASSERT_NE(card, nullptr) << object;
        SetV(card, kv_self::fade, 11);
        const std::string name = "test_ally_face_" + std::to_string(object);
        std::vector<uint32_t> face = Capture(name, [&] { Run(kiv_Script_newlook_allycard, {}, card); });
        ASSERT_FALSE(face.empty());
        int texts = 0;
        for (const visibility_check::Box& b : ExpectEveryBoxSeen(name, face)) {
            if (!b.text) continue;
            ++texts;
            EXPECT_LE(b.x2, right) << object << ": runs past the card's edge: " << b.what;
            EXPECT_GE(b.x1, x) << object << ": runs past the card's edge: " << b.what;
        }
        EXPECT_GE(texts, 3) << object << ": the heading, the text and the second text";
        B("instance_destroy", {V(card, kv_self::id)});
    }
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

TEST_F(AllyPicture, TheTalkBubbleSlidesInTheAllysPictureAndShowsTheLineAndTheHint) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(Start());
    QVObjectBase* card = Make(kv_object::fol_001_junko, 16, 16);
    Run(kiv_Script_generic_talk, {}, card);
    QVObjectBase* bubble = Instance_FindById(V(card, kv_self::tt).int32());
    ASSERT_NE(bubble, nullptr);
    B("instance_destroy", {V(card, kv_self::id)});
    B("instance_destroy", {kv_object::o_curtain_big});
    // Opening: the picture at 32 to the left, no text yet.
    std::vector<uint32_t> opening = Capture("test_ally_talk_opening", kiv_Object_o_allytalk_Draw_0, bubble);
    ASSERT_FALSE(opening.empty());
    // The whole line typed, the picture in place, the hint at the right.
    SetV(bubble, kv_self::trigger, 1);
    SetV(bubble, kv_self::portrait_x, 0);
    SetV(bubble, kv_self::img, 8);
    SetV(bubble, kv_self::length, B("string_length", {V(bubble, kv_self::text)}));
    SetV(bubble, kv_self::characters, V(bubble, kv_self::length));
    std::vector<uint32_t> said = Capture("test_ally_talk", kiv_Object_o_allytalk_Draw_0, bubble);
    ASSERT_FALSE(said.empty());
    std::vector<visibility_check::Box> boxes = ExpectEveryBoxSeen("test_ally_talk", said);
    // The line as it is drawn: under the name, after its line break.
    std::string text = Text(V(bubble, kv_self::text));
    std::string spoken = text.substr(text.find_first_of("#\n") + 1, 8);
    bool line = false, hint = false;
    for (const visibility_check::Box& b : boxes) {
        line = line || b.what.find(spoken) != std::string::npos;
        hint = hint || b.what.find("close") != std::string::npos;
    }
    std::string drawn;
    for (const visibility_check::Box& b : boxes) drawn += b.what + "\n";
    EXPECT_TRUE(line) << "the line is drawn: " << spoken << " in\n" << drawn;
    EXPECT_TRUE(hint) << "the hint is drawn";
    EXPECT_GT(Differ(opening, said, 0, 100, 200, 230), 500) << "the picture slides in";
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

TEST_F(AllyPicture, TheGossipScreenShowsFourStudentsWithTheirChoicesAndTheBurnedTownItsText) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(Start());
    QVObjectBase* run = FirstInstance(kv_object::overload);
    Run(kiv_Script_roguelite_school, {}, run);
    Run(kiv_Script_roguelite_gossip, {}, run);
    for (int k = 0; k < 6; ++k) B("ds_list_set", {V(run, kv_self::student_taken), k, 0});
    SetV(run, kv_self::additional_quest_type, "none");
    SetGlobal(kv_global::town_burned, 0);
    SetGlobal(kv_global::debug, 0);
    B("instance_destroy", {kv_object::o_newgod});
    QVObjectBase* screen = Make(kv_object::card_actiongossip, 0, 0);
    ASSERT_NE(screen, nullptr);
    B("instance_destroy", {kv_object::o_curtain_big});
    // A student's answer typed whole, the pointer on slot 1's "info".
    SetV(screen, kv_self::my_text, "Somebody says the school bell rang at midnight.");
    SetV(screen, kv_self::my_length, 47);
    SetV(screen, kv_self::length, 47);
    Mouse(180, 220, false);
    std::vector<uint32_t> school = Capture("test_ally_gossip", kiv_Object_card_actiongossip_Draw_0, screen);
    ASSERT_FALSE(school.empty());
    std::vector<visibility_check::Box> boxes = ExpectEveryBoxSeen("test_ally_gossip", school);
    int buttons = 0;
    for (const visibility_check::Box& b : boxes)
        buttons += b.what.rfind("control ", 0) == 0 && b.what.find(" 211 ") != std::string::npos;
    EXPECT_GE(buttons, 20) << "five choices in each of the four slots";
    EXPECT_EQ(Text(V(screen, kv_self::chosen)), Text(V(FirstInstance(kv_object::_transl), kv_self::trnsl_add_gossip)[4]));
    // The burned town: no students, its own text typed out.
    SetGlobal(kv_global::town_burned, 1);
    SetV(screen, kv_self::length, 200);
    std::vector<uint32_t> burned = Capture("test_ally_gossip_burned", kiv_Object_card_actiongossip_Draw_0, screen);
    ASSERT_FALSE(burned.empty());
    boxes = ExpectEveryBoxSeen("test_ally_gossip_burned", burned);
    for (const visibility_check::Box& b : boxes) EXPECT_EQ(b.what.find(" 211 "), std::string::npos) << b.what;
    EXPECT_EQ(Text(V(screen, kv_self::message_draw)),
              Text(V(FirstInstance(kv_object::_transl), kv_self::trnsl_add_gossip)[44]));
    EXPECT_GT(Differ(school, burned, 0, 79, 512, 230), 5000) << "the yard is empty";
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

}  // namespace
