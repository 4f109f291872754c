// No frame named past its sprite, for the frames the game's tables give as
// a run goes: the stage books every quest writes as it starts (each stage's
// back page, drawn waving from sprite 124, and its left page, sprite 123),
// the progress strip the map draws for the stage reached (its frame the
// stage, 0 to the last), the quest's intro pages (sprite 95), and each old
// god's sigil (sprite 69) on the summoning circle and at the top of the
// lighthouse. The runner wraps a frame past the end of its sprite round to
// the start, so such a row shows another picture without a word; a fault
// here names the row: the quest, its stage and which page, or the god and
// the screen.
#include <map>
#include <set>

#include "MysteryRun.h"
#include "game/scripts/godselect/OldGods.h"
#include "support/GameManifest.h"

namespace tableframes_test {

namespace {


// Whether frame f of sprite s is drawn from a picture file of the content.
bool Drawn(int sprite, int frame) {
    const KvData::Manifest& m = GameManifest();
    if (sprite < 0 || sprite >= (int)m.spriteTable.size()) return false;
    for (const KvData::FramePicture& p : m.spriteTable[(size_t)sprite].pictures)
        if (frame >= p.first && frame <= p.last) return true;
    return false;
}

constexpr int kBackPages = 124, kLeftPages = 123, kIntroPages = 95, kSigils = 69, kPlaces = 640;

// What a quest's start wrote, read off the run-state object and the quest:
// each stage's place and two pages, the strip's sprite (-1: none) and the
// intro's pictures.
struct Book {
    std::string quest;
    int stages = 0;
    std::vector<std::string> places;  // by stage, from 1
    std::vector<kiv::Value> backs, lefts;
    kiv::Value strip;
    std::vector<kiv::Value> intro;
    // A mod's own mystery draws frame 6 of the sprite its first page names
    // (the mod's picture, or sprite 95): that sprite, or -1.
    int introSprite = -1;
    // The picture of the special place the investigation screen draws
    // (sprite 640; the run-state object's special place entry 4), when one
    // is given.
    kiv::Value specialPlace;
};

// The faults of a book: "QUEST, stage S (PLACE): its back page: sprite 124
// has no frame F (it has N)" and the like, one for each frame past its
// sprite.
std::vector<std::string> BookFaults(const Book& b) {
    std::vector<std::string> out;
    auto check = [&](const std::string& where, int sprite, const kiv::Value& frame) {
        if (!frame.isReal()) return;
        const std::string fault = PastItsSprite(sprite, frame.real());
        if (!fault.empty()) out.push_back(b.quest + ", " + where + ": " + fault);
    };
    for (int s = 1; s <= b.stages; ++s) {
        const std::string stage = "stage " + std::to_string(s) + " (" + b.places[(size_t)s - 1] + ")";
        check(stage + ": its back page", kBackPages, b.backs[(size_t)s - 1]);
        check(stage + ": its left page", kLeftPages, b.lefts[(size_t)s - 1]);
    }
    if (b.strip.isReal())
        for (int s = 0; s <= b.stages; ++s)
            check("the progress strip at stage " + std::to_string(s), (int)b.strip.real(), kiv::Value(s));
    check("its special place's picture", kPlaces, b.specialPlace);
    if (b.introSprite >= 0) {
        check("its intro picture", b.introSprite, kiv::Value(6));
        return out;
    }
    for (size_t p = 0; p < b.intro.size(); ++p) check("intro page " + std::to_string(p + 1), kIntroPages, b.intro[p]);
    return out;
}

// The check itself: a book within its sprites has no fault; one stage's
// back page, another's left page, an intro page past the sheet, the strip
// past its last frame and a special place past the places' sheet are each
// named by their row.
TEST(TableFrames, ABookPastItsSpritesIsNamedByQuestStageAndPage) {
    Book b;
    b.quest = "o_quest_999_fixture";
    b.stages = 2;
    b.places = {"school", "forest"};
    b.backs = {kiv::Value(0), kiv::Value(FramesOf(kBackPages) - 1)};
    b.lefts = {kiv::Value(FramesOf(kLeftPages) - 1), kiv::Value(1)};
    b.strip = kiv::Value(217);
    b.intro = {kiv::Value(3)};
    ASSERT_GE(FramesOf(217), 3);
    EXPECT_EQ(BookFaults(b), std::vector<std::string>{});
    b.backs[1] = kiv::Value(FramesOf(kBackPages) + 5);
    b.lefts[0] = kiv::Value(FramesOf(kLeftPages));
    b.intro.push_back(kiv::Value(FramesOf(kIntroPages)));
    std::vector<std::string> faults = BookFaults(b);
    ASSERT_EQ(faults.size(), 3u);
    EXPECT_EQ(faults[0], "o_quest_999_fixture, stage 1 (school): its left page: sprite 123 has no frame " +
                             std::to_string(FramesOf(kLeftPages)) + " (it has " + std::to_string(FramesOf(kLeftPages)) + ")");
    EXPECT_NE(faults[1].find("stage 2 (forest): its back page: sprite 124 has no frame"), std::string::npos) << faults[1];
    EXPECT_NE(faults[2].find("intro page 2: sprite 95"), std::string::npos) << faults[2];
    b.strip = kiv::Value(Str(""));  // none: the map draws no strip
    EXPECT_EQ(BookFaults(b).size(), 3u);
    // A book of as many stages as the strip has frames: the strip's last
    // stage lies past it; a special place past the places' sheet.
    Book longer;
    longer.quest = "o_quest_998_fixture";
    longer.stages = FramesOf(217);
    longer.places.assign((size_t)longer.stages, "downtown");
    longer.backs.assign((size_t)longer.stages, kiv::Value(0));
    longer.lefts.assign((size_t)longer.stages, kiv::Value(0));
    longer.strip = kiv::Value(217);
    longer.specialPlace = kiv::Value(FramesOf(kPlaces));
    const std::string last = std::to_string(longer.stages);
    EXPECT_EQ(BookFaults(longer),
              (std::vector<std::string>{"o_quest_998_fixture, the progress strip at stage " + last + ": sprite 217 has no frame " +
                                            last + " (it has " + last + ")",
                                        "o_quest_998_fixture, its special place's picture: sprite 640 has no frame " +
                                            std::to_string(FramesOf(kPlaces)) + " (it has " +
                                            std::to_string(FramesOf(kPlaces)) + ")"}));
}

class TableFramesRun : public MysteryRun {
protected:
    void SetUp() override {
        MysteryRun::SetUp();
        ASSERT_TRUE(BeginTheRun());
        PlainRunGlobals();
        AsInPlay();
        over_ = Overload();
        ASSERT_NE(over_, nullptr);
        errors().clear();
    }

