// The text toolkit: the text grid reader, the lookup by row and language,
// word wrap by pixel width and the text drawers' working values.
#include "RealGame.h"
#include "game/scripts/text/FittedText.h"

namespace {

const std::string kBom = "\xEF\xBB\xBF";
const std::string kQ = "\xF0\x9D\x91\x93";  // the game's quote character

class Text : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(Boot());
        errors_.clear();
    }

    // A grid as text: rows in brackets, cells by ", ", numbers as nN.
    std::string Show(const kiv::Value& grid) {
        if (!grid.isReal()) return "undefined";
        int w = (int)B("ds_grid_width", {grid}).real(), h = (int)B("ds_grid_height", {grid}).real();
        std::string out;
        for (int y = 0; y < h; ++y) {
            out += "[";
            for (int x = 0; x < w; ++x) {
                kiv::Value cell = B("ds_grid_get", {grid, x, y});
                if (x) out += ", ";
                char number[32] = "";
                if (!cell.isString()) std::snprintf(number, sizeof number, "n%g", cell.real());
                out += cell.isString() ? RealGame::Text(cell) : std::string(number);
            }
            out += "]";
        }
        return out;
    }

    kiv::Value Read(const std::string& bytes, std::vector<kiv::Value> more = {true, "|", kQ.c_str()}) {
        SaveFile("grid.jn", bytes);
        more.insert(more.begin(), kiv::Value("grid.jn"));
        return Run(kiv_Script_scrCsv_to_grid_new, more);
    }

    ErrorCapture errors_;
};

TEST_F(Text, TheGridReaderReadsTheGameFormat) {
    struct Case {
        std::string bytes;
        std::string grid;
    };
    const Case cases[] = {
        {kBom + "Yes|\xE3\x81\xAF\xE3\x81\x84\r\nNo|x\r\n", "[Yes, \xE3\x81\xAF\xE3\x81\x84][No, x]"},
        {kBom + "a\r\nb|c|d\r\ne\r\n", "[a, , ][b, c, d][e, , ]"},                  // empty cells pad rows
        {kBom + "a|\r\nb|\r\n", "[a, ][b, ]"},
        {kBom + kQ + "x|y\r\nz" + kQ + "|w\r\n", "[x|y\rz, w]"},                   // quoted "|" and CR LF
        {kBom + "one\\ntwo|t\r\n", "[one\rtwo, t]"},                                 // "\n" is a line break
        {kBom + "a|b\nc|d\r\n", "[a, bc, d]"},                                       // a lone LF is dropped
        {kBom + kQ + "a" + kQ + kQ + "b" + kQ + "\r\n", "[ab]"},
        {kBom + "abc", "[abc]"},                                                     // no line end at the end
        {kBom + "\r\n", "[]"},
        {kBom, "[]"},
        {kBom + "a|" + kQ + "bc", "[a, bc]"},                                        // ends inside quotes
        {kBom + "a\x80" "b\r\n", "[a\xC2\x80" "b]"},                                 // a stray continuation byte
        {kBom + "a|b|c\r\nd", "[a, b, c][d, , ]"},                                   // a short last row is padded
        {kBom + "a\r\n" + kQ + kQ, "[a][" + kQ + "]"},                                // a last row of quotes only
    };
    for (const Case& c : cases) {
        Lines().clear();
        EXPECT_EQ(Show(Read(c.bytes)), c.grid) << c.bytes;
        EXPECT_FALSE(HasLine("CAUTION")) << c.bytes;
    }
    EXPECT_TRUE(errors_.messages().empty()) << errors_.last();
}

TEST_F(Text, TheGridReaderTakesOtherDelimitersNumbersAndLfLineEnds) {
    EXPECT_EQ(Show(Read("'a''b',c\r\n", {true, ",", "'"})), "[a'b, c]");
    EXPECT_EQ(Show(Read("12,-3.5,1.2.3,abc,\"7\"\r\n", {false, ",", "\""})), "[n12, n-3.5, n1.2, abc, 7]");
    // Number characters that make no number stay texts.
    EXPECT_EQ(Show(Read("1,,.,-2\r\n", {false, ",", "\""})), "[n1, , ., n-2]");
    EXPECT_EQ(Show(Read("a,b\nc,\"d\r\ne\"\n", {true, ",", "\"", true})), "[a, b][c, d\r\ne]");
    EXPECT_EQ(Show(Read("c,\"d\r\ne\"\r\n", {true, ",", "\""})), "[c, d\re]");
    // Without the byte-order mark the reader warns and reads on.
    Lines().clear();
    EXPECT_EQ(Show(Read("a|b\r\n")), "[a, b]");
    EXPECT_TRUE(HasLine("CAUTION: csv_to_grid: grid.jn: CSV file might not be UTF-8 encoded (no BOM)"));
    EXPECT_TRUE(errors_.messages().empty()) << errors_.last();
}

TEST_F(Text, TheGridReaderRefusesMisuseAndReportsDamagedFiles) {
    // Quoted text opened and never closed ends with the line it opened on;
    // the rest of the file reads as it stands, quotes that close included,
    // and one console line (no script error, which would stop the game)
    // names the file and the first such line.
    struct Case {
        std::string bytes;
        std::string grid;
        const char* line;
    };
    const Case cases[] = {
        {kBom + "a|b\r\n" + kQ + "c|d\r\ne|f\r\n", "[a, b][c|d, ][e, f]",
         "csv_to_grid: grid.jn: line 2: quoted text opened on this line is never closed; it ends with its line"},
        // A quote that spans two lines and closes stays whole.
        {kBom + kQ + "x\r\ny" + kQ + "|1\r\n" + kQ + "open|\r\nrest|2\r\nz|3\r\n", "[x\ry, 1][open|, ][rest, 2][z, 3]",
         "csv_to_grid: grid.jn: line 3: quoted text opened on this line is never closed; it ends with its line"},
    };
    for (const Case& c : cases) {
        Lines().clear();
        errors_.clear();
        EXPECT_EQ(Show(Read(c.bytes)), c.grid) << c.bytes;
        EXPECT_TRUE(HasLine(c.line)) << c.bytes;
        EXPECT_TRUE(errors_.messages().empty()) << errors_.last();
    }

    errors_.clear();
    EXPECT_TRUE(Run(kiv_Script_scrCsv_to_grid_new, {"a", true, "|", "x", false, 1}).isUndefined());
    EXPECT_EQ(errors_.last(), "Incorrect number of arguments (6)");
    EXPECT_TRUE(Run(kiv_Script_scrCsv_to_grid_new, {"a", true, "||", "x"}).isUndefined());
    EXPECT_EQ(errors_.last(), "Delimiters must be one character");

    // A missing file: one error that names it, and one empty cell.
    errors_.clear();
    Lines().clear();
    EXPECT_EQ(Show(Run(kiv_Script_scrCsv_to_grid_new, {"no_such_file.jn", true, "|", kQ.c_str()})), "[]");
    EXPECT_TRUE(HasLine("Failed to open file: no_such_file.jn"));
    ASSERT_EQ(errors_.messages().size(), 1u);
    EXPECT_EQ(errors_.last(), "csv_to_grid: no_such_file.jn: the file cannot be read");
}

