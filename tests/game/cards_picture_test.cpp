// Pictures of the side-panel lists beside the in-run hub on a real graphics
// device: each of the three tabs with its entries, drawn by the hub's and
// the entries' own draw events through the game's palette and written out
// as PNGs beside the tests.
#include "PictureGame.h"
#include "runtime/graphics/Transform.h"

void kiv_Object_o_newgod_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_item_small_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_status_small_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_perk_small_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_overload_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace cards_picture_test {

namespace {

constexpr int kW = 683, kH = 336;

class ListsPicture : public PictureGame {
protected:
    ListsPicture() : PictureGame(kW, kH) {}
    static void Each(int32_t object, void (*draw)(QVObjectBase*, QVObjectBase*)) {
        for (int i = 0; i < Count(object); ++i) {
            QVObjectBase* e = Instance_FindById(B("instance_find", {object, i}).int32());
            if (kiv::Var(e, kv_self::visible.id).get().truth()) draw(e, e);
        }
    }
    // A run started with the hub beside its screen, its opening alarm off
    // (null when the run does not start).
    QVObjectBase* RunWithHub() {
        if (!StartARun()) return nullptr;
        SetGlobal(kv_global::challenge, 0);
        SetGlobal(kv_global::diruzodi_gaze, 0);
        QVObjectBase* hub = Make(kv_object::o_newgod, 512, 0);
        kiv::Var(hub, kv_self::alarm.id).set(0, -1);
        return hub;
    }
    // One frame of the hub and its lists on black, saved.
    std::vector<uint32_t> Picture(QVObjectBase* hub, const std::string& name) {
        return Capture(name, [&] {
            kiv_Object_o_newgod_Draw_0(hub, hub);
            Each(kv_object::o_item_small, kiv_Object_o_item_small_Draw_0);
            Each(kv_object::o_status_small, kiv_Object_o_status_small_Draw_0);
            Each(kv_object::o_perk_small, kiv_Object_o_perk_small_Draw_0);
        });
    }
    // Light pixels (the plates) and dark ones (names on them) in a row's box.
    static int Light(const std::vector<uint32_t>& p, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += (p[(size_t)y * kW + x] & 0xFF) > 0xC0;
        return n;
    }
};

TEST_F(ListsPicture, EachTabShowsItsOwnListOnItsPlates) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    QVObjectBase* hub = RunWithHub();
    ASSERT_NE(hub, nullptr);
    QVObjectBase* transl = FirstInstance(kv_object::_transl);
    for (const char* item : {"ROPE", "LAMP", "KEY"}) Run(kiv_Script_newcard_item_fronname, {item}, transl);
    Run(kiv_Script_newcard_status_fromname, {"DREAD"}, transl);
    Run(kiv_Script_newcard_injury_fromname, {"A VERY LONG INJURY NAME"}, transl);
    Run(kiv_Script_newcard_status_fromname, {"A STATUS WITH A LONG NAME"}, transl);
    for (const char* perk : {"FRIEND", "TALENT"}) {
        QVObjectBase* e = Make(kv_object::o_perk_small, 569, 0);
        kiv::Var(e, kv_self::spell_name.id) = kiv::Value(perk);
    }
    RunFrames(12);
    struct Tab {
        const char* name;
        int32_t object;
        int x, rows;
    };
    const Tab tabs[] = {{"ITEMS", kv_object::o_item_small, 513, 3},
                        {"STATUS", kv_object::o_status_small, 545, 3},
                        {"ALLIES AND PERKS", kv_object::o_perk_small, 545, 2}};
    for (const Tab& t : tabs) {
        kiv::Var(hub, kv_self::tab.id) = kiv::Value(t.name);
        kiv::Var(hub, kv_self::curtain_image.id) = 10;
        RunFrames(1);
        std::string file = std::string("test_lists_") + (t.object == kv_object::o_item_small ? "items"
                                                         : t.object == kv_object::o_status_small ? "status" : "allies");
        std::vector<uint32_t> p = Picture(hub, file);
        ASSERT_FALSE(p.empty()) << t.name;
        // Each row of the shown list is a light plate, or (an injury) a dark
        // one with its name in white; the row below the last is empty inside
        // (the tab's list frame may outline it).
        for (int row = 0; row < t.rows; ++row)
            EXPECT_GT(Light(p, t.x + 10, row * 18 + 1, t.x + 110, row * 18 + 14), 150) << t.name << " row " << row;
        EXPECT_LT(Light(p, t.x + 10, t.rows * 18 + 4, t.x + 110, t.rows * 18 + 12), 20) << t.name;
        // The list frame's slots (STATUS and ALLIES AND PERKS) lie under
        // the entries: below the last row the panel is bare, with no
        // outline of an empty row.
        if (t.object == kv_object::o_item_small) continue;
        const uint32_t field = p[(size_t)150 * kW + 590] & 0xFFFFFF;
        int marks = 0;
        for (int y = t.rows * 18; y < t.rows * 18 + 40; ++y)
            for (int x = 513; x < 668; ++x) marks += (p[(size_t)y * kW + x] & 0xFFFFFF) != field;
        EXPECT_EQ(marks, 0) << t.name << ": something drawn below the list's last row";
    }
}

// The STATUS tab's entries whose names are drawn bold, twice a pixel apart
// (the misery parasite's and a custom mystery's card, here with no mystery
// row, so under its own name): each keeps its letters apart (in the body
// font the copy ran them into one blot).
TEST_F(ListsPicture, TheStatusListsBoldNamesKeepTheirLettersApart) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    QVObjectBase* hub = RunWithHub();
    ASSERT_NE(hub, nullptr);
    QVObjectBase* transl = FirstInstance(kv_object::_transl);
    const kiv::Value parasite = kiv::Var(transl, kv_self::trnsl_stat_miseryparasite.id).get()[0];
    const kiv::Value names[] = {parasite, kiv::Value("CARD_AAA")};
    for (int i = 0; i < 2; ++i) {
        QVObjectBase* e = Make(kv_object::o_status_small, 545, 18 * i);
        kiv::Var(e, kv_self::spell_name.id) = names[i];
    }
    kiv::Var(hub, kv_self::tab.id) = kiv::Value("STATUS");
    kiv::Var(hub, kv_self::curtain_image.id) = 10;
    RecordVisibility();
    RunFrames(1);
    std::vector<uint32_t> p = Picture(hub, "test_lists_bold");
    ASSERT_FALSE(p.empty());
    const std::vector<visibility_check::Box> boxes = ExpectEveryBoxSeen("test_lists_bold", p);
    int shown = 0;
    for (const visibility_check::Box& b : boxes)
        shown += b.text && (b.what.find("\"CARD_AAA\"") != std::string::npos || b.what.find(Text(parasite)) != std::string::npos);
    EXPECT_EQ(shown, 4) << "each name and its copy";
    for (const std::string& u : visibility_check::Smeared(ScreenOf(p), boxes))
        ADD_FAILURE() << "a bold name's letters run together: " << u;
}