    // The book quest object `object` writes as it is made, on the timeline
    // given (some quests write another book on the second).
    Book BookOf(int object, const std::string& name, double timeline) {
        SetGlobal(kv_global::timeline, timeline);
        kiv::Var(over_, kv_self::event_max.id) = 0;
        kiv::Var(over_, kv_self::quest_progress_image.id) = kiv::Value(Str(""));
        kiv::Var(over_, kv_self::special_location.id) = kiv::Value(Str(""));
        for (const VariableRef* pages : {&kv_self::s_back, &kv_self::s_book})
            for (int s = 0; s < 16; ++s) kiv::Var(over_, pages->id).set(s, kiv::Value(Str("")));
        Book b;
        b.quest = name;
        QVObjectBase* quest = Make(object, 0, 0);
        if (!quest) return b;
        b.stages = (int)V(over_, kv_self::event_max).real();
        for (int s = 1; s <= b.stages; ++s) {
            b.places.push_back(PlaceName(At(over_, kv_self::mystery_array, s)));
            b.backs.push_back(At(over_, kv_self::s_back, s - 1));
            b.lefts.push_back(At(over_, kv_self::s_book, s - 1));
        }
        b.strip = V(over_, kv_self::quest_progress_image);
        const kiv::Value special = V(over_, kv_self::special_location);
        if (B("is_array", {special}).real() == 1 && B("array_length", {special}).real() > 4) b.specialPlace = special[4];
        const kiv::Value last = V(quest, kv_self::maxpart);
        if (last.isReal())
            for (int p = 0; p <= (int)last.real(); ++p) b.intro.push_back(At(quest, kv_self::quest_image, p));
        if (name == "o_quest_xxx_custom" && !b.intro.empty() && b.intro[0].isReal()) b.introSprite = (int)b.intro[0].real();
        B("instance_destroy", {V(quest, kv_self::id)});
        errors().clear();
        return b;
    }