// Damaged language files load without a script error (which would stop the
// game) and never read outside the file; the console names the file.
TEST_F(Text, TheGridReaderLoadsDamagedFilesAndNamesThem) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string grid;
        const char* line;  // a console line that names the file
    };
    const std::string noBom = "CAUTION: csv_to_grid: grid.jn: CSV file might not be UTF-8 encoded (no BOM)";
    const std::string cut = "CAUTION: csv_to_grid: grid.jn: the file ends inside a character";
    const Case cases[] = {
        {"empty", "", "[]", noBom.c_str()},
        {"one byte", "a", "[a]", noBom.c_str()},
        {"shorter than the mark", "\xEF\xBB", "[\xEF\xBB\x80]", cut.c_str()},
        {"cut inside a character", kBom + "a|b\r\nc\xE3\x81", "[a, b][c\xE3\x81\x80, ]", cut.c_str()},
        {"cut inside the quote", kBom + "a|" + kQ.substr(0, 2), "[a, \xF0\x9D\x80\x80]", cut.c_str()},
    };
    for (const Case& c : cases) {
        Lines().clear();
        errors_.clear();
        EXPECT_EQ(Show(Read(c.bytes)), c.grid) << c.what;
        EXPECT_TRUE(HasLine(c.line)) << c.what;
        EXPECT_TRUE(errors_.messages().empty()) << c.what << ": " << errors_.last();
    }

    // A file cut at every length: each prefix loads without a script
    // error; only quoted text left open across a line end is reported.
    const std::string whole = kBom + "Yes|\xE3\x81\xAF\xE3\x81\x84\r\n" + kQ + "a|b\r\nc" + kQ + "|d\\ne\r\nlast";
    for (size_t cutAt = 0; cutAt <= whole.size(); ++cutAt) {
        errors_.clear();
        Lines().clear();
        kiv::Value grid = Read(whole.substr(0, cutAt));
        EXPECT_TRUE(grid.isReal()) << cutAt;
        EXPECT_TRUE(errors_.messages().empty()) << cutAt << ": " << errors_.last();
        if (HasLine("never closed")) {
            EXPECT_TRUE(HasLine("csv_to_grid: grid.jn: line 2: quoted text opened on this line is never closed")) << cutAt;
        }
        if (grid.isReal()) B("ds_grid_destroy", {grid});
    }
    errors_.clear();

    // One very long row: 50,000 cells, then a row of one.
    std::string longRow = kBom;
    for (int i = 0; i < 50000; ++i) longRow += std::to_string(i) + "|";
    longRow += "end\r\nz\r\n";
    kiv::Value grid = Read(longRow);
    ASSERT_TRUE(grid.isReal());
    EXPECT_EQ(B("ds_grid_width", {grid}).real(), 50001);
    EXPECT_EQ(B("ds_grid_height", {grid}).real(), 2);
    EXPECT_EQ(RealGame::Text(B("ds_grid_get", {grid, 49999, 0})), "49999");
    EXPECT_EQ(RealGame::Text(B("ds_grid_get", {grid, 50000, 0})), "end");
    EXPECT_EQ(RealGame::Text(B("ds_grid_get", {grid, 0, 1})), "z");
    EXPECT_EQ(RealGame::Text(B("ds_grid_get", {grid, 50000, 1})), "");
    EXPECT_TRUE(errors_.messages().empty()) << errors_.last();
}

// A language file that lost rows (empty, or cut short) shows "undefined"
// for their texts; the first lookup that misses says once which file it is
// and the first row it lacks.
TEST_F(Text, ALookupPastAShortFileNamesTheFileAndItsFirstMissingRowOnce) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* line;
    };
    const Case cases[] = {
        {"empty", "", "text: grid.jn holds 1 row; row 2 and those after it are missing (row 37 was asked for)"},
        {"cut between characters", kBom + "one|1\r\ntwo|2\r\nthr",
         "text: grid.jn holds 3 rows; row 4 and those after it are missing (row 37 was asked for)"},
    };
    for (const Case& c : cases) {
        kiv::Value grid = Read(c.bytes);
        Lines().clear();
        EXPECT_EQ(RealGame::Text(Run(kiv_Script_scrScript, {37, grid})), "undefined") << c.what;
        EXPECT_TRUE(HasLine(c.line)) << c.what << [] { std::string all; for (auto& l : Lines()) all += l + "|"; return all; }();
        Lines().clear();
        EXPECT_EQ(RealGame::Text(Run(kiv_Script_scrScript_ext, {40, grid, 0})), "undefined") << c.what;
        EXPECT_FALSE(HasLine("text: grid.jn")) << c.what << ": said once";
        B("ds_grid_destroy", {grid});
    }
    // A whole file's texts say nothing.
    kiv::Value grid = Read(kBom + "one|1\r\n");
    Lines().clear();
    EXPECT_EQ(RealGame::Text(Run(kiv_Script_scrScript, {1, grid})), "one");
    EXPECT_FALSE(HasLine("text: "));
    B("ds_grid_destroy", {grid});
}

