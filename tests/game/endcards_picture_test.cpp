// The mysteries' ending choice cards, every card `endcard_draw` draws,
// pictured page by page on a real graphics device at room scale in the
// game's own fonts, each set up so that it offers every choice it can: every
// caption stands inside its button's box ("option1" 237,247-369,273,
// "option2" 374,247-506,273), and no text of the card is drawn over another.
#include <string>
#include <vector>

#include "MysteryRun.h"
#include "PictureGame.h"
#include "VisibilityCheck.h"

#define KV_ENDCARD(object) void kiv_Object_##object##_Draw_0(QVObjectBase* self, QVObjectBase* other);
KV_ENDCARD(q001_janitor_end_normal)
KV_ENDCARD(q001_janitor_endhalloween)
KV_ENDCARD(q002_forest_end_normal)
KV_ENDCARD(q004_coma_end_normal)
KV_ENDCARD(q005_household_endnormal)
KV_ENDCARD(q005_household_end_cave)
KV_ENDCARD(q006_endinga)
KV_ENDCARD(q009_crimson_endnormal)
KV_ENDCARD(q010_endcaptured)
KV_ENDCARD(q012_eels_endnormal)
KV_ENDCARD(q013_cave)
KV_ENDCARD(q014_mortuary)
KV_ENDCARD(q015_ramen_endnormal)
KV_ENDCARD(q018_ending)
KV_ENDCARD(q019_botany_preboss)
KV_ENDCARD(q022_teacher_end_normal)
#undef KV_ENDCARD