    static kiv::Value At(QVObjectBase* o, const VariableRef& ref, int i) { return V(o, ref)[i]; }

    // A stage's place as the book's reader knows it: its name for the
    // numbers the stage book stores.
    static std::string PlaceName(const kiv::Value& place) {
        static const std::map<int, const char*> kNames = {{1, "downtown"}, {2, "school"},  {3, "hospital"},
                                                          {4, "seaside"},  {5, "forest"},  {6, "mansion"},
                                                          {7, "village"},  {9, "apartments"}, {10, "the special place"},
                                                          {99, "the mortuary"}};
        if (place.isString()) return Text(place);
        auto it = kNames.find((int)place.real());
        return it != kNames.end() ? it->second : "place " + std::to_string((long long)place.real());
    }

    // The sigil the top of the lighthouse shows for god `god`: the frame
    // its screen takes for the chosen god.
    int LighthouseSigil(int god) {
        SetGlobal(kv_global::chosen_god, god);
        QVObjectBase* top = Make(kv_object::card_lighthouseending, 0, 0);
        if (!top) return -1;
        const int sigil = (int)V(top, kv_self::my_sigil).real();
        B("instance_destroy", {V(top, kv_self::id)});
        errors().clear();
        return sigil;
    }

    QVObjectBase* over_ = nullptr;
};

// Every quest's stage book, strip and intro, on both timelines (a fault of
// the second timeline told only where its book differs from the first's).
TEST_F(TableFramesRun, EveryStageBooksPagesStripAndIntroLieWithinTheirSprites) {
    ASSERT_GT(FramesOf(kBackPages), 0);
    ASSERT_GT(FramesOf(kLeftPages), 0);
    int books = 0;
    for (int object = 0; object < 2000; ++object) {
        if (B("object_exists", {object}).real() != 1) continue;
        const std::string name = Text(B("object_get_name", {object}));
        if (name.rfind("o_quest_", 0) != 0 || name == "o_quest_parent") continue;
        std::set<std::string> first;
        for (double timeline : {0.0, 1.0}) {
            Book b = BookOf(object, name, timeline);
            if (b.stages > 0) ++books;
            b.quest = name;
            for (const std::string& fault : BookFaults(b)) {
                if (timeline == 0) first.insert(fault);
                else if (first.count(fault)) continue;
                ADD_FAILURE() << fault << (timeline > 0 ? " (on the second timeline)" : "");
            }
        }
    }
    EXPECT_GT(books, 25) << "the quests' books, on two timelines";
}

// Each god of the summoning circle shows its sigil there and at the top of
// the lighthouse: a frame within the sigils' sprite, drawn, the same frame
// on both screens.
TEST_F(TableFramesRun, EachGodsSigilLiesWithinItsSpriteIsDrawnAndIsOneOnBothScreens) {
    ASSERT_GT(FramesOf(kSigils), 0);
    for (const kv_oldgods::CircleGod& g : kv_oldgods::kCircle) {
        const std::string god = "god " + std::to_string(g.god) + " (" + g.hotspot + ")";
        const int top = LighthouseSigil(g.god);
        for (const auto& [screen, sigil] : {std::pair{"the circle", g.sigil}, std::pair{"the lighthouse", top}}) {
            EXPECT_EQ(PastItsSprite(kSigils, sigil), "") << god << ": its sigil on " << screen;
            EXPECT_TRUE(Drawn(kSigils, sigil)) << god << ": its sigil on " << screen << ", sprite 69 frame " << sigil
                                               << ", has no drawing";
        }
        EXPECT_EQ(g.sigil, top) << god << ": the circle shows sigil " << g.sigil << ", the lighthouse " << top;
    }
}

}  // namespace

}  // namespace tableframes_test
