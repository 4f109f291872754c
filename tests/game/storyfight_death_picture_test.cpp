// The story fights whose closing hands on to what follows whatever ended
// them, played to the player's fall: the fight's step sees the fall, the
// death ending comes up, and a click on it, made where the follow-up's own
// button would lie, leaves for the end-of-run screen, which gives the fall
// as the cause. A further fight (the gory student's school) is made over
// the fall and falls in its own first step; a mystery's ending or closing
// card is not made, since under the death ending it would take that click
// (or, by its completion, give the stamina back and undo the death).
#include <string>

#include "FightPicture.h"
#include "VisibilityCheck.h"
#include "runtime/rooms/Room_Draw.h"

namespace {

struct Road {
    const char* name;
    int32_t enemy;
    int32_t follow_up;
    bool made;   // the follow-up is made over the fall
    int x, y;    // the click on the death ending: over the follow-up's button
};

const Road kRoads[] = {
    {"janitor", kv_object::nenm_015_janitorboss, kv_object::q001_janitor_endnormal, false, 300, 260},
    {"oldman", kv_object::nenm_058_horribleoldman, kv_object::q018_ending, false, 300, 260},
    {"together", kv_object::nenm_063_together, kv_object::q020_bulletin_END, false, 440, 250},
    {"apostle", kv_object::nenm_071_thessepingapostle, kv_object::q006_END, false, 440, 250},
    {"namelesshorror", kv_object::nenm_072_namelesshorror, kv_object::q010_endinga, false, 300, 150},
    {"gorystudent", kv_object::nenm_089_gorystudent, kv_object::nenm_088_rodovezoschool, true, 300, 260},
};

class StoryFightDeath : public FightPicture, public ::testing::WithParamInterface<Road> {
protected:
    // Every instance drawn as the frame draws them, by depth.
    std::vector<uint32_t> Screen(const std::string& name) {
        return Capture(name, [] { Room_DrawInstancesAndParticles(RoomViewRect{0, 0, 512, 288}); });
    }
    std::string Texts(const std::string& name) {
        std::string out;
        for (const visibility_check::Box& b : visibility_check::ReadRecord(test_output::Path(name + ".vis")))
            if (b.text) out += b.what + "\n";
        return out;
    }
};

TEST_P(StoryFightDeath, TheFallEndsOnTheDeathEndingAndItsClickLeavesTheRun) {
    const Road& r = GetParam();
    const std::string name = std::string("test_storyfight_death_") + r.name;
    ASSERT_TRUE(StartAFightsRun());
    QVObjectBase* hub = Make(kv_object::o_newgod, 512, 0);
    ASSERT_NE(hub, nullptr);
    kiv::Var(hub, kv_self::alarm.id).set(0, -1);
    // A plain fight's run, not rested in its mystery (a closing's
    // completion would give back 1 stamina and 1 reason), at 5 stamina.
    for (const VariableRef* g : {&kv_global::status_weirdlump, &kv_global::status_collapsedlung,
                                 &kv_global::status_alwaysthere, &kv_global::status_catscuriosity,
                                 &kv_global::temp_death, &kv_global::start_bonus, &kv_global::challenge,
                                 &kv_global::timeline, &kv_global::mystery_rested, &kv_global::mystery_end_choice})
        SetGlobal(*g, 0);
    SetGlobal(kv_global::warstwa, 1);
    SetGlobal(kv_global::combat_tutorial, 1);
    SetGlobal(kv_global::time_day, 1);
    SetGlobal(kv_global::sanity, 5);
    SetGlobal(kv_global::body, 5);
    for (int k = 1; k <= 2; ++k) kiv::Var(g_GlobalObject, kv_global::q18family_member.id).set(k, 1, false);
    fight_ = Make(r.enemy, 0, 0);
    ASSERT_NE(fight_, nullptr);
    Set(kv_self::intro, 1);
    RunFrames(30);
    ASSERT_EQ(Count(r.enemy), 1) << "the fight is on";
    // The blow that leaves no stamina: the fight's next step sees the fall.
    SetGlobal(kv_global::body, 0);
    RunFrames(1);
    EXPECT_EQ(Count(r.enemy), 0);
    EXPECT_EQ(Count(kv_object::ending_stamina), 1) << "the fall's ending";
    EXPECT_EQ(Count(r.follow_up), r.made ? 1 : 0);
    RunFrames(60);
    EXPECT_EQ(Count(kv_object::ending_stamina), 1) << "one ending, still up";
    EXPECT_EQ(Count(r.follow_up), 0) << "the further fight fell in its first step";
    EXPECT_EQ(Global(kv_global::body).real(), 0);
    RecordVisibility();
    ASSERT_FALSE(Screen(name).empty());
    EXPECT_NE(Texts(name).find("YOUR BODY GIVES OUT"), std::string::npos) << Texts(name);
    // The click leaves the ending for the end-of-run screen; no mystery's
    // closing starts on the way.
    Click(r.x, r.y);
    RunFrames(5);
    EXPECT_EQ(Count(kv_object::ending_stamina), 0) << "the click reached the ending";
    EXPECT_TRUE(RealGame::V(hub, kv_self::endscreen).truth());
    EXPECT_EQ(Count(kv_object::q010_END), 0) << "a closing card, under the end-of-run screen";
    EXPECT_EQ(Count(kv_object::q001_janitor_END), 0);
    EXPECT_EQ(Global(kv_global::body).real(), 0) << "the stamina stays as the fall left it";
    ASSERT_FALSE(Screen(name + "_end").empty());
    const std::string end = Texts(name + "_end");
    EXPECT_NE(end.find("Stamina gave out"), std::string::npos) << end;
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

INSTANTIATE_TEST_SUITE_P(SixFights, StoryFightDeath, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

}  // namespace
