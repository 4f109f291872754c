// Pictures on a real graphics device of the cards the side panel opens and
// of the level-up screen: a status, an ally and a perk entry pressed on the
// hub's side panel, each card drawn by its own draw event once it has come
// in (11 steps), and the level-up screen before a choice and once a perk
// and a stat are chosen; every control and text the visibility record notes
// stands out from what surrounds it.
#include "CardPanelGame.h"
#include "PictureGame.h"

void kiv_Object_o_status_small_Alarm_1(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_perk_small_Alarm_1(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_status_card_CardDraw(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_upg_001_secondsight_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_fol_001_junko_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_cardupgrade_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

constexpr int kW = 512, kH = 300;

class PerksPicture : public CardPanelGame<PictureGame> {
protected:
    PerksPicture() : CardPanelGame<PictureGame>(kW, kH) {}
    bool Start() {
        if (!StartARun()) return false;
        SetGlobal(kv_global::language, 0);
        SetGlobal(kv_global::device, 99);
        SetGlobal(kv_global::wavy_ini, 0);
        SetGlobal(kv_global::ouioui, "");
        if (!SetUpPanel()) return false;
        Run(kiv_Script_translation_minicard, {}, FirstInstance(kv_object::_transl));
        SetStatLabels();
        RecordVisibility();
        return true;
    }
    // The card a press on a side-panel entry of that name opens, come in.
    QVObjectBase* Press(int32_t entryObject, const kiv::Value& name, int32_t card) {
        QVObjectBase* e = Make(entryObject, 569, 0);
        kiv::Var(e, kv_self::spell_name.id) = name;
        if (entryObject == kv_object::o_status_small) kiv_Object_o_status_small_Alarm_1(e, e);
        else kiv_Object_o_perk_small_Alarm_1(e, e);
        EXPECT_EQ(Count(card), 1) << Text(name);
        EXPECT_EQ(Global(kv_global::item_taken).real(), V(e, kv_self::id).real()) << Text(name);
        if (Count(card) != 1) return nullptr;
        QVObjectBase* c = FirstInstance(card);
        kiv::Var(c, kv_self::fade.id) = 11;
        return c;
    }
};

TEST_F(PerksPicture, EachEntryPressedOpensItsCardWithEveryControlAndTextSeen) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(Start());
    QVObjectBase* transl = FirstInstance(kv_object::_transl);
    struct Case {
        int32_t entry;
        kiv::Value name;
        int32_t card;
        void (*draw)(QVObjectBase*, QVObjectBase*);
        const char* file;
    };
    const Case cases[] = {
        {kv_object::o_status_small, kiv::Var(transl, kv_self::trnsl_hangover.id)[0], kv_object::stat_001_hangover,
         kiv_Object_o_status_card_CardDraw, "test_perks_open_status"},
        {kv_object::o_perk_small, kiv::Var(transl, kv_self::ally01.id)[0], kv_object::fol_001_junko, kiv_Object_fol_001_junko_Draw_0,
         "test_perks_open_ally"},
        {kv_object::o_perk_small, kiv::Var(transl, kv_self::trnsl_upgrade.id)[16], kv_object::upg_016_partinggift,
         kiv_Object_upg_001_secondsight_Draw_0, "test_perks_open_partinggift"},
    };
    for (const Case& c : cases) {
        QVObjectBase* card = Press(c.entry, c.name, c.card);
        ASSERT_NE(card, nullptr) << c.file;
        std::vector<uint32_t> p = Capture(c.file, c.draw, card);
        ASSERT_FALSE(p.empty()) << c.file;
        std::vector<visibility_check::Box> boxes = ExpectEveryBoxSeen(c.file, p);
        // The light corner at the card's lower right is the plate of the
        // count a status card writes there; a card that writes none shows
        // no empty plate.
        const int x1 = 16 + 358, y1 = 16 + 186, x2 = 16 + 414, y2 = 16 + 200;
        bool counted = false;
        for (const visibility_check::Box& b : boxes)
            counted = counted || (b.text && b.x2 > x1 && b.x1 < x2 && b.y2 > y1 && b.y1 < y2);
        int light = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) light += (p[(size_t)y * kW + x] & 0xFFFFFF) == 0xFFFFFF;
        if (!counted) EXPECT_LT(light, 20) << c.file << ": an empty light plate where a count would stand";
        else EXPECT_GT(light, 200) << c.file << ": the count's plate";
        // Deeper than the hub, the card is the first thing its frame draws.
        ExpectAlikeFirstInFrame(std::string(c.file) + "_alone", c.draw, card);
        B("instance_destroy", {c.card});
    }
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

TEST_F(PerksPicture, TheLevelUpScreenShowsItsOffersStatsAndButtonsBeforeAndAfterAChoice) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(Start());
    kiv::Value list = B("ds_list_create", {});
    kiv::Var(FirstInstance(kv_object::overload), kv_self::available_upgrades.id) = list;
    for (int32_t p : {kv_object::upg_001_secondsight, kv_object::upg_016_partinggift, kv_object::upg_006_hotbath})
        B("ds_list_add", {list, p});
    SetGlobal(kv_global::difficulty, 0);
    QVObjectBase* screen = Make(kv_object::o_cardupgrade, 0, 0);
    ASSERT_NE(screen, nullptr);
    std::vector<uint32_t> before = Capture("test_perks_levelup", kiv_Object_o_cardupgrade_Draw_0, screen);
    ASSERT_FALSE(before.empty());
    // The offer column's black heading stands on a light strip, not on the
    // offers' dark ground: around its thick letters, a good part of its box
    // (the part in the room) is light; on the dark ground none is.
    bool heading = false;
    for (const visibility_check::Box& b : ExpectEveryBoxSeen("test_perks_levelup", before)) {
        if (!b.text || b.what.find("\"CHOOSE A PERK\"") == std::string::npos) continue;
        heading = true;
        int light = 0, all = 0;
        for (int y = std::max(b.y1, 0); y < b.y2; ++y)
            for (int x = std::max(b.x1, 0); x < b.x2; ++x, ++all) light += (before[(size_t)y * kW + (size_t)x] & 0xFF) > 0x80;
        EXPECT_GT(light * 4, all) << "the heading's ground is dark (" << light << " of " << all << " light): " << b.what;
    }
    EXPECT_TRUE(heading) << "the offer column's heading is drawn";
    // Deeper than the hub, the screen is the first thing its frame draws.
    ExpectAlikeFirstInFrame("test_perks_levelup_alone", kiv_Object_o_cardupgrade_Draw_0, screen);
    for (const char* button : {"second", "luck"}) {
        kiv::Var(screen, kv_self::thing_pressed.id) = button;
        kiv_Object_o_cardupgrade_Draw_0(screen, screen);
    }
    std::vector<uint32_t> after = Capture("test_perks_levelup_chosen", kiv_Object_o_cardupgrade_Draw_0, screen);
    ASSERT_FALSE(after.empty());
    ExpectEveryBoxSeen("test_perks_levelup_chosen", after);
    // The choice marks the slot and the stat: the two pictures differ.
    int differ = 0;
    for (size_t i = 0; i < before.size(); ++i) differ += before[i] != after[i];
    EXPECT_GT(differ, 100);
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

}  // namespace
