// Mysteries 19 to 22 pictured on a real graphics device, each new screen
// held to the visibility check: the greenhouse's and the teacher's cards,
// the bulletin board's question (page 0), its first branch with its buttons
// (the 241st draw), its question with the answers (page 4) and its normal
// ending, and the locked apartment's map at home, at the front door, in the
// bedroom's search and in its final scene.
#include "EventCardPicture.h"

void kiv_Object_q019_botany_preboss_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q022_teacher_end_normal_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q020_bulletin_preboss_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q020_bulletin_endnormal_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_orvik_map_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class Mysteries19to22Picture : public EventCardPicture {
protected:
    bool Start() {
        if (!StartARun()) return false;
        SetADowntownCardsRun();
        SetGlobal(kv_global::vekdemo, 0);
        SetGlobal(kv_global::sidequest, 1);
        SetGlobal(kv_global::item_stuffedtoy, 1);
        SetGlobal(kv_global::music_mystery, 22);
        SetGlobal(kv_global::mystery_trigger, ArrayOf({0, 7, false, 0, 0, 0, 0}));
        Mouse(500, 10, false);
        return true;
    }
    static void Quiet() {
        for (int32_t curtain : {kv_object::o_curtain_big, kv_object::o_curtain, kv_object::o_curtain_white,
                                kv_object::o_curtain_event, kv_object::o_splatter})
            B("instance_destroy", {curtain});
    }
    void Shows(const std::string& name, void (*draw)(QVObjectBase*, QVObjectBase*), QVObjectBase* screen,
               const std::vector<std::string>& shown) {
        Quiet();
        EXPECT_FALSE(Picture(name, draw, screen, shown).empty()) << name;
    }
};

TEST_F(Mysteries19to22Picture, TheCardsBeforeTheFightsShowTheirTextsAndButton) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(Start());
    RecordVisibility();
    const CardDraw cards[] = {
        {kv_object::q019_botany_preboss, kiv_Object_q019_botany_preboss_Draw_0, "test_q019_botany_preboss"},
        {kv_object::q022_teacher_end_normal, kiv_Object_q022_teacher_end_normal_Draw_0, "test_q022_teacher_end_normal"},
        {kv_object::q020_bulletin_endnormal, kiv_Object_q020_bulletin_endnormal_Draw_0, "test_q020_bulletin_endnormal"},
    };
    for (const CardDraw& c : cards) {
        SCOPED_TRACE(c.name);
        QVObjectBase* card = Make(c.object, 0, 0);
        ASSERT_NE(card, nullptr);
        Set(card, kv_self::amp_mix, 1);
        Set(card, kv_self::freq, 0);
        Shows(c.name, c.draw, card, {});
        ExpectAlikeFirstInFrame(c.name, c.draw, card);
        B("instance_destroy", {c.object});
    }
}

TEST_F(Mysteries19to22Picture, TheBulletinBoardsQuestionBranchAndAnswers) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(Start());
    RecordVisibility();
    QVObjectBase* scene = Make(kv_object::q020_bulletin_preboss, 0, 0);
    ASSERT_NE(scene, nullptr);
    // The reveal uncovered, as it stands a few seconds in.
    for (int i = 0; i < 400; ++i) kiv_Object_q020_bulletin_preboss_Draw_0(scene, scene);
    Shows("test_q020_bulletin_page0", kiv_Object_q020_bulletin_preboss_Draw_0, scene, {"notice"});
    ExpectAlikeFirstInFrame("test_q020_bulletin_page0", kiv_Object_q020_bulletin_preboss_Draw_0, scene);
    Set(scene, kv_self::thing_pressed, "yes");
    for (int i = 0; i < 240; ++i) kiv_Object_q020_bulletin_preboss_Draw_0(scene, scene);
    Shows("test_q020_bulletin_page1", kiv_Object_q020_bulletin_preboss_Draw_0, scene, {});
    Set(scene, kv_self::frame, 4);
    kiv::Var(scene, kv_self::characters.id).set(0, 9999);
    kiv::Var(scene, kv_self::characters.id).set(1, 9999);
    Shows("test_q020_bulletin_page4", kiv_Object_q020_bulletin_preboss_Draw_0, scene, {});
    B("instance_destroy", {kv_object::q020_bulletin_preboss});
}

TEST_F(Mysteries19to22Picture, TheLockedApartmentsPlacesAndFinalScene) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(Start());
    RecordVisibility();
    struct Place { double stage, local; const char* name; std::vector<std::string> shown; };
    const Place places[] = {
        {4, 0, "test_o_orvik_map_home", {"INVESTIGATE"}},
        {2, 1, "test_o_orvik_map_front", {}},
        {4, 5, "test_o_orvik_map_bedroom", {}},
        {6, 6, "test_o_orvik_map_final", {}},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(0, p.stage);
        QVObjectBase* map = Make(kv_object::o_orvik_map, 0, 0);
        ASSERT_NE(map, nullptr);
        Set(map, kv_self::orvik_local, p.local);
        // The final scene closes every place, as the bedroom's investigation leaves it.
        if (p.local == 6)
            for (int i = 0; i < 6; ++i) kiv::Var(map, kv_self::orvik_allow.id).set(i, false);
        Shows(p.name, kiv_Object_o_orvik_map_Draw_0, map, p.shown);
        B("instance_destroy", {kv_object::o_orvik_map});
    }
}

}  // namespace
