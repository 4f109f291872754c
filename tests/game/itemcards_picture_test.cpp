// An item opened from the ITEMS tab, on a real graphics device: the list
// entry opens the item's own card object, whose Create gives it its face
// (the name along its top, the picture, the flavour texts, the weapon
// numbers from its row) and its action panel, and every one of them can be
// seen in the picture.
#include "PictureGame.h"

void kiv_Object_o_newgod_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_item_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

constexpr int kW = 683, kH = 336;

class ItemCardPicture : public PictureGame {
protected:
    ItemCardPicture() : PictureGame(kW, kH) {}
};

TEST_F(ItemCardPicture, AnItemOpenedFromTheListShowsItsFaceAndActions) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    // The run's empty slots, which the card's weapon marks compare with.
    Run(kiv_Script_gameinit_equip, {});
    // The card count the face prints, and the bonus a chosen character has.
    Run(kiv_Script_gameinit_cardnames, {});
    SetGlobal(kv_global::start_bonus, 99);
    SetGlobal(kv_global::challenge, 0);
    SetGlobal(kv_global::diruzodi_gaze, 0);
    SetGlobal(kv_global::upgrade_yakuzacard, 0);
    QVObjectBase* hub = Make(kv_object::o_newgod, 512, 0);
    kiv::Var(hub, kv_self::alarm.id).set(0, -1);
    kiv::Var(hub, kv_self::tab.id) = "ITEMS";
    kiv::Var(hub, kv_self::curtain_image.id) = 10;
    B("instance_destroy", {kv_object::dtb});
    Make(kv_object::dtb, 0, 0);
    RunFrames(1);
    QVObjectBase* transl = FirstInstance(kv_object::_transl);
    kiv::Value texts = kiv::Var(transl, kv_self::trnsl_woodenbat.id).get();
    Run(kiv_Script_newcard_item_fronname, {texts[0]}, transl);
    RunFrames(2);
    QVObjectBase* entry = Instance_FindById(B("instance_find", {kv_object::o_item_small, 0}).int32());
    ASSERT_NE(entry, nullptr);
    Run(kiv_Script_itemsmall_show, {}, entry);
    QVObjectBase* card = FirstInstance(kv_object::itm_060_woodenbat);
    ASSERT_NE(card, nullptr);
    // Past the reveal and the fade-in.
    RunFrames(25);
    RecordVisibility();
    std::vector<uint32_t> p = Capture("test_itemcard_opened", [&] {
        kiv_Object_o_newgod_Draw_0(hub, hub);
        kiv_Object_o_item_Draw_0(card, card);
    });
    ASSERT_FALSE(p.empty());
    std::vector<visibility_check::Box> boxes = ExpectEveryBoxSeen("test_itemcard_opened", p);
    // The face's own texts are among what was drawn and seen: its name, its
    // flavour and its weapon numbers, and the panel's actions.
    auto drawn = [&](const std::string& text) {
        for (const visibility_check::Box& b : boxes)
            if (b.text && b.what.find(text) != std::string::npos && b.x1 < 16 + 415 && b.y1 < 16 + 256) return true;
        return false;
    };
    EXPECT_TRUE(drawn(Text(texts[0]))) << "the name";
    EXPECT_TRUE(drawn("100")) << "the row's time";
    int buttons = 0;
    for (const visibility_check::Box& b : boxes) buttons += !b.text && b.x1 >= 16 && b.x2 <= 16 + 415 && b.y1 >= 16;
    EXPECT_GE(buttons, 3) << "the action panel's buttons";
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

}  // namespace
