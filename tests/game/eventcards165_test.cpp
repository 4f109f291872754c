// Event cards 165 to 183 and mystery 17's two cards on the real game: each
// option forced to pass and to fail at a calm place and at threat 3, the
// gated option with and without its shovel, the one-press cards' costs after
// the hand-over, the drain's two presses, the crumbling reality's glitches
// and music, the codex marks, the gifts, and the character cards shuffled
// into the decks of their own characters only.
#include "BuiltinRecorder.h"
#include "EventCardsFixture.h"

namespace eventcards165_test {

namespace {

class EventCards165 : public EventCards {};

TEST_F(EventCards165, Cards165To183EachOptionLeavesItsOutcomeAndHandsOverOnTheClosingPress) {
    using namespace kv_object;
    const VariableRef* none = &kv_global::debug_extra;
    const Case cases[] = {
        // Price of fame: a reason gain shrinks by the penalty; the signing costs whatever experience there is.
        {evt_165_priceoffame, {none, 0}, 5, 1, true, 0, 4, 0, 1, 0, 0, 0, 10},
        {evt_165_priceoffame, {none, 0}, 5, 1, true, 3, 4, 0, 0, 0, 0, 0, 10},
        {evt_165_priceoffame, {none, 0}, 5, 1, false, 3, 5, 0, -2, -2, 0, 0, 0},
        {evt_165_priceoffame, {none, 0}, 5, 1, false, 0, 5, 0, -1, -1, 0, 0, 0},
        {evt_165_priceoffame, {none, 0}, 5, 2, true, 0, 6, 0, -1, 0, 0, 0, -10},
        // Crisis of faith and my memories: story options (the faith and the rosary below).
        {evt_167_crisisoffaith, {none, 0}, 5, 1, true, 3, 4, 0, 0, 0, 0, 0, 0},
        {evt_167_crisisoffaith, {none, 0}, 5, 2, true, 0, 5, 0, 0, 0, 0, 0, 0},
        {evt_168_mymemories, {none, 0}, 5, 1, true, 3, 4, 0, 0, 0, 0, 0, 0},
        {evt_168_mymemories, {none, 0}, 5, 2, true, 0, 5, 0, 0, 0, 0, 0, 10},
        // Funky ramen: its place index is calm whatever the map says.
        {evt_172_funkyramen, {none, 0}, 5, 1, true, 3, 4, 0, 0, 0, 0, 0, 5},
        {evt_172_funkyramen, {none, 0}, 5, 1, false, 3, 5, 0, 0, -2, 0, 0, 0},
        {evt_172_funkyramen, {none, 0}, 5, 2, true, 0, 6, 0, 0, 0, 2, 0, 0},
        // Echoes of the past: the offering needs a coin; the grave a shovel.
        {evt_175_echoesofthepast, {none, 0}, 5, 1, true, 3, 6, 0, 0, 0, 0, 0, 5},
        {evt_175_echoesofthepast, {none, 0}, 1, 2, true, 0, 7, 0, 2, 0, 0, -1, 0},
        {evt_175_echoesofthepast, {none, 0}, 1, 2, true, 3, 7, 0, 1, 0, 0, -1, 0},
        {evt_175_echoesofthepast, {none, 0}, 0, 2, true, 3, 8, 0, 0, 0, 2, 0, 0},
        {evt_175_echoesofthepast, {&kv_global::item_shovel, 1}, 5, 3, true, 0, 9, 0, -4, 0, 0, 0, 40},
        {evt_175_echoesofthepast, {&kv_global::item_shovel, 1}, 5, 3, true, 3, 9, 0, -4, 0, 0, 0, 40},
        {evt_175_echoesofthepast, {&kv_global::item_shovel, 0}, 5, 3, true, 0, -1, 0, 0, 0, 0, 0, 0},
        // The herald's trumpets.
        {evt_176_thetrumpetsofrodovezo, {none, 0}, 5, 1, true, 3, 4, 0, 0, 0, 3, 0, 0},
        {evt_176_thetrumpetsofrodovezo, {none, 0}, 5, 2, true, 0, 5, 0, 0, 0, -1, 0, 0},
        // Mystery meat: a passed strength test gives stamina back, a failed one bloats.
        {evt_178_mysterymeat, {none, 0}, 5, 1, true, 3, 4, 0, 0, 2, 0, 0, 0},
        {evt_178_mysterymeat, {none, 0}, 5, 1, false, 0, 5, 0, 0, 0, 0, 0, 0},
        {evt_178_mysterymeat, {none, 0}, 5, 2, true, 3, 6, 0, 0, -1, 0, 0, 0},
        // The mask festival takes two funds even from one.
        {evt_182_maskfestival, {none, 0}, 1, 1, true, 3, 5, 0, 0, 0, 0, -2, 0},
        {evt_182_maskfestival, {none, 0}, 5, 2, true, 3, 6, 0, 0, -2, 0, 0, 0},
        {evt_182_maskfestival, {none, 0}, 5, 3, true, 0, 7, 0, -2, 0, 0, 0, 0},
        // Crumbling reality: its second option closes into the otherworld.
        {evt_183_crumblingreality, {none, 0}, 5, 1, true, 3, 5, 0, 0, 0, 2, 0, 10},
        {evt_183_crumblingreality, {none, 0}, 5, 2, true, 0, 6, 4, 0, 0, 0, 0, 3},
        {evt_183_crumblingreality, {none, 0}, 5, 3, true, 3, 7, 0, 4, 0, 0, 0, 0},
        {evt_183_crumblingreality, {none, 0}, 5, 3, false, 0, 8, 0, 0, -2, 0, 0, 0},
        // Mystery 17: the train's choices cannot fail; the path's checks cost no meter.
        {evt_q17_train, {none, 0}, 5, 1, true, 3, 5, 0, 0, 0, 0, 0, 0},
        {evt_q17_train, {none, 0}, 5, 2, true, 0, 6, 0, 0, 0, 0, 0, 0},
        {evt_q17_train, {none, 0}, 5, 3, true, 0, 7, 0, 0, 0, 0, 0, 0},
        {evt_q17_pathtothevillage, {none, 0}, 5, 1, true, 3, 5, 0, 0, 0, 0, 0, 5},
        {evt_q17_pathtothevillage, {none, 0}, 5, 1, false, 3, 6, 0, 0, 0, 0, 0, 0},
        {evt_q17_pathtothevillage, {none, 0}, 5, 2, true, 0, 7, 0, 0, 0, 0, 0, 5},
        {evt_q17_pathtothevillage, {none, 0}, 5, 2, false, 0, 8, 0, 0, 0, 0, 0, 0},
        {evt_q17_pathtothevillage, {none, 0}, 5, 3, true, 0, 9, 0, 0, 0, 0, 0, 5},
        {evt_q17_pathtothevillage, {none, 0}, 5, 3, false, 3, 10, 0, 0, 0, 0, 0, 0},
    };
    // The item table the gifts read, and the hub the injuries and the ally
    // line up beside, as a run has them.
    B("instance_destroy", {dtb});
    Make(dtb, 0, 0);
    RunFrames(1);
    Make(o_newgod, 512, 0);
    SetGlobal(kv_global::warstwa, 1);  // the hub's set-up leaves its own layer
    CheckOptionPresses(cases);
}

// What each card sets up: its badge, layout and look, the values its
// options take at set-up (the stat as it was then, a story value of 12) and
// their stat words, the gated option's label, and the codex entry its first
// sight marks (none for the path's number).
TEST_F(EventCards165, Cards165To183OpenOnTheirBadgesLayoutsValuesAndCodexMarks) {
    using namespace kv_object;
    struct Case {
        int32_t card;
        const char* location;
        double shovel, layout, look;
        std::vector<std::pair<double, const char*>> options;  // value, stat word
        int marked;                                            // -1: none
    };
    const Case cases[] = {
        {evt_165_priceoffame, "zizava", 0, 2, 62, {{7, "luck"}, {12, "story"}}, 165},
        {evt_167_crisisoffaith, "vazader", 0, 2, 63, {{12, "story"}, {12, "story"}}, 167},
        {evt_168_mymemories, "vazader", 0, 2, -1, {{12, "story"}, {12, "story"}}, 168},
        {evt_172_funkyramen, "ruvazaz", 0, 2, 65, {{7, "luck"}, {12, "story"}}, 172},
        {evt_173_cliffsedge, "rurure", 0, 1, 66, {{12, "story"}}, 173},
        {evt_174_myhaircut, "rurure", 0, 1, 67, {{12, "story"}}, 174},
        {evt_175_echoesofthepast, "village", 1, 3, 72, {{12, "story"}, {12, "funds"}, {12, "story"}}, 175},
        {evt_175_echoesofthepast, "village", 0, 7, 72, {{12, "story"}, {12, "funds"}, {12, "story"}}, 175},
        {evt_176_thetrumpetsofrodovezo, "herald", 0, 2, 73, {{12, "story"}, {12, "story"}}, 176},
        {evt_178_mysterymeat, "apartment", 0, 2, 78, {{7, "strength"}, {12, "story"}}, 178},
        {evt_179_cloggeddrain, "apartment", 0, 1, 79, {{7, "luck"}}, 179},
        {evt_182_maskfestival, "global", 0, 3, 82, {{12, "story"}, {12, "story"}, {12, "story"}}, 180},
        {evt_183_crumblingreality, "kturufu", 0, 3, 83, {{12, "story"}, {12, "story"}, {7, "perception"}}, 180},
        {evt_q17_train, "school", 0, 3, 42, {{12, "story"}, {12, "story"}, {12, "story"}}, 6},
        {evt_q17_pathtothevillage, "village", 0, 3, -1, {{4, "story"}, {5, "story"}, {6, "story"}}, -1},
    };
    for (const Case& c : cases) {
        Rest(7, 0);
        SetGlobal(kv_global::strength, 4);
        SetGlobal(kv_global::dexterity, 5);
        SetGlobal(kv_global::perception, 6);
        if (c.card == evt_183_crumblingreality) SetGlobal(kv_global::perception, 7);
        if (c.card == evt_178_mysterymeat) SetGlobal(kv_global::strength, 7);
        SetGlobal(kv_global::item_shovel, c.shovel);
        kiv::Value events = B("array_create", {200, 0});
        for (int k = 0; k < 200; ++k) B("array_set", {events, k, B("array_create", {1, Str("")})});
        SetGlobal(kv_global::check_event, events);
        QVObjectBase* card = Make(c.card, 0, 0);
        ASSERT_NE(card, nullptr) << c.card;
        const std::string at = std::to_string(c.card);
        EXPECT_EQ(Text(V(card, kv_self::event_location)), c.location) << at;
        EXPECT_EQ(V(card, kv_self::event_choices).real(), c.layout) << at;
        if (c.look >= 0) {
            EXPECT_EQ(V(card, kv_self::event_look).real(), c.look) << at;
        }
        // A later change of the stat does not move a value taken at set-up.
        SetGlobal(kv_global::luck, 1);
        for (size_t i = 0; i < c.options.size(); ++i) {
            EXPECT_EQ(V(card, kv_self::event)[(int)i + 1][1].real(), c.options[i].first) << at << " option " << i + 1;
            EXPECT_EQ(Text(V(card, kv_self::event)[(int)i + 1][2]), c.options[i].second) << at << " option " << i + 1;
        }
        for (int n : {6, 165, 167, 168, 172, 173, 174, 175, 176, 178, 179, 180}) {
            EXPECT_EQ(Text(Global(kv_global::check_event)[n][0]) == "yes", n == c.marked) << at << " marks " << n;
        }
        B("instance_destroy", {V(card, kv_self::id)});
    }
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// Labels and texts not read the common way: the echoes' grave shows its
// shovel label or the other; the haircut's button is the cliff's; the
// drain reads the later half of the mystery's array.
TEST_F(EventCards165, Cards174To179ReadTheirOwnLabelsAndTexts) {
    using namespace kv_object;
    QVObjectBase* transl = FirstInstance(_transl);
    for (double shovel : {0.0, 2.0}) {
        Rest(5, 0);
        SetGlobal(kv_global::item_shovel, shovel);
        QVObjectBase* echoes = Make(evt_175_echoesofthepast, 0, 0);
        EXPECT_EQ(Text(V(echoes, kv_self::event)[3][0]), Element(echoes, shovel > 0 ? 4 : 5));
        EXPECT_EQ(Text(V(echoes, kv_self::flavor_success)[3]), Element(echoes, 9));
        // A shovel found while the card is open changes nothing.
        SetGlobal(kv_global::item_shovel, shovel > 0 ? 0 : 1);
        Press(echoes, 3);
        EXPECT_EQ(V(echoes, kv_self::event_choices).real(), shovel > 0 ? 1 : 7);
        B("instance_destroy", {V(echoes, kv_self::id)});
    }
    QVObjectBase* haircut = Make(evt_174_myhaircut, 0, 0);
    const std::string cliff = Text(kiv::Var(transl, kv_self::evt173.id).get()[2]);
    EXPECT_FALSE(cliff.empty());
    EXPECT_EQ(Text(V(haircut, kv_self::event)[1][0]), cliff);
    B("instance_destroy", {V(haircut, kv_self::id)});
    QVObjectBase* drain = Make(evt_179_cloggeddrain, 0, 0);
    kiv::Value texts = kiv::Var(transl, kv_self::trn_mystery21_evt.id).get();
    EXPECT_EQ(Text(V(drain, kv_self::event_name)), Text(texts[7]));
    EXPECT_EQ(Text(V(drain, kv_self::event_flavor)).empty(), false);
    EXPECT_EQ(Text(V(drain, kv_self::event)[1][0]), Text(texts[9]));
    EXPECT_EQ(Text(V(drain, kv_self::flavor_success)[1]), Text(texts[10]));
    EXPECT_EQ(Text(V(drain, kv_self::flavor_failure)[1]), Text(texts[11]));
    B("instance_destroy", {V(drain, kv_self::id)});
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The one-press cards: the press hands over first (an hour passes, the map
// is back), then takes its cost; bad blood gives the coughing blood only to
// a player free of it.
TEST_F(EventCards165, TheOnePressCardsPayAfterTheHandOver) {
    using namespace kv_object;
    struct Case { int32_t card; double threat, held; double reason, stamina, doom, experience; int injuries; };
    const Case cases[] = {
        {evt_170_badblood, 0, 0, 0, -1, -5, 0, 1},     {evt_170_badblood, 3, 0, 0, -2, -5, 0, 1},
        {evt_170_badblood, 0, 1, 0, -1, -5, 0, 0},     {evt_173_cliffsedge, 0, 0, -2, 0, 0, 5, 0},
        {evt_173_cliffsedge, 3, 0, -3, 0, 0, 5, 0},    {evt_174_myhaircut, 0, 0, 0, -2, 0, 5, 0},
        {evt_174_myhaircut, 3, 0, 0, -3, 0, 5, 0},
    };
    kiv::Value resolve = kiv::Var(FirstInstance(_transl), kv_self::evt_resolve.id).get();
    Make(o_newgod, 512, 0);
    SetGlobal(kv_global::warstwa, 1);  // the hub's set-up leaves its own layer
    for (const Case& c : cases) {
        const std::string at = std::to_string(c.card) + " at threat " + std::to_string((int)c.threat);
        Rest(5, c.threat);
        for (int32_t o : {o_status_small, stat_014_coughingblood}) B("instance_destroy", {o});
        SetGlobal(kv_global::status_coughingblood, c.held);
        QVObjectBase* card = Make(c.card, 0, 0);
        EXPECT_EQ(V(card, kv_self::event_choices).real(), 1) << at;
        if (c.card == evt_170_badblood) {
            EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), Text(resolve[0])) << at;
        }
        const double reason = Global(kv_global::sanity).real(), stamina = Global(kv_global::body).real();
        const double doom = Global(kv_global::doom).real();
        const double experience = Global(kv_global::experience).real();
        ExpectHandsOver(card, at);
        EXPECT_EQ(Global(kv_global::sanity).real() - reason, c.reason) << at;
        EXPECT_EQ(Global(kv_global::body).real() - stamina, c.stamina) << at;
        EXPECT_EQ(Global(kv_global::doom).real() - doom, c.doom) << at;
        EXPECT_EQ(Global(kv_global::experience).real() - experience, c.experience) << at;
        EXPECT_EQ(Count(o_status_small), c.injuries) << at;
        EXPECT_TRUE(ScriptErrors().empty()) << at << ": " << ScriptErrors().front();
    }
}

// The clogged drain: the first press tests luck on the one button and
// leaves the card open on its resolve label; the second press leaves
// through the draw alone, without the resolve steps (the hub's outfit is
// left as it was).
TEST_F(EventCards165, TheCloggedDrainTestsOnItsFirstPressAndLeavesOnItsSecond) {
    using namespace kv_object;
    kiv::Value resolve = kiv::Var(FirstInstance(_transl), kv_self::evt_resolve.id).get();
    for (bool pass : {true, false}) {
        Rest(pass ? 12 : 0, 0);
        QVObjectBase* card = Make(evt_179_cloggeddrain, 0, 0);
        kiv::Var(card, kv_self::roll.id) = pass ? 1 : 12;
        const double funds = Global(kv_global::funds).real(), reason = Global(kv_global::sanity).real();
        Press(card, 1);
        EXPECT_TRUE(Exists(card));
        EXPECT_EQ(V(card, kv_self::event_choices).real(), 1);
        EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), Text(resolve[0]));
        EXPECT_TRUE(EndsWith(Text(V(card, kv_self::event_flavor)), Element(card, pass ? 10 : 11)));
        EXPECT_EQ(Global(kv_global::funds).real() - funds, pass ? 1 : 0);
        EXPECT_EQ(Global(kv_global::sanity).real() - reason, pass ? 0 : -1);
        QVObjectBase* hub = FirstInstance(o_newgod);
        if (hub) kiv::Var(hub, kv_self::char_outfit.id) = 0;
        ExpectHandsOver(card);
        EXPECT_EQ(Global(kv_global::funds).real() - funds, pass ? 1 : 0) << "the second press is no second test";
        if (hub) {
            EXPECT_EQ(V(hub, kv_self::char_outfit).real(), 0);
        }
    }
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// Crumbling reality: twenty glitches and the mystery music at half the
// music volume from its set-up; the closing press brings it back to the
// full volume before the hand-over, whichever option was taken.
TEST_F(EventCards165, CrumblingRealityGlitchesAndHalvesTheMusicUntilItsClosingPress) {
    using namespace kv_object;
    SetGlobal(kv_global::volume_ini, 0.8);
    const double mystery = Global(kv_global::music_mystery).real();
    auto word = [](double v) { return builtin_recorder::Word(RValue_Real(v)); };
    const std::string gain = "audio_sound_gain " + word(mystery) + " ";
    for (int option : {1, 2, 3}) {
        Rest(12, 0);
        B("instance_destroy", {o_glitch});
        builtin_recorder::Calls().clear();
        builtin_recorder::Record("audio_sound_gain");
        QVObjectBase* card = Make(evt_183_crumblingreality, 0, 0);
        EXPECT_EQ(Count(o_glitch), 20);
        EXPECT_EQ(builtin_recorder::Calls(), (std::vector<std::string>{gain + word(0.4) + " 0"}));
        kiv::Var(card, kv_self::roll.id) = 1;
        Press(card, option);
        builtin_recorder::Calls().clear();
        const int beyond = Count(evt_078_loanman);
        Press(card, 1);
        builtin_recorder::StopRecording();
        EXPECT_FALSE(Exists(card));
        ASSERT_FALSE(builtin_recorder::Calls().empty()) << option;
        EXPECT_EQ(builtin_recorder::Calls().front(), gain + word(0.8) + " 0") << option;
        EXPECT_EQ(Count(evt_078_loanman), beyond + (option == 2 ? 1 : 0)) << option;
    }
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The gifts: the faith moves by four either way with no bound; the rosary
// whatever is held; the trumpets' curse after the doom; the meat's bloating;
// the train's knife, its painkiller before its bandage, or its ally; the
// path's blood and its injury by the check failed.
TEST_F(EventCards165, TheCardsGiveTheirFaithItemsAlliesAndInjuries) {
    using namespace kv_object;
    B("instance_destroy", {dtb});
    Make(dtb, 0, 0);
    RunFrames(1);
    Make(o_newgod, 512, 0);
    SetGlobal(kv_global::warstwa, 1);  // the hub's set-up leaves its own layer
    for (auto [option, start, after] : {std::tuple{1, 99.0, 103.0}, {2, -2.0, -6.0}}) {
        Rest(5, 0);
        SetGlobal(kv_global::ruza_faith, start);
        QVObjectBase* card = Make(evt_167_crisisoffaith, 0, 0);
        Press(card, option);
        EXPECT_EQ(Global(kv_global::ruza_faith).real(), after);
        B("instance_destroy", {V(card, kv_self::id)});
    }
    struct Case { int32_t card; int option; bool pass; std::vector<int32_t> made; int items, injuries, allies; };
    const Case cases[] = {
        {evt_168_mymemories, 1, true, {}, 1, 0, 0},
        {evt_178_mysterymeat, 1, false, {}, 0, 1, 0},
        {evt_178_mysterymeat, 1, true, {}, 0, 0, 0},
        {evt_q17_train, 1, true, {}, 1, 0, 0},
        {evt_q17_train, 2, true, {}, 2, 0, 0},
        {evt_q17_train, 3, true, {}, 0, 0, 1},
        {evt_q17_pathtothevillage, 1, false, {o_effect_bloodsplat}, 0, 1, 0},
        {evt_q17_pathtothevillage, 2, false, {o_effect_bloodsplat}, 0, 1, 0},
        {evt_q17_pathtothevillage, 3, false, {o_effect_bloodsplat}, 0, 1, 0},
        {evt_q17_pathtothevillage, 3, true, {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string at = std::to_string(c.card) + " option " + std::to_string(c.option);
        Rest(c.pass ? 12 : 0, 0);
        for (int32_t o : {o_item_small, o_status_small, o_perk_small, o_effect_bloodsplat}) B("instance_destroy", {o});
        QVObjectBase* card = Make(c.card, 0, 0);
        kiv::Var(card, kv_self::roll.id) = c.pass ? 1 : 12;
        Press(card, c.option);
        EXPECT_EQ(Count(o_item_small), c.items) << at;
        EXPECT_EQ(Count(o_status_small), c.injuries) << at;
        EXPECT_EQ(Count(o_perk_small), c.allies) << at;
        EXPECT_EQ(Count(o_effect_bloodsplat), c.made.empty() ? 0 : 1) << at;
        B("instance_destroy", {V(card, kv_self::id)});
    }
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// Mystery 17's round trips: the train, made by the map's press at stage 1,
// closes back into the map still at stage 1; the path, dealt by the
// investigation's walk at stage 8, closes back into the map at stage 8.
// Neither card moves the stage.
TEST_F(EventCards165, Mystery17sCardsCloseBackIntoItsMapAtTheStageTheMapSet) {
    using namespace kv_object;
    // The map's own screen is not built: here it stands as a bare object, so
    // the hand-over is not held back for it as it is in play.
    kv_pending::SetMode(kv_pending::Mode::RaiseError);
    SetGlobal(kv_global::challenge, 0);
    B("instance_destroy", {dtb});
    Make(dtb, 0, 0);
    RunFrames(1);
    Make(o_newgod, 512, 0);
    SetGlobal(kv_global::warstwa, 1);
    for (auto [card, stage] : {std::pair{evt_q17_train, 1.0}, {evt_q17_pathtothevillage, 8.0}}) {
        Rest(12, 0);
        B("instance_destroy", {q017_vek02_map});
        SetGlobal(kv_global::mystery_location, Str("mystery 17"));
        SetGlobal(kv_global::mystery_trigger, ArrayOf({stage, 0, 0, 0}));
        QVObjectBase* opened = nullptr;
        if (card == evt_q17_pathtothevillage) {
            SetGlobal(kv_global::location, 7);
            SetGlobal(kv_global::investigation, ArrayOf({(double)card}));
            ASSERT_NE(Make(o_investigating_ext, 0, 0), nullptr);
            RunFrames(75);
            ASSERT_EQ(Count(card), 1);
            opened = FirstInstance(card);
        } else {
            opened = Make(card, 0, 0);
        }
        ASSERT_NE(opened, nullptr);
        kiv::Var(opened, kv_self::roll.id) = 1;
        Press(opened, 2);
        EXPECT_EQ(V(opened, kv_self::event_choices).real(), 1);
        B("instance_destroy", {o_card_map});
        Press(opened, 1);
        EXPECT_FALSE(Exists(opened)) << card;
        EXPECT_EQ(Count(q017_vek02_map), 1) << card;
        EXPECT_EQ(Count(o_card_map), 0) << card;
        EXPECT_EQ(Global(kv_global::mystery_trigger)[0].real(), stage) << card;
    }
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

}  // namespace

}  // namespace eventcards165_test
