// The cookbook as the player meets it: given as a challenge run's start kit
// gives it, it stands in the ITEMS list under the book's own name, and a
// press on its entry opens its card: the book's text on its right-hand page
// and a single closing button, no tag strip and no action bar. "bye" closes
// it with the click alone; the book stays carried, and nothing else on the
// card answers a press.
#include "BuiltinRecorder.h"
#include "ItemEntryRun.h"
#include "PictureGame.h"

void kiv_Object_itm_144_cookbook_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace itemcards_cookbook_test {

namespace {

namespace rec = builtin_recorder;

// The hub on its ITEMS tab in a run that carries the cookbook, and the card
// opened by a press on the book's entry, as the player opens it.
template <class Game>
class CookbookRun : public ItemEntryRun<Game> {
protected:
    using ItemEntryRun<Game>::ItemEntryRun;
    // A challenge run of the sixth challenge, whose start kit gives the book.
    void Give() {
        this->HubFor(6);
        this->GiveItem(kv_object::itm_144_cookbook);
    }
    QVObjectBase* Open() { return this->OpenEntry(kv_object::itm_144_cookbook); }
    std::string Name() { return this->Text(this->Run(kiv_Script_scrScript, {166, this->Global(kv_global::LOC_chl)})); }
};

class ItemcardsCookbook : public CookbookRun<RealGame> {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BeginTheRun());
        Give();
        ASSERT_NE(entry_, nullptr);
        errors().clear();
    }
};

TEST_F(ItemcardsCookbook, ItsEntryCarriesTheBooksNameAndOpensItsCard) {
    ASSERT_EQ(Name(), "COOK BOOK");
    EXPECT_EQ(Text(V(entry_, kv_self::spell_name)), Name()) << "the entry's name";
    EXPECT_EQ(Text(V(entry_, kv_self::spell_name)), Text(kiv::Var(FirstInstance(kv_object::_transl), kv_self::trnsl_cookbook.id).get()[0]));
    EXPECT_EQ(Global(kv_global::item_cookbook).real(), 1);
    QVObjectBase* card = Open();
    ASSERT_NE(card, nullptr) << "the entry opens the card";
    EXPECT_EQ(V(card, kv_self::x).real(), 16);
    EXPECT_EQ(V(card, kv_self::y).real(), 16);
    EXPECT_EQ(V(card, kv_self::depth).real(), -5);
    EXPECT_EQ(Text(V(card, kv_self::item_name)), Name());
    EXPECT_EQ(Text(V(card, kv_self::spell_name)), Name());
    EXPECT_EQ(Text(V(card, kv_self::thing_pressed)), "");
    EXPECT_EQ(Text(V(card, kv_self::button_pressed)), "");
    // No family, tags or actions of an item card.
    for (const char* field : {"typ", "asset", "atr1", "card", "opis"})
        EXPECT_FALSE(B("variable_instance_exists", {V(card, kv_self::id), field}).truth()) << field;
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// Where the other cards have their actions, the cookbook has none: presses
// there leave it open and play nothing; "bye" closes it with the click alone
// and the book is still carried.
TEST_F(ItemcardsCookbook, OnlyByeClosesItWithTheClickAndTheBookStaysCarried) {
    QVObjectBase* card = Open();
    ASSERT_NE(card, nullptr);
    const int32_t id = V(card, kv_self::id).int32();
    rec::Record("audio_play_sound");
    const double doom = Global(kv_global::doom).real(), items = Global(kv_global::items).real();
    struct Place {
        const char* what;
        int x, y;
    };
    const Place elsewhere[] = {
        {"the inspect place", 62, 170}, {"the storage place", 86, 170}, {"the hide place", 399, 160},
        {"the page", 284, 60},         {"left of bye", 386, 172},     {"below bye", 399, 186},
    };
    for (const Place& p : elsewhere) {
        SCOPED_TRACE(p.what);
        rec::Calls().clear();
        Press(16 + p.x, 16 + p.y, kiv_Object_itm_144_cookbook_Draw_0, card);
        RunFrames(1);
        EXPECT_TRUE(B("instance_exists", {id}).truth());
        EXPECT_EQ(rec::CountStarting("audio_play_sound"), 0);
    }
    rec::Calls().clear();
    Press(16 + 399, 16 + 172, kiv_Object_itm_144_cookbook_Draw_0, card);
    EXPECT_FALSE(B("instance_exists", {id}).truth()) << "bye closes the card in the frame of the press";
    ASSERT_EQ(rec::CountStarting("audio_play_sound"), 1) << "the click alone";
    EXPECT_EQ(rec::Calls()[0].substr(0, 20), "audio_play_sound 61 ");
    RunFrames(2);
    EXPECT_TRUE(B("instance_exists", {V(entry_, kv_self::id)}).truth()) << "the book is still carried";
    EXPECT_EQ(Global(kv_global::item_cookbook).real(), 1);
    EXPECT_EQ(Global(kv_global::items).real(), items);
    EXPECT_EQ(Global(kv_global::doom).real(), doom);
    // It opens again from its entry.
    EXPECT_NE(Open(), nullptr);
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

constexpr int kW = 683, kH = 336;

class ItemcardsCookbookPicture : public CookbookRun<PictureGame> {
protected:
    ItemcardsCookbookPicture() : CookbookRun<PictureGame>(kW, kH) {}
};

// The open book over the hub: the book's text, looked up as it is drawn,
// on the right-hand page and clear of the page's edges, its closing button,
// and every part of it seen; and first in its frame it draws alike.
TEST_F(ItemcardsCookbookPicture, TheOpenBookShowsItsTextAndItsClosingButton) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartAPicturedRun());
    Give();
    ASSERT_NE(entry_, nullptr);
    QVObjectBase* card = OpenToPicture(kv_object::itm_144_cookbook);
    ASSERT_NE(card, nullptr);
    std::vector<uint32_t> p = CaptureOverTheHub("test_itemcard_cookbook", kiv_Object_itm_144_cookbook_Draw_0, card);
    ASSERT_FALSE(p.empty());
    std::vector<visibility_check::Box> boxes = ExpectEveryBoxSeen("test_itemcard_cookbook", p);
    const std::string text = Text(Run(kiv_Script_scrScript, {167, Global(kv_global::LOC_chl)}));
    ASSERT_EQ(text, "A cook book of strange recipes.");
    int drawn = 0, bye = 0;
    for (const visibility_check::Box& b : boxes) {
        if (b.text && b.what.find("strange") != std::string::npos) {
            ++drawn;
            // On the right-hand page (x + 206 to x + 410, y + 8 to y + 154).
            EXPECT_GE(b.x1, 16 + 206) << b.what;
            EXPECT_LE(b.x2, 16 + 410) << b.what;
            EXPECT_GE(b.y1, 16 + 8) << b.what;
            EXPECT_LE(b.y2, 16 + 154) << b.what;
        }
        bye += !b.text && b.x1 == 16 + 389 && b.y1 == 16 + 162;
    }
    EXPECT_EQ(drawn, 1) << "the book's text";
    EXPECT_EQ(bye, 1) << "the closing button";
    // The page is light under the black text, the cover dark around it.
    auto light = [&](int x1, int y1, int x2, int y2) { return Light(p, kW, x1, y1, x2, y2); };
    EXPECT_GT(light(16 + 300, 16 + 100, 16 + 400, 16 + 140), 3500) << "the right-hand page";
    EXPECT_LT(light(16 + 100, 16 + 165, 16 + 200, 16 + 185), 50) << "the cover below the pages";
    ExpectAlikeFirstInFrame("test_itemcard_cookbook_alone", kiv_Object_itm_144_cookbook_Draw_0, card);
    // The press on bye closes it.
    const int32_t id = V(card, kv_self::id).int32();
    Press(16 + 399, 16 + 172, kiv_Object_itm_144_cookbook_Draw_0, card);
    EXPECT_FALSE(B("instance_exists", {id}).truth());
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

}  // namespace

}  // namespace itemcards_cookbook_test
