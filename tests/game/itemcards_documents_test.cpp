// The document cards as the player meets them: the Rodovezo herald, the
// architect's journal, the burnt notes and the forest note carried in the
// ITEMS list under their own names, each entry opening a card that sets
// itself up as a document ("look and store", its inspect text at no cost)
// and draws the overlay, the tag strip, the document's face and the action
// bar. The rented books never stay in the list: their entry becomes the
// herald and the journal, and their card, opened as the full-card view
// opens it, inspects the journal's text.
#include "BuiltinRecorder.h"
#include "ItemEntryRun.h"
#include "PictureGame.h"

void kiv_Object_o_item_DocumentDraw(QVObjectBase* self, QVObjectBase* other);

namespace itemcards_documents_test {

namespace {

namespace rec = builtin_recorder;

struct Document {
    const char* what;
    int object;
    const VariableRef& texts;
    const char* name;
};

const Document kDocuments[] = {
    {"herald", kv_object::itm_101_rodovezoheraldjune71, kv_self::trnsl_rodovezoheraldjune71, "HERALD, JUNE '71"},
    {"journal", kv_object::itm_102_architectsjournalfebruary82, kv_self::trnsl_architectsjournalfebruary82, "ARCHITECT'S JOURNAL"},
    {"burnt notes", kv_object::itm_106_burntnotes, kv_self::trnsl_burntnotes, "BURNT NOTES"},
    {"forest note", kv_object::itm_126_forestnote, kv_self::trnsl_forestnote, "FOREST NOTE"},
};

// The hub on its ITEMS tab in a run given a document by the card grant, and
// the document's card opened by a press on its entry, as the player opens it.
template <class Game>
class DocumentRun : public ItemEntryRun<Game> {
protected:
    using ItemEntryRun<Game>::ItemEntryRun;
    void Hub() { this->HubFor(0); }
    void Give(int object) { this->GiveItem(object); }
    QVObjectBase* Open(int object) { return this->OpenEntry(object); }
    kiv::Value Texts(const VariableRef& texts) {
        return kiv::Var(this->FirstInstance(kv_object::_transl), texts.id).get();
    }
};

class ItemcardsDocuments : public DocumentRun<RealGame> {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BeginTheRun());
        Hub();
        errors().clear();
    }
    std::vector<std::string> Entries() {
        std::vector<std::string> out;
        for (int i = 0; i < Count(kv_object::o_item_small); ++i)
            out.push_back(Text(V(Instance_FindById(B("instance_find", {kv_object::o_item_small, i}).int32()), kv_self::spell_name)));
        std::sort(out.begin(), out.end());
        return out;
    }
    // The texts the document's inspect shows: the herald's notice ends in
    // the run's radio number.
    std::string Inspected(const Document& d) {
        switch (d.object) {
            case kv_object::itm_101_rodovezoheraldjune71:
                return "A torn notice asks readers to tune their radios at midnight to '" +
                       std::to_string(Global(kv_global::premystery_value)[0].int32()) + "Hz'";
            case kv_object::itm_102_architectsjournalfebruary82:
                return "A journal of an architect's notes from February 1982.";
            case kv_object::itm_106_burntnotes:
                return "Notes burnt at the edges.";
            default:
                return "...";
        }
    }
    static std::vector<std::string> Live(QVObjectBase* card) {
        const kiv::Value action = V(card, kv_self::action);
        std::vector<std::string> live;
        for (int r = 0; r < 27; ++r)
            if (action[r][1].real() == 1) live.push_back(Text(action[r][0]));
        return live;
    }
};

