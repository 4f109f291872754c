// The card-pack badges as the cards draw them: which frame of the badge
// sprite each pack shows and where, the fade of the outland and quest
// layouts, and the base game's hover text, in English only on event cards
// and in every language on end cards; read from the builtins they draw with.
#include <algorithm>

#include "BuiltinRecorder.h"
#include "RealGame.h"

namespace badges_test {

namespace {

using namespace builtin_recorder;

class Badges : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToTheTitleMenu());
        card_ = Make(kv_object::object493, 0, 0);
        SetGlobal(kv_global::device, 99);
        Set(kv_self::hh, 10);
        Set(kv_self::alfa, 1);
        Record("draw_sprite_ext");
        Record("draw_text");
        Record("draw_text_ext");
    }
    void TearDown() override {
        StopRecording();
        RealGame::TearDown();
    }
    void Set(const VariableRef& ref, const kiv::Value& v) { kiv::Var(card_, ref.id) = v; }
    // The calls of one script's drawing with the pointer at (x, y).
    std::vector<std::string> Draw(ScriptFunction script, int x, int y) {
        Mouse(x, y, false);
        Calls().clear();
        Run(script, {}, card_);
        return Calls();
    }
    QVObjectBase* card_ = nullptr;
};

TEST_F(Badges, EachPackShowsItsFrameWhereItsCardPutsIt) {
    struct Case {
        ScriptFunction script;
        const char* pack;
        const char* badge;  // the draw, "" for none
    };
    const Case cases[] = {
        {kiv_Script_draw_cardpack, "zovar", "draw_sprite_ext 100 0 322 14 1 1 0 16777215 1"},
        {kiv_Script_draw_cardpack, "zozo vo vivezez", "draw_sprite_ext 100 1 322 14 1 1 0 16777215 1"},
        {kiv_Script_draw_cardpack, "tutorial", "draw_sprite_ext 100 3 322 14 1 1 0 16777215 1"},
        {kiv_Script_draw_cardpack, "mod", ""},
        {kiv_Script_draw_cardpack, "", ""},
        {kiv_Script_draw_cardpack_end, "zozo vo vivezez", "draw_sprite_ext 100 1 478 15 1 1 0 16777215 1"},
        {kiv_Script_draw_cardpack_end, "tutorial", ""},
        {kiv_Script_draw_cardpack_queststart, "mod", "draw_sprite_ext 100 5 264 6 1 1 0 16777215 1"},
        {kiv_Script_draw_cardpack_queststart, "vek2018", "draw_sprite_ext 100 2 264 6 1 1 0 16777215 1"},
        {kiv_Script_draw_cardpack_outland, "zovar", "draw_sprite_ext 100 0 7 46 1 1 0 16777215 1"},
        {kiv_Script_draw_cardpack_outland, "mod", ""},
        {kiv_Script_draw_cardpack_quest, "zozo vo vivezez", "draw_sprite_ext 100 1 254 4 1 1 0 16777215 1"},
    };
    for (const Case& c : cases) {
        Set(kv_self::card_pack, c.pack);
        std::vector<std::string> calls = Draw(c.script, 600, 300);
        std::vector<std::string> badges;
        for (const std::string& call : calls)
            if (call.rfind("draw_sprite_ext 100 ", 0) == 0) badges.push_back(call);
        if (*c.badge) EXPECT_EQ(badges, std::vector<std::string>{c.badge}) << c.pack;
        else EXPECT_TRUE(badges.empty()) << c.pack;
    }
    // The outland and quest badges fade in from black with the card.
    Set(kv_self::card_pack, "zovar");
    Set(kv_self::alfa, 0);
    EXPECT_EQ(Draw(kiv_Script_draw_cardpack_quest, 600, 300), std::vector<std::string>{"draw_sprite_ext 100 0 254 4 1 1 0 0 1"});
}

TEST_F(Badges, TheHoverTextOfTheBaseGameFollowsThePointer) {
    Set(kv_self::card_pack, "zovar");
    auto hover = [&](auto script, int x, int y) {
        std::vector<std::string> calls = Draw(script, x, y);
        std::vector<std::string> texts;
        for (const std::string& call : calls)
            if (call.rfind("draw_text", 0) == 0) texts.push_back(call);
        return texts;
    };
    SetGlobal(kv_global::language, 0);
    // The hover box stays at (322, 4)-(346, 28) whatever the slide-in.
    std::vector<std::string> on = hover(kiv_Script_draw_cardpack, 330, 10);
    ASSERT_FALSE(on.empty());
    EXPECT_NE(on.front().find("KELDRAVEN"), std::string::npos) << on.front();
    EXPECT_NE(on.front().find("BASE GAME"), std::string::npos) << on.front();
    EXPECT_TRUE(std::any_of(on.begin(), on.end(), [](const std::string& t) { return t.find(" 339 10 KELDRAVEN") != std::string::npos; }))
        << on.front();
    EXPECT_EQ(Text(kiv::Var(card_, kv_self::card_text.id).get()), "KELDRAVEN\r\n\tBASE GAME");
    EXPECT_TRUE(hover(kiv_Script_draw_cardpack, 330, 32).empty());
    // Another language: nothing on event cards, the text on end cards.
    SetGlobal(kv_global::language, 3);
    EXPECT_TRUE(hover(kiv_Script_draw_cardpack, 330, 10).empty());
    std::vector<std::string> end = hover(kiv_Script_draw_cardpack_end, 480, 10);
    ASSERT_FALSE(end.empty());
    EXPECT_TRUE(std::any_of(end.begin(), end.end(), [](const std::string& t) { return t.find(" 486 10 KELDRAVEN") != std::string::npos; }))
        << end.front();
    // A tutorial card's badge hovered in English: an empty text.
    SetGlobal(kv_global::language, 0);
    Set(kv_self::card_pack, "tutorial");
    hover(kiv_Script_draw_cardpack, 330, 10);
    EXPECT_EQ(Text(kiv::Var(card_, kv_self::card_text.id).get()), "");
}

}  // namespace

}  // namespace badges_test