// The top bar's meme demon counter, in either status slot: its black value
// stands on the slot's light plate (the dark bar showed none of it), and,
// drawn bold twice a pixel apart, keeps its letters apart (in the body font
// the copy ran "12?" into one blot). The bar lies above the room, so the
// view is moved up over it.
TEST_F(ListsPicture, TheTopBarsMemeDemonCounterCanBeRead) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_NE(RunWithHub(), nullptr);
    QVObjectBase* bar = FirstInstance(kv_object::overload);
    ASSERT_NE(bar, nullptr);
    SetGlobal(kv_global::status_meme, 12);
    RecordVisibility();
    for (int slot = 0; slot < 2; ++slot) {
        kiv::Var(bar, kv_self::hud_sprite.id) = 1;
        kiv::Var(bar, kv_self::hud_up.id).set(slot, 1, "meme demon");
        kiv::Var(bar, kv_self::hud_up.id).set(1 - slot, 1, "");
        const std::string name = "test_topbar_meme_" + std::to_string(slot);
        std::vector<uint32_t> p = Capture(name, [&] {
            Graphics_SetupView(0, -20, (float)kW, (float)kH, 0);
            kiv_Object_overload_Draw_0(bar, bar);
        });
        ASSERT_FALSE(p.empty()) << name;
        // The record is in the room's places: on the picture, 20 rows lower.
        std::vector<visibility_check::Box> boxes = visibility_check::ReadRecord(test_output::Path(name + ".vis"));
        for (visibility_check::Box& b : boxes) b.y1 += 20, b.y2 += 20;
        for (const std::string& u : visibility_check::Unseen(ScreenOf(p), boxes))
            ADD_FAILURE() << name << ": cannot be seen: " << u;
        int copies = 0;
        for (const visibility_check::Box& b : boxes) {
            if (!b.text || visibility_check::TextBody(b) != "\"12?\"") continue;
            ++copies;
            // The black count on its slot's light plate: most of its box
            // light, its letters dark.
            int light = 0, dark = 0;
            for (int y = b.y1; y < b.y2; ++y)
                for (int x = b.x1; x < b.x2; ++x) ((p[(size_t)y * kW + x] & 0xFF) > 0xC0 ? light : dark) += 1;
            EXPECT_GT(light, dark) << name << ": the count stands on no light plate";
            EXPECT_GT(dark, 10) << name << ": the count's letters";
        }
        EXPECT_EQ(copies, 2) << name << ": the counter and its copy";
        for (const std::string& u : visibility_check::Smeared(ScreenOf(p), boxes))
            ADD_FAILURE() << name << ": a bold text's letters run together: " << u;
    }
}

// The OLD GOD tab with each god's rule: its lines stand inside their light
// plate, a clear row between the last line and the plate's bottom border
// (the rules of four lines stood on it).
TEST_F(ListsPicture, EachGodsRuleStandsInsideItsPlateOnTheOldGodTab) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    QVObjectBase* hub = RunWithHub();
    ASSERT_NE(hub, nullptr);
    kiv::Var(hub, kv_self::tab.id) = kiv::Value("OLD GOD");
    kiv::Var(hub, kv_self::curtain_image.id) = 10;
    RunFrames(1);
    // The tab's rule rows by god, as the god's card fills them in.
    const struct {
        const VariableRef* grid;
        int row;
    } rules[] = {{&kv_global::LOC_ichi, 75}, {&kv_global::LOC_ichi, 83}, {&kv_global::LOC_home, 149},
                 {&kv_global::LOC_home, 151}, {&kv_global::LOC_home, 155}, {&kv_global::LOC_home, 153},
                 {&kv_global::LOC_home, 158}, {&kv_global::LOC_home, 160}};
    for (const auto& r : rules) {
        const kiv::Value rule = Run(kiv_Script_scrScript, {r.row, Global(*r.grid)});
        kiv::Var(hub, kv_self::skill_text.id) = rule;
        const std::string name = "test_lists_oldgod_" + std::to_string(r.row);
        std::vector<uint32_t> p = Picture(hub, name);
        ASSERT_FALSE(p.empty()) << r.row;
        // A row of the plate's inside (x 519 to 664) holding ink, and the
        // first row below the rule's top that is ink all along: the border.
        auto ink = [&](int y) {
            int n = 0;
            for (int x = 519; x < 665; ++x) n += (p[(size_t)y * kW + x] & 0xFFFFFF) == 0;
            return n;
        };
        int border = 0;
        for (int y = 200; y < 260 && !border; ++y)
            if (ink(y) == 665 - 519) border = y;
        ASSERT_GT(border, 0) << Text(rule) << ": no bottom border under the rule";
        int inked = 0;
        for (int y = 193; y < border; ++y) inked += ink(y) > 0;
        EXPECT_GT(inked, 20) << Text(rule) << ": the rule's lines";
        EXPECT_EQ(ink(border - 1), 0) << Text(rule) << ": the last line stands on the plate's border";
    }
}

}  // namespace

}  // namespace cards_picture_test