namespace {

using visibility_check::Box;

// The two buttons `endcard_draw` asks about, by their boxes.
struct Button {
    int x1, y1, x2, y2;
};
constexpr Button kButtons[] = {{237, 247, 369, 273}, {374, 247, 506, 273}};

// A card and the run it is opened in: the globals its set-up reads, given
// so that it offers every choice it has (a second button where an item, an
// ally or a status brings one).
struct EndCard {
    const char* name;
    int32_t object;
    void (*draw)(QVObjectBase*, QVObjectBase*);
    std::vector<std::pair<const VariableRef*, double>> run = {};
};

class EndCardsPicture : public MysteryRunOn<PictureGame> {
protected:
    EndCardsPicture() : MysteryRunOn(512, 288) {}
    bool Start() {
        if (!StartARun()) return false;
        SetADowntownCardsRun();
        // Every item, ally and status a card's second road asks for.
        SetGlobals({&kv_global::status_insmasulook, &kv_global::item_canofacid, &kv_global::allies, &kv_global::item_flashlight,
                    &kv_global::item_torch, &kv_global::item_dustofseeing, &kv_global::item_smellymeat,
                    &kv_global::sidequest, &kv_global::sidequest_completed},
                   1);
        SetGlobals({{&kv_global::start_bonus, 0.0}, {&kv_global::mystery_rested, 0.0}, {&kv_global::volume_ini, 1.0},
                    {&kv_global::time_day, 1.0}, {&kv_global::my_timeline, 0.0}, {&kv_global::ally_kana, 1.0},
                    {&kv_global::mystery_end_choice, 0.0}, {&kv_global::vekdemo, 0.0}, {&kv_global::music_mystery, 22.0}});
        SetGlobal(kv_global::mystery_trigger, ArrayOf({412, 430, 0, 0, 0, 0, 0}));
        if (!Overload()) Make(kv_object::overload, 0, 0);
        EmptyDecks();
        FreshTables();
        Mouse(500, 10, false);
        RecordVisibility();
        return true;
    }
    static void Quiet() {
        for (int32_t o : {kv_object::o_curtain_big, kv_object::o_curtain, kv_object::o_curtain_white, kv_object::o_curtain_event,
                          kv_object::o_splatter, kv_object::o_effect_bloodsplat})
            B("instance_destroy", {o});
    }
    // Page `page` of `card` pictured settled (its picture's wave gone): the
    // number of captions it draws, each checked against its button.
    int ExpectCaptionsFit(const EndCard& c, QVObjectBase* card, int page) {
        const std::string name = std::string("endcard_") + c.name + "_page" + std::to_string(page);
        SCOPED_TRACE(name);
        kiv::Var(card, kv_self::teraz.id) = page;
        kiv::Var(card, kv_self::amp_mix.id) = 1;
        kiv::Var(card, kv_self::freq.id) = 0;
        Quiet();
        const std::vector<uint32_t> pixels = Capture(name, c.draw, card);
        if (pixels.empty()) {
            ADD_FAILURE() << "the screen cannot be read";
            return 0;
        }
        const visibility_check::Screen screen = ScreenOf(pixels);
        const std::vector<Box> record = visibility_check::ReadRecord(test_output::Path(name + ".vis"), true);
        int captions = 0;
        for (size_t i = 0; i < record.size(); ++i) {
            const Box& b = record[i];
            const Button* button = nullptr;
            for (const Button& k : kButtons)
                if (!b.text && !b.plate && b.x1 == k.x1 && b.y1 == k.y1 && b.x2 == k.x2 && b.y2 == k.y2) button = &k;
            if (!button) continue;
            // The caption: the lines drawn right after its button was asked about.
            for (size_t j = i + 1; j < record.size() && record[j].text; ++j) {
                const Box& line = record[j];
                if (visibility_check::TextBody(line) == "\"\"") continue;
                ++captions;
                const Box ink = visibility_check::InkOf(screen, line);
                EXPECT_TRUE(ink.x1 >= button->x1 && ink.x2 <= button->x2 && ink.y1 >= button->y1 && ink.y2 <= button->y2)
                    << "the caption " << line.what << " runs past its button " << button->x1 << "," << button->y1 << "-"
                    << button->x2 << "," << button->y2 << ": its ink " << ink.x1 << "," << ink.y1 << "-" << ink.x2 << ","
                    << ink.y2;
            }
        }
        for (const std::string& f : visibility_check::TextOverText(screen, record)) ADD_FAILURE() << "a text over another: " << f;
        return captions;
    }
};

TEST_F(EndCardsPicture, EveryCaptionFitsItsButtonOnEveryPage) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(Start());
    const EndCard cards[] = {
        {"janitor", kv_object::q001_janitor_end_normal, kiv_Object_q001_janitor_end_normal_Draw_0},
        {"janitor_halloween", kv_object::q001_janitor_endhalloween, kiv_Object_q001_janitor_endhalloween_Draw_0},
        {"forest", kv_object::q002_forest_end_normal, kiv_Object_q002_forest_end_normal_Draw_0},
        {"coma", kv_object::q004_coma_end_normal, kiv_Object_q004_coma_end_normal_Draw_0},
        // Two of the household's endings, each a card of one page (the
        // third's closing card comes up over it at once).
        {"household_police", kv_object::q005_household_endnormal, kiv_Object_q005_household_endnormal_Draw_0},
        {"household_family", kv_object::q005_household_endnormal, kiv_Object_q005_household_endnormal_Draw_0,
         {{&kv_global::mystery_end_choice, 1}}},
        {"household_cave", kv_object::q005_household_end_cave, kiv_Object_q005_household_end_cave_Draw_0},
        {"beach", kv_object::q006_endinga, kiv_Object_q006_endinga_Draw_0},
        {"crimson", kv_object::q009_crimson_endnormal, kiv_Object_q009_crimson_endnormal_Draw_0},
        {"festival_captured", kv_object::q010_endcaptured, kiv_Object_q010_endcaptured_Draw_0},
        {"eels", kv_object::q012_eels_endnormal, kiv_Object_q012_eels_endnormal_Draw_0},
        {"cave", kv_object::q013_cave, kiv_Object_q013_cave_Draw_0},
        {"mortuary", kv_object::q014_mortuary, kiv_Object_q014_mortuary_Draw_0},
        {"ramen", kv_object::q015_ramen_endnormal, kiv_Object_q015_ramen_endnormal_Draw_0},
        {"vigil", kv_object::q018_ending, kiv_Object_q018_ending_Draw_0},
        {"vigil_demo", kv_object::q018_ending, kiv_Object_q018_ending_Draw_0, {{&kv_global::vekdemo, 1}}},
        {"botany", kv_object::q019_botany_preboss, kiv_Object_q019_botany_preboss_Draw_0},
        {"teacher", kv_object::q022_teacher_end_normal, kiv_Object_q022_teacher_end_normal_Draw_0},
    };
    for (const EndCard& c : cards) {
        SCOPED_TRACE(c.name);
        for (auto [g, v] : c.run) SetGlobal(*g, v);
        QVObjectBase* card = Make(c.object, 0, 0);
        ASSERT_NE(card, nullptr);
        // Every page the card's set-up wrote (a back of 4 or 5).
        int pages = 0, captions = 0;
        const kiv::Value backs = kiv::Var(card, kv_self::quest_back.id).get();
        const int written = (int)B("array_length", {backs}).real();
        for (int page = 0; page < written; ++page) {
            const kiv::Value back = backs[page];
            if (!back.isReal() || (back.real() != 4 && back.real() != 5)) continue;
            ++pages;
            captions += ExpectCaptionsFit(c, card, page);
        }
        EXPECT_GT(pages, 0) << "no page set up";
        EXPECT_GE(captions, pages) << "a page without its caption";
        B("instance_destroy", {c.object});
        for (auto [g, v] : c.run) SetGlobal(*g, 0);
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace
