// The open event card as it is drawn each frame: the frame and option lines
// of every layout, the flavour text as far as it has been typed, the threat
// marker, the counter, the location badge and its hover label, the stat
// hint, the mystery names of "GARBLED MEMORIES", the mod event's locked
// lines and the event text style; read from the builtins the card draws
// with.
#include <algorithm>

#include "BuiltinRecorder.h"
#include "RealGame.h"
#include "game/PendingReport.h"

namespace eventscreen_test {

namespace {

using namespace builtin_recorder;

class EventCard : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToTheTitleMenu());
        B("instance_destroy", {kv_object::omenu_front});
        Run(kiv_Script_game_init, {});
        // Scripts the screen calls that are not built yet answer nothing, as
        // in play; the time card reads the run's clock, which a new run sets.
        kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
        SetGlobal(kv_global::time_hour, 9);
        SetGlobal(kv_global::language, 0);
        SetGlobal(kv_global::device, 99);
        SetGlobal(kv_global::eventcards, 180);
        SetGlobal(kv_global::newvalign, ArrayOf({4, 2, 6, 8, 1}));
        SetGlobal(kv_global::map_threat, ArrayOf({0, 1, 2, 3}));
        SetGlobal(kv_global::mechanics_threat, 1);
        SetGlobal(kv_global::spell_shroud, 0);
        SetGlobal(kv_global::upgrade_premonition, 0);
        SetGlobal(kv_global::item_vanitymirror, 0);
        transl_ = FirstInstance(kv_object::_transl);
        ASSERT_NE(transl_, nullptr);
        SetT(kv_self::evt125, "GARBLED MEMORIES");
        card_ = Make(kv_object::o_event, 0, 0);
        ASSERT_NE(card_, nullptr);
        Set(kv_self::event_choices, 1);
        Set(kv_self::xx, 0);
        Set(kv_self::yy, 0);
        Set(kv_self::event_name, "A QUIET ROAD");
        Set(kv_self::event_flavor, "The lamps along the road go out one by one.");
        Set(kv_self::characters, 999);
        Set(kv_self::hh, 0);
        Set(kv_self::my_font, 2);
        Set(kv_self::tutorial_event, 0);
        Set(kv_self::numer, 17);
        Set(kv_self::my_location, 2);
        Set(kv_self::event_location, "forest");
        Options({"perception", "perception", "perception", "perception"});
        Mouse(400, 10, false);
        Record("draw_sprite");
        Record("draw_sprite_ext");
        Record("draw_text");
        Record("draw_text_ext");
        Record("show_debug_message");
        errors().clear();
    }
    void TearDown() override {
        StopRecording();
        kv_pending::SetMode(kv_pending::Mode::RaiseError);
        RealGame::TearDown();
    }
    void Set(const VariableRef& ref, const kiv::Value& v) { kiv::Var(card_, ref.id) = v; }
    void SetT(const VariableRef& ref, const char* text) { kiv::Var(transl_, ref.id) = ArrayOf({text}); }
    // Options 1 to 4 read "OPT1" ... with the stats given; entry 0 unused.
    void Options(std::vector<const char*> stats) {
        std::vector<kiv::Value> rows = {ArrayOf({"", 0, ""})};
        for (size_t i = 0; i < stats.size(); ++i)
            rows.push_back(ArrayOf({("OPT" + std::to_string(i + 1)).c_str(), 0, stats[i]}));
        Set(kv_self::event, ArrayOf(rows));
    }
    void Draw() {
        Calls().clear();
        Lines().clear();
        kv_pending::ForgetReported();
        Run(kiv_Script_event_draw_basic, {}, card_);
    }
    // The recorded calls that start with `start`.
    static std::vector<std::string> Starting(const std::string& start) {
        std::vector<std::string> out;
        for (const std::string& c : Calls())
            if (c.compare(0, start.size(), start) == 0) out.push_back(c);
        return out;
    }
    // An option line as drawn, "x y text S width", S standing for the
    // line separation of the option font.
    std::string Drawn(std::string l) {
        Run(kiv_Script_text_init, {2, 0, 1, 1}, card_);
        std::string sep = Text(kiv::Var(card_, kv_self::sep.id).get());
        l.replace(l.find(" S "), 3, " " + sep + " ");
        return "draw_text_ext " + l;
    }
    // The wrapped option texts drawn: "x y text width" of each.
    static std::vector<std::string> OptionTexts() {
        std::vector<std::string> out;
        for (const std::string& c : Starting("draw_text_ext "))
            if (c.find("OPT") != std::string::npos) out.push_back(c);
        return out;
    }
    QVObjectBase* transl_ = nullptr;
    QVObjectBase* card_ = nullptr;
};

TEST_F(EventCard, EachLayoutDrawsItsFrameAndItsOptionLines) {
    struct Case {
        int layout, frame;
        std::vector<std::string> lines;  // draw_text_ext x y text sep width (sep 0 for font 2 in English)
    };
    const Case cases[] = {
        {1, 0, {"256 253 OPT1 S 270"}},
        {2, 1, {"128 253 OPT1 S 240", "384 253 OPT2 S 240"}},
        {3, 2, {"90 253 OPT1 S 160", "258 253 OPT2 S 160", "425 253 OPT3 S 160"}},
        {5, 5, {"128 253 OPT1 S 240", "384 253 OPT2 S 240"}},
        {7, 7, {"90 253 OPT1 S 160", "258 253 OPT2 S 160", "425 253 OPT3 S 160"}},
        {8, 8, {"128 241 OPT1 S 245", "384 241 OPT2 S 245", "128 267 OPT3 S 245", "384 267 OPT4 S 245"}},
        {9, 9, {"128 241 OPT1 S 245", "384 241 OPT2 S 245", "128 267 OPT3 S 245", "384 267 OPT4 S 245"}},
        {4, 0, {}},
        {6, 0, {}},
    };
    for (const Case& c : cases) {
        Set(kv_self::event_choices, c.layout);
        Set(kv_self::xx, 1);
        Set(kv_self::yy, -1);
        Draw();
        EXPECT_EQ(Text(kiv::Var(card_, kv_self::choice_img.id).get()), std::to_string(c.frame)) << c.layout;
        EXPECT_EQ(Starting("draw_sprite 114 ").size(), 1u) << c.layout;
        EXPECT_EQ(Starting("draw_sprite 114 ").front(), "draw_sprite 114 " + std::to_string(c.frame) + " 1 222")
            << "the frame jitters with the card, layout " << c.layout;
        std::vector<std::string> want;
        for (const std::string& l : c.lines) want.push_back(Drawn(l));
        EXPECT_EQ(OptionTexts(), want) << "layout " << c.layout;
        EXPECT_EQ(Starting("draw_sprite 115 77 0 0").size(), 1u);
        EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    }
    // While the level-up screen is open the frame stays and no line is drawn.
    Set(kv_self::event_choices, 9);
    Make(kv_object::o_cardupgrade, 0, 0);
    Draw();
    EXPECT_EQ(Starting("draw_sprite 114 9 ").size(), 1u);
    EXPECT_TRUE(OptionTexts().empty());
    EXPECT_FALSE(Starting("draw_text_ext 501 276 E17/180 ").empty()) << "the counter is still drawn";
}

TEST_F(EventCard, TheTitleTheTypedFlavourAndTheCounter) {
    Set(kv_self::event_name, "A QUIET#ROAD");
    Set(kv_self::characters, 12.9);
    Draw();
    EXPECT_EQ(Text(kiv::Var(card_, kv_self::message_draw.id).get()), "The lamps al");
    EXPECT_FALSE(Starting("draw_text_ext 37 13 A QUIET\r\nROAD ").empty()) << "title two lines, 2 pixels down";
    EXPECT_FALSE(Starting("draw_text_ext 365 142 The lamps al ").empty());
    EXPECT_FALSE(Starting("draw_text_ext 501 276 E17/180 ").empty());
    EXPECT_FALSE(Starting("draw_text_ext 500 276 180 ").empty());

    // Characters, not bytes: an accented text cut after four letters.
    Set(kv_self::event_flavor, "\xc3\xa9t\xc3\xa9 d\xc3\xa9j\xc3\xa0");
    Set(kv_self::characters, 4);
    Draw();
    EXPECT_EQ(Text(kiv::Var(card_, kv_self::message_draw.id).get()), "\xc3\xa9t\xc3\xa9 ");
    Set(kv_self::characters, 0);
    Draw();
    EXPECT_EQ(Text(kiv::Var(card_, kv_self::message_draw.id).get()), "");

    // During a tutorial no flavour is drawn and the shown part stays.
    Set(kv_self::characters, 3);
    Set(kv_self::tutorial_event, 1);
    Draw();
    EXPECT_EQ(Text(kiv::Var(card_, kv_self::message_draw.id).get()), "");
    EXPECT_TRUE(Starting("draw_text_ext 365 ").empty());
}