// Each document's entry carries its name; its card sets itself up as a
// document, offers inspect, storage and hide, and inspecting shows its own
// text in a message, costing nothing.
TEST_F(ItemcardsDocuments, EachDocumentOpensAsADocumentAndReadsItsTextForFree) {
    for (const Document& d : kDocuments) {
        SCOPED_TRACE(d.what);
        Give(d.object);
        ASSERT_NE(entry_, nullptr);
        EXPECT_EQ(Text(V(entry_, kv_self::spell_name)), d.name) << "the entry's name";
        EXPECT_EQ(Count(d.object), 0) << "the naming instance is gone";
        QVObjectBase* card = Open(d.object);
        ASSERT_NE(card, nullptr) << "the entry opens the card";
        EXPECT_EQ(V(card, kv_self::x).real(), 16);
        EXPECT_EQ(V(card, kv_self::y).real(), 16);
        EXPECT_EQ(V(card, kv_self::depth).real(), -5);
        struct Field {
            const VariableRef& field;
            std::string text;
        };
        const std::string inspected = Inspected(d);
        const Field texts[] = {
            {kv_self::typ, "I"},
            {kv_self::deck, "KELDRAVEN - BASE GAME"},
            {kv_self::atr1, "BOOK"},
            {kv_self::atr2, "MUNDANE"},
            {kv_self::atr3, "RARE"},
            {kv_self::asset, "look and store"},
            {kv_self::spell_name, d.name},
            {kv_self::item_name, d.name},
            {kv_self::opis, inspected},
            {kv_self::thing_pressed, ""},
        };
        for (const Field& f : texts) EXPECT_EQ(Text(V(card, f.field)), f.text) << f.text;
        EXPECT_EQ(Text(V(card, kv_self::card)[2]), Text(Texts(d.texts)[2])) << "the whole text array";
        EXPECT_EQ(Text(V(card, kv_self::spell_description)[0]), inspected);
        EXPECT_EQ(Text(V(card, kv_self::spell_description)[1]), inspected);
        EXPECT_FALSE(V(card, kv_self::description_sanity).truth());
        EXPECT_FALSE(V(card, kv_self::prickable).truth());
        EXPECT_FALSE(B("variable_instance_exists", {V(card, kv_self::id), "numer"}).truth()) << "no item table row";
        kiv_Object_o_item_DocumentDraw(card, card);
        EXPECT_EQ(Live(card), (std::vector<std::string>{"inspect", "storage", "hide"}));

        const std::vector<double> before = Counters();
        rec::Record("audio_play_sound");
        Press(16 + 62, 16 + 170, kiv_Object_o_item_DocumentDraw, card);
        QVObjectBase* message = FirstInstance(kv_object::o_combat_message);
        ASSERT_NE(message, nullptr) << "inspect opens a message";
        EXPECT_EQ(Text(V(message, kv_self::my_text)), inspected);
        EXPECT_EQ(Counters(), before) << "no reason spent, nothing else changed";
        rec::StopRecording();
        B("instance_destroy", {kv_object::o_combat_message});
        B("instance_destroy", {V(card, kv_self::id)});
        B("instance_destroy", {V(entry_, kv_self::id)});
        RunFrames(2);
        EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
    }
}

// The rented books' entry gives way to the herald and the journal; their
// card, opened where the full-card view opens cards, is a document on the
// journal's face that inspects the journal's text.
TEST_F(ItemcardsDocuments, TheRentedBooksBecomeTheHeraldAndTheJournalAndReadTheJournal) {
    Give(kv_object::itm_103_rentedbooks);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"ARCHITECT'S JOURNAL", "HERALD, JUNE '71"}));
    EXPECT_EQ(Count(kv_object::itm_103_rentedbooks), 0);
    ASSERT_EQ(Text(Texts(kv_self::trnsl_rentedbooks)[0]), "RENTED BOOKS");
    Run(kiv_Script_scripted_item_ext, {kv_object::itm_103_rentedbooks, -1, -1, -1});
    QVObjectBase* card = FirstInstance(kv_object::itm_103_rentedbooks);
    ASSERT_NE(card, nullptr);
    const std::string journal = "A journal of an architect's notes from February 1982.";
    EXPECT_EQ(Text(V(card, kv_self::spell_name)), "RENTED BOOKS");
    EXPECT_EQ(Text(V(card, kv_self::item_name)), "RENTED BOOKS");
    EXPECT_EQ(Text(V(card, kv_self::spell_description)[0]), journal);
    EXPECT_EQ(Text(V(card, kv_self::spell_description)[1]), journal);
    EXPECT_EQ(Text(V(card, kv_self::opis)), journal);
    EXPECT_EQ(Text(V(card, kv_self::asset)), "look and store");
    rec::Record("draw_sprite");
    rec::Record("choose");
    const std::vector<double> before = Counters();
    Press(16 + 62, 16 + 170, kiv_Object_o_item_DocumentDraw, card);
    EXPECT_EQ(rec::CountStarting("draw_sprite 179 20 16 16"), 1) << "the journal's face";
    EXPECT_EQ(rec::CountStarting("choose 0 1"), 1) << "one of the two texts drawn";
    QVObjectBase* message = FirstInstance(kv_object::o_combat_message);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(Text(V(message, kv_self::my_text)), journal);
    EXPECT_EQ(Counters(), before);
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// Storing a document puts it into the storage box and takes its entry out
// of the list, and the card closes a step later; hiding one closes its
// card at once and keeps it carried.
TEST_F(ItemcardsDocuments, StorageBoxesADocumentAndHideClosesIt) {
    for (const Document& d : kDocuments) {
        SCOPED_TRACE(d.what);
        Give(d.object);
        ASSERT_NE(entry_, nullptr);
        QVObjectBase* card = Open(d.object);
        ASSERT_NE(card, nullptr);
        const int32_t id = V(card, kv_self::id).int32();
        rec::Record("audio_play_sound");
        rec::Calls().clear();
        Press(16 + 399, 16 + 170, kiv_Object_o_item_DocumentDraw, card);
        EXPECT_FALSE(B("instance_exists", {id}).truth()) << "hide closes the card at once";
        EXPECT_EQ(Sounds(), (std::vector<std::string>{"61", "42"}));
        RunFrames(2);
        EXPECT_EQ(Count(kv_object::o_item_small), 1) << "still carried";

        card = Open(d.object);
        ASSERT_NE(card, nullptr);
        ExpectStoredFromTheBar(card, kiv_Object_o_item_DocumentDraw, d.name);
        EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
    }
}

constexpr int kW = 683, kH = 336;

class ItemcardsDocumentsPicture : public DocumentRun<PictureGame> {
protected:
    ItemcardsDocumentsPicture() : DocumentRun<PictureGame>(kW, kH) {}
};

// Each open document over the hub: its face above the action bar, whose
// inspect, storage and hide buttons are live and seen, the rest empty
// slots; the forest note's face carries its two columns of text. First in
// its frame a card draws alike.
TEST_F(ItemcardsDocumentsPicture, EachOpenDocumentShowsItsFaceAndActions) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartAPicturedRun());
    Hub();
    for (const Document& d : kDocuments) {
        SCOPED_TRACE(d.what);
        std::string name = std::string("test_itemcard_document_") + d.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        Give(d.object);
        ASSERT_NE(entry_, nullptr);
        QVObjectBase* card = OpenToPicture(d.object);
        ASSERT_NE(card, nullptr);
        Mouse(300, 300, false);
        std::vector<uint32_t> p = CaptureOverTheHub(name, kiv_Object_o_item_DocumentDraw, card);
        ASSERT_FALSE(p.empty());
        std::vector<visibility_check::Box> boxes = ExpectEveryBoxSeen(name, p);
        ExpectTheDocumentsBar(boxes, p, kW);
        auto light = [&](int x1, int y1, int x2, int y2) { return Light(p, kW, x1, y1, x2, y2); };
        // The document's sheet is light above the bar, the bar dark below it.
        EXPECT_GT(light(16 + 12, 16 + 12, 16 + 200, 16 + 40), 1500) << "the sheet";
        EXPECT_LT(light(16 + 110, 16 + 186, 16 + 200, 16 + 205), 100) << "the bar's field";
        // The forest note's two columns, written on its face.
        std::vector<std::pair<int, int>> columns;
        for (const visibility_check::Box& b : boxes)
            if (b.text && (b.what.find("A note found in the forest.") != std::string::npos || b.what.find("The note describes a path") != std::string::npos))
                columns.push_back({b.x1, b.y1});
        if (d.object == kv_object::itm_126_forestnote) {
            std::sort(columns.begin(), columns.end());
            ASSERT_EQ(columns.size(), 2u) << "two columns";
            EXPECT_NEAR(columns[0].first, 16 + 47, 2);
            EXPECT_NEAR(columns[1].first, 16 + 212, 2);
            for (const auto& c : columns) EXPECT_NEAR(c.second, 16 + 13, 3);
            for (const visibility_check::Box& b : boxes)
                if (b.text && b.x1 >= 16 + 40 && b.y1 < 16 + 150) {
                    EXPECT_LE(b.x2 - b.x1, 152) << "wrapped at 150: " << b.what;
                }
        } else {
            EXPECT_TRUE(columns.empty()) << "no text of the document's own";
        }
        Mouse(300, 300, false);
        ExpectAlikeFirstInFrame(name + "_alone", kiv_Object_o_item_DocumentDraw, card);
        B("instance_destroy", {V(card, kv_self::id)});
        B("instance_destroy", {V(entry_, kv_self::id)});
        RunFrames(2);
        EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
    }
}

}  // namespace

}  // namespace itemcards_documents_test
