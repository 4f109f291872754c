// The in-run screens as a new player meets them at the default full screen
// (1920 x 1080 at scale 2), played from the title: what each screen shows
// where a first run found it unreadable.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FullScreenPlay.h"
#include "GameProgram.h"
#include "VisibilityCheck.h"
#include "WalkPicture.h"

namespace {

using game_program::Log;
using game_program::PictureAt;

constexpr uint32_t kBlack = 0x000000, kField = 0x555555, kWhite = 0xFFFFFF;

// Plays the windowed walk at the full screen for `frames` frames, with a
// visibility record and the pictures of the frames `shots`: a success when
// the run ends well and reports no script error. Each pictured frame is
// held to the whole-screen checks (a text past its box or panel, a control
// past its panel, a text over another), with `art` no text's letters on art
// either.
testing::AssertionResult Play(const std::string& name, const std::string& walk, int frames, const std::vector<int>& shots,
                              bool art = false) {
    const std::string base = game_program::Home(name);
    const int status = game_program::RunGame(name, full_screen::Walk(walk), frames, base + ".png", full_screen::kSave,
                                             "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(shots));
    const std::string log = Log(name);
    if (status != 0) return testing::AssertionFailure() << "the run ended with " << status << ":\n" << log;
    if (log.find("ERROR") != std::string::npos) return testing::AssertionFailure() << log;
    for (int f : shots) game_program::ExpectFrameWhole(base, f, [](const visibility_check::Box&) { return false; }, art);
    return testing::AssertionSuccess();
}

// The developer mode (Ctrl+Shift+H on the title, its overlay hidden again
// by Ctrl+J), so that the town's down arrow sets up its test fight.
const char* const kDeveloperMode =
    "at frame 150 key control down\nat frame 150 key shift down\nat frame 152 key H tap\n"
    "at frame 156 key shift up\nat frame 158 key J tap\nat frame 160 key control up\n";

// The side menu's stamina and reason numbers under their names, in the
// town's ITEMS, SPELLS, ALLIES AND PERKS and STATUS tabs and over the test
// fight's intro, which leaves both at 1: each number stands black on a
// light plate (on the dark field only its white outline showed, a hollow
// shape filled with the field), and the portrait's marks for low stamina
// and reason stand clear of the REASON caption.
TEST(InRunScreensProgram, TheStaminaAndReasonNumbersReadOnEveryTab) {
    const std::string name = "inrun_stats", base = game_program::Home(name);
    std::string walk = game_program::CircleWalk() + kDeveloperMode +
                       game_program::Clicks({{1110, {522, 308}}, {1130, {542, 308}}, {1150, {582, 308}}, {1170, {562, 308}}}) +
                       "at frame 1200 key down tap\nat frame 1245 end\n";
    const int tabs[] = {1128, 1148, 1168, 1199}, fight = 1240;
    ASSERT_TRUE(Play(name, walk, 1245, {1128, 1148, 1168, 1199, fight}));
    const char* what[] = {"ITEMS", "SPELLS", "ALLIES AND PERKS", "STATUS", "the fight"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(what[i]);
        full_screen::Picture p;
        ASSERT_TRUE(p.Load(PictureAt(base + ".png", i < 4 ? tabs[i] : fight)));
        // Stamina left at x 522, reason right-aligned to x 654, row 198.
        EXPECT_GT(p.Count(kBlack, 522, 198, 538, 203), 20) << "the stamina number";
        EXPECT_EQ(p.Count(kField, 521, 197, 538, 204), 0) << "the dark field shows through the stamina number";
        EXPECT_GT(p.Count(kBlack, 638, 198, 654, 203), 20) << "the reason number";
        EXPECT_EQ(p.Count(kField, 638, 197, 655, 204), 0) << "the dark field shows through the reason number";
    }
    // Over the fight both meters are low: the portrait's marks are drawn,
    // and none of their white stands on the grey REASON caption.
    full_screen::Picture low;
    ASSERT_TRUE(low.Load(PictureAt(base + ".png", fight)));
    EXPECT_GT(low.Count(kWhite, 560, 189, 620, 204), 20) << "the low meters' marks";
    EXPECT_EQ(low.Count(kWhite, 618, 189, 656, 196), 0) << "a mark covers the REASON caption";
}

}  // namespace

namespace {

// The recorded text boxes (window pixels) of a frame that draw `text`.
std::vector<visibility_check::Box> Drawing(const std::string& record, const std::string& text) {
    std::vector<visibility_check::Box> out;
    for (const visibility_check::Box& b : visibility_check::ReadRecord(record))
        if (b.text && b.what.find("\"" + text + "\"") != std::string::npos) out.push_back(b);
    return out;
}

// The runs of columns in the window box that hold white: one a glyph while
// the letters stand apart.
int WhiteRuns(const game_program::Picture& p, const visibility_check::Box& b) {
    int runs = 0;
    bool inRun = false;
    for (int x = b.x1; x < b.x2 + 2 && x < p.w; ++x) {
        bool white = false;
        for (int y = b.y1; y < b.y2 && y < p.h; ++y) white = white || (p.pixels[(size_t)y * p.w + x] & 0xFFFFFF) == 0xFFFFFF;
        if (white && !inRun) ++runs;
        inRun = white;
    }
    return runs;
}

// The side menu's ITEMS tab: each equipped slot's name (no weapon, nothing
// and nothing) stands on its light plate with a row of plate above its
// letters and on its caption's line (the letters began on the plate's top
// border, which cut into them).
TEST(InRunScreensProgram, TheEquippedNamesStandInsideTheirPlates) {
    const std::string name = "inrun_items", base = game_program::Home(name);
    std::string walk = game_program::CircleWalk() + game_program::Clicks({{1160, {522, 308}}}) + "at frame 1182 end\n";
    const int items = 1180;
    ASSERT_TRUE(Play(name, walk, 1182, {items}));
    game_program::Picture p;
    ASSERT_TRUE(p.Load(PictureAt(base + ".png", items)));
    const std::vector<visibility_check::Box> record = visibility_check::ReadRecord(PictureAt(base + ".vis", items));
    struct Slot {
        const char* name;
        const char* caption;
        int top;  // the caption's top row in the room
    };
    for (const Slot& s : {Slot{"NO WEAPON", "WPN", 112}, Slot{"NOTHING", "ACC", 126}, Slot{"NOTHING", "SML", 140}}) {
        SCOPED_TRACE(s.caption);
        const int captionTop = full_screen::Picture::Y(s.top);
        const visibility_check::Box* n = nullptr;
        for (const visibility_check::Box& b : record)
            if (b.text && b.what.find(std::string("\"") + s.name + "\"") != std::string::npos &&
                b.y1 >= captionTop - 6 && b.y1 <= captionTop + 6)
                n = &b;
        ASSERT_NE(n, nullptr) << "no name on the row";
        EXPECT_EQ(n->y1, captionTop) << "the name stands off its caption's line: " << n->what;
        // The two window rows above the letters, over the name's width: all
        // plate.
        int dark = 0;
        for (int y = n->y1 - 2; y < n->y1; ++y)
            for (int x = n->x1; x < n->x2; ++x) dark += (p.pixels[(size_t)y * p.w + x] & 0xFFFFFF) != kWhite;
        EXPECT_EQ(dark, 0) << "the plate's border runs into " << n->what;
    }
}

// The developer mode's cards in the town (its left arrow), the mask's card
// opened from ITEMS, then, by the debug console, event cards 165 and 27 and
// the second option of 27 (the seed fails its roll): the card numbers drawn
// bold keep their letters apart ("I27/159" and "E27/180" ran into blots
// with dark cuts), the whole item number shows in its window, and the two
// cards' texts fit May 1984 and the injury the sludge deals.
TEST(InRunScreensProgram, CardNumbersKeepTheirLettersApartAndTheCardsTextsFitTheirCards) {
    const std::string name = "inrun_cards", base = game_program::Home(name);
    std::string walk = game_program::CircleWalk() + kDeveloperMode + "at frame 1200 key left tap\n" +
                       game_program::Clicks({{1260, {522, 308}}, {1290, {600, 8}}, {1330, {412, 185}}}) +
                       "at frame 1360 key 98 tap\nat frame 1365 type 165\nat frame 1370 key 98 tap\n"
                       "at frame 1450 key 98 tap\nat frame 1455 type kill\nat frame 1460 key 98 tap\n"
                       "at frame 1480 key 98 tap\nat frame 1485 type 027\nat frame 1490 key 98 tap\n" +
                       game_program::Clicks({{1560, {256, 250}}}) + "at frame 1645 end\n";
    const int item = 1320, fame = 1440, sludge = 1550, hurt = 1640;
    ASSERT_TRUE(Play(name, walk, 1645, {item, fame, sludge, hurt}));

    struct Number {
        int frame;
        const char* text;
        int glyphs;
    };
    for (const Number& n : {Number{item, "I27/159", 7}, Number{sludge, "E27/180", 7}}) {
        SCOPED_TRACE(n.text);
        game_program::Picture p;
        ASSERT_TRUE(p.Load(PictureAt(base + ".png", n.frame)));
        std::vector<visibility_check::Box> drawn = Drawing(PictureAt(base + ".vis", n.frame), n.text);
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(WhiteRuns(p, drawn[0]), n.glyphs) << "the number's letters run together";
    }
    // The item number's first letter shows in the action panel's window:
    // white on the card's dark band at the number's left end.
    {
        game_program::Picture p;
        ASSERT_TRUE(p.Load(PictureAt(base + ".png", item)));
        std::vector<visibility_check::Box> drawn = Drawing(PictureAt(base + ".vis", item), "I27/159");
        ASSERT_FALSE(drawn.empty());
        visibility_check::Box first = drawn[0];
        first.x2 = first.x1 + 6;
        EXPECT_EQ(WhiteRuns(p, first), 1) << "the number's I is covered";
    }
    // The card's backdrop covers the town beneath evenly: round the card
    // (room 15.5 to 436, 16 to 276) the room shows the backdrop's one colour,
    // no edge of the town's panels (its buttons' frames stood in the strip
    // left of the card).
    {
        full_screen::Picture p;
        ASSERT_TRUE(p.Load(PictureAt(base + ".png", item)));
        const uint32_t backdrop = p.At(5, 150);
        struct Margin {
            const char* where;
            double x1, y1, x2, y2;
        };
        for (const Margin& m : {Margin{"left of the card", 0, 0, 14.5, 287}, Margin{"above it", 0, 0, 511, 15},
                                Margin{"right of it", 437, 0, 511, 287}, Margin{"below it", 0, 277, 511, 287}}) {
            const int area = (full_screen::Picture::X(m.x2 + 1) - full_screen::Picture::X(m.x1)) *
                             (full_screen::Picture::Y(m.y2 + 1) - full_screen::Picture::Y(m.y1));
            EXPECT_EQ(p.Count(backdrop, m.x1, m.y1, m.x2, m.y2), area) << "the town shows through the backdrop " << m.where;
        }
    }

    const std::string fameTexts = game_program::RecordTexts(PictureAt(base + ".vis", fame)),
                      hurtTexts = game_program::RecordTexts(PictureAt(base + ".vis", hurt));
    EXPECT_NE(fameTexts.find("A girl with an"), std::string::npos) << fameTexts;
    EXPECT_EQ(fameTexts.find("phone"), std::string::npos) << "a phone in May 1984: " << fameTexts;
    // The failed look at the sludge deals an injury (the seed's is a cut),
    // which its text tells as a hurt, not as a burn.
    EXPECT_NE(hurtTexts.find("New injury: "), std::string::npos) << hurtTexts;
    EXPECT_NE(hurtTexts.find("The sludge"), std::string::npos) << hurtTexts;
    EXPECT_EQ(hurtTexts.find("burns"), std::string::npos) << hurtTexts;
}

}  // namespace

namespace {

// The developer mode's test fight past its intro, the pointer on the
// wheel's kick and then on the weapon attack, which the unarmed player
// cannot make: the help says a weapon is needed, without the kick's title
// left standing bold over it; LAUNCH, not offered before a move is planned,
// stands black on a grey dither (black dots made it a smudge).
TEST(InRunScreensProgram, TheFightsHelpAndItsIdleLaunchRead) {
    const std::string name = "inrun_fight", base = game_program::Home(name);
    std::string walk = game_program::CircleWalk() + kDeveloperMode + "at frame 1200 key down tap\n" +
                       game_program::Clicks({{1250, {256, 144}}}) + "at frame 1290 move " + game_program::At(453, 216) +
                       "\nat frame 1300 move " + game_program::At(473, 216) + "\nat frame 1315 end\n";
    const int kick = 1295, weapon = 1310;
    ASSERT_TRUE(Play(name, walk, 1315, {kick, weapon}));
    const std::string before = game_program::RecordTexts(PictureAt(base + ".vis", kick)),
                      after = game_program::RecordTexts(PictureAt(base + ".vis", weapon));
    EXPECT_NE(before.find("\"KICK\""), std::string::npos) << before;
    EXPECT_NE(after.find("You need a weapon"), std::string::npos) << after;
    EXPECT_EQ(after.find("\"KICK\""), std::string::npos) << "the kick's title stands over the help: " << after;

    // The launch button (260, 254)-(374, 271), its label on rows 257 to
    // 264: under the label only the dither's grey dots on the plate.
    full_screen::Picture p;
    ASSERT_TRUE(p.Load(PictureAt(base + ".png", weapon)));
    EXPECT_GT(p.Count(kBlack, 300, 257, 334, 264), 30) << "the LAUNCH label";
    EXPECT_GT(p.Count(kField, 262, 266, 372, 270), 20) << "the idle button's dither";
    EXPECT_EQ(p.Count(kBlack, 262, 266, 372, 270), 0) << "black dots on the idle LAUNCH";
}

}  // namespace

namespace {

// The side menu's OPTIONS tab and its exit pressed once: "END THIS RUN"
// and then "PRESS AGAIN" stand wholly on the exit's black plate, in its
// middle, and the plate stands inside the panel with the panel's field
// between its end and the panel's right border (it reached 10 pixels past
// the border, then ended on it, its caption left of its middle). The
// footer's palette name and volumes end on their light box, with box right
// of each (their last letters touched its edge).
TEST(InRunScreensProgram, TheRunsExitStaysOnItsPlateAndInsideThePanel) {
    const std::string name = "inrun_exit", base = game_program::Home(name);
    std::string walk = game_program::CircleWalk() + game_program::Clicks({{1160, {660, 308}}, {1200, {560, 30}}}) +
                       "at frame 1230 end\n";
    const int unarmed = 1190, armed = 1225;
    ASSERT_TRUE(Play(name, walk, 1230, {unarmed, armed}));
    struct Shot {
        int frame;
        const char* caption;
    };
    for (const Shot& s : {Shot{unarmed, "END THIS RUN"}, Shot{armed, "PRESS AGAIN"}}) {
        SCOPED_TRACE(s.caption);
        game_program::Picture p;
        ASSERT_TRUE(p.Load(PictureAt(base + ".png", s.frame)));
        const std::vector<visibility_check::Box> record = visibility_check::ReadRecord(PictureAt(base + ".vis", s.frame));
        std::vector<visibility_check::Box> caption = Drawing(PictureAt(base + ".vis", s.frame), s.caption);
        ASSERT_FALSE(caption.empty());
        const visibility_check::Box& c = caption[0];
        int field = 0;
        for (int y = c.y1; y < c.y2; ++y)
            for (int x = c.x1; x < c.x2; ++x) field += (p.pixels[(size_t)y * p.w + x] & 0xFFFFFF) == kField;
        EXPECT_EQ(field, 0) << "the caption runs off its plate";
        bool exit = false;
        for (const visibility_check::Box& b : record) {
            if (b.text || b.y1 > c.y1 || b.y2 < c.y2 || b.x1 > c.x1 || b.x2 < c.x2) continue;
            exit = true;
            EXPECT_LE(b.x2, full_screen::Picture::X(669)) << "the exit reaches past the panel: " << b.what;
            EXPECT_NEAR(b.x1 + b.x2, c.x1 + c.x2, 8) << "the caption stands off its plate's middle";
            // The panel's field between the plate's end and the border.
            const size_t row = (size_t)((c.y1 + c.y2) / 2) * p.w;
            int gap = 0;
            for (int x = b.x2 + 1; x < full_screen::Picture::X(668); ++x) gap += (p.pixels[row + x] & 0xFFFFFF) == kField;
            EXPECT_GE(gap, 8) << "the plate meets the panel's right border";
        }
        EXPECT_TRUE(exit) << "no control round the caption";
        // The footer: black lines right-aligned on the light box below the
        // buttons, each with the box's white to its right.
        int footer = 0;
        for (const visibility_check::Box& b : record) {
            if (!b.text || visibility_check::TextColour(b) != kBlack || b.x1 < full_screen::Picture::X(512) ||
                b.y1 < full_screen::Picture::Y(185) || b.y2 > full_screen::Picture::Y(220))
                continue;
            ++footer;
            const size_t row = (size_t)((b.y1 + b.y2) / 2) * p.w;
            for (int dx = 1; dx <= 4; ++dx)
                EXPECT_EQ(p.pixels[row + (size_t)(b.x2 + dx)] & 0xFFFFFF, kWhite) << "no box right of " << b.what;
        }
        EXPECT_EQ(footer, 3) << "the palette's name and the two volumes";
    }
}

}  // namespace

namespace {

// The side menu's OPTIONS tab with the pointer on each of its buttons in
// turn: the button's help, of two lines where it does not fit in one, stands
// wholly on the help's light plate under the footer, with plate to either
// side of each line (a second line hung below the plate's foot on the dark
// field, and a line of the full width ran into the plate's left border).
TEST(InRunScreensProgram, TheOptionsTabsHelpStaysOnItsPlate) {
    const std::string name = "inrun_options_help", base = game_program::Home(name);
    struct Hover {
        int x, y;           // the button's middle
        const char* words;  // words of its help
    };
    const Hover hovers[] = {
        {573, 56, "Music quieter"},      {586, 56, "Music louder"},     {573, 80, "Sound quieter"},
        {586, 80, "Sound louder"},       {654, 56, "picture's own"},    {654, 80, "twice"},
        {654, 104, "three times"},       {573, 128, "Full screen"},     {586, 128, "A dark border"},
        {599, 128, "its own colours"},   {573, 152, "The first"},       {586, 152, "The palette before"},
        {599, 152, "The palette after"}, {612, 152, "The last"},        {654, 152, "Stretch the"},
        {573, 176, "One-bit colour"},    {586, 176, "Two-bit colour"},  {573, 104, "Show the dice"},
        {654, 128, "Extra help"},
    };
    std::string walk = game_program::CircleWalk() + game_program::Clicks({{1160, {660, 308}}});
    std::vector<int> shots;
    int t = 1190;
    for (const Hover& h : hovers) {
        walk += "at frame " + std::to_string(t) + " move " + game_program::At(h.x, h.y) + "\n";
        shots.push_back(t + 6);
        t += 10;
    }
    walk += "at frame " + std::to_string(t) + " end\n";
    ASSERT_TRUE(Play(name, walk, t, shots));
    for (size_t i = 0; i < shots.size(); ++i) {
        SCOPED_TRACE(hovers[i].words);
        game_program::Picture p;
        ASSERT_TRUE(p.Load(PictureAt(base + ".png", shots[i])));
        const visibility_check::Screen screen{p.w, p.h, p.Rgb()};
        // The help's lines: black texts in the side menu below its footer.
        std::vector<visibility_check::Box> help;
        bool found = false;
        for (const visibility_check::Box& b : visibility_check::ReadRecord(PictureAt(base + ".vis", shots[i]))) {
            if (!b.text || visibility_check::TextColour(b) != kBlack || b.x1 < full_screen::Picture::X(512) ||
                b.y1 < full_screen::Picture::Y(225) || b.y1 > full_screen::Picture::Y(270))
                continue;
            help.push_back(b);
            found = found || b.what.find(hovers[i].words) != std::string::npos;
        }
        if (!found) {
            ADD_FAILURE() << "no help under the pointer";
            continue;
        }
        for (const std::string& u : visibility_check::OnMixedGround(screen, help)) ADD_FAILURE() << "off its plate: " << u;
        for (const visibility_check::Box& b : help) {
            const size_t row = (size_t)((b.y1 + b.y2) / 2) * p.w;
            EXPECT_EQ(p.pixels[row + (size_t)(b.x1 - 2)] & 0xFFFFFF, kWhite) << "no plate left of the line: " << b.what;
            EXPECT_EQ(p.pixels[row + (size_t)(b.x2 + 1)] & 0xFFFFFF, kWhite) << "no plate right of the line: " << b.what;
        }
    }
}

}  // namespace

namespace {

// The developer mode's test fight with its wheel's kick twice and "launch":
// the player, left at 1 stamina by that key, falls, and the stamina ending
// takes over. Its heading, white over its five black copies, stands on a
// black strip: none of the picture's light dither shows inside its line
// (over the dither the copies read as a smudge of offset outlines).
TEST(InRunScreensProgram, TheEndingsHeadingStandsOnAStripOfItsOwn) {
    const std::string name = "inrun_ending", base = game_program::Home(name);
    std::string walk = game_program::CircleWalk() + kDeveloperMode + "at frame 1200 key down tap\n" +
                       game_program::Clicks({{1250, {256, 144}}, {1300, {453, 216}}, {1310, {453, 216}}, {1330, {317, 259}}}) +
                       "at frame 1560 end\n";
    const int ending = 1555;
    ASSERT_TRUE(Play(name, walk, 1560, {ending}));
    game_program::Picture p;
    ASSERT_TRUE(p.Load(PictureAt(base + ".png", ending)));
    std::vector<visibility_check::Box> heading = Drawing(PictureAt(base + ".vis", ending), "YOUR BODY GIVES OUT");
    ASSERT_FALSE(heading.empty()) << game_program::RecordTexts(PictureAt(base + ".vis", ending));
    int white = 0, dither = 0;
    for (const visibility_check::Box& b : heading)
        for (int y = std::max(b.y1, full_screen::Picture::Y(0)); y < b.y2; ++y)
            for (int x = b.x1; x < b.x2; ++x) {
                uint32_t c = p.pixels[(size_t)y * p.w + x] & 0xFFFFFF;
                white += c == kWhite;
                dither += c == 0xAAAAAA;
            }
    EXPECT_GT(white, 200) << "the heading";
    EXPECT_EQ(dither, 0) << "the picture's dither shows round the heading";
    // The picture read a room pixel a window pixel (each is two by two here)
    // shows no placeholder label: the picture's corner under the foot's text
    // read "S650 4".
    visibility_check::Screen room{683, 336, {}};
    for (int y = 0; y < room.h; ++y)
        for (int x = 0; x < room.w; ++x)
            room.pixels.push_back(p.pixels[(size_t)full_screen::Picture::Y(y) * p.w + full_screen::Picture::X(x)] & 0xFFFFFF);
    for (const std::string& u : visibility_check::PlaceholderLabels(room)) ADD_FAILURE() << "a placeholder label: " << u;
}

}  // namespace

namespace {

// The pixels in the window box that are neither white nor the dark field:
// what of a picture shows inside a white text's line on the field.
int Foreign(const game_program::Picture& p, const visibility_check::Box& b) {
    int n = 0;
    for (int y = b.y1; y < b.y2; ++y)
        for (int x = b.x1; x < b.x2; ++x) {
            uint32_t c = p.pixels[(size_t)y * p.w + x] & 0xFFFFFF;
            n += c != kWhite && c != kField;
        }
    return n;
}

// The summoning circle's introduction typed out in full, then god 4's text
// once its sigil is clicked: every line stands clear of the chalk circle
// and of the god's picture rising in it (the circle's top ran through the
// introduction's last two lines; the picture, drawn over the lines, rose
// from the row of a god's second line).
TEST(InRunScreensProgram, TheSummoningCirclesLinesStandClearOfItsPicture) {
    const std::string name = "inrun_circle", base = game_program::Home(name);
    std::string walk = game_program::NewRunWalk() +
                       game_program::Clicks({{920, {255, 209}}, {950, {340, 233}}, {980, {300, 150}}, {1200, {370, 40}}}) +
                       "at frame 1400 end\n";
    const int intro = 1195, god = 1395;
    ASSERT_TRUE(Play(name, walk, 1400, {intro, god}, true));
    struct Lines {
        int frame;
        std::vector<const char*> texts;
    };
    for (const Lines& l : {Lines{intro, {"The candles are lit", "Somewhere below the town", "Choose who answers."}},
                           Lines{god, {"Goizo sleeps inside", "less."}}}) {
        game_program::Picture p;
        ASSERT_TRUE(p.Load(PictureAt(base + ".png", l.frame)));
        const std::vector<visibility_check::Box> boxes = visibility_check::ReadRecord(PictureAt(base + ".vis", l.frame));
        for (const char* text : l.texts) {
            SCOPED_TRACE(text);
            auto b = std::find_if(boxes.begin(), boxes.end(),
                                  [&](const visibility_check::Box& x) { return x.text && x.what.find(text) != std::string::npos; });
            ASSERT_NE(b, boxes.end()) << game_program::RecordTexts(PictureAt(base + ".vis", l.frame));
            EXPECT_EQ(Foreign(p, *b), 0) << "the circle's picture shows in the line " << b->what;
        }
    }
}

}  // namespace

namespace {

// The game intro's pages clicked through to the last, which is left to type
// out in full: every line of its text stands clear of the portrait beside
// it, no light grey of the face in a line (the portrait stood under the
// text's column, and the lines ran over the face). On the way, the fifth
// page's frame is as wide as the rule over it and its portrait's head is
// round and shows against the dark ground.
TEST(InRunScreensProgram, TheIntrosLastPageKeepsItsTextOffThePortrait) {
    const std::string name = "inrun_intro", base = game_program::Home(name);
    std::string walk = game_program::WalkToTheRun();
    for (int i = 0; i < 10; ++i) walk += game_program::Clicks({{560 + 20 * i, {300, 150}}});
    walk += "at frame 1000 end\n";
    const int last = 995, fifth = 735;
    ASSERT_TRUE(Play(name, walk, 1000, {fifth, last}, true));
    {
        // The fifth page (its text typed out): a room pixel of the full
        // screen at scale 2, and whether it is light (the face's grey or white).
        game_program::Picture page;
        ASSERT_TRUE(page.Load(PictureAt(base + ".png", fifth)));
        auto at = [&](int x, int y) { return page.pixels[(size_t)(2 * y + 204) * page.w + (size_t)(2 * x + 285)] & 0xFFFFFF; };
        auto light = [&](int x, int y) { return at(x, y) == 0xAAAAAA || at(x, y) == kWhite; };
        // The page's frame runs as wide as the top strip's rule right above
        // it (it stopped at x 511, under the rule's middle).
        auto rightmost = [&](int y) {
            for (int x = 668; x >= 0; --x)
                if (at(x, y) == kWhite) return x;
            return -1;
        };
        EXPECT_EQ(rightmost(0), rightmost(-1)) << "the frame's top edge ends where the rule over it does not";
        // The portrait's head is round at its top and its top shows on the
        // dark ground: the first row of the figure's light tones (inside the
        // picture's own border, x 231 to 450, y 40 to 279) is a few pixels
        // wide, not the face cut straight across at the hairline with the
        // dark hair lost on the ground above it.
        int first = -1, widest = 0;
        for (int y = 43; y < 240; ++y) {
            int n = 0;
            for (int x = 234; x <= 447; ++x) n += light(x, y);
            if (n > 0 && first < 0) first = n;
            widest = std::max(widest, n);
        }
        ASSERT_GT(first, 0) << "no face on the fifth page";
        EXPECT_LT(first * 4, widest) << "the head's top row of light is " << first << " wide, its widest " << widest;
    }
    game_program::Picture p;
    ASSERT_TRUE(p.Load(PictureAt(base + ".png", last)));
    const std::string texts = game_program::RecordTexts(PictureAt(base + ".vis", last));
    ASSERT_NE(texts.find("who listens."), std::string::npos) << "the page is not typed out: " << texts;
    int lines = 0;
    for (const visibility_check::Box& b : visibility_check::ReadRecord(PictureAt(base + ".vis", last))) {
        if (!b.text || b.what.find(" FFFFFF ") == std::string::npos) continue;
        ++lines;
        int face = 0;
        for (int y = b.y1; y < b.y2; ++y)
            for (int x = b.x1; x < b.x2; ++x) face += (p.pixels[(size_t)y * p.w + x] & 0xFFFFFF) == 0xAAAAAA;
        EXPECT_EQ(face, 0) << "the line runs over the portrait: " << b.what;
    }
    EXPECT_GE(lines, 5) << texts;
}

}  // namespace

namespace {

// The apartment's case board at the start of a run, its introduction panel
// up beside the cards: a click on the first mystery card puts the panel away
// (it did nothing, not a word), and the card, pointed at, shows its detail.
TEST(InRunScreensProgram, AClickOnAMysteryCardPutsTheBoardsIntroductionAway) {
    const std::string name = "inrun_board", base = game_program::Home(name);
    std::string walk = game_program::CircleWalk() +
                       game_program::Clicks({{1200, {88, 17}}, {1250, {417, 189}}, {1310, {60, 232}}, {1420, {225, 78}}}) +
                       "at frame 1470 end\n";
    const int before = 1415, after = 1465;
    ASSERT_TRUE(Play(name, walk, 1470, {before, after}));
    const std::string up = game_program::RecordTexts(PictureAt(base + ".vis", before)),
                      gone = game_program::RecordTexts(PictureAt(base + ".vis", after));
    EXPECT_NE(up.find("The town is rotting"), std::string::npos) << "the introduction is not up: " << up;
    EXPECT_EQ(gone.find("The town is rotting"), std::string::npos) << "the introduction stays up: " << gone;
    EXPECT_NE(gone.find("ENDINGS FOUND"), std::string::npos) << "no detail of the card pointed at: " << gone;
}

}  // namespace

namespace {

// The town's basics tutorial read to its last page and answered "yes", then
// the developer mode's test fight, the one that teaches: the answer's line
// in the town's news strip speaks of the next fight (it said "this fight"
// with none in sight), and the lesson's panel over the fight stands right
// of the enemy's health, damage and power and ends above the move help
// (it hid the damage number's last digit and the help's lines ran across
// its border).
TEST(InRunScreensProgram, TheBasicsAskAboutTheNextFightWhoseLessonHidesNoNumberAndNoHelp) {
    const std::string name = "inrun_lesson", base = game_program::Home(name);
    std::string walk = game_program::CircleWalk() + kDeveloperMode +
                       game_program::Clicks({{1200, {253, 14}},  // NEW HERE? THE BASICS
                                             {1240, {82, 28}},   // continue, four pages on
                                             {1270, {82, 28}},
                                             {1300, {82, 28}},
                                             {1330, {82, 28}},
                                             {1360, {227, 244}},  // yes
                                             {1460, {256, 144}}}) +  // the fight's intro
                       "at frame 1400 key down tap\n" + game_program::Move(1500, {300, 200}) + "at frame 1530 end\n";
    const int town = 1390, lesson = 1525;
    ASSERT_TRUE(Play(name, walk, 1530, {town, lesson}));
    const std::string answered = game_program::RecordTexts(PictureAt(base + ".vis", town)),
                      fight = game_program::RecordTexts(PictureAt(base + ".vis", lesson));
    EXPECT_NE(answered.find("your next fight teaches the basics"), std::string::npos) << answered;
    EXPECT_EQ(answered.find("this fight"), std::string::npos) << "no fight is on: " << answered;
    EXPECT_NE(fight.find("HOW A FIGHT WORKS"), std::string::npos) << "the lesson is not up: " << fight;
    EXPECT_NE(fight.find("Point at a move"), std::string::npos) << "the move help is not up: " << fight;

    full_screen::Picture p;
    ASSERT_TRUE(p.Load(PictureAt(base + ".png", lesson)));
    // The enemy's column of numbers on its light plate, (2, 27)-(50, 87):
    // its right half stays light round the digits.
    constexpr uint32_t kLight = 0xAAAAAA;
    EXPECT_GT(p.Count(kLight, 27, 30, 48, 84), 2000) << "the panel covers the enemy's numbers";
    // Across the help's first line and under it no light border: the
    // panel's sides and foot ran there.
    EXPECT_EQ(p.Count(kLight, 10, 192, 300, 238), 0) << "the panel reaches down over the move help";
}

}  // namespace

namespace {

// Q held on the first page of the town's basics does not give the run up
// beneath it (the end-of-run screen opened under the page, which stayed over
// it); the page stays, and once the pages are read and the lesson declined,
// Q held in the town gives the run up with its end screen in sight. The
// page, at the full screen, hides the side menu to the room's right edge.
TEST(InRunScreensProgram, QHeldOnTheBasicsLeavesThePageAndGivesUpOnlyInTheTown) {
    const std::string name = "inrun_basics_q", base = game_program::Home(name);
    std::string walk = game_program::CircleWalk() + game_program::Clicks({{1200, {253, 14}}}) +
                       "at frame 1230 key Q down\nat frame 1290 key Q up\n" +
                       game_program::Clicks({{1300, {82, 28}}, {1330, {82, 28}}, {1360, {82, 28}}, {1390, {82, 28}},
                                             {1420, {283, 244}}}) +  // continue four times, then "no"
                       "at frame 1450 key Q down\nat frame 1510 key Q up\nat frame 1530 end\n";
    const int held = 1295, town = 1445, given = 1525;
    ASSERT_TRUE(Play(name, walk, 1530, {held, town, given}));
    auto [texts, shows, lacks] = game_program::WalkTextChecks(base);
    shows(held, "Welcome to town. Something old");
    lacks(held, "THE RUN IS OVER");
    shows(town, "GO HOME");
    lacks(town, "Something old");
    shows(given, "THE RUN IS OVER");
    lacks(given, "Something old");
    // The page covers the room to its right edge, which the full screen
    // shows past the window's 668 columns: nothing of the side menu under
    // it stands there (its right border showed as a broken line).
    full_screen::Picture p;
    ASSERT_TRUE(p.Load(PictureAt(base + ".png", held)));
    EXPECT_EQ(p.Count(kWhite, 667, 30, 682, 300) + p.Count(0xAAAAAA, 667, 30, 682, 300), 0)
        << "the side menu shows beside the page";
}

}  // namespace

namespace {

// The third page of the town's basics, the pointer on each part of the side
// panel its tips explain: each tip names what stands there, the stamina and
// reason numbers, the left column's strength, dexterity and perception and
// the right one's knowledge, charisma and funds (the second and third rows
// of the left column and all of the right one told of other things: the
// right one of money, experience and doom).
TEST(InRunScreensProgram, TheBasicsTipsNameWhatStandsUnderThePointer) {
    const std::string name = "inrun_basics_tips", base = game_program::Home(name);
    struct Tip {
        int x, y;
        const char* names;
    };
    const Tip tips[] = {{530, 209, "Stamina:"},    {650, 209, "Reason:"},   {523, 228, "Strength:"},
                        {523, 239, "Dexterity:"},  {523, 251, "Perception:"}, {657, 229, "Knowledge:"},
                        {657, 240, "Charisma:"},   {657, 251, "Funds:"}};
    std::string walk = game_program::CircleWalk() + game_program::Clicks({{1200, {253, 14}}, {1240, {82, 28}}, {1270, {82, 28}}});
    std::vector<int> shots;
    for (int i = 0; i < 8; ++i) {
        walk += game_program::Move(1290 + 10 * i, {tips[i].x, tips[i].y});
        shots.push_back(1295 + 10 * i);
    }
    walk += "at frame 1370 end\n";
    // Played without the whole-screen checks: the hover boxes of the right
    // column's lower rows reach across the portrait frame's line, as the
    // page places them, and a box the pointer is in is no control drawn.
    ASSERT_EQ(game_program::RunGame(name, full_screen::Walk(walk), 1370, base + ".png", full_screen::kSave,
                                    "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(shots)),
              0)
        << Log(name);
    EXPECT_EQ(Log(name).find("ERROR"), std::string::npos) << Log(name);
    auto [texts, shows, lacks] = game_program::WalkTextChecks(base);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(tips[i].names);
        shows(shots[i], tips[i].names);
    }
}

}  // namespace