TEST_F(EventCard, FrenchEvents138And143TightenTheFlavourLines) {
    SetT(kv_self::evt138, "LE BAL DES OMBRES");
    SetT(kv_self::evt143, "LA MAREE NOIRE");
    auto sepOfFlavour = [&]() -> std::string {
        Draw();
        std::vector<std::string> f = Starting("draw_text_ext 365 142 ");
        if (f.empty()) return "none";
        std::string c = f.front();
        c = c.substr(0, c.rfind(' '));
        return c.substr(c.rfind(' ') + 1);
    };
    SetGlobal(kv_global::language, 0);
    Set(kv_self::event_name, "LE BAL DES OMBRES");
    std::string english = sepOfFlavour();
    SetGlobal(kv_global::language, 5);
    std::string french = sepOfFlavour();
    ASSERT_NE(french, "none");
    EXPECT_EQ(std::stod(french), std::stod(english) - 1);
    Set(kv_self::event_name, "LA MAREE NOIRE");
    EXPECT_EQ(sepOfFlavour(), french);
    Set(kv_self::event_name, "UN AUTRE SOIR");
    EXPECT_EQ(sepOfFlavour(), english);
}

TEST_F(EventCard, TheThreatMarkerShowsThePlacesLevelOrCalm) {
    struct Case {
        const char* what;
        kiv::Value mechanics, shroud, place;
        int frame;
    };
    const Case cases[] = {
        {"threat rules on", 1, 0, 2, 2},
        {"the shroud hides it", 1, 1, 2, 0},
        {"threat rules off", 0, 0, 3, 0},
        {"no place set", 1, 0, kiv::Value(), 0},
        {"a place beyond the map", 1, 0, 9, 0},
        {"a negative place", 1, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SetGlobal(kv_global::mechanics_threat, c.mechanics);
        SetGlobal(kv_global::spell_shroud, c.shroud);
        Set(kv_self::my_location, c.place);
        Draw();
        EXPECT_EQ(Starting("draw_sprite 243 "), std::vector<std::string>{"draw_sprite 243 " + std::to_string(c.frame) +
                                                                           " 304 0"})
            << c.what;
        EXPECT_TRUE(ScriptErrors().empty()) << c.what;
    }
}

TEST_F(EventCard, TheStatHintFollowsThePerkOrTheMirrorAndSkipsTheWhiteLine) {
    Set(kv_self::event_choices, 9);
    Options({"strength", "luck", "story", "charisma"});
    std::string strength = Text(Run(kiv_Script_scrScript, {158, Global(kv_global::LOC_ui)}));
    std::string charisma = Text(Run(kiv_Script_scrScript, {162, Global(kv_global::LOC_ui)}));
    ASSERT_FALSE(strength.empty());
    Draw();
    EXPECT_EQ(OptionTexts()[0], Drawn("128 241 OPT1 S 245")) << "no hint without the perk or the mirror";
    for (const VariableRef* flag : {&kv_global::upgrade_premonition, &kv_global::item_vanitymirror}) {
        SetGlobal(kv_global::upgrade_premonition, 0);
        SetGlobal(kv_global::item_vanitymirror, 0);
        SetGlobal(*flag, 1);
        Draw();
        std::vector<std::string> t = OptionTexts();
        ASSERT_EQ(t.size(), 4u);
        EXPECT_NE(t[0].find("OPT1" + strength), std::string::npos) << t[0];
        EXPECT_EQ(t[1], Drawn("384 241 OPT2 S 245")) << "luck has no hint";
        EXPECT_EQ(t[2], Drawn("128 267 OPT3 S 245")) << "story has no hint";
        EXPECT_EQ(t[3], Drawn("384 267 OPT4 S 245")) << "the white line carries 9 and gets no hint";
    }
    // Layout 8's fourth line is an ordinary option and does get its hint.
    Set(kv_self::event_choices, 8);
    Draw();
    EXPECT_NE(OptionTexts()[3].find("OPT4" + charisma), std::string::npos);
}

TEST_F(EventCard, GarbledMemoriesNamesItsMysteriesAndPressesCarryTheNumber) {
    SetT(kv_self::trn_mystery01_name, "FIRST MYSTERY");
    SetT(kv_self::trnsl_mystery22, "LAST MYSTERY");
    SetT(kv_self::trn_mystery20_name, "TWENTIETH");
    Set(kv_self::event_name, "GARBLED MEMORIES");
    SetGlobal(kv_global::upgrade_premonition, 1);
    struct Case {
        const char* text;
        const char* drawn;      // by event_option
        const char* drawnExt;   // by event_option_ext
    };
    const Case cases[] = {{"0", "FIRST MYSTERY", "FIRST MYSTERY"},
                          {"19", nullptr, "TWENTIETH"},
                          {"21", "LAST MYSTERY", "21"},
                          {"22", "22", "22"}};
    Set(kv_self::event_choices, 2);
    for (const Case& c : cases) {
        Set(kv_self::event, ArrayOf({ArrayOf({"", 0, ""}), ArrayOf({c.text, 0, "strength"})}));
        Calls().clear();
        Run(kiv_Script_event_option, {128, 248, c.text, 5, 223, 254, 274, 0, 1}, card_);
        if (c.drawn) {
            EXPECT_FALSE(Starting(std::string("draw_text_ext 128 252 ") + c.drawn + " ").empty())
                << c.text << ": at y + newvalign[0], no hint";
        }
        Calls().clear();
        B("draw_set_font", {2});
        Run(kiv_Script_event_option_ext, {128, 248, c.text, 5, 223, 254, 274, 0, 1, false}, card_);
        EXPECT_FALSE(Starting(std::string("draw_text 128 254 ") + c.drawnExt).empty()) << c.text;
    }
    // The hotspot is named by the number, not the name; the locked line of
    // a mod event has none unless asked.
    Mouse(100, 240, true);
    kiv::Var(card_, kv_self::thing_pressed.id) = "";
    Run(kiv_Script_event_option_ext, {128, 248, "0", 5, 223, 254, 274, 0, 1, false}, card_);
    EXPECT_EQ(Text(kiv::Var(card_, kv_self::thing_pressed.id).get()), "");
    Run(kiv_Script_event_option_ext, {128, 248, "0", 5, 223, 254, 274, 0, 1, true}, card_);
    EXPECT_EQ(Text(kiv::Var(card_, kv_self::thing_pressed.id).get()), "0");
    kiv::Var(card_, kv_self::thing_pressed.id) = "";
    Run(kiv_Script_event_option, {128, 248, "0", 5, 223, 254, 274, 0, 1}, card_);
    EXPECT_EQ(Text(kiv::Var(card_, kv_self::thing_pressed.id).get()), "0");
    Mouse(100, 240, false);
}

TEST_F(EventCard, TheLocationBadgeItsKeysAndItsHoverLabel) {
    struct Case {
        kiv::Value location;
        std::string drawn;  // the badge's draw_sprite_ext, "" for none
    };
    const Case cases[] = {
        {"forest", "draw_sprite_ext 0 0 11 36"},      {"downtown", "draw_sprite_ext 0 1 11 36"},
        {"apartments", "draw_sprite_ext 0 84 11 36"}, {"kturufu", "draw_sprite_ext 0 48 11 36"},
        {"zadazu", "draw_sprite_ext 0 172 11 36"},    {45, "draw_sprite_ext 0 45 11 36"},
        {"linked", "draw_sprite_ext 0 62 11 36"},     {"Forest", ""},
    };
    SetGlobal(kv_global::isCharacter_custom, 99);
    for (const Case& c : cases) {
        Set(kv_self::event_location, c.location);
        Draw();
        std::vector<std::string> badge = Starting("draw_sprite_ext ");
        if (c.drawn.empty()) {
            EXPECT_TRUE(badge.empty()) << Text(c.location);
        } else {
            ASSERT_EQ(badge.size(), 1u) << Text(c.location);
            EXPECT_EQ(badge[0].substr(0, c.drawn.size()), c.drawn);
        }
        EXPECT_TRUE(ScriptErrors().empty()) << Text(c.location);
    }
    // A mod's place that is no key says so once, not every frame.
    Set(kv_self::event_location, "Marshes");
    Draw();
    EXPECT_EQ(Starting("show_debug_message Event location is no known place: Marshes").size(), 1u);
    Draw();
    EXPECT_TRUE(Starting("show_debug_message Event location").empty());

    // The label: strictly inside the box, in English only, 9 pixels right
    // of the pointer, outlined.
    Set(kv_self::event_location, "forest");
    Set(kv_self::hh, 64);
    Mouse(11, 40, false);
    Draw();
    EXPECT_TRUE(Starting("draw_text_ext 20 40 forest ").empty()) << "the edge is outside";
    EXPECT_EQ(Starting("draw_sprite_ext 0 0 11 100").size(), 1u) << "the icon slides with the card";
    Mouse(12, 40, false);
    Draw();
    EXPECT_EQ(Starting("draw_text_ext 21 40 forest ").size(), 1u);
    EXPECT_EQ(Starting("draw_text_ext 20 40 forest ").size(), 1u) << "its outline";
    EXPECT_EQ(std::count_if(Calls().begin(), Calls().end(),
                            [](const std::string& c) { return c.find(" forest ") != std::string::npos; }),
              5)
        << "one label, outlined";
    SetGlobal(kv_global::language, 1);
    Draw();
    EXPECT_TRUE(Starting("draw_text_ext 21 40 forest ").empty());
}

TEST_F(EventCard, TheEventTextStyleWrapsAt270AndTakesItsOffsets) {
    kiv::Value seps = Global(kv_global::line_separation);
    ASSERT_TRUE(B("is_array", {seps}).truth());
    std::string ls0 = Text(seps[0]);
    B("draw_set_font", {5});
    kiv::Var(card_, kv_self::draw_color.id) = 0;
    Calls().clear();
    Run(kiv_Script_draw_text_event, {100, 50, "WORDS", 0, 3, 2}, card_);
    EXPECT_EQ(Calls(), std::vector<std::string>{"draw_text_ext 102 53 WORDS " + ls0 + " 270"});
    Calls().clear();
    Run(kiv_Script_draw_text_event, {100, 50, "WORDS", 1, 3, 2}, card_);
    std::vector<std::string> want;
    for (const char* at : {"101 53", "103 53", "102 52", "102 54", "102 53"})
        want.push_back(std::string("draw_text_ext ") + at + " WORDS " + ls0 + " 270");
    EXPECT_EQ(Calls(), want);
    EXPECT_EQ(Text(kiv::Var(card_, kv_self::sep.id).get()), "0");
    for (int language : {1, 2, 3}) {
        SetGlobal(kv_global::language, language);
        Run(kiv_Script_draw_text_event, {100, 50, "WORDS", 0}, card_);
        EXPECT_EQ(Text(kiv::Var(card_, kv_self::sep.id).get()), "0") << language;
    }
    SetGlobal(kv_global::language, 4);
    Run(kiv_Script_draw_text_event, {100, 50, "WORDS", 0}, card_);
    EXPECT_EQ(Text(kiv::Var(card_, kv_self::sep.id).get()), "1");
    // Other fonts ignore the offsets and keep "#" when plain.
    SetGlobal(kv_global::language, 0);
    B("draw_set_font", {2});
    Calls().clear();
    Run(kiv_Script_draw_text_event, {100, 50, "A#B", 0, 3, 2}, card_);
    EXPECT_EQ(Calls(), std::vector<std::string>{"draw_text 100 50 A#B"});
    kiv::Var(card_, kv_self::draw_color.id) = 8421504;
    Calls().clear();
    Run(kiv_Script_draw_text_event, {100, 50, "A#B", 1}, card_);
    EXPECT_TRUE(Calls().empty()) << "a grey outline draws nothing";
}

}  // namespace

}  // namespace eventscreen_test
