// Pictures of the event editor tab on a real graphics device, over the title
// menu whose buttons stay in reach: the options page and the four outcome
// pages of a filled-in form, each written out as a
// PNG beside the tests and held to the visibility check.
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
    ASSERT_TRUE(Boot());
    RunFrames(60);
    QVObjectBase* menu = FirstInstance(kv_object::omenu_front);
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
        SeenPicture("eventeditor_page" + std::to_string(page), kiv_Object_omenu_front_Draw_0, menu);
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace
