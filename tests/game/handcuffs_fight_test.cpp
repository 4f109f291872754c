// The handcuffs used in a fight, as the player meets them: against a worn-out
// human they end the fight, against a human with fight left they fail, and
// against anything else they do nothing; each way the message log gets a
// line of the game's own English, never a grid's placeholder.
#include <set>

#include "FightPicture.h"

namespace {

class HandcuffsFight : public FightPicture {
protected:
    static bool Alive(QVObjectBase* o) { return B("instance_exists", {kiv::Var(o, kv_self::id.id).get()}).truth(); }
    // The log lines written so far, oldest first, then forgotten.
    std::vector<std::string> Logged() {
        std::vector<std::string> out;
        int n = Count(kv_object::o_popup);
        for (int i = 0; i < n; ++i) out.push_back(Text(Of(B("instance_find", {kv_object::o_popup, i}), my_text).get()));
        B("instance_destroy", {kv_object::o_popup});
        return out;
    }
};

TEST_F(HandcuffsFight, EachEnemyGetsItsOwnLineAndOnlyAWornOutHumanIsTaken) {
    struct Case {
        const char* type;
        double health;
        double healthAfter;
        bool entryStays;
    };
    const Case cases[] = {
        {"human", 12, 0, false},  // cuffed: the fight is won and the handcuffs are spent
        {"human", 13, 13, true},  // shakes them off: the handcuffs go back to the list
        {"ghost", 5, 5, true},    // not human: nothing to cuff
        {"eldritch", 12, 12, true},
    };
    ASSERT_TRUE(StartTheFight());
    Set(kv_self::enemy_name, "SOMEONE");
    std::set<std::string> lines;
    for (const Case& c : cases) {
        const std::string what = std::string(c.type) + " at " + std::to_string((int)c.health);
        Set(kv_self::enemy_type, c.type);
        Set(kv_self::enemy_health, c.health);
        B("instance_destroy", {kv_object::o_popup});
        QVObjectBase* entry = Make(kv_object::o_item_small, 513, 0);
        kiv::Var(entry, kv_self::spell_name.id) = "HANDCUFFS";
        SetGlobal(kv_global::item_taken, kiv::Var(entry, kv_self::id.id).get());
        QVObjectBase* card = Make(kv_object::itm_124_handcuffs, 16, 16);
        kiv::Var(card, kv_self::numer.id) = 124;
        Run(kiv_Script_script_item_use, {124}, card);

        std::vector<std::string> logged = Logged();
        ASSERT_EQ(logged.size(), 1u) << what;
        const std::string& line = logged[0];
        EXPECT_FALSE(line.empty() || line == "undefined" || line.find("[LOC_") != std::string::npos)
            << what << ": " << line;
        lines.insert(line);
        EXPECT_EQ(V(kv_self::enemy_health).real(), c.healthAfter) << what;
        EXPECT_FALSE(Alive(card)) << what;
        EXPECT_EQ(Alive(entry), c.entryStays) << what;
        if (Alive(entry)) B("instance_destroy", {kiv::Var(entry, kv_self::id.id).get()});
    }
    // Taken, shaken off, and no use here: three lines, one for each.
    EXPECT_EQ(lines.size(), 3u);
}

}  // namespace
