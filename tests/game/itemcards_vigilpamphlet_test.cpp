// The vigil pamphlet as the player meets it: handed over by the vigil
// mystery into the ITEMS list under its name, its entry opens a document
// card with nothing to inspect, whose picture follows the mystery's copy
// flag and whose listing shows the two ritual sequences and the two variant
// texts the mystery drew, placed wider in the languages whose texts run
// long. Storing it moves it into the box.
#include "ItemcardsRun.h"

void kiv_Object_itm_091_vigilpamphlet_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class ItemcardsVigilpamphlet : public ItemcardsRun {
protected:
    // The vigil mystery's draws, then the pamphlet handed over as the
    // mystery hands it.
    QVObjectBase* OpenThePamphlet(const std::vector<std::string>& first, const std::vector<std::string>& second) {
        for (int i = 0; i < 4; ++i) {
            kiv::Var(g_GlobalObject, kv_global::q18ritual.id).set(0, i, kiv::Value(first[i].c_str()));
            kiv::Var(g_GlobalObject, kv_global::q18ritual.id).set(1, i, kiv::Value(second[i].c_str()));
        }
        SetGlobalElement(kv_global::mystery_trigger, 1, V(transl_, kv_self::trnsl_vigilpamphlet)[8]);
        SetGlobalElement(kv_global::mystery_trigger, 3, kiv::Value("in the gym"));
        SetGlobal(kv_global::q18pamphletcopy, false);
        Give(kv_object::itm_091_vigilpamphlet);
        return Open(Name(kv_self::trnsl_vigilpamphlet), kv_object::itm_091_vigilpamphlet);
    }
    std::vector<uint32_t> OverTheHub(const std::string& name, QVObjectBase* card) {
        return Capture(name, [&] {
            Event_Perform(static_cast<CInstance*>(hub_), static_cast<CInstance*>(hub_), EVENT_DRAW, 0);
            Event_Perform(static_cast<CInstance*>(card), static_cast<CInstance*>(card), EVENT_DRAW, 0);
        });
    }
};

// The entry is named by the card; the card is set up as a document whose
// empty description leaves it nothing to inspect, and its picture follows
// the copy flag, read anew each frame.
TEST_F(ItemcardsVigilpamphlet, TheCardHasNothingToInspectAndShowsTheCopyOnceMade) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartOnTheItemsTab());
    const std::string bow = Name(kv_self::trnsl_vigilpamphlet, 6), sing = Name(kv_self::trnsl_vigilpamphlet, 7);
    QVObjectBase* card = OpenThePamphlet({sing, bow, sing, sing}, {bow, bow, sing, bow});
    ASSERT_NE(Entry("VIGIL PAMPHLET"), nullptr) << "the entry takes the name the card sets";
    ASSERT_NE(card, nullptr) << "the entry opens the pamphlet";
    EXPECT_EQ(V(card, kv_self::depth).real(), -5);
    EXPECT_EQ(Text(V(card, kv_self::item_name)), "VIGIL PAMPHLET");
    EXPECT_EQ(Text(V(card, kv_self::asset)), "look and store");
    EXPECT_EQ(Text(V(card, kv_self::atr3)), "RARE");
    EXPECT_EQ(Text(V(card, kv_self::opis)), "");
    EXPECT_EQ(Text(V(card, kv_self::spell_description)[0]), "");
    struct Case {
        kiv::Value copy;
        std::vector<std::string> shown, hidden;
    };
    const Case cases[] = {
        {kiv::Value(false), {"draw_sprite 179 17 16 16"}, {"draw_sprite 179 18 16 16"}},
        {kiv::Value(true), {"draw_sprite 179 18 16 16"}, {"draw_sprite 179 17 16 16"}},
        {kiv::Value(2), {}, {"draw_sprite 179 17 16 16", "draw_sprite 179 18 16 16"}},
    };
    for (const Case& c : cases) {
        SetGlobal(kv_global::q18pamphletcopy, c.copy);
        const std::vector<std::string> drawn = SpritesDrawn(card);
        for (const std::string& s : c.shown) EXPECT_TRUE(Has(drawn, s)) << s;
        for (const std::string& s : c.hidden) EXPECT_FALSE(Has(drawn, s)) << s;
        EXPECT_TRUE(Has(drawn, "draw_sprite 72 0 0 0")) << "the overlay";
        EXPECT_FALSE(Has(drawn, "draw_sprite 179 29 16 16")) << "no patches in English";
    }
    EXPECT_EQ(Offered(card), (std::vector<std::string>{"storage", "hide"})) << "nothing to inspect";
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// The open pamphlet over the hub: the title on the left leaf and the
// listing on the right, its ritual lines the mystery's words in brackets
// and its gathering lines the variant texts. The long-text languages lay
// three patches over the picture and start the listing five pixels further
// left; the others keep the English layout. First in its frame the card
// draws alike.
TEST_F(ItemcardsVigilpamphlet, TheListingShowsTheRitualsAndIsPlacedForTheLanguage) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartOnTheItemsTab());
    const std::string bow = Name(kv_self::trnsl_vigilpamphlet, 6), sing = Name(kv_self::trnsl_vigilpamphlet, 7);
    QVObjectBase* card = OpenThePamphlet({sing, bow, sing, sing}, {bow, bow, sing, bow});
    ASSERT_NE(card, nullptr);
    RecordVisibility();
    const std::string line2 = "(" + sing + " - " + bow + " - " + sing + " - " + sing + ")";
    const std::string line5 = "(" + bow + " - " + bow + " - " + sing + " - " + bow + ")";
    const std::string line3 = Name(kv_self::trnsl_vigilpamphlet, 10) + " - " + Name(kv_self::trnsl_vigilpamphlet, 8);
    const std::string line6 = Name(kv_self::trnsl_vigilpamphlet, 12) + " - in the gym";
    struct Case {
        int language;
        bool wide;
    };
    for (const Case& c : {Case{0, false}, Case{6, true}, Case{1, true}, Case{5, true}, Case{4, true}, Case{2, false},
                          Case{3, false}, Case{7, false}}) {
        const std::string name = "test_itemcard_vigilpamphlet_" + std::to_string(c.language);
        SCOPED_TRACE(name);
        SetGlobal(kv_global::language, c.language);
        const std::vector<std::string> drawn = SpritesDrawn(card);
        for (const char* patch : {"draw_sprite 179 29 16 16", "draw_sprite 179 29 46 16", "draw_sprite 179 29 76 16"})
            EXPECT_EQ(Has(drawn, patch), c.wide) << patch;
        if (c.language != 0 && c.language != 6) continue;
        const std::vector<uint32_t> p = OverTheHub(name, card);
        ASSERT_FALSE(p.empty());
        const std::vector<visibility_check::Box> boxes = ExpectEveryBoxSeen(name, p);
        const int left = 16 + (c.wide ? 209 : 214);
        for (const std::string& line : {line2, line3, line5, line6, Name(kv_self::trnsl_vigilpamphlet, 13)}) {
            const visibility_check::Box* b = TextBox(boxes, "\"" + line + "\"");
            ASSERT_NE(b, nullptr) << line;
            EXPECT_EQ(b->x1, left) << line;
        }
        const visibility_check::Box* title = TextBox(boxes, "A candlelight vigil");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->x1, 16 + 45);
        EXPECT_GE(title->y1, 16 + 43);
        // The layered text: the first heading drawn twice, a pixel apart.
        int headings = 0;
        for (const visibility_check::Box& b : boxes)
            if (b.text && b.what.find("\"" + Name(kv_self::trnsl_vigilpamphlet, 5) + "\"") != std::string::npos)
                headings += b.x1 == left || b.x1 == left + 1;
        EXPECT_EQ(headings, 2);
    }
    SetGlobal(kv_global::language, 0);
    ExpectAlikeFirstInFrame("test_itemcard_vigilpamphlet_alone", kiv_Object_itm_091_vigilpamphlet_Draw_0, card);
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// Opened after another mystery has started, where the variants are numbers
// again, the listing shows them as the numbers they are instead of
// failing; storage then puts the pamphlet into the box and takes its entry
// off the list.
TEST_F(ItemcardsVigilpamphlet, AnotherMysterysStartShowsTheVariantsAsNumbersAndStorageKeepsIt) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartOnTheItemsTab());
    const std::string bow = Name(kv_self::trnsl_vigilpamphlet, 6);
    QVObjectBase* card = OpenThePamphlet({bow, bow, bow, bow}, {bow, bow, bow, bow});
    ASSERT_NE(card, nullptr);
    SetGlobalElement(kv_global::mystery_trigger, 1, kiv::Value(0));
    SetGlobalElement(kv_global::mystery_trigger, 3, kiv::Value(0));
    RecordVisibility();
    const std::vector<uint32_t> p = OverTheHub("test_itemcard_vigilpamphlet_novariants", card);
    ASSERT_FALSE(p.empty());
    const std::vector<visibility_check::Box> boxes = ExpectEveryBoxSeen("test_itemcard_vigilpamphlet_novariants", p);
    EXPECT_NE(TextBox(boxes, "\"" + Name(kv_self::trnsl_vigilpamphlet, 10) + " - 0"), nullptr) << "the gathering line";
    EXPECT_NE(TextBox(boxes, Name(kv_self::trnsl_vigilpamphlet, 13)), nullptr) << "the listing to its end";
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());

    const double items = Global(kv_global::items).real();
    Click(16 + 86, 16 + 170);
    RunFrames(2);
    EXPECT_TRUE(Stored("VIGIL PAMPHLET")) << "in the storage box";
    EXPECT_EQ(Count(kv_object::itm_091_vigilpamphlet), 0) << "the card closes";
    EXPECT_EQ(Entry("VIGIL PAMPHLET"), nullptr);
    EXPECT_EQ(Global(kv_global::items).real(), items - 1);
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

}  // namespace
