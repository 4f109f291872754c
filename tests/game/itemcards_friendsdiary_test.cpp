// The friend's diary as the player meets it: handed back from the storage
// box into the ITEMS list under its name, its entry opens a document card
// named "FRIEND'S DIARY" in every language, which keeps the two ring marks
// the mystery drew when it opened, shows the pages of the mystery's
// timeline (the later one with the two ritual marks) and places three of
// its texts for the language. Reading it costs nothing; storing it moves it
// into the box.
#include "ItemcardsRun.h"

void kiv_Object_itm_070_friendsdiary_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class ItemcardsFriendsdiary : public ItemcardsRun {
protected:
    // A run in the school mystery: its two ring marks drawn, the diary
    // handed back from the box.
    QVObjectBase* OpenTheDiary(int ring1, int ring2, int timeline, int flag1, int flag2) {
        SetGlobal(kv_global::mystery_diary1, ring1);
        SetGlobal(kv_global::mystery_diary2, ring2);
        SetGlobal(kv_global::my_timeline, timeline);
        kiv::Var(g_GlobalObject, kv_global::ritual.id).set(0, 1, flag1);
        kiv::Var(g_GlobalObject, kv_global::ritual.id).set(0, 2, flag2);
        GiveByName(V(transl_, kv_self::trnsl_friendsdiary)[0]);
        return Open(Name(kv_self::trnsl_friendsdiary), kv_object::itm_070_friendsdiary);
    }
};

// The entry opens the diary's card, set up as a document under its fixed
// name; it keeps the ring marks it was opened with, and draws the ring and
// the pages and marks of each timeline.
TEST_F(ItemcardsFriendsdiary, TheCardKeepsItsRingMarksAndShowsTheTimelinesPages) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartOnTheItemsTab());
    QVObjectBase* card = OpenTheDiary(3, 8, 1, 1, 0);
    ASSERT_NE(card, nullptr) << "the entry opens the diary";
    EXPECT_EQ(V(card, kv_self::x).real(), 16);
    EXPECT_EQ(V(card, kv_self::depth).real(), -5);
    struct Field {
        const VariableRef& field;
        std::string text;
    };
    const Field texts[] = {
        {kv_self::typ, "I"},
        {kv_self::deck, "KELDRAVEN - BASE GAME"},
        {kv_self::atr1, "BOOK"},
        {kv_self::asset, "look and store"},
        {kv_self::spell_name, "FRIEND'S DIARY"},
        {kv_self::opis, Name(kv_self::trnsl_friendsdiary, 2)},
        {kv_self::thing_pressed, ""},
    };
    for (const Field& f : texts) EXPECT_EQ(Text(V(card, f.field)), f.text) << f.text;
    EXPECT_EQ(Text(V(card, kv_self::spell_description)[1]), Name(kv_self::trnsl_friendsdiary, 2));
    EXPECT_FALSE(V(card, kv_self::description_sanity).truth());
    EXPECT_EQ(V(card, kv_self::ring1).real(), 3);
    EXPECT_EQ(V(card, kv_self::ring2).real(), 8);

    // The ring marks are the card's own: a later draw of the mystery's
    // marks shows only on a diary opened afterwards.
    SetGlobal(kv_global::mystery_diary1, 5);
    SetGlobal(kv_global::mystery_diary2, 6);
    std::vector<std::string> drawn = SpritesDrawn(card);
    const std::vector<std::string> ring = {"draw_sprite 193 0 173 122", "draw_sprite 193 3 173 122",
                                           "draw_sprite 193 8 173 122"};
    auto first = std::find(drawn.begin(), drawn.end(), ring[0]);
    ASSERT_NE(first, drawn.end()) << "the ring's base";
    EXPECT_EQ(std::vector<std::string>(first, std::min(first + 3, drawn.end())), ring) << "base, then the two marks";
    EXPECT_EQ(Offered(card), (std::vector<std::string>{"inspect", "storage", "hide"}));

    // Each timeline's pages and marks, read anew every frame.
    struct Case {
        int timeline, flag1, flag2;
        std::vector<std::string> shown, hidden;
    };
    const Case cases[] = {
        {1, 1, 0, {"draw_sprite 179 24 16 16", "draw_sprite 25 26 38 42", "draw_sprite 25 25 38 61"}, {"draw_sprite 179 4 16 16"}},
        {1, 0, 1, {"draw_sprite 179 24 16 16", "draw_sprite 25 25 38 42", "draw_sprite 25 26 38 61"}, {"draw_sprite 179 4 16 16"}},
        {0, 1, 1, {"draw_sprite 179 4 16 16"}, {"draw_sprite 179 24 16 16", "draw_sprite 25 26 38 42", "draw_sprite 25 26 38 61"}},
        {2, 1, 1, {}, {"draw_sprite 179 4 16 16", "draw_sprite 179 24 16 16", "draw_sprite 25 26 38 42"}},
        {1, 2, 1, {"draw_sprite 179 24 16 16", "draw_sprite 25 26 38 61"}, {"draw_sprite 25 25 38 42", "draw_sprite 25 26 38 42"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("timeline " + std::to_string(c.timeline) + " flags " + std::to_string(c.flag1) + std::to_string(c.flag2));
        SetGlobal(kv_global::my_timeline, c.timeline);
        kiv::Var(g_GlobalObject, kv_global::ritual.id).set(0, 1, c.flag1);
        kiv::Var(g_GlobalObject, kv_global::ritual.id).set(0, 2, c.flag2);
        drawn = SpritesDrawn(card);
        for (const std::string& s : c.shown) EXPECT_TRUE(Has(drawn, s)) << s;
        for (const std::string& s : c.hidden) EXPECT_FALSE(Has(drawn, s)) << s;
        EXPECT_TRUE(Has(drawn, "draw_sprite 72 0 0 0")) << "the overlay";
        EXPECT_TRUE(Has(drawn, ring[1])) << "the ring";
    }

    B("instance_destroy", {V(card, kv_self::id)});
    RunFrames(1);
    card = Open(Name(kv_self::trnsl_friendsdiary), kv_object::itm_070_friendsdiary);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(V(card, kv_self::ring1).real(), 5) << "opened again: the marks drawn since";
    EXPECT_EQ(V(card, kv_self::ring2).real(), 6);
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// The open diary over the hub: its pages under their four texts, the
// right-hand ones centred on their column, the ring under the last text.
// In Japanese the three placed texts start at their columns' left edges,
// and the name stays the same. First in its frame the card draws alike.
TEST_F(ItemcardsFriendsdiary, ThePagesShowTheirTextsPlacedForTheLanguage) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartOnTheItemsTab());
    QVObjectBase* card = OpenTheDiary(2, 7, 1, 1, 0);
    ASSERT_NE(card, nullptr);
    RecordVisibility();
    struct Case {
        int language;
        const char* picture;
    };
    for (const Case& c : {Case{0, "test_itemcard_friendsdiary"}, Case{1, "test_itemcard_friendsdiary_japanese"}}) {
        SCOPED_TRACE(c.picture);
        SetGlobal(kv_global::language, c.language);
        const std::vector<uint32_t> p = Capture(c.picture, [&] {
            CInstance* self = static_cast<CInstance*>(card);
            Event_Perform(static_cast<CInstance*>(hub_), static_cast<CInstance*>(hub_), EVENT_DRAW, 0);
            Event_Perform(self, self, EVENT_DRAW, 0);
        });
        ASSERT_FALSE(p.empty());
        const std::vector<visibility_check::Box> boxes = ExpectEveryBoxSeen(c.picture, p);
        const visibility_check::Box* right = TextBox(boxes, "Day 12.");
        const visibility_check::Box* lower = TextBox(boxes, "Day 19.");
        const visibility_check::Box* left = TextBox(boxes, "Whatever happens");
        const visibility_check::Box* last = TextBox(boxes, Name(kv_self::trnsl_friendsdiary, 7));
        ASSERT_TRUE(right && lower && left && last);
        if (c.language == 1) {
            EXPECT_EQ(right->x1, 16 + 207);
            EXPECT_EQ(lower->x1, 16 + 207);
            EXPECT_EQ(left->x1, 16 + 42);
        } else {
            EXPECT_NEAR((right->x1 + right->x2) / 2.0, 16 + 285, 1.5) << "centred on its column";
            EXPECT_NEAR((lower->x1 + lower->x2) / 2.0, 16 + 285, 1.5);
            EXPECT_NEAR((left->x1 + left->x2) / 2.0, 16 + 120, 1.5);
        }
        EXPECT_EQ(last->x1, 16 + 44) << "the last text at the left in every language";
        EXPECT_GE(right->y1, 16 + 21);
        EXPECT_GE(lower->y1, 16 + 92);
        EXPECT_GE(left->y1, 16 + 28);
        EXPECT_EQ(Text(V(card, kv_self::spell_name)), "FRIEND'S DIARY");
        // The pages light above the bar; the ring's dark line on the page.
        EXPECT_GT(Light(p, 16 + 214, 16 + 134, 16 + 400, 16 + 148), 1500) << "the right page";
        EXPECT_LT(Light(p, 179, 131, 182, 153), 10) << "the ring's left side";
    }
    SetGlobal(kv_global::language, 0);
    ExpectAlikeFirstInFrame("test_itemcard_friendsdiary_alone", kiv_Object_itm_070_friendsdiary_Draw_0, card);
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// Inspecting shows the diary's description at no cost; storage puts it
// back into the box, the entry leaves the list and the card closes.
TEST_F(ItemcardsFriendsdiary, ReadingCostsNothingAndStorageReturnsItToTheBox) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartOnTheItemsTab());
    QVObjectBase* card = OpenTheDiary(1, 10, 0, 0, 0);
    ASSERT_NE(card, nullptr);
    const std::string name = Name(kv_self::trnsl_friendsdiary);
    const double doom = Global(kv_global::doom).real(), sanity = Global(kv_global::sanity).real();
    const double items = Global(kv_global::items).real();
    Click(16 + 62, 16 + 170);
    QVObjectBase* message = FirstInstance(kv_object::o_combat_message);
    ASSERT_NE(message, nullptr) << "inspect opens a message";
    EXPECT_EQ(Text(V(message, kv_self::my_text)), Name(kv_self::trnsl_friendsdiary, 2));
    EXPECT_EQ(Global(kv_global::sanity).real(), sanity) << "no reason spent";
    EXPECT_EQ(Global(kv_global::doom).real(), doom);
    B("instance_destroy", {kv_object::o_combat_message});
    RunFrames(1);
    EXPECT_FALSE(Stored(name));
    Click(16 + 86, 16 + 170);
    RunFrames(2);
    EXPECT_TRUE(Stored(name)) << "in the storage box";
    EXPECT_EQ(Count(kv_object::itm_070_friendsdiary), 0) << "the card closes";
    EXPECT_EQ(Entry(name), nullptr) << "the entry left the list";
    EXPECT_EQ(Global(kv_global::items).real(), items - 1);
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

}  // namespace
