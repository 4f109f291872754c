// The research notes as the player meets them: a document carried in the
// ITEMS list under its own name, whose entry opens a card that sets itself
// up (its tags, "look and store", its inspect text) and draws the overlay,
// the tag strip, the notes' face and the action bar. Inspecting reads the
// notes' text at no cost, "storage" moves them into the storage box, "hide"
// closes the card, and the free spell's button does nothing here.
#include "BuiltinRecorder.h"
#include "ItemEntryRun.h"
#include "PictureGame.h"

void kiv_Object_o_item_DocumentDraw(QVObjectBase* self, QVObjectBase* other);

namespace itemcards_researchnotes_test {

namespace {

namespace rec = builtin_recorder;

// The hub on its ITEMS tab in a run that carries the research notes, and
// their card opened by a press on their entry, as the player opens it.
template <class Game>
class NotesRun : public ItemEntryRun<Game> {
protected:
    using ItemEntryRun<Game>::ItemEntryRun;
    void Give() {
        this->HubFor(0);
        this->GiveItem(kv_object::itm_140_researchnotes);
    }
    QVObjectBase* Open() { return this->OpenEntry(kv_object::itm_140_researchnotes); }
    // The notes' texts on the text object.
    kiv::Value Notes() { return kiv::Var(this->FirstInstance(kv_object::_transl), kv_self::trnsl_researchnotes.id).get(); }
};

class ItemcardsResearchnotes : public NotesRun<RealGame> {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BeginTheRun());
        Give();
        ASSERT_NE(entry_, nullptr);
        errors().clear();
    }
};

TEST_F(ItemcardsResearchnotes, TheEntryIsNamedAndTheCardSetsItselfUpAsADocument) {
    const kiv::Value notes = Notes();
    ASSERT_EQ(Text(notes[0]), "RESEARCH NOTES");
    ASSERT_EQ(Text(notes[2]), "Research notes on the town's history.");
    EXPECT_EQ(Text(V(entry_, kv_self::spell_name)), "RESEARCH NOTES") << "the entry's name";
    QVObjectBase* card = Open();
    ASSERT_NE(card, nullptr) << "the entry opens the card";
    EXPECT_EQ(V(card, kv_self::x).real(), 16);
    EXPECT_EQ(V(card, kv_self::y).real(), 16);
    EXPECT_EQ(V(card, kv_self::depth).real(), -5);
    struct Field {
        const VariableRef& field;
        const char* text;
    };
    const Field texts[] = {
        {kv_self::typ, "I"},
        {kv_self::deck, "KELDRAVEN - BASE GAME"},
        {kv_self::atr1, "BOOK"},
        {kv_self::atr2, "MUNDANE"},
        {kv_self::atr3, "RARE"},
        {kv_self::asset, "look and store"},
        {kv_self::spell_name, "RESEARCH NOTES"},
        {kv_self::item_name, "RESEARCH NOTES"},
        {kv_self::opis, "Research notes on the town's history."},
        {kv_self::thing_pressed, ""},
    };
    for (const Field& f : texts) EXPECT_EQ(Text(V(card, f.field)), f.text) << f.text;
    EXPECT_EQ(Text(V(card, kv_self::card)[0]), "RESEARCH NOTES") << "the whole text array";
    EXPECT_EQ(Text(V(card, kv_self::card)[2]), Text(notes[2]));
    EXPECT_EQ(Text(V(card, kv_self::spell_description)[0]), Text(notes[2]));
    EXPECT_EQ(Text(V(card, kv_self::spell_description)[1]), Text(notes[2]));
    EXPECT_FALSE(V(card, kv_self::description_sanity).truth());
    EXPECT_FALSE(V(card, kv_self::prickable).truth());
    EXPECT_EQ(V(card, kv_self::click).real(), 0);
    // A document reads no row of the item table.
    EXPECT_FALSE(B("variable_instance_exists", {V(card, kv_self::id), "numer"}).truth());
    // Its bar offers inspect, storage and hide; the rest are empty slots.
    kiv_Object_o_item_DocumentDraw(card, card);
    const kiv::Value action = V(card, kv_self::action);
    std::vector<std::string> live;
    for (int r = 0; r < 27; ++r)
        if (action[r][1].real() == 1) live.push_back(Text(action[r][0]));
    EXPECT_EQ(live, (std::vector<std::string>{"inspect", "storage", "hide"}));
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// Inspecting shows the notes' text in a message at no cost, one message at
// a time; the free spell's button, offered while a free spell is held, does
// nothing and keeps its press; hide closes the card and keeps the entry.
TEST_F(ItemcardsResearchnotes, ReadingCostsNothingAndHideClosesTheCard) {
    QVObjectBase* card = Open();
    ASSERT_NE(card, nullptr);
    const int32_t id = V(card, kv_self::id).int32();
    const std::vector<double> before = Counters();
    rec::Record("audio_play_sound");
    rec::Record("choose");
    Press(16 + 62, 16 + 170, kiv_Object_o_item_DocumentDraw, card);
    QVObjectBase* message = FirstInstance(kv_object::o_combat_message);
    ASSERT_NE(message, nullptr) << "inspect opens a message";
    EXPECT_EQ(Text(V(message, kv_self::my_text)), "Research notes on the town's history.");
    EXPECT_EQ(rec::CountStarting("choose 0 1"), 1) << "one of the two texts drawn";
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"61", "26"})) << "the click, then the message's own sound";
    EXPECT_EQ(Counters(), before) << "no reason spent, nothing else changed";
    // Again while the message is up: the press is used, nothing opens.
    rec::Calls().clear();
    Press(16 + 62, 16 + 170, kiv_Object_o_item_DocumentDraw, card);
    EXPECT_EQ(Count(kv_object::o_combat_message), 1);
    EXPECT_EQ(rec::CountStarting("choose"), 0);
    EXPECT_EQ(Text(V(card, kv_self::thing_pressed)), "");
    B("instance_destroy", {kv_object::o_combat_message});

    SetGlobal(kv_global::free_spell, 1);
    RunFrames(1);
    Press(16 + 264, 16 + 170, kiv_Object_o_item_DocumentDraw, card);
    EXPECT_EQ(Text(V(card, kv_self::thing_pressed)), "aura_free") << "no handler: the press stays";
    RunFrames(2);
    EXPECT_TRUE(B("instance_exists", {id}).truth());
    EXPECT_EQ(Counters(), before);
    SetGlobal(kv_global::free_spell, 0);

    rec::Calls().clear();
    Press(16 + 399, 16 + 170, kiv_Object_o_item_DocumentDraw, card);
    EXPECT_FALSE(B("instance_exists", {id}).truth()) << "hide closes the card at once";
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"61", "42"}));
    RunFrames(2);
    EXPECT_TRUE(B("instance_exists", {V(entry_, kv_self::id)}).truth()) << "the notes are still carried";
    EXPECT_EQ(Counters(), before);
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// "storage" puts the notes into the storage box: the entry leaves the list
// and the card closes a step later.
TEST_F(ItemcardsResearchnotes, StorageMovesTheNotesIntoTheBoxAndClosesTheCard) {
    QVObjectBase* card = Open();
    ASSERT_NE(card, nullptr);
    ExpectStoredFromTheBar(card, kiv_Object_o_item_DocumentDraw, "RESEARCH NOTES");
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

constexpr int kW = 683, kH = 336;

class ItemcardsResearchnotesPicture : public NotesRun<PictureGame> {
protected:
    ItemcardsResearchnotesPicture() : NotesRun<PictureGame>(kW, kH) {}
};

// The open notes over the hub: the face above the action bar, whose
// inspect, storage and hide buttons are live and seen; each tag icon under
// the pointer names its tag below the card; first in its frame the card
// draws alike.
TEST_F(ItemcardsResearchnotesPicture, TheOpenNotesShowTheirFaceTagsAndActions) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartAPicturedRun());
    Give();
    ASSERT_NE(entry_, nullptr);
    QVObjectBase* card = OpenToPicture(kv_object::itm_140_researchnotes);
    ASSERT_NE(card, nullptr);
    struct Tag {
        int x;
        const char* text;
    };
    const Tag tags[] = {{-1, nullptr}, {14, "KELDRAVEN - BASE GAME"}, {37, "BOOK"}, {56, "MUNDANE"}, {76, "RARE"}};
    for (const Tag& t : tags) {
        const std::string what = t.text ? t.text : "no tag";
        SCOPED_TRACE(what);
        const std::string name = t.text ? "test_itemcard_researchnotes_tag" + std::to_string(t.x) : "test_itemcard_researchnotes";
        Mouse(t.text ? 16 + t.x : 300, t.text ? 16 + 254 : 300, false);
        std::vector<uint32_t> p = CaptureOverTheHub(name, kiv_Object_o_item_DocumentDraw, card);
        ASSERT_FALSE(p.empty());
        std::vector<visibility_check::Box> boxes = ExpectEveryBoxSeen(name, p);
        int named = 0;
        for (const char* tag : {"KELDRAVEN - BASE GAME", "BOOK", "MUNDANE", "RARE"})
            for (const visibility_check::Box& b : boxes)
                if (b.text && b.what.find(std::string("\"") + tag + "\"") != std::string::npos) {
                    ++named;
                    EXPECT_EQ(t.text ? std::string(t.text) : "", tag) << "the tag named";
                    EXPECT_GE(b.y1, 16 + 268) << "below the card";
                }
        EXPECT_EQ(named, t.text ? 1 : 0);
        if (t.text) continue;
        ExpectTheDocumentsBar(boxes, p, kW);
        auto light = [&](int x1, int y1, int x2, int y2) { return Light(p, kW, x1, y1, x2, y2); };
        // The notes' sheet is light above the bar, the bar dark below it.
        EXPECT_GT(light(16 + 20, 16 + 110, 16 + 120, 16 + 125), 1000) << "the sheet";
        EXPECT_LT(light(16 + 110, 16 + 186, 16 + 200, 16 + 205), 100) << "the bar's field";
    }
    Mouse(300, 300, false);
    ExpectAlikeFirstInFrame("test_itemcard_researchnotes_alone", kiv_Object_o_item_DocumentDraw, card);
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

}  // namespace

}  // namespace itemcards_researchnotes_test
