// The mystery and town-status texts on the screens a player meets them on,
// drawn on a real graphics device with the shipped grids: the janitor
// mystery's intro card, its first page typed out, and a town status's card
// as it befalls the town. Every control and text stands out, and the texts
// drawn are the tables' own.
#include <cctype>

#include "PictureGame.h"

void kiv_Object_o_quest_parent_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_quest_parent_Step_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_combatmessage_big_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class MysteryTextsPicture : public PictureGame {
protected:
    MysteryTextsPicture() : PictureGame(512, 288) {}
    // The texts picture NAME drew, upper case and without spaces.
    static std::string Drawn(const std::string& name) {
        std::string shown;
        for (const visibility_check::Box& b : visibility_check::ReadRecord(test_output::Path(name + ".vis")))
            if (b.text) shown += visibility_check::TextBody(b);
        return Squeezed(shown);
    }
    static std::string Squeezed(const std::string& text) {
        std::string out;
        for (char c : text)
            if (!std::isspace((unsigned char)c)) out += (char)std::toupper((unsigned char)c);
        return out;
    }
    static std::string Element(const VariableRef& a, int i) {
        return Text(kiv::Var(FirstInstance(kv_object::_transl), a.id).get()[i]);
    }
    void Picture(const std::string& name, void (*draw)(QVObjectBase*, QVObjectBase*), QVObjectBase* self) {
        const std::vector<uint32_t> pixels = Capture(name, draw, self);
        ASSERT_FALSE(pixels.empty());
        ExpectEveryBoxSeen(name, pixels);
        ExpectNoPlaceholderLabel(name, pixels);
    }
};

TEST_F(MysteryTextsPicture, TheJanitorsIntroAndATownStatusCardShowTheTablesTexts) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    SetADowntownCardsRun();
    SetGlobal(kv_global::endless_mode, 0);
    SetGlobal(kv_global::debug, 0);
    SetGlobal(kv_global::timeline, 0);
    for (const VariableRef* g : {&kv_global::seedcode, &kv_global::trailer, &kv_global::backstory, &kv_global::loading})
        SetGlobal(*g, 0);
    SetGlobal(kv_global::my_timeline, 0);
    RecordVisibility();

    // The janitor's start object is its intro card: page 0 typed out.
    QVObjectBase* quest = Make(kv_object::o_quest_001_janitor, 0, 0);
    ASSERT_NE(quest, nullptr);
    for (int step = 0; step < 120; ++step) kiv_Object_o_quest_parent_Step_0(quest, quest);
    Mouse(10, 10, false);
    Picture("texttables_mystery01_intro", kiv_Object_o_quest_parent_Draw_0, quest);
    const std::string intro = Drawn("texttables_mystery01_intro");
    EXPECT_NE(intro.find(Squeezed(Element(kv_self::trn_mystery01_intro, 0).substr(0, 24))), std::string::npos) << intro;
    EXPECT_NE(intro.find(Squeezed(Element(kv_self::trn_mysterygeneric, 0))), std::string::npos) << intro;
    EXPECT_EQ(intro.find("[LOC_"), std::string::npos) << intro;
    B("instance_destroy", {kv_object::o_quest_001_janitor});

    // The roads close: the status's card shows its name and its card text.
    QVObjectBase* town = Make(kv_object::mac_town, 0, 0);
    ASSERT_NE(town, nullptr);
    B("instance_destroy", {kv_object::o_combatmessage_big});
    kiv::Value pool = B("ds_list_create", {});
    B("ds_list_add", {pool, 2});
    kiv::Var(FirstInstance(kv_object::overload), kv_self::townstatus.id) = pool;
    Run(kiv_Script_new_townstatus, {}, town);
    QVObjectBase* card = FirstInstance(kv_object::o_combatmessage_big);
    ASSERT_NE(card, nullptr);
    Picture("texttables_townstatus_card", kiv_Object_o_combatmessage_big_Draw_0, card);
    const std::string shown = Drawn("texttables_townstatus_card");
    EXPECT_NE(shown.find(Squeezed(Element(kv_self::trnsl_townstatus, 3))), std::string::npos) << shown;
    EXPECT_NE(shown.find(Squeezed(Element(kv_self::trnsl_townstatus, 5)).substr(0, 20)), std::string::npos) << shown;
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace
