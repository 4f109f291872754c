// Pictures of the event editor tab on a real graphics device, over the title
// menu whose rows the card leaves free stay in sight: the options page and the four outcome
// pages of a filled-in form, each written out as a
// PNG beside the tests and held to the visibility check.
#include "EventEditorScreen.h"
#include "PictureGame.h"

void kiv_Object_omenu_front_Draw_0(QVObjectBase* self, QVObjectBase* other);


namespace {

constexpr int kW = 683, kH = 336;

class EventEditorPicture : public PictureGame {
protected:
    EventEditorPicture() : PictureGame(kW, kH) {}
};

TEST_F(EventEditorPicture, EachPageShowsItsFieldsMarkersAndPreview) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    QVObjectBase* menu = BootToTheMenu();
    ASSERT_NE(menu, nullptr);
    Run(kiv_Script_pal_swap_init_system, {});
    struct Field {
        const VariableRef* var;
        kiv::Value value;
    };
    const Field form[] = {
        {&kv_self::temp_name, "The Lamps"},     {&kv_self::temp_location, "seaside"},
        {&kv_self::temp_author, "Ada"},         {&kv_self::temp_flavor, "Lamps move#on the pier."},
        {&kv_self::temp_optiona, "Follow"},     {&kv_self::temp_testa, "luck"},
        {&kv_self::temp_successa, "They lead you home."}, {&kv_self::temp_winprizea, "reason"},
        {&kv_self::temp_failurea, "Cold water."}, {&kv_self::temp_optionb, "Run"},
        {&kv_self::temp_testb, "dexterity"},    {&kv_self::temp_successb, "Away."},
        {&kv_self::temp_winprizeb, "nothing"},  {&kv_self::temp_failureb, "They follow."},
        {&kv_self::temp_failprizeb, "doom"},    {&kv_self::temp_image, "lamps.png"},
        {&kv_self::temp_filename, "t1"},        {&kv_self::temp_failnumberb, -2},
        {&kv_self::tab, 5},                     {&kv_self::logo, 1},
        {&kv_self::typing_what, "temp_failurea"}, {&kv_self::inputText, "Cold#water"},
        {&kv_self::cursorPos, 5},       {&kv_self::timer, 1},
        {&kv_self::clicked, 1},         {&kv_self::xx, 0},
    };
    for (const Field& f : form) kiv::Var(menu, f.var->id) = f.value;
    RecordVisibility();
    for (int page = 0; page <= 4; ++page) {
        kiv::Var(menu, kv_self::state.id) = page;
        const std::string name = "eventeditor_page" + std::to_string(page);
        const std::vector<uint32_t> pixels = Capture(name, kiv_Object_omenu_front_Draw_0, menu);
        ASSERT_FALSE(pixels.empty()) << name;
        ExpectNoPlaceholderLabel(name, pixels);
        const visibility_check::Screen screen = ScreenOf(pixels);
        const std::vector<visibility_check::Box> boxes = visibility_check::ReadRecord(test_output::Path(name + ".vis"));
        for (const std::string& u : visibility_check::Unseen(screen, eventeditor_screen::Seen(boxes)))
            ADD_FAILURE() << name << ": cannot be seen: " << u;
        // The editor's texts stand on their plates, nothing of the menu
        // under them: each shows as it does with the menu's column moved
        // out of sight (option A's caption on page 0 among them).
        for (const std::string& u : visibility_check::OnMixedGround(screen, eventeditor_screen::EditorTexts(boxes)))
            ADD_FAILURE() << name << ": not on a plain ground: " << u;
        kiv::Var(menu, kv_self::xx.id) = -1000;
        const std::vector<uint32_t> alone = Capture(name + "_nomenu", kiv_Object_omenu_front_Draw_0, menu);
        kiv::Var(menu, kv_self::xx.id) = 0;
        ASSERT_EQ(alone.size(), pixels.size()) << name;
        for (const visibility_check::Box& b : eventeditor_screen::EditorTexts(boxes)) {
            int differ = 0;
            for (int y = std::max(0, b.y1); y < std::min(kH, b.y2); ++y)
                for (int x = std::max(0, b.x1); x < std::min(kW, b.x2); ++x)
                    differ += pixels[(size_t)y * kW + x] != alone[(size_t)y * kW + x];
            EXPECT_EQ(differ, 0) << name << ": the menu shows under " << b.what;
        }
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace
