// Pictures of open cards on a real graphics device, as a player meets them:
// a weapon card with its action panel in English and in French, a status
// card as it reveals itself and once it has, and a treatment card, drawn by
// the faces and the panel through the game's palette and written out as
// PNGs beside the tests; every control and text the visibility record notes
// on a card stands out from what surrounds it.
#include "CardPanelGame.h"
#include "PictureGame.h"
#include "VisibilityCheck.h"
#include "runtime/graphics/Visibility.h"

namespace cardfaces_picture_test {

namespace {

constexpr int kW = 512, kH = 300;

class CardPicture : public CardPanelGame<PictureGame> {
protected:
    CardPicture() : CardPanelGame<PictureGame>(kW, kH) {}
    void TearDown() override {
        Visibility_SetEnabled(false);
        CardPanelGame<PictureGame>::TearDown();
    }
    bool Start() {
        if (!Boot()) return false;
        RunFrames(60);
        B("instance_destroy", {kv_object::omenu_front});
        kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
        Run(kiv_Script_game_init, {});
        Run(kiv_Script_pal_swap_init_system, {});
        SetGlobal(kv_global::language, 0);
        SetGlobal(kv_global::device, 99);
        SetGlobal(kv_global::wavy_ini, 0);
        SetGlobal(kv_global::howmanystatus, 13);
        SetGlobal(kv_global::itemcards, 159);
        SetGlobal(kv_global::status_meme, 0);
        QVObjectBase* transl = FirstInstance(kv_object::_transl);
        kiv::Var(transl, kv_self::weapontag.id) =
            ArrayOf({"SHARP ", "1H ", "DEX", "BLUNT ", "2H ", "GUN ", "FIRE ", "STR", "PER", "KNW", "MAGIC "});
        kiv::Var(transl, kv_self::trnsl_weapongeneric.id) = ArrayOf({"DAMAGE ", "TIME ", "HIT ", "WEAPON"});
        if (!SetUpPanel()) return false;
        // The panel's own help texts, as the game writes them.
        Run(kiv_Script_translation_minicard, {}, transl);
        Visibility_SetEnabled(true);
        return true;
    }
    QVObjectBase* Card(int32_t object, std::initializer_list<std::pair<const VariableRef*, kiv::Value>> fields) {
        QVObjectBase* card = Make(object, 16, 16);
        for (auto [ref, v] : fields) kiv::Var(card, ref->id) = v;
        return card;
    }
    // One frame of the card's draw: its face, then (for the status and
    // treatment faces, as their cards' draw events do) the action panel.
    std::vector<uint32_t> Picture(QVObjectBase* card, ScriptFunction face, const char* asset, const std::string& name) {
        Visibility_BeginFrame();
        std::vector<uint32_t> p = Capture(name, [&] {
            Run(face, {}, card);
            if (asset) Run(kiv_Script_newscript_asset, {asset}, card);
        });
        return p;
    }
    // The boxes noted in the last picture that cannot be seen in it.
    std::vector<std::string> Unseen(const std::vector<uint32_t>& p, const std::string& name) {
        std::string path = test_output::Path(name + ".vis");
        EXPECT_TRUE(Visibility_WriteRoomRecordTo(path.c_str()));
        std::vector<visibility_check::Box> boxes = visibility_check::ReadRecord(path);
        EXPECT_FALSE(boxes.empty()) << name << ": nothing noted";
        visibility_check::Screen s{kW, kH, p};
        return visibility_check::Unseen(s, boxes);
    }
    static bool Dark(uint32_t p) { return (p & 0xFF) < 0x40; }
};

TEST_F(CardPicture, AWeaponCardAndItsPanelCanBeReadInEachLanguage) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(Start());
    QVObjectBase* card = Card(kv_object::o_item, {
        {&kv_self::what, "weapon"},        {&kv_self::weapon_type, "sharp"},   {&kv_self::hands, 1},
        {&kv_self::my_boost, "dex"},       {&kv_self::illicit, true},          {&kv_self::numer, 12},
        {&kv_self::item_name, "KNIFE"},    {&kv_self::spell_name, "KNIFE"},    {&kv_self::item_tags, ""},
        {&kv_self::item_flavor, "Short, and kept sharp."}, {&kv_self::item_flavor2, "It was my father's."},
        {&kv_self::item_background, 172},  {&kv_self::item_image, 5},          {&kv_self::card_look, "standard"},
        {&kv_self::card_type, 0},          {&kv_self::sinus, 0},               {&kv_self::my_damage, 4},
        {&kv_self::my_speed, 70},          {&kv_self::my_chance, 60},          {&kv_self::damage_result, " (+)"},
        {&kv_self::speed_result, ""},      {&kv_self::chance_result, " (-)"},  {&kv_self::asset, "equipment"},
        {&kv_self::opis, "A closer look."}, {&kv_self::prickable, false},      {&kv_self::important, false},
        {&kv_self::price, 8}});
    // The pointer on "equip", so the help line shows under the panel.
    Mouse(16 + 38, 16 + 170, false);
    struct Case {
        double language;
        const char* name;
    };
    std::vector<uint32_t> pictures[2];
    int i = 0;
    for (const Case& c : {Case{0, "test_card_weapon_en"}, Case{5, "test_card_weapon_fr"}}) {
        SetGlobal(kv_global::language, c.language);
        std::vector<uint32_t> p = Picture(card, kiv_Script_smallcard_draw, nullptr, c.name);
        ASSERT_FALSE(p.empty());
        for (const std::string& u : Unseen(p, c.name)) ADD_FAILURE() << c.name << ": cannot be seen: " << u;
        pictures[i++] = p;
    }
    // French leaves the contraband tag out: the tag line's third row differs.
    int differ = 0;
    for (int y = 16 + 13; y < 16 + 120; ++y)
        for (int x = 16 + 208; x < 16 + 412; ++x) differ += pictures[0][(size_t)y * kW + x] != pictures[1][(size_t)y * kW + x];
    EXPECT_GT(differ, 20) << "the tag lines differ";
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

TEST_F(CardPicture, AStatusCardRevealsItselfAndATreatmentCardShowsItsCount) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(Start());
    QVObjectBase* status = Card(kv_object::o_item, {
        {&kv_self::spell_name, "HANGOVER"}, {&kv_self::spell_image, 40}, {&kv_self::numer, 5},
        {&kv_self::spell_flavor, "Last night is a blur. Today is a drum."},
        {&kv_self::spell_flavor2, "-1 STAMINA until you rest."}, {&kv_self::sinus, 0},
        {&kv_self::opis, ""}, {&kv_self::prickable, false}, {&kv_self::spell_description, ArrayOf({"", ""})}});
    Mouse(600, 290, false);
    std::vector<uint32_t> faded[4];
    const double fades[] = {0, 5, 10, 11};
    for (int i = 0; i < 4; ++i) {
        kiv::Var(status, kv_self::fade.id) = fades[i];
        faded[i] = Picture(status, kiv_Script_newlook_status, "injury_minor",
                           "test_card_status_fade" + std::to_string((int)fades[i]));
        ASSERT_FALSE(faded[i].empty());
    }
    for (const std::string& u : Unseen(faded[3], "test_card_status_fade11")) ADD_FAILURE() << "status: cannot be seen: " << u;
    // The reveal covers the face less as it goes on; its last frame is
    // clear, and from 11 on it is not drawn.
    auto covered = [&](const std::vector<uint32_t>& p) {
        int n = 0;
        for (int y = 16; y < 16 + 150; ++y)
            for (int x = 16; x < 16 + 415; ++x) n += p[(size_t)y * kW + x] != faded[3][(size_t)y * kW + x];
        return n;
    };
    EXPECT_GT(covered(faded[0]), covered(faded[1]));
    EXPECT_GT(covered(faded[1]), 0);
    EXPECT_EQ(covered(faded[2]), 0);
    B("instance_destroy", {kiv::Var(status, kv_self::id.id).get()});
    QVObjectBase* treatment = Card(kv_object::o_treatment, {
        {&kv_self::spell_name, "STITCHES"}, {&kv_self::spell_image, 68}, {&kv_self::numer, 3},
        {&kv_self::spell_flavor, "Hold still. This will sting."}, {&kv_self::opis, ""}, {&kv_self::prickable, false}});
    std::vector<uint32_t> t = Picture(treatment, kiv_Script_newlook_treatment, "treatment", "test_card_treatment");
    ASSERT_FALSE(t.empty());
    for (const std::string& u : Unseen(t, "test_card_treatment")) ADD_FAILURE() << "treatment: cannot be seen: " << u;
    // "Tt3 /6" in black on the light corner at the lower right.
    int ink = 0;
    for (int y = 16 + 188; y < 16 + 200; ++y)
        for (int x = 16 + 380; x < 16 + 416; ++x) ink += Dark(t[(size_t)y * kW + x]);
    EXPECT_GT(ink, 10) << "the count label";
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

}  // namespace

}  // namespace cardfaces_picture_test
