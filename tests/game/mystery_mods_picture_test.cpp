// The home card's custom-mystery page on a real graphics device: the
// example mystery mod and a second one loaded by the mystery loader, the
// pointer over the example's line, so the list's white names and authors,
// the example's picture, the hover panel's text and the board outline's
// marker all show; held to the visibility check.
#include <fstream>
#include <sstream>

#include "MysteryModsRun.h"
#include "PictureGame.h"

void kiv_Object_card_home_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class MysteryModsPicture : public PictureGame {
protected:
    MysteryModsPicture() : PictureGame(512, 288) {}
};

TEST_F(MysteryModsPicture, TheHomePageShowsTheExampleAndItsHoverPanel) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    QVObjectBase* menu = BootToTheMenu();
    ASSERT_NE(menu, nullptr);
    std::ifstream in(KV_SOURCE_DIR "/game/mods/examples/mystery/tide_bell.ekr");
    std::stringstream example;
    example << in.rdbuf();
    SaveFile("mystery/tide_bell.ekr", example.str());
    SaveFile("mystery/tide_bell.png", "");
    std::vector<uint32_t> pixels(20 * 20, 0xff202020u);
    for (int i = 0; i < 20; ++i) pixels[(size_t)i * 20 + i] = pixels[(size_t)i * 20 + 19 - i] = 0xffffffffu;
    game_picture::WritePng(Runner_GetSaveDirectory() + std::string("mystery/tide_bell.png"), pixels, 20, 20);
    SaveFile("mystery/b.ekr", "[mystery]\nname=Second Sight\nauthor=Wren\n");
    Run(kiv_Script_mod_lookformystery, {}, menu);
    B("instance_destroy", {kv_object::omenu_front});
    RunFrames(1);
    MysteryModsRun::StartARun();
    Run(kiv_Script_pal_swap_init_system, {});
    QVObjectBase* home = Make(kv_object::card_home, 0, 0);
    kiv::Var(home, kv_self::tab.id) = 2;
    kiv::Var(home, kv_self::sep.id) = 0;  // the room's page, drawn first, sets it
    kiv::Value order = B("ds_list_create", {});
    for (const char* code : {"3", "14"}) B("ds_list_add", {order, code});
    SetGlobal(kv_global::custommystery_order, order);
    int tide = Text(Global(kv_global::custom_mysteries)[0]) == "tide_bell.ekr" ? 0 : 1;
    Mouse(200, 45 + 31 * tide, false);
    RecordVisibility();
    std::vector<visibility_check::Box> boxes = SeenPicture("test_mystery_mods_home", kiv_Object_card_home_Draw_0, home);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    EXPECT_GE(boxes.size(), 4u);
}

}  // namespace
