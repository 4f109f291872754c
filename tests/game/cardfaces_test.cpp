// The faces of open cards as they are drawn each frame, read from the
// builtins they draw with: the status face and its reveal, the treatment
// face, the item face in both layouts with the weapon's tag line in English
// and French, the tag strip's hover zones and icons, the inspection box and
// the open-card checks.
#include "BuiltinRecorder.h"
#include "CardPanelGame.h"
#include "RealGame.h"
#include "game/PendingReport.h"

namespace cardfaces_test {

namespace {

using namespace builtin_recorder;

class CardFace : public CardPanelGame<RealGame> {
protected:
    void SetUp() override {
        CardPanelGame<RealGame>::SetUp();
        ASSERT_TRUE(BootToTheTitleMenu());
        B("instance_destroy", {kv_object::omenu_front});
        Run(kiv_Script_game_init, {});
        kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
        SetGlobal(kv_global::language, 0);
        SetGlobal(kv_global::wavy_ini, 0);
        SetGlobal(kv_global::howmanystatus, 13);
        SetGlobal(kv_global::itemcards, 159);
        SetGlobal(kv_global::status_meme, 0);
        transl_ = FirstInstance(kv_object::_transl);
        ASSERT_NE(transl_, nullptr);
        std::vector<kiv::Value> tags;
        for (int i = 0; i < 11; ++i) tags.push_back(("T" + std::to_string(i) + ";").c_str());
        kiv::Var(transl_, kv_self::weapontag.id) = ArrayOf(tags);
        kiv::Var(transl_, kv_self::trnsl_weapongeneric.id) = ArrayOf({"DMG ", "TIME ", "HIT ", "WEAPON"});
        // What the action panel under the item face reads.
        ASSERT_NE(SetUpPanel(), nullptr);
        card_ = Make(kv_object::o_item, 16, 16);
        ASSERT_NE(card_, nullptr);
        Mouse(600, 330, false);
        Record("draw_sprite");
        Record("draw_sprite_ext");
        Record("draw_sprite_part");
        Record("draw_text");
        Record("draw_text_ext");
        errors().clear();
    }
    void TearDown() override {
        StopRecording();
        CardPanelGame<RealGame>::TearDown();
    }
    void Set(const VariableRef& ref, const kiv::Value& v) { kiv::Var(card_, ref.id) = v; }
    std::string F(const VariableRef& ref) const { return Text(kiv::Var(card_, ref.id).get()); }
    void Draw(ScriptFunction face) {
        Calls().clear();
        Run(face, {}, card_);
    }
    // A weapon card of item 12: a sharp two-handed knife that draws on
    // strength, contraband.
    void Weapon() {
        for (auto [ref, v] : std::initializer_list<std::pair<const VariableRef*, kiv::Value>>{
                 {&kv_self::what, "weapon"},       {&kv_self::weapon_type, "sharp"}, {&kv_self::hands, 2},
                 {&kv_self::my_boost, "str"},      {&kv_self::illicit, true},        {&kv_self::numer, 12},
                 {&kv_self::item_name, "KNIFE"},   {&kv_self::item_flavor, "Cold."}, {&kv_self::item_flavor2, "Kept."},
                 {&kv_self::item_tags, ""},        {&kv_self::item_background, 172}, {&kv_self::item_image, 5},
                 {&kv_self::card_look, "standard"}, {&kv_self::card_type, 0},         {&kv_self::sinus, 0},
                 {&kv_self::my_damage, 4},         {&kv_self::my_speed, 70},         {&kv_self::my_chance, 60},
                 {&kv_self::damage_result, " (+)"}, {&kv_self::speed_result, ""},    {&kv_self::chance_result, " (-)"},
                 {&kv_self::asset, "equipment"},   {&kv_self::opis, "x"},            {&kv_self::prickable, false},
                 {&kv_self::spell_name, "KNIFE"},  {&kv_self::important, false},     {&kv_self::price, 8},
                 {&kv_self::alfa, 1},              {&kv_self::typ, "I"},             {&kv_self::deck, "KELDRAVEN - BASE GAME"},
                 {&kv_self::atr1, "WEAPON"},       {&kv_self::atr2, "SHARP"},        {&kv_self::atr3, "RARE"}})
            Set(*ref, v);
    }
    QVObjectBase* transl_ = nullptr;
    QVObjectBase* card_ = nullptr;
};

TEST_F(CardFace, TheStatusFaceShowsItsCountAndRevealsItselfForTenSteps) {
    Set(kv_self::spell_name, "DREAD#SPREADS");
    Set(kv_self::spell_image, 40);
    Set(kv_self::spell_flavor, "First.");
    Set(kv_self::spell_flavor2, "Second.");
    Set(kv_self::numer, 5);
    Set(kv_self::sinus, 0);
    struct Case {
        double fade;
        bool reveal;
    };
    for (const Case& c : {Case{0, true}, Case{10, true}, Case{11, false}}) {
        Set(kv_self::fade, c.fade);
        Set(kv_self::depth, 7);
        Draw(kiv_Script_newlook_status);
        EXPECT_TRUE(Called("draw_sprite 72 2 0 0"));
        EXPECT_TRUE(Called("draw_sprite 94 182 35 54")) << "the still background with the wave off";
        EXPECT_TRUE(Called("draw_sprite_ext 94 40 35 54 1 1 0 16777215 1"));
        EXPECT_TRUE(Called("draw_sprite_ext 179 3 16 16 1 1 0 16777215 1"));
        EXPECT_TRUE(Called("draw_text 122 32 DREAD\r\nSPREADS"));
        EXPECT_TRUE(Called("draw_text 121 32 DREAD\r\nSPREADS"));
        EXPECT_TRUE(Called("draw_text 432 204 St5 /13"));
        EXPECT_EQ(F(kv_self::depth), "-5");
        std::string tile = "draw_sprite_part 77 " + Text(c.fade) + " ";
        EXPECT_EQ(CountStarting(tile) > 0, c.reveal) << "fade " << c.fade;
        EXPECT_EQ(CountStarting("draw_sprite_part 77 ") > 0, c.reveal) << "fade " << c.fade;
    }
    // The wave on: the background drawn row by row.
    SetGlobal(kv_global::wavy_ini, 1);
    Draw(kiv_Script_newlook_status);
    EXPECT_EQ(CountStarting("draw_sprite_part 94 182 0 "), 112);
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

TEST_F(CardFace, TheTreatmentFaceCountsOutOfSixOnItsStillBackground) {
    Set(kv_self::spell_name, "STITCHES");
    Set(kv_self::spell_image, 68);
    Set(kv_self::spell_flavor, "Hold still.");
    Set(kv_self::numer, 3);
    Set(kv_self::fade, 0);
    Set(kv_self::depth, 7);
    Draw(kiv_Script_newlook_treatment);
    EXPECT_TRUE(Called("draw_sprite 94 163 35 54"));
    EXPECT_TRUE(Called("draw_sprite 94 68 35 54"));
    EXPECT_TRUE(Called("draw_sprite_ext 179 8 16 16 1 1 0 16777215 1"));
    EXPECT_TRUE(Called("draw_text 28 32 STITCHES"));
    EXPECT_TRUE(Called("draw_text 432 204 Tt3 /6"));
    EXPECT_EQ(CountStarting("draw_sprite_part 77 "), 0) << "no reveal of its own";
    EXPECT_EQ(F(kv_self::depth), "7");
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

TEST_F(CardFace, AWeaponsTagLineFollowsTheLanguage) {
    Weapon();
    std::string illicit = Text(Run(kiv_Script_scrScript, {62, Global(kv_global::LOC_small)}));
    struct Case {
        double language;
        std::string tags;
    };
    for (const Case& c : {Case{0, illicit + "T0;T4;T7;"}, Case{5, "T0;T4;T7;"}, Case{6, illicit + "T0;T4;T7;"}}) {
        SetGlobal(kv_global::language, c.language);
        Draw(kiv_Script_smallcard_draw);
        EXPECT_EQ(F(kv_self::item_tags), c.tags) << "language " << c.language;
    }
    // Each field on its own: "fire" is not "firearm"; values it does not
    // know leave their part empty.
    SetGlobal(kv_global::language, 0);
    Set(kv_self::illicit, false);
    struct Part {
        const char* type;
        double hands;
        const char* boost;
        const char* tags;
    };
    const Part parts[] = {{"fire", 1, "dex", "T6;T1;T2;"}, {"firearm", 2, "per", "T5;T4;T8;"},
                          {"blunt", 3, "knw", "T3;T9;"},   {"magic", 1, "cha", "T10;T1;"},
                          {"FIRE", 0, "", ""}};
    for (const Part& p : parts) {
        Set(kv_self::weapon_type, p.type);
        Set(kv_self::hands, p.hands);
        Set(kv_self::my_boost, p.boost);
        Draw(kiv_Script_smallcard_draw);
        EXPECT_EQ(F(kv_self::item_tags), p.tags) << p.type;
    }
    // The weapon block, as the plain drawer writes it unwrapped.
    Set(kv_self::weapon_type, "sharp");
    Set(kv_self::hands, 2);
    Set(kv_self::my_boost, "str");
    Draw(kiv_Script_smallcard_draw);
    Draw(kiv_Script_newlook_weaponcard);
    EXPECT_TRUE(Called("draw_text 321 29 WEAPON\r\n\r\n\tT0;T4;T7;\r\n\tDMG 4  (+)\r\n\tTIME 70 \r\n\tHIT 60  (-)\r\n\tCold."));
    EXPECT_TRUE(Called("draw_text 372 232 I12/159"));
    Draw(kiv_Script_newlook_itemcard);
    EXPECT_TRUE(Called("draw_text 372 232 I12 /159"));
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

TEST_F(CardFace, TheItemFaceDrawsItsPartsByLayoutAndState) {
    Weapon();
    Draw(kiv_Script_smallcard_draw);
    EXPECT_TRUE(Called("draw_sprite 72 2 0 0"));
    EXPECT_TRUE(Called("draw_sprite 94 172 35 54"));
    EXPECT_TRUE(Called("draw_sprite_ext 94 5 35 54 1 1 0 16777215 1"));
    EXPECT_TRUE(Called("draw_sprite_ext 179 0 16 16 1 1 0 16777215 1"));
    // The title twice, in the heavier font the text style picks for font 2.
    EXPECT_EQ(CountStarting("draw_text_ext 120 33 KNIFE "), 1);
    EXPECT_EQ(CountStarting("draw_text_ext 119 33 KNIFE "), 1);
    EXPECT_TRUE(Called("draw_text 433 209 I12/159"));
    EXPECT_TRUE(Called("draw_text 434 209 I12/159"));
    EXPECT_TRUE(Called("draw_sprite_ext 179 16 16 16 1 1 0 16777215 1")) << "the action panel over the face";
    // The text column: the weapon's tag line once and its block once; an
    // item's tag line three times around its flavour text.
    auto columns = [] {
        int n282 = 0, n195 = 0, n190 = 0;
        for (const std::string& c : Calls()) {
            if (c.rfind("draw_text_ext ", 0) != 0) continue;
            n282 += c.size() > 4 && c.compare(c.size() - 4, 4, " 282") == 0;
            n195 += c.size() > 4 && c.compare(c.size() - 4, 4, " 195") == 0;
            n190 += c.size() > 4 && c.compare(c.size() - 4, 4, " 190") == 0;
        }
        return std::to_string(n282) + "/" + std::to_string(n195) + "/" + std::to_string(n190);
    };
    EXPECT_EQ(columns(), "1/1/0");
    Set(kv_self::what, "item");
    Set(kv_self::item_tags, "MUNDANE");
    Draw(kiv_Script_smallcard_draw);
    EXPECT_EQ(columns(), "1/0/3");
    EXPECT_EQ(F(kv_self::item_tags), "MUNDANE") << "an item's tags stay";
    // The meme picture; a frame of its own without the title.
    SetGlobal(kv_global::status_meme, 4);
    Set(kv_self::card_look, 15);
    Draw(kiv_Script_smallcard_draw);
    EXPECT_TRUE(Called("draw_sprite_ext 94 144 35 54 1 1 0 16777215 1"));
    EXPECT_TRUE(Called("draw_sprite_ext 179 15 16 16 1 1 0 16777215 1"));
    EXPECT_EQ(CountStarting("draw_text_ext 120 33 KNIFE "), 0);
    // The combat tutorial's throwing step marks the card while it blinks on.
    QVObjectBase* fight = Make(kv_object::parent_newcombat, 0, 0);
    struct Step {
        double tutorial, phase;
        bool mark;
    };
    for (const Step& s : {Step{3, 1, true}, Step{3, 0, false}, Step{2, 1, false}}) {
        kiv::Var(fight, kv_self::combat_tutorial.id) = s.tutorial;
        kiv::Var(fight, kv_self::phase.id) = s.phase;
        Draw(kiv_Script_smallcard_draw);
        EXPECT_EQ(Called("draw_sprite 179 9 16 16"), s.mark) << s.tutorial << "/" << s.phase;
    }
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

TEST_F(CardFace, TheTagStripNamesTheTagUnderThePointerAndDrawsKnownIcons) {
    Set(kv_self::deck, "KELDRAVEN - BASE GAME");
    Set(kv_self::atr1, "WEAPON");
    Set(kv_self::atr2, "TWO#LINES");
    Set(kv_self::atr3, "RARE");
    struct Hover {
        int dx, dy;
        const char* shown;  // "" none
    };
    const Hover hovers[] = {{10, 250, "KELDRAVEN - BASE GAME"}, {10, 245, ""}, {10, 264, ""}, {46, 250, ""},
                            {47, 250, ""},  {30, 250, "WEAPON"}, {50, 255, "TWO\r\nLINES"}, {84, 263, "RARE"},
                            {5, 250, ""}};
    for (const Hover& h : hovers) {
        Mouse(16 + h.dx, 16 + h.dy, false);
        Draw(kiv_Script_small_card_ext);
        EXPECT_TRUE(Called("draw_sprite 72 2 0 0"));
        std::string line = std::string("draw_text 18 286 ") + h.shown;
        EXPECT_EQ(CountStarting("draw_text "), *h.shown ? 1 : 0) << h.dx << "," << h.dy;
        if (*h.shown) {
            EXPECT_TRUE(Called(line)) << h.dx << "," << h.dy;
        }
    }
    // The icons: a label of no entry leaves its slot empty, even on a card
    // whose slot showed an icon before.
    struct Icons {
        const char *deck, *atr1, *atr2, *atr3;
        std::vector<std::string> drawn;
    };
    const Icons icons[] = {
        {"KELDRAVEN - BASE GAME", "SPELL", "FIREARM", "COMMON",
         {"draw_sprite 0 56 285 229", "draw_sprite 0 51 308 229", "draw_sprite 0 75 327 229", "draw_sprite 0 59 346 229"}},
        {"HOLIDAY EVENT", "BOOK", "GUN", "RARE",
         {"draw_sprite 0 88 285 229", "draw_sprite 0 51 308 229", "draw_sprite 0 75 327 229", "draw_sprite 0 73 346 229"}},
        {"ANOTHER DECK", "weapon", "BLUNT", "RARE", {"draw_sprite 0 73 346 229"}},
        {"KELDRAVEN - BASE GAME", "INJURY", "BODY", "", {"draw_sprite 0 56 285 229", "draw_sprite 0 96 308 229", "draw_sprite 0 87 327 229"}},
    };
    for (const Icons& i : icons) {
        Set(kv_self::deck, i.deck);
        Set(kv_self::atr1, i.atr1);
        Set(kv_self::atr2, i.atr2);
        Set(kv_self::atr3, i.atr3);
        Draw(kiv_Script_small_card_ext_deck);
        EXPECT_EQ(Calls(), i.drawn) << i.deck << " " << i.atr1 << " " << i.atr2 << " " << i.atr3;
    }
    EXPECT_EQ(Text(kiv::Var(card_, kv_self::aa.id).get()), "96");
    EXPECT_EQ(Text(kiv::Var(card_, kv_self::cc.id).get()), "73") << "an unmatched label keeps the slot's frame";
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

TEST_F(CardFace, InspectingOpensOneBoxAndTheChecksSeeTheOpenCards) {
    StopRecording();
    Set(kv_self::spell_description, ArrayOf({"The first.", "The second."}));
    for (bool sanity : {false, true}) {
        B("instance_destroy", {kv_object::o_combat_message});
        Set(kv_self::description_sanity, sanity);
        kv_pending::ForgetReported();
        Lines().clear();
        for (const VariableRef* g : {&kv_global::free_spell, &kv_global::townstatus_arcane}) SetGlobal(*g, 0);
        SetGlobal(kv_global::chosen_god, 5);
        SetGlobal(kv_global::sanity_max, 30);
        SetGlobal(kv_global::sanity, 10);
        Run(kiv_Script_small_card_description, {}, card_);
        Run(kiv_Script_small_card_description, {}, card_);
        EXPECT_EQ(Count(kv_object::o_combat_message), 1) << "one box at a time";
        QVObjectBase* box = FirstInstance(kv_object::o_combat_message);
        ASSERT_NE(box, nullptr);
        int desc = kiv::Var(card_, kv_self::desc.id).get().int32();
        ASSERT_TRUE(desc == 0 || desc == 1);
        EXPECT_EQ(Text(kiv::Var(box, kv_self::my_text.id).get()), desc == 0 ? "The first." : "The second.");
        EXPECT_EQ(kiv::Var(card_, kv_self::bbb.id).get().real(), kiv::Var(box, kv_self::id.id).get().real());
        EXPECT_EQ(Global(kv_global::sanity).real(), sanity ? 9 : 10) << "reading costs 1 reason only when the card says so";
    }
    // The open-card checks: a treatment alone counts; none at all does not.
    B("instance_destroy", {kv_object::o_item});
    EXPECT_FALSE(Run(kiv_Script_checkfor_smallcards, {}).truth());
    QVObjectBase* treatment = Make(kv_object::o_treatment, 16, 16);
    EXPECT_TRUE(Run(kiv_Script_checkfor_smallcards, {}).truth());
    Make(kv_object::o_item, 16, 16);
    Make(kv_object::o_spell, 16, 16);
    Run(kiv_Script_smallcard_showdestroy, {kv_object::o_item});
    EXPECT_EQ(Count(kv_object::o_spell), 0);
    EXPECT_EQ(Count(kv_object::o_item), 1) << "only the new card";
    QVObjectBase* opened = FirstInstance(kv_object::o_item);
    EXPECT_EQ(kiv::Var(opened, kv_self::x.id).get().real(), 16);
    EXPECT_EQ(kiv::Var(opened, kv_self::y.id).get().real(), 16);
    EXPECT_TRUE(B("instance_exists", {kiv::Var(treatment, kv_self::id.id).get()}).truth()) << "a treatment stays";
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

}  // namespace

}  // namespace cardfaces_test