TEST_F(Text, TheLookupPicksTheColumnByLanguage) {
    kiv::Value grid = Read(kBom + "A#B|J1\r\nrow2|J2\r\nA\\#B|x\r\n|\r\n");
    struct Case {
        kiv::Value language;
        const char* first;
    };
    const Case cases[] = {{0, "A\r\nB"}, {1, "J1"}, {2, "A\r\nB"}, {3, "A\r\nB"}, {4, "A\r\nB"}, {5, "A\r\nB"},
                          {6, "A\r\nB"}, {7, "A\r\nB"}, {1.000001, "J1"}, {1.1, "A\r\nB"}, {kiv::Value(), "A\r\nB"}};
    for (const Case& c : cases) {
        SetGlobal(kv_global::language, c.language);
        EXPECT_EQ(RealGame::Text(Run(kiv_Script_scrScript, {1, grid})), c.first) << RealGame::Text(c.language);
    }
    SetGlobal(kv_global::language, 0);
    EXPECT_EQ(RealGame::Text(Run(kiv_Script_scrScript, {2.9, grid})), "row2");
    EXPECT_EQ(RealGame::Text(Run(kiv_Script_scrScript, {0.5, grid})), "A\r\nB");
    EXPECT_EQ(RealGame::Text(Run(kiv_Script_scrScript, {3, grid})), "A\\#B");
    EXPECT_EQ(RealGame::Text(Run(kiv_Script_scrScript, {4, grid})), "");
    EXPECT_EQ(RealGame::Text(Run(kiv_Script_scrScript_ext, {3, grid, 1.7})), "x");
    EXPECT_EQ(RealGame::Text(Run(kiv_Script_scrScript_ext, {2, grid, 1})), "J2");
    EXPECT_TRUE(errors_.messages().empty()) << errors_.last();
    EXPECT_EQ(RealGame::Text(Run(kiv_Script_scrScript, {0, grid})), "undefined");
    EXPECT_EQ(RealGame::Text(Run(kiv_Script_scrScript, {5, grid})), "undefined");
    EXPECT_TRUE(errors_.messages().empty()) << errors_.last();
}

TEST_F(Text, TheGamesGridsAreLoadedFromTheLanguageFolder) {
    RunFrames(45);  // the start-up screen moves on after 41 steps
    SetGlobal(kv_global::language, 0);
    EXPECT_EQ(RealGame::Text(Run(kiv_Script_scrScript, {14, Global(kv_global::LOC_ui)})), "[LOC_ui 14]");
}

TEST_F(Text, WordWrapByPixelWidth) {
    // The fixture font is the runtime's default font (the test process has no
    // graphics device for the data file's fonts): every glyph the same width.
    double ten = B("string_width", {"aaaaaaaaaa"}).real();
    ASSERT_GT(B("string_width", {"aaaaaaaaaaa"}).real(), ten);
    struct Case {
        double shortIni;
        const char* text;
        double width;
        kiv::Value brk;
        bool split;
        const char* out;
    };
    const double half = B("string_width", {"a"}).real() / 2;
    const Case cases[] = {
        {0, "", ten, "#", false, ""},
        {0, "hello", ten, "#", false, "hello"},
        {0, "aaaaa bbbbbbb", ten, "#", false, "aaaaa #bbbbbbb"},
        {0, "aaaaaaaaaaaaa bb", ten, "#", false, "aaaaaaaaaaaaa #bb"},   // a long first word stays whole
        {0, "aaaaaaaaaaaaa bb", ten, "#", true, "aaaaaaaaaa#aaa bb"},    // ... unless it may split
        {0, "aaaaa bbbbbbb", ten, "", false, "aaaaa bbbbbbb"},           // "" inserts nothing
        {0, "aaaaa bbbbbbb", ten, 0, false, "aaaaa #bbbbbbb"},           // a number break is "#"
        {1, "abcdefghijklmnop", ten, "#", true, "abcdefghij#klmnop"},    // no spaces: split
        {1, "aaaaa bbbbbbb", ten, "#", false, "aaaaa bbbbbbb"},          // spaces are no break points
        {1, "ab#cd", ten, "#", true, "ab#cd"},
        {1, "a##b", ten, "#", true, "a##b"},
        {1, "ab", half, "#", true, "#a#b"},                              // the first character does not fit
        {0, "aaaaaaaa\naaaa bbbbbbb", ten, "#", false, "aaaaaaaa\naaaa #bbbbbbb"},  // a line's width is its own
        {0, "aaaaaaaaaaaa\nbb", ten, "#", true, "aaaaaaaaaa#aa\nbb"},
        {0, "\u300Caaaa\u300D bbbbbbb", ten, "#", false, "\u300Caaaa\u300D #bbbbbbb"},  // characters of three bytes
    };
    // The second pass meets the results kept from the first: one text under
    // several widths, breaks, splits and short_ini values keeps each apart.
    for (int pass = 0; pass < 2; ++pass)
        for (const Case& c : cases) {
            SetGlobal(kv_global::short_ini, c.shortIni);
            EXPECT_EQ(RealGame::Text(Run(kiv_Script_string_wordwrap_width, {c.text, c.width, c.brk, c.split})), c.out)
                << "pass " << pass << ", short_ini " << c.shortIni << ": " << c.text;
        }
    EXPECT_TRUE(errors_.messages().empty()) << errors_.last();
}

// A text cut to a width keeps the most characters that fit before "(…)"
// after its lead, no space before the mark, a text cut already cut again
// from its own characters, and one that fits (exactly, or empty) stands as
// it is: each the cut that a walk down from the whole text, one character
// at a time, finds first. A name of thousands of characters (a mod's may be
// as long as its file) is measured a few times, not once for each of its
// characters, which held the frame for as long as it was shown.
TEST_F(Text, AFittedTextKeepsTheMostCharactersThatFitBeforeTheMark) {
    const double a = B("string_width", {"a"}).real();
    ASSERT_GT(a, 0);
    const kiv::Value mark("(\u2026)");
    // The walk down, character by character.
    auto walked = [&](const std::string& text, double room, const kiv::Value& lead) -> std::string {
        const kiv::Value t(text.c_str());
        if (B("string_width", {lead + t}).real() <= room) return text;
        int length = (int)B("string_length", {t}).real();
        if (length > 3 && RealGame::Text(B("string_copy", {t, length - 2, 3})) == "(\u2026)") length -= 3;
        for (int n = length - 1; n > 0; --n) {
            if (RealGame::Text(B("string_char_at", {t, n})) == " ") continue;
            const kiv::Value cut = B("string_copy", {t, 1, n}) + mark;
            if (B("string_width", {lead + cut}).real() <= room) return RealGame::Text(cut);
        }
        return "(\u2026)";
    };
    const double markWidth = B("string_width", {mark}).real();
    const struct {
        std::string text;
        double room;
        const char* lead;
        const char* expected;  // null: the walk's
    } cases[] = {
        {"", 0, "", ""},
        {"aaaa", 4 * a, "", "aaaa"},                    // fits exactly
        {"aaaaa", 4 * a, "", nullptr},
        {"aaaaaaaaaa", 6 * a + markWidth, "", "aaaaaa(\u2026)"},
        {"aaa bbbbbbb", 4 * a + markWidth, "", "aaa(\u2026)"},  // the space before the mark left out
        {"aaa    bbbbbbb", 6 * a + markWidth, "", "aaa(\u2026)"},
        {"       bbbbbbb", 5 * a + markWidth, "", "(\u2026)"},
        {"aaaaaa(\u2026)", 5 * a + markWidth, "", "aaaaa(\u2026)"},  // cut again from its own characters
        {"\u300Caaaa\u300Dbbbbbbbbbb", 8 * a + markWidth, "", nullptr},
        {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", 5 * a + markWidth, "", nullptr},
        {"aaaaaaaaaaaaaaaaaaaa", 8 * a + markWidth, "- ", "aaaaaa(\u2026)"},
        {"aaaa#bbbbbbbbbbbbbbb", 8 * a + markWidth, "", nullptr},
        {"aaaaaaaaaaaaaaaaaaaa", a, "", "(\u2026)"},  // not even the mark fits
        {std::string(3000, 'w'), 40 * a + markWidth, "", nullptr},
    };
    kiv::Frame frame("test", g_GlobalObject, g_GlobalObject, 0, nullptr);
    for (const auto& c : cases) {
        const std::string shown = c.text.size() > 40 ? c.text.substr(0, 40) + "..." : c.text;
        const std::string walk = walked(c.text, c.room, kiv::Value(c.lead));
        if (c.expected) {
            EXPECT_EQ(walk, c.expected) << shown;
        }
        builtin_recorder::Calls().clear();
        builtin_recorder::Record("string_width");
        const std::string cut =
            RealGame::Text(kv_text::Fitted(frame, kiv::Value(c.text.c_str()), c.room, kiv::Value(c.lead)));
        const int measured = builtin_recorder::CountStarting("string_width");
        builtin_recorder::StopRecording();
        EXPECT_EQ(cut, walk) << shown;
        EXPECT_LE(measured, 40) << "measured once a character: " << shown;
    }
    EXPECT_TRUE(errors_.messages().empty()) << errors_.last();
}

TEST_F(Text, TextDrawersKeepTheirWorkingValuesOnTheCaller) {
    QVObjectBase* self = FirstInstance(kv_object::oGod_console);
    ASSERT_NE(self, nullptr);
    auto var = [&](const VariableRef& r) { return kiv::Var(self, r.id).real(); };
    kiv::Value seps = B("@@NewKIVArray@@", {12, 11});
    SetGlobal(kv_global::line_separation, seps);
    struct Case {
        double language;
        std::vector<kiv::Value> args;
        double sep, xoffset, yoffset;
    };
    const Case cases[] = {
        {0, {10, 20, "t", 0}, 0, 0, 0},
        {3, {10, 20, "t", 0, 40}, 1, 0, 40},
        {7, {10, 20, "t", 0, 40, 7}, 0, 7, 40},
        {1, {10, 20, "t", 0, 40, 7}, 1, 7, 40},
    };
    {
        double font = B("draw_get_font", {}).real();
        for (const Case& c : cases) {
            SetGlobal(kv_global::language, c.language);
            kiv::Var(self, kv_self::sep.id) = 12;
            Run(kiv_Script_draw_text_zel, c.args, self);
            EXPECT_EQ(var(kv_self::sep), c.sep);
            EXPECT_EQ(var(kv_self::xoffset), c.xoffset);
            EXPECT_EQ(var(kv_self::yoffset), c.yoffset);
            EXPECT_EQ(var(kv_self::xtext), 10);
            EXPECT_EQ(var(kv_self::font_chosen), font);
        }
    }
    // Outlines follow the caller's draw_color and leave the text's colour.
    struct Outline {
        double drawColor, before, after;
    };
    for (const Outline& o : {Outline{0, 123, 0}, Outline{16777215, 123, 16777215}, Outline{255, 123, 123}}) {
        kiv::Var(self, kv_self::draw_color.id) = o.drawColor;
        B("draw_set_colour", {o.before});
        Run(kiv_Script_draw_text_zel, {10, 20, "t", 1}, self);
        EXPECT_EQ(B("draw_get_colour", {}).real(), o.after) << "draw_text_zel, draw_color " << o.drawColor;
        B("draw_set_colour", {o.before});
        Run(kiv_Script_draw_text_outline, {10, 20, "t"}, self);
        EXPECT_EQ(B("draw_get_colour", {}).real(), o.after) << "draw_text_outline, draw_color " << o.drawColor;
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace
