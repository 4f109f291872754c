// No frame named past its sprite: every frame index the game's tables and
// code give a sprite lies within it. The runner wraps a frame past the end
// of its sprite round to the start (a card asking for picture 160 of a sheet
// of 151 shows picture 9), so a table row naming a frame the sheet lacks
// shows another picture without a word; these checks name the row.
//
// - the event card rows: the opening picture (sprite 93), the fixed look
//   (sprite 115), and the pictures and looks their outcomes switch to;
// - every literal frame the sources draw (draw_sprite with a sprite, by
//   number or by its constant, and a frame by number, the wavy and the tiled
//   draws' scripts likewise, pc88_update's picture, a look set by number);
// - the faces every item, status, perk, spell and follower card sets up as
//   it is made (its picture and its background on the card sheets), and the
//   picture each ending scene shows;
// - the mods tab's tag icons (its tables' sprites and frames) and the
//   extras gallery's ending pictures;
// - every roster enemy's layers (each layer's two pictures, in its own and
//   its special state, of its record and its second form) on the enemy
//   sheet and its fight's ground, and each god of the summoning circle's
//   icon and sigil.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "RealGame.h"
#include "game/objects/combat/EnemyRoster.h"
#include "game/objects/event_flow/EventCards.h"
#include "game/scripts/godselect/OldGods.h"
#include "support/GameManifest.h"

namespace spriteframes_test {

namespace {


constexpr int kEventPictures = 93;  // the event cards' opening pictures (pc88_update's sheet)
constexpr int kEventLooks = 115;    // the looks drawn under them (event_look)

// Every frame a card row names: "CARD NNN TITLE: where: what" for each past its sprite.
std::vector<std::string> CardRowFaults(const kv_eventcards::Card& c) {
    std::vector<std::string> out;
    const std::string card = "card " + std::to_string(c.number) + " " + c.title;
    auto check = [&](const std::string& where, int sprite, double frame) {
        std::string fault = PastItsSprite(sprite, frame);
        if (!fault.empty()) out.push_back(card + ": " + where + ": " + fault);
    };
    check("its picture", kEventPictures, c.image);
    if (c.look >= 0) check("its look", kEventLooks, c.look);
    auto effects = [&](const std::string& where, const kv_eventcards::Effect* list, size_t n) {
        for (size_t i = 0; i < n && list[i].what != kv_eventcards::Do::End; ++i) {
            if (list[i].what == kv_eventcards::Do::Picture) check(where + "'s picture", kEventPictures, list[i].n);
            if (list[i].what == kv_eventcards::Do::Look) check(where + "'s look", kEventLooks, list[i].n);
        }
    };
    for (size_t o = 0; o < 4; ++o) {
        const std::string option = "option " + std::to_string(o + 1);
        effects(option + " passed", c.options[o].success.effects, 4);
        effects(option + " failed", c.options[o].failure.effects, 4);
    }
    effects("the closing press", c.closingEffects, 3);
    return out;
}

TEST(SpriteFrames, EveryEventCardRowNamesOnlyPicturesAndLooksItsSheetsHave) {
    ASSERT_GT(FramesOf(kEventPictures), 0);
    ASSERT_GT(FramesOf(kEventLooks), 0);
    int rows = 0;
    for (auto table : {kv_eventcards::Cards046(), kv_eventcards::Cards065(), kv_eventcards::Cards081(),
                       kv_eventcards::Cards096(), kv_eventcards::Cards110(), kv_eventcards::Cards122(),
                       kv_eventcards::Cards141(), kv_eventcards::Cards150(), kv_eventcards::Cards165()})
        for (const kv_eventcards::Card& c : table) {
            ++rows;
            for (const std::string& fault : CardRowFaults(c)) ADD_FAILURE() << fault;
        }
    EXPECT_GT(rows, 100);
}

// The check itself: a row naming a picture one past the sheet's end, and a
// look and an outcome's picture past theirs, are each named; a row within
// them is not.
TEST(SpriteFrames, ACardRowPastItsSheetsIsNamedWithItsCardAndPlace) {
    const int pictures = FramesOf(kEventPictures), looks = FramesOf(kEventLooks);
    kv_eventcards::Card within{0, "WITHIN", "town", pictures - 1, 900, 1, false, 1, looks - 1, nullptr, -1, {}, {},
                               kv_eventcards::Write::Button, false, {}, nullptr};
    EXPECT_TRUE(CardRowFaults(within).empty());
    kv_eventcards::Card past = within;
    past.title = "PAST";
    past.image = pictures;
    past.look = looks + 3;
    past.options[1] = kv_eventcards::Story(2, {3, "resolve", {kv_eventcards::Picture(pictures + 10)}});
    const std::vector<std::string> faults = CardRowFaults(past);
    ASSERT_EQ(faults.size(), 3u);
    EXPECT_EQ(faults[0], "card 900 PAST: its picture: sprite 93 has no frame " + std::to_string(pictures) + " (it has " +
                             std::to_string(pictures) + ")");
    EXPECT_NE(faults[1].find("its look: sprite 115 has no frame " + std::to_string(looks + 3)), std::string::npos);
    EXPECT_NE(faults[2].find("option 2 passed's picture: sprite 93"), std::string::npos);
}

// The literal frames of one line of source: "FILE:LINE: what" for each past
// its sprite, `own` the number of the sprite a look set by number is drawn
// from.
std::vector<std::string> LiteralFaults(const std::string& where, const std::string& line) {
    static const std::regex draw(R"(Call\(\s*draw_sprite\w*\s*,\s*(\d+)\s*,\s*(\d+)\s*[,)])");
    static const std::regex picture(R"(Script\(\s*pc88_update\s*,\s*[^,()]+\s*,\s*(\d+)\s*,\s*(\d+)\s*\))");
    static const std::regex look(R"(Self\(event_look\)\s*=\s*(\d+)\s*;)");
    static const std::regex named(R"(Call\(\s*draw_sprite\w*\s*,\s*kv_sprite::(\w+)\s*,\s*(\d+)\s*[,)])");
    // An argument: anything but a comma, a call's parentheses and their insides.
    static const std::regex wavy(
        R"(Script\(\s*draw_wavy\s*,(?:[^,()]|\([^()]*\))+,(?:[^,()]|\([^()]*\))+,\s*(\d+)\s*,\s*(\d+)\s*[,)])");
    static const std::regex tiled(R"(Script\(\s*draw_sprite_tiled\w*\s*,\s*(\d+)\s*,\s*(\d+)\s*[,)])");
    std::vector<std::string> out;
    auto add = [&](const std::string& what, int sprite, const std::string& frame) {
        if (frame.size() > 6) return;
        std::string fault = PastItsSprite(sprite, std::stoi(frame));
        if (!fault.empty()) out.push_back(where + ": " + what + ": " + fault);
    };
    for (const std::regex* re : {&draw, &picture})
        for (std::sregex_iterator it(line.begin(), line.end(), *re), end; it != end; ++it)
            if ((*it)[1].str().size() <= 6)
                add(re == &draw ? "a draw" : "a picture", std::stoi((*it)[1].str()), (*it)[2].str());
    for (std::sregex_iterator it(line.begin(), line.end(), look), end; it != end; ++it)
        add("a look", kEventLooks, (*it)[1].str());
    for (const std::regex* re : {&wavy, &tiled})
        for (std::sregex_iterator it(line.begin(), line.end(), *re), end; it != end; ++it)
            if ((*it)[1].str().size() <= 6)
                add(re == &wavy ? "a wavy draw" : "a tiled draw", std::stoi((*it)[1].str()), (*it)[2].str());
    const auto& sprites = GameManifest().sprites;
    for (std::sregex_iterator it(line.begin(), line.end(), named), end; it != end; ++it) {
        auto s = sprites.find((*it)[1].str());
        add("a draw of " + (*it)[1].str(), s == sprites.end() ? -1 : s->second, (*it)[2].str());
    }
    return out;
}

TEST(SpriteFrames, EveryFrameTheSourcesDrawByNumberLiesWithinItsSprite) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(KV_SOURCE_DIR "/game")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".inc")) continue;
        ++files;
        std::ifstream in(entry.path());
        const std::string name = std::filesystem::relative(entry.path(), KV_SOURCE_DIR).string();
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            ++n;
            if (line.find("draw_sprite") == std::string::npos && line.find("pc88_update") == std::string::npos &&
                line.find("event_look") == std::string::npos && line.find("draw_wavy") == std::string::npos)
                continue;
            for (const std::string& fault : LiteralFaults(name + ":" + std::to_string(n), line)) ADD_FAILURE() << fault;
        }
    }
    EXPECT_GT(files, 500);
}

TEST(SpriteFrames, TheSourceScanNamesALiteralFramePastItsSprite) {
    const std::string frames = std::to_string(FramesOf(268));
    EXPECT_TRUE(LiteralFaults("a.cpp:1", "Call(draw_sprite, 268, 4, 0, 0);").empty());
    EXPECT_EQ(LiteralFaults("a.cpp:2", "Line(4); Call(draw_sprite_ext, 268, " + frames + ", 0, 0, 1, 1, 0, 0, 1);"),
              std::vector<std::string>{"a.cpp:2: a draw: sprite 268 has no frame " + frames + " (it has " + frames + ")"});
    EXPECT_EQ(LiteralFaults("a.cpp:3", "Script(pc88_update, 0, 93, 9999);").size(), 1u);
    EXPECT_EQ(LiteralFaults("a.cpp:4", "Self(event_look) = 9999;").size(), 1u);
    // A wavy draw names its sprite and frame third and fourth, a tiled
    // script first and second; a draw may name its sprite by its constant.
    EXPECT_TRUE(LiteralFaults("a.cpp:5", "Script(draw_wavy, 0, 0, 268, 4, 2, 0.05, Self(sinus));").empty());
    EXPECT_EQ(LiteralFaults("a.cpp:6", "Script(draw_wavy, 0, Self(y), 268, " + frames + ", 2, 0.05, 0);"),
              std::vector<std::string>{"a.cpp:6: a wavy draw: sprite 268 has no frame " + frames + " (it has " + frames + ")"});
    EXPECT_EQ(LiteralFaults("a.cpp:7", "Script(draw_sprite_tiled_area, 268, " + frames + ", 0, 0, 1, 1, 2, 2);").size(), 1u);
    const std::string name = GameManifest().spriteTable[268].name;
    EXPECT_TRUE(LiteralFaults("a.cpp:8", "Call(draw_sprite, kv_sprite::" + name + ", 0, 0, 0);").empty());
    EXPECT_EQ(LiteralFaults("a.cpp:9", "Call(draw_sprite_ext, kv_sprite::" + name + ", " + frames + ", 0, 0, 1, 1, 0, 0, 1);"),
              std::vector<std::string>{"a.cpp:9: a draw of " + name + ": sprite 268 has no frame " + frames + " (it has " +
                                       frames + ")"});
}

// The mods tab's tag icons: each row of its tables (the value a mod's
// field holds, the icon's sprite and frame) names a frame of its sprite:
// "VALUE: sprite S has no frame F (it has N)" for each that does not.
std::vector<std::string> IconRowFaults(const std::string& source) {
    static const std::regex row(R"re(\{\s*"([^"]*)"\s*,\s*(\d+)\s*,\s*(\d+)\s*\})re");
    std::vector<std::string> out;
    for (std::sregex_iterator it(source.begin(), source.end(), row), end; it != end; ++it) {
        if ((*it)[2].str().size() > 6 || (*it)[3].str().size() > 6) continue;
        const std::string fault = PastItsSprite(std::stoi((*it)[2].str()), std::stoi((*it)[3].str()));
        if (!fault.empty()) out.push_back((*it)[1].str() + ": " + fault);
    }
    return out;
}

TEST(SpriteFrames, EveryTagIconOfTheModsTabsTablesLiesWithinItsSprite) {
    std::ifstream in(KV_SOURCE_DIR "/game/scripts/modstab/ModsTabList.cpp");
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_NE(text.str().find("kModsTabPlaces"), std::string::npos) << "the tables are not where the test reads them";
    for (const std::string& fault : IconRowFaults(text.str())) ADD_FAILURE() << "the mods tab's icon for " << fault;
    // The reading itself: a row past its sprite is named by its value.
    const std::string past = std::to_string(FramesOf(27));
    EXPECT_EQ(IconRowFaults("{\"A\", 27, 0}, {\"Z\", 27, " + past + "},"),
              std::vector<std::string>{"Z: sprite 27 has no frame " + past + " (it has " + past + ")"});
}

// The extras' endings gallery: each ending's row (its icon's place on the
// board, its picture on sprite 102, where its name comes from) names a
// picture of the sheet: "ending K (at X, Y): sprite 102 has no frame F (it
// has N)" for each that does not.
std::vector<std::string> GalleryRowFaults(const std::string& source) {
    static const std::regex row(R"(\{\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*,\s*(?:&\w+|nullptr)\s*,\s*\d+\s*\})");
    std::vector<std::string> out;
    int k = 0;
    for (std::sregex_iterator it(source.begin(), source.end(), row), end; it != end; ++it, ++k) {
        if ((*it)[3].str().size() > 6) continue;
        const std::string fault = PastItsSprite(102, std::stoi((*it)[3].str()));
        if (!fault.empty())
            out.push_back("ending " + std::to_string(k) + " (at " + (*it)[1].str() + ", " + (*it)[2].str() + "): " + fault);
    }
    return out;
}

TEST(SpriteFrames, EveryEndingOfTheExtrasGalleryShowsAPictureOfItsSheet) {
    std::ifstream in(KV_SOURCE_DIR "/game/scripts/titlemenu/ExtrasGallery.cpp");
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_NE(text.str().find("GalleryEnding table[22]"), std::string::npos) << "the table is not where the test reads it";
    for (const std::string& fault : GalleryRowFaults(text.str())) ADD_FAILURE() << "the gallery's " << fault;
    const std::string past = std::to_string(FramesOf(102));
    EXPECT_EQ(GalleryRowFaults("{0, 0, 0, nullptr, 0},\n{319, 56, " + past + ", &trnsl_ending, 0},"),
              std::vector<std::string>{"ending 1 (at 319, 56): sprite 102 has no frame " + past + " (it has " + past + ")"});
}

// The game booted to an empty title room, its tables filled: each card
// object made there sets its face up in its Create.
class SpriteFramesMade : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToAnEmptyTitleRoom());
        if (!FirstInstance(kv_object::overload)) Make(kv_object::overload, 0, 0);
        Run(kiv_Script_game_init, {});
        errors().clear();
    }
};

// The card sheets an item, status, perk, spell or follower face draws its
// picture and background from (the face's draw_sprite of 94, and 97 for the
// small faces, whose sheet is as long).
TEST_F(SpriteFramesMade, EveryCardFaceSetUpAsItIsMadeLiesWithinTheCardSheets) {
    const int sheet = 94;
    ASSERT_GT(FramesOf(sheet), 0);
    const VariableRef* faces[] = {&kv_self::item_image, &kv_self::spell_image, &kv_self::item_background,
                                  &kv_self::spell_background};
    const char* prefixes[] = {"itm_", "stat_", "upg_", "spl_", "fol_", "treat_"};
    int made = 0;
    for (int object = 0; object < 2000; ++object) {
        if (B("object_exists", {object}).real() != 1) continue;
        const std::string name = Text(B("object_get_name", {object}));
        bool card = false;
        for (const char* p : prefixes) card = card || name.rfind(p, 0) == 0;
        // A mod's own status cards draw the picture the mod gives them, not
        // a frame of the sheet: their sheet picture is 999, none.
        if (!card || name.rfind("stat_xxx_", 0) == 0) continue;
        QVObjectBase* o = Make(object, 0, 0);
        if (!o) continue;
        ++made;
        for (const VariableRef* face : faces) {
            const kiv::Value v = V(o, *face);
            if (!v.isReal()) continue;
            std::string fault = PastItsSprite(sheet, v.real());
            if (!fault.empty()) ADD_FAILURE() << name << ": its " << face->name << ": " << fault;
        }
        B("instance_destroy", {V(o, kv_self::id)});
    }
    EXPECT_GT(made, 300);
}

// Each ending scene shows frame text_art of its own sprite.
TEST_F(SpriteFramesMade, EveryEndingScenesPictureLiesWithinItsSprite) {
    int made = 0;
    for (int object = 0; object < 2000; ++object) {
        if (B("object_exists", {object}).real() != 1) continue;
        const std::string name = Text(B("object_get_name", {object}));
        if (name.rfind("ending_", 0) != 0) continue;
        QVObjectBase* o = Make(object, 0, 0);
        if (!o) continue;
        ++made;
        const kiv::Value art = V(o, kv_self::text_art);
        if (art.isReal()) {
            std::string fault = PastItsSprite((int)V(o, kv_self::sprite_index).real(), art.real());
            if (!fault.empty()) ADD_FAILURE() << name << ": its picture: " << fault;
        }
        B("instance_destroy", {V(o, kv_self::id)});
    }
    EXPECT_GT(made, 15);
}

// The roster's pictures: each layer's two frames (a layer of 0 and 0 draws
// the sheet's empty frame) and the fight's ground, for every record and its
// second form; the circle's god icons (sprite 0; -1 for a god always
// offered) and sigils.
TEST(SpriteFrames, EveryEnemysLayersAndGroundAndEveryGodsIconAndSigilLieWithinTheirSprites) {
    constexpr int kEnemySheet = 105, kGrounds = 104, kIcons = 0, kSigils = 69;
    int records = 0;
    auto check = [&](const kv_combat::RosterEnemy& e, const std::string& which) {
        ++records;
        const std::string enemy = "enemy card " + std::to_string(e.card) + which;
        for (const auto& [layers, state] : {std::pair{e.layers, "layer"}, std::pair{e.special_layers, "special layer"}})
            for (int k = 0; k < 9; k += 3)
                for (int i = 0; i < 2; ++i) {
                    std::string fault = PastItsSprite(kEnemySheet, layers[k + i]);
                    if (!fault.empty()) ADD_FAILURE() << enemy << ": its " << state << " " << k / 3 << ": " << fault;
                }
        std::string fault = PastItsSprite(kGrounds, e.background);
        if (!fault.empty()) ADD_FAILURE() << enemy << ": its fight's ground: " << fault;
    };
    for (const kv_combat::RosterEnemy* e = kv_combat::RosterBegin(); e != kv_combat::RosterEnd(); ++e) {
        check(*e, "");
        if (e->alt) check(*e->alt, " (its second form)");
    }
    EXPECT_GT(records, 90) << "the roster's records";
    for (const kv_oldgods::CircleGod& g : kv_oldgods::kCircle) {
        if (g.icon >= 0) {
            EXPECT_EQ(PastItsSprite(kIcons, g.icon), "") << "god " << g.god << " (" << g.hotspot << ")'s icon";
        }
        EXPECT_EQ(PastItsSprite(kSigils, g.sigil), "") << "god " << g.god << " (" << g.hotspot << ")'s sigil";
    }
}

}  // namespace

}  // namespace spriteframes_test
