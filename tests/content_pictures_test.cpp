// The drawn pictures (tools/kvdata/Pictures.h): SVG files rendered by librsvg
// into the four colour indices, greys between two of them dithered on the
// frame's grid, motifs copied in from the motif files; what cannot be drawn
// exactly is refused with its file and place; the render cache draws only
// what changed; the `picture` statement gives frames their base art.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tools/kvdata/Art.h"
#include "tools/kvdata/Assets.h"
#include "tools/kvdata/Manifest.h"
#include "tools/kvdata/Pictures.h"

namespace {

// A folder of the test's own, with a motif folder holding the game's
// dither patterns; removed after.
class PictureFolder {
public:
    explicit PictureFolder(const std::string& name)
        : dir_(testing::TempDir() + "kv_pictures_" + std::to_string(getpid()) + "_" + name) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ + "/pictures/motifs");
        std::filesystem::copy_file(KV_SOURCE_DIR "/content/pictures/motifs/dither.svg",
                                   dir_ + "/pictures/motifs/dither.svg");
    }
    ~PictureFolder() { std::filesystem::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& text) const {
        std::string path = dir_ + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string Motif(const std::string& name, const std::string& defs) const {
        return Write("pictures/motifs/" + name,
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n<defs>\n" +
                         defs + "\n</defs>\n</svg>\n");
    }
    std::string Motifs() const { return dir_ + "/pictures/motifs"; }
    const std::string& Dir() const { return dir_; }

private:
    std::string dir_;
};

std::string Svg(int w, int h, const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" +
           std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" shape-rendering=\"crispEdges\">\n" + body +
           "\n</svg>\n";
}

// A picture as rows of its indices, '.' for a clear pixel.
std::vector<std::string> Rows(const KvData::Picture& p) {
    std::vector<std::string> rows((size_t)p.height, std::string((size_t)p.width, '.'));
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x) {
            uint32_t px = p.At(x, y);
            if (px >> 24) rows[(size_t)y][(size_t)x] = (char)('0' + (px & 255) / 85);
        }
    return rows;
}

// Draws a picture file through the build's path: the motifs of the folder,
// composed, rendered, converted. Empty rows and the error when refused.
std::vector<std::string> Draw(const PictureFolder& folder, const std::string& path, int w, int h, std::string* error) {
    KvData::MotifLibrary motifs;
    KvData::ComposedPicture composed;
    KvData::Picture p;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!KvData::LoadMotifs(folder.Motifs(), &motifs, error) ||
        !KvData::ComposePicture(path, text.str(), motifs, w, h, &composed, error) ||
        !KvData::RenderPicture(composed, path, &p, error))
        return {};
    return Rows(p);
}

size_t CacheFiles(const std::string& cache, bool* part = nullptr) {
    size_t count = 0;
    for (const auto& e : std::filesystem::directory_iterator(cache)) {
        ++count;
        if (part && e.path().string().find(".part") != std::string::npos) *part = true;
    }
    return count;
}

}  // namespace

TEST(Pictures, DrawnPixelsAreTheIndicesTheirGreysName) {
    struct Case {
        const char* what;
        int w, h;
        const char* body;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"a rect over nothing: clear around it", 4, 4, "<rect x=\"1\" y=\"1\" width=\"2\" height=\"2\" fill=\"#fff\"/>",
         {"....", ".33.", ".33.", "...."}},
        {"the four indices", 4, 1,
         "<rect width=\"1\" height=\"1\" fill=\"#000\"/><rect x=\"1\" width=\"1\" height=\"1\" fill=\"#555\"/>"
         "<rect x=\"2\" width=\"1\" height=\"1\" fill=\"#aaa\"/><rect x=\"3\" width=\"1\" height=\"1\" fill=\"#fff\"/>",
         {"0123"}},
        {"a motif placed with use and a transform", 4, 4,
         "<use xlink:href=\"#pair\" width=\"4\" height=\"2\" transform=\"translate(0 2)\"/>",
         {"....", "....", "0022", "0022"}},
        {"a motif naming another motif", 4, 2, "<use href=\"#framed\" width=\"4\" height=\"2\"/>", {"3333", "02.."}},
        {"a motif keeps its aspect in a box of another shape", 4, 2, "<use href=\"#pair\" width=\"4\" height=\"1\"/>",
         {".02.", "...."}},
        {"a grey half way between 1 and 2 (level 8)", 4, 4, "<rect width=\"4\" height=\"4\" fill=\"#808080\"/>",
         {"2121", "1212", "2121", "1212"}},
        {"a grey a quarter of the way from 1 to 2 (level 4)", 4, 4, "<rect width=\"4\" height=\"4\" fill=\"#6a6a6a\"/>",
         {"2121", "1111", "2121", "1111"}},
        {"a grey between 0 and 1", 4, 2, "<rect width=\"4\" height=\"2\" fill=\"#2a2a2a\"/>", {"1010", "0101"}},
        {"a dither on the frame's grid, not the shape's", 4, 4,
         "<rect x=\"1\" y=\"1\" width=\"3\" height=\"3\" fill=\"#6a6a6a\"/>", {"....", ".111", ".121", ".111"}},
        {"a dither pattern over a ground", 4, 4,
         "<rect width=\"4\" height=\"4\" fill=\"#000\"/><rect width=\"4\" height=\"4\" fill=\"url(#dither-3-4)\"/>",
         {"3030", "0000", "3030", "0000"}},
        {"a motif whose style names a pattern", 4, 2, "<use href=\"#mist\" width=\"4\" height=\"2\"/>", {"1.1.", ".1.1"}},
        {"a dither pattern over nothing: the rest clear", 4, 2, "<rect width=\"4\" height=\"2\" fill=\"url(#dither-1-8)\"/>",
         {"1.1.", ".1.1"}},
    };
    PictureFolder folder("indices");
    folder.Motif("things.svg",
                 "<symbol id=\"pair\" viewBox=\"0 0 2 1\"><rect width=\"1\" height=\"1\" fill=\"#000\"/>"
                 "<rect x=\"1\" width=\"1\" height=\"1\" fill=\"#aaa\"/></symbol>\n"
                 "<symbol id=\"framed\" viewBox=\"0 0 4 2\"><rect width=\"4\" height=\"1\" fill=\"#fff\"/>"
                 "<use xlink:href=\"#pair\" y=\"1\" width=\"2\" height=\"1\"/></symbol>\n"
                 "<symbol id=\"mist\" viewBox=\"0 0 4 2\"><style>.mist { fill: url(#dither-1-8) }</style>"
                 "<rect class=\"mist\" width=\"4\" height=\"2\"/></symbol>");
    for (const Case& c : cases) {
        std::string error;
        std::string path = folder.Write("p.svg", Svg(c.w, c.h, c.body));
        EXPECT_EQ(Draw(folder, path, c.w, c.h, &error), c.rows) << c.what << ": " << error;
    }
}

// librsvg fills a shape with a pattern exactly: every pattern of the motif
// file, over a shape at an odd place, gives its index where the ordered
// dither takes the pixel and leaves the rest clear, with no seam between
// tiles; a grey between two indices is the lower under the upper's pattern.
TEST(Pictures, EveryDitherPatternTilesExactlyOnTheFrameGrid) {
    PictureFolder folder("patterns");
    for (int index = 0; index < 4; ++index)
        for (int level = 1; level < 16; ++level) {
            std::string id = "dither-" + std::to_string(index) + "-" + std::to_string(level);
            std::string path =
                folder.Write("p.svg", Svg(12, 8, "<rect x=\"1\" y=\"3\" width=\"10\" height=\"5\" fill=\"url(#" + id + ")\"/>"));
            std::vector<std::string> want(8, std::string(12, '.'));
            for (int y = 3; y < 8; ++y)
                for (int x = 1; x < 11; ++x)
                    if (KvData::kBayer[y & 3][x & 3] < level) want[(size_t)y][(size_t)x] = (char)('0' + index);
            std::string error;
            EXPECT_EQ(Draw(folder, path, 12, 8, &error), want) << id << ": " << error;
            if (index == 3) continue;
            // The grey of that level between `index` and the one above.
            int grey = 85 * index + (85 * level + 8) / 16;
            char hex[8];
            std::snprintf(hex, sizeof hex, "#%02x%02x%02x", grey, grey, grey);
            const char* lower = index == 0 ? "#000" : index == 1 ? "#555" : "#aaa";
            std::string layered = folder.Write(
                "l.svg", Svg(8, 8,
                             "<rect width=\"8\" height=\"8\" fill=\"" + std::string(lower) +
                                 "\"/><rect width=\"8\" height=\"8\" fill=\"url(#dither-" + std::to_string(index + 1) +
                                 "-" + std::to_string(level) + ")\"/>"));
            std::string flat = folder.Write("g.svg", Svg(8, 8, "<rect width=\"8\" height=\"8\" fill=\"" + std::string(hex) + "\"/>"));
            std::vector<std::string> under = Draw(folder, layered, 8, 8, &error);
            ASSERT_FALSE(under.empty()) << error;
            EXPECT_EQ(Draw(folder, flat, 8, 8, &error), under) << hex << " and " << id;
        }
}

TEST(Pictures, APictureThatCannotDrawExactlyIsRefusedWithItsPlace) {
    struct Case {
        const char* what;
        int w, h;
        std::string text;
        const char* message;
    };
    const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"";
    const Case cases[] = {
        {"a colour", 4, 4, Svg(4, 4, "<rect width=\"4\" height=\"4\" fill=\"#000\"/>\n<rect x=\"2\" y=\"1\" width=\"1\" height=\"1\" fill=\"#f00\"/>"),
         "p.svg: pixel 2,1 is #ff0000, not a grey"},
        {"an antialiased edge", 4, 4, Svg(4, 4, "<circle cx=\"2\" cy=\"2\" r=\"1.5\" fill=\"#000\" shape-rendering=\"geometricPrecision\"/>"),
         "partly clear"},
        {"an opacity", 4, 4, Svg(4, 4, "<rect width=\"4\" height=\"4\" fill=\"#fff\" opacity=\"0.5\"/>"),
         "p.svg: pixel 0,0 is #ffffff at alpha 128 of 255, partly clear"},
        {"a size other than the frames'", 4, 4, Svg(5, 4, "<rect width=\"4\" height=\"4\" fill=\"#000\"/>"),
         "p.svg:1: the picture is 5 x 4, its frames 4 x 4"},
        {"no crisp edges", 4, 4, head + "><rect width=\"4\" height=\"4\"/></svg>", "p.svg:1: the root <svg> needs shape-rendering=\"crispEdges\""},
        {"an unknown motif", 4, 4, Svg(4, 4, "<rect width=\"4\" height=\"4\" fill=\"#000\"/>\n<use xlink:href=\"#nowhere\"/>"),
         "p.svg:3: #nowhere is defined neither in the picture nor in a motif file"},
        {"an unknown pattern", 4, 4, Svg(4, 4, "<rect width=\"4\" height=\"4\" fill=\"url(#dither-4-1)\"/>"),
         "p.svg:2: #dither-4-1 is defined neither"},
        {"a text", 4, 4, Svg(4, 4, "\n<text x=\"0\" y=\"4\">A</text>"), "p.svg:3: <text> is not drawn"},
        {"an image", 4, 4, Svg(4, 4, "<image href=\"#a\" width=\"4\" height=\"4\"/>"), "p.svg:2: <image> is not drawn"},
        {"a file outside", 4, 4, Svg(4, 4, "<use href=\"other.svg#crate\"/>"), "p.svg:2: <use> names other.svg#crate"},
        {"a tag not closed", 4, 4, Svg(4, 4, "<g>\n<rect width=\"4\" height=\"4\"/>"), "p.svg:4: </svg> closes <g> (line 2)"},
        {"an attribute without quotes", 4, 4, Svg(4, 4, "<rect width=4 height=\"4\"/>"), "p.svg:2: the value of width of <rect> is not quoted"},
        {"an entity nobody declared", 4, 4, Svg(4, 4, "<rect width=\"4\" height=\"4\" fill=\"&grey;\"/>"),
         "p.svg:2: not a drawing an XML parser reads: Entity 'grey' not defined"},
        {"no svg at all", 4, 4, "just words", "p.svg:1: text outside the root element"},
        {"a root that is not svg", 4, 4, "<rect width=\"4\" height=\"4\"/>", "p.svg:1: the root element is <rect>, not <svg>"},
        {"entities declared", 4, 4, "<!DOCTYPE svg [<!ENTITY t \"<text/>\">]>\n" + Svg(4, 4, "&t;"),
         "p.svg:1: a picture declares no entities"},
        // What would hold the renderer for hours or exhaust its memory is
        // refused before anything is drawn, with its line and its size.
        {"entities behind a quoted '>'", 4, 4,
         "<!DOCTYPE svg SYSTEM \"><!--\" [<!ENTITY x \"#fff\">]><!-- -->\n" +
             Svg(4, 4, "<rect width=\"4\" height=\"4\" fill=\"&x;\"/>"),
         "p.svg:1: a picture declares no entities"},
        {"a filter of a billion octaves", 4, 4,
         Svg(4, 4, "<filter id=\"f\">\n<feTurbulence baseFrequency=\"0.1\" numOctaves=\"1000000000\"/></filter>"),
         "p.svg:2: <filter> is not drawn: a picture uses no filters"},
        {"a filter primitive alone", 4, 4, Svg(4, 4, "\n\n<feTurbulence numOctaves=\"100000\"/>"),
         "p.svg:4: <feTurbulence> is not drawn: a picture uses no filters"},
        {"a filter named on a shape", 4, 4, Svg(4, 4, "<rect width=\"4\" height=\"4\" filter=\"url(#f)\"/>"),
         "p.svg:2: the attribute filter of <rect> is not one a picture is drawn with"},
        {"a script", 4, 4, Svg(4, 4, "<script>while (true) {}</script>"),
         "p.svg:2: <script> is not an element a picture is drawn with"},
        {"foreign content", 4, 4, Svg(4, 4, "<foreignObject width=\"4\" height=\"4\"/>"),
         "p.svg:2: <foreignObject> is not an element a picture is drawn with"},
        {"a frame of 16384 a side", 4, 4, Svg(16384, 16384, "<rect width=\"4\" height=\"4\"/>"),
         "p.svg:1: the picture is 16384 x 16384, larger than any frame (at most 2048 x 1200)"},
        {"a frame of 4096 a side", 4, 4, Svg(4096, 4096, ""), "p.svg:1: the picture is 4096 x 4096, larger than any frame"},
        {"a size too long to read", 4, 4,
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"99999999999999999999\" height=\"4\" "
         "shape-rendering=\"crispEdges\"/>",
         "p.svg:1: the picture is too wide x 4, larger than any frame"},
        {"a size written in hexadecimal", 4, 4,
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"0x4\" height=\"4\" shape-rendering=\"crispEdges\"/>",
         "p.svg:1: the root <svg> needs a width and a height in whole pixels"},
        {"a size with an exponent", 4, 4,
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"1e4\" shape-rendering=\"crispEdges\"/>",
         "p.svg:1: the root <svg> needs a width and a height in whole pixels"},
        {"a use of its own group", 4, 4, Svg(4, 4, "<g id=\"a\">\n<use xlink:href=\"#a\"/></g>"),
         "p.svg:2: #a names itself through what it holds"},
        {"two uses of each other", 4, 4,
         Svg(4, 4, "<defs>\n<g id=\"a\"><use href=\"#b\"/></g>\n<g id=\"b\"><use href=\"#a\"/></g></defs>"),
         "names itself through what it holds"},
        {"a pattern filled with itself", 4, 4,
         Svg(4, 4, "<pattern id=\"p\" width=\"2\" height=\"2\" patternUnits=\"userSpaceOnUse\">\n"
                   "<rect width=\"2\" height=\"2\" fill=\"url(#p)\"/></pattern>\n"
                   "<rect width=\"4\" height=\"4\" fill=\"url(#p)\"/>"),
         "p.svg:2: #p names itself through what it holds"},
        {"uses of uses, ten at each of six steps", 4, 4,
         Svg(4, 4, [] {
             std::string defs = "<defs><rect id=\"u0\" width=\"1\" height=\"1\"/>";
             for (int k = 1; k <= 6; ++k) {
                 defs += "<g id=\"u" + std::to_string(k) + "\">";
                 for (int n = 0; n < 10; ++n) defs += "<use href=\"#u" + std::to_string(k - 1) + "\"/>";
                 defs += "</g>";
             }
             return defs + "</defs><use href=\"#u6\"/>";
         }()),
         "p.svg:1: its uses expand to more than 200000 elements"},
    };
    PictureFolder folder("refused");
    for (const Case& c : cases) {
        std::string error;
        std::string path = folder.Write("p.svg", c.text);
        EXPECT_TRUE(Draw(folder, path, c.w, c.h, &error).empty()) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
    // Motif files: a motif's own text refused with the motif's place, and an
    // id two motif files give.
    std::string path = folder.Write("p.svg", Svg(4, 4, "<use href=\"#sign\"/>"));
    folder.Motif("signs.svg", "<symbol id=\"sign\" viewBox=\"0 0 4 4\">\n<text>INN</text></symbol>");
    std::string error;
    EXPECT_TRUE(Draw(folder, path, 4, 4, &error).empty());
    EXPECT_NE(error.find("signs.svg:4: <text> is not drawn"), std::string::npos) << error;
    folder.Motif("signs.svg", "<symbol id=\"sign\" viewBox=\"0 0 4 4\"><rect width=\"4\" height=\"4\"/></symbol>");
    folder.Motif("town.svg", "<g>\n<symbol id=\"sign\" viewBox=\"0 0 4 4\"/></g>");
    EXPECT_TRUE(Draw(folder, path, 4, 4, &error).empty());
    EXPECT_NE(error.find("town.svg:4: the motif id sign is given twice (first at "), std::string::npos) << error;
    EXPECT_NE(error.find("signs.svg:3)"), std::string::npos) << error;
}

// Drawings made to get past the check: each is refused, with its file and
// line, within a second and before librsvg is given anything. They bring
// in a document through data: (a filter of a billion octaves), hide markup
// in an encoding other than UTF-8 (UTF-7's +ADw- for '<'), hide a property
// in a style (a comment, an escape, a rule of a <style>), or are too large
// to read at all (a <style> of 100 MB).
TEST(Pictures, ADrawingMadeToGetPastTheCheckIsRefusedWithinASecond) {
    const std::string document =
        "PHN2ZyB4bWxucz0iaHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmciPjxmaWx0ZXIgaWQ9ImYiPjxmZVR1cmJ1bGVuY2UgbnVtT2N0YXZlcz0i"
        "MTAwMDAwMDAwMCIvPjwvZmlsdGVyPjwvc3ZnPg==";
    auto rect = [](const std::string& attributes) { return "<rect width=\"4\" height=\"4\" " + attributes + "/>"; };
    auto utf7 = [](const std::string& body) {
        return "<?xml version=\"1.0\" encoding=\"UTF-7\"?>\n" + Svg(4, 4, body);
    };
    const std::string hugeStyle = Svg(4, 4, "<style>" + std::string(100u << 20, ' ') + "rect{fill:#000}</style>");
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"a filter in a data: document in a style", Svg(4, 4, rect("style=\"filter:url(data:image/svg+xml;base64," + document + "#f)\"")),
         "h.svg:2: the attribute style of <rect> sets filter, which is not a property a picture is drawn with"},
        {"a data: document as a fill", Svg(4, 4, rect("style=\"fill:url(data:image/svg+xml;base64," + document + ")\"")),
         "h.svg:2: the attribute style of <rect> sets fill, which holds data:"},
        {"a data: document as a fill attribute", Svg(4, 4, rect("fill=\"url( 'data:image/svg+xml,x')\"")),
         "h.svg:2: the attribute fill of <rect> holds data:"},
        {"a use of a data: document", Svg(4, 4, "<use xlink:href=\"data:image/svg+xml;base64," + document + "\"/>"),
         "h.svg:2: <use> names data:"},
        {"a url( to another file", Svg(4, 4, rect("fill=\"url(other.svg#p)\"")),
         "h.svg:2: the attribute fill of <rect> holds a url( to something but a #id of the drawing"},
        {"a filter hidden in UTF-7", utf7("+ADw-filter id=+ACI-f+ACIAPgA8-feTurbulence numOctaves=+ACI-1000000000+ACI-/+AD4APA-/filter+AD4-"),
         "h.svg:1: the drawing declares the encoding UTF-7: a drawing is written in UTF-8"},
        {"a DOCTYPE hidden in UTF-7", utf7("+ADwAIQ-DOCTYPE svg +AFsAPAAh-ENTITY x +ACI-#fff+ACIAPgBd-+AD4-"),
         "h.svg:1: the drawing declares the encoding UTF-7"},
        {"an image hidden in UTF-7", utf7("+ADw-image href=+ACI-data:image/png;base64,AAAA+ACI-/+AD4-"),
         "h.svg:1: the drawing declares the encoding UTF-7"},
        {"a byte that is not UTF-8", Svg(4, 4, "<!-- caf\xe9 -->\n" + rect("fill=\"#000\"")),
         "h.svg:2: a byte that is not UTF-8"},
        {"a UTF-16 text", std::string("\xff\xfe<\0s\0v\0g\0", 10), "h.svg:1: a byte that is not UTF-8"},
        {"a property hidden in a comment", Svg(4, 4, rect("style=\"fill:#000/*;filter:url(#f)*/\"")),
         "h.svg:2: the attribute style of <rect> holds a comment"},
        {"a url( written with an escape", Svg(4, 4, rect("style=\"fill:u\\72l(data:x)\"")),
         "h.svg:2: the attribute style of <rect> sets fill, which holds data:"},
        {"an escape alone", Svg(4, 4, rect("fill=\"\\23 000\"")), "h.svg:2: the attribute fill of <rect> holds a '\\'"},
        {"a filter in a <style> rule", Svg(4, 4, "<style>\nrect { filter: url(#f) }</style>" + rect("")),
         "h.svg:2: <style> sets filter, which is not a property a picture is drawn with"},
        {"an import in a <style>", Svg(4, 4, "<style>@import url(other.css);</style>"),
         "h.svg:2: <style> holds \"@import url(other.css);\", which is no list of simple selectors"},
        {"a <style> of 100 MB", hugeStyle,
         "h.svg: the drawing is larger than the 4194304 bytes a picture may be"},
        {"a <style> of 100 kB", Svg(4, 4, "<style>" + std::string(100u << 10, ' ') + "</style>"),
         "h.svg:2: <style> is 102400 bytes, more than the 65536"},
        {"an element of another namespace", Svg(4, 4, "<rect xmlns=\"http://example.com/other\" width=\"4\" height=\"4\"/>"),
         "h.svg:2: <rect> is not an SVG element"},
        {"an XInclude", Svg(4, 4, "<xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"/etc/passwd\" parse=\"text\"/>"),
         "h.svg:2: <xi:include> is not an element a picture is drawn with"},
        {"a namespace declared for nothing", Svg(4, 4, "<g xmlns:xi=\"http://www.w3.org/2001/XInclude\"/>"),
         "h.svg:2: the attribute xmlns:xi of <g> is not one a picture is drawn with"},
        {"a processing instruction", Svg(4, 4, "<?xml-stylesheet href=\"other.css\"?>"),
         "h.svg:2: a processing instruction"},
        {"an attribute of another namespace", Svg(4, 4, "<rect xmlns:o=\"http://example.com/o\" o:x=\"1\"/>"),
         "h.svg:2: the attribute xmlns:o of <rect> is not one a picture is drawn with"},
    };
    PictureFolder folder("hostile");
    KvData::MotifLibrary motifs;
    std::string error;
    ASSERT_TRUE(KvData::LoadMotifs(folder.Motifs(), &motifs, &error)) << error;
    const std::string path = folder.Dir() + "/h.svg";
    for (const Case& c : cases) {
        // The check's own time: composing (which checks) and rendering.
        const auto start = std::chrono::steady_clock::now();
        KvData::ComposedPicture composed;
        KvData::Picture p;
        const bool drawn = KvData::ComposePicture(path, c.text, motifs, 4, 4, &composed, &error) &&
                           KvData::RenderPicture(composed, path, &p, &error);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_FALSE(drawn) << c.what;
        EXPECT_LT(seconds, 1.0) << c.what;
        EXPECT_EQ(error.rfind(path.substr(0, path.size() - 5), 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
    // The build's own reading of a file of 100 MB refuses it by its size,
    // naming it, without reading it whole.
    folder.Write("h.svg", hugeStyle);
    std::vector<KvData::Picture> out;
    EXPECT_FALSE(KvData::RenderPictures({{path, 4, 4, ""}}, folder.Motifs(), "", false, &out, &error));
    EXPECT_NE(error.find(path + ": the drawing is larger than the 4194304 bytes a picture may be"), std::string::npos)
        << error;
    // A motif file is checked as a picture is.
    folder.Motif("hidden.svg", "<g id=\"m\" style=\"fill:url(data:x)\"/>");
    EXPECT_TRUE(Draw(folder, folder.Write("h.svg", Svg(4, 4, "<use href=\"#m\"/>")), 4, 4, &error).empty());
    EXPECT_NE(error.find("hidden.svg:3: the attribute style of <g> sets fill, which holds data:"), std::string::npos)
        << error;
}

// Styles that set what attributes may draw as the attributes do; librsvg
// is given the checked tree only, never a text that was not checked.
TEST(Pictures, AStyleDrawsAsItsAttributesAndOnlyACheckedDrawingIsRendered) {
    PictureFolder folder("styled");
    std::string error;
    const auto byAttributes = Draw(folder, folder.Write("a.svg", Svg(2, 1, "<rect width=\"1\" height=\"1\" fill=\"#555\"/>"
                                                                             "<rect x=\"1\" width=\"1\" height=\"1\" fill=\"#fff\"/>")),
                                   2, 1, &error);
    ASSERT_EQ(byAttributes, (std::vector<std::string>{"13"})) << error;
    const auto byStyles = Draw(folder, folder.Write("s.svg", Svg(2, 1, "<style>.w { fill: #fff }</style>"
                                                                       "<rect width=\"1\" height=\"1\" style=\"fill: #555;\"/>"
                                                                       "<rect class=\"w\" x=\"1\" width=\"1\" height=\"1\"/>")),
                               2, 1, &error);
    EXPECT_EQ(byStyles, byAttributes) << error;

    KvData::ComposedPicture unchecked;
    unchecked.text = Svg(2, 1, "<rect width=\"2\" height=\"1\"/>");
    unchecked.width = 2;
    unchecked.height = 1;
    KvData::Picture p;
    EXPECT_FALSE(KvData::RenderPicture(unchecked, "u.svg", &p, &error));
    EXPECT_NE(error.find("u.svg: the drawing was not checked"), std::string::npos) << error;
}

// Whatever the bytes, the scan and librsvg answer with a picture or an
// error: every cut of a picture file is refused and none crashes.
TEST(Pictures, ACutPictureIsRefusedNeverDrawn) {
    PictureFolder folder("cut");
    std::ifstream in(KV_SOURCE_DIR "/tests/data/pictures/lamp-on-the-pier.svg", std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    std::string text = whole.str();
    KvData::MotifLibrary motifs;
    std::string error;
    ASSERT_TRUE(KvData::LoadMotifs(folder.Motifs(), &motifs, &error)) << error;
    size_t end = text.rfind("</svg>");
    for (size_t cut = 0; cut < end; ++cut) {
        KvData::ComposedPicture composed;
        KvData::Picture p;
        bool drawn = KvData::ComposePicture("cut.svg", text.substr(0, cut), motifs, 24, 16, &composed, &error) &&
                     KvData::RenderPicture(composed, "cut.svg", &p, &error);
        EXPECT_FALSE(drawn) << cut;
        EXPECT_EQ(error.rfind("cut.svg", 0), 0u) << cut << ": " << error;
    }
}

// The same picture draws the same pixels, alone or beside others on the
// render threads.
TEST(Pictures, APictureDrawsTheSamePixelsEachTime) {
    PictureFolder folder("same");
    std::string source = KV_SOURCE_DIR "/tests/data/pictures/lamp-on-the-pier.svg";
    std::string error;
    std::vector<std::string> first = Draw(folder, source, 24, 16, &error);
    ASSERT_EQ(first.size(), 16u) << error;
    EXPECT_EQ(Draw(folder, source, 24, 16, &error), first);
    EXPECT_NE(first[1].find('3'), std::string::npos) << "the lamps are lit";
    std::ifstream in(source, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<KvData::PictureRequest> requests;
    for (int i = 0; i < 8; ++i)  // files that differ by a comment: eight renders
        requests.push_back({folder.Write("copy" + std::to_string(i) + ".svg", text.str() + "<!-- " + std::to_string(i) + " -->\n"), 24, 16, ""});
    std::vector<KvData::Picture> pictures;
    KvData::PictureRenderStats stats;
    ASSERT_TRUE(KvData::RenderPictures(requests, folder.Motifs(), "", false, &pictures, &error, &stats, 4)) << error;
    EXPECT_EQ(stats.rendered, 8);
    for (const KvData::Picture& p : pictures) EXPECT_EQ(Rows(p), first);
}

TEST(Pictures, TheCacheDrawsOnlyWhatChanged) {
    PictureFolder folder("cache");
    std::string cache = folder.Dir() + "/picture-cache";
    folder.Motif("things.svg",
                 "<symbol id=\"post\" viewBox=\"0 0 1 4\"><rect width=\"1\" height=\"4\" fill=\"#555\"/></symbol>\n"
                 "<symbol id=\"crate\" viewBox=\"0 0 2 2\"><rect width=\"2\" height=\"2\" fill=\"#aaa\"/></symbol>");
    std::vector<KvData::PictureRequest> requests = {
        {folder.Write("a.svg", Svg(4, 4, "<use href=\"#post\" width=\"1\" height=\"4\"/>")), 4, 4, ""},
        {folder.Write("b.svg", Svg(4, 4, "<use href=\"#crate\" width=\"4\" height=\"4\"/>")), 4, 4, ""},
        {folder.Write("c.svg", Svg(4, 4, "<rect width=\"4\" height=\"4\" fill=\"#fff\"/>")), 4, 4, ""},
    };
    auto run = [&](bool prune = true) {
        std::vector<KvData::Picture> pictures;
        KvData::PictureRenderStats stats;
        std::string error;
        EXPECT_TRUE(KvData::RenderPictures(requests, folder.Motifs(), cache, prune, &pictures, &error, &stats)) << error;
        EXPECT_EQ(stats.rendered + stats.cached, 3);
        std::vector<std::vector<std::string>> rows;
        for (const KvData::Picture& p : pictures) rows.push_back(Rows(p));
        return std::make_pair(stats.rendered, rows);
    };
    auto [drawn, first] = run();
    EXPECT_EQ(drawn, 3);
    EXPECT_EQ(first[0][0], "1...");
    auto [again, read] = run();
    EXPECT_EQ(again, 0) << "nothing changed";
    EXPECT_EQ(read, first) << "the cache gives back what was drawn";

    folder.Write("a.svg", Svg(4, 4, "<use href=\"#post\" x=\"3\" width=\"1\" height=\"4\"/>"));
    auto [moved, after] = run();
    EXPECT_EQ(moved, 1) << "a changed picture";
    EXPECT_EQ(after[0][0], "...1");
    folder.Motif("things.svg",
                 "<symbol id=\"post\" viewBox=\"0 0 1 4\"><rect width=\"1\" height=\"4\" fill=\"#555\"/></symbol>\n"
                 "<symbol id=\"crate\" viewBox=\"0 0 2 2\"><rect width=\"2\" height=\"2\" fill=\"#000\"/></symbol>");
    auto [motif, recoloured] = run();
    EXPECT_EQ(motif, 1) << "the picture whose motif changed";
    EXPECT_EQ(recoloured[1][0], "0000");
    folder.Motif("more.svg", "<symbol id=\"barrel\" viewBox=\"0 0 1 1\"><rect width=\"1\" height=\"1\"/></symbol>");
    EXPECT_EQ(run().first, 0) << "a motif no picture uses";
    bool part = false;
    EXPECT_EQ(CacheFiles(cache, &part), 3u) << "the renders of the old texts are pruned";
    EXPECT_FALSE(part) << "a cache file is written beside and renamed";

    // A cache file cut short is drawn again, not read.
    for (const auto& e : std::filesystem::directory_iterator(cache)) std::filesystem::resize_file(e.path(), 10);
    auto [redrawn, whole] = run();
    EXPECT_EQ(redrawn, 3);
    EXPECT_EQ(whole, recoloured);
    // A run over a few pictures without pruning keeps the others' renders.
    requests.resize(1);
    std::vector<KvData::Picture> one;
    std::string error;
    ASSERT_TRUE(KvData::RenderPictures(requests, folder.Motifs(), cache, false, &one, &error)) << error;
    EXPECT_EQ(CacheFiles(cache), 3u);
}

TEST(Pictures, ThePictureStatementRefusesWhatItCannotDraw) {
    struct Case {
        const char* what;
        const char* text;
        const char* message;
    };
    const char* base = "sprite 3 spr_x 4 4 frames=3\nsprite 4 spr_p 4 73 art=palette2\n";
    const Case cases[] = {
        {"a missing file", "picture spr_x 0 pictures/none.svg\n", "m.kvm:3: no picture file "},
        {"a sprite not declared", "picture spr_y 0 pictures/p.svg\n", "m.kvm:3: a picture of sprite spr_y, which the manifests lack"},
        {"a sprite index not declared", "picture 7 0 pictures/p.svg\n", "m.kvm:3: a picture of sprite 7, which the manifests lack"},
        {"frames out of range", "picture 3 1-3 pictures/p.svg\n", "m.kvm:3: frame 3 of sprite 3 (spr_x), which has 3 frames"},
        {"a frame given two pictures", "picture spr_x 0-1 pictures/p.svg\npicture 3 1-2 pictures/p.svg\n",
         "m.kvm:4: frame 1 of sprite spr_x has a picture already (" },
        {"a bad range", "picture spr_x 2-1 pictures/p.svg\n", "m.kvm:3: bad frame range 2-1"},
        {"no file", "picture spr_x 0\n", "m.kvm:3: picture needs a sprite, frames and a file"},
        {"a palette image", "picture spr_p 0 pictures/p.svg\n", "m.kvm:3: sprite spr_p is a palette image"},
    };
    PictureFolder folder("statement");
    folder.Write("pictures/p.svg", Svg(4, 4, "<rect width=\"4\" height=\"4\" fill=\"#000\"/>"));
    for (const Case& c : cases) {
        std::string path = folder.Write("m.kvm", std::string(base) + c.text);
        KvData::Manifest m;
        EXPECT_FALSE(KvData::ReadManifest(path, m)) << c.what;
        EXPECT_NE(m.error.find(c.message), std::string::npos) << c.what << ": " << m.error;
    }
    // The size is the frames': checked when the picture is drawn, with the
    // statement that asks for it.
    std::string path = folder.Write("m.kvm", "sprite 3 spr_x 4 5\npicture spr_x 0 pictures/p.svg\n");
    KvData::Manifest m;
    ASSERT_TRUE(KvData::ReadManifest(path, m)) << m.error;
    std::map<int32_t, std::vector<std::vector<uint8_t>>> groups;
    std::string error;
    EXPECT_FALSE(KvData::AddAssets(m, {}, &groups, &error));
    EXPECT_NE(error.find("p.svg:1: the picture is 4 x 4, its frames 4 x 5 (frames 0 of sprite spr_x, "), std::string::npos)
        << error;
    EXPECT_NE(error.find("m.kvm:2)"), std::string::npos) << error;
}

// A picture is the base of its frames: their look's art gives way to it,
// their boxes and paints lie over it, and the frames without one keep the
// placeholder; the contact sheets name the frames after their pictures.
TEST(Pictures, APictureIsTheBaseItsFramesBoxesAndPaintsLieOver) {
    PictureFolder folder("base");
    folder.Write("pictures/fog/lamp.svg", Svg(4, 4, "<rect width=\"4\" height=\"4\" fill=\"#aaa\"/>"));
    std::string path = folder.Write("m.kvm",
                                    "sprite 3 spr_x 4 4 frames=3 art=card ground=1 label=X\n"
                                    "look 3 0 art=blank\n"
                                    "picture spr_x 0-1 pictures/fog/lamp.svg\n"
                                    "box 3 1 0 0 2 1 0\n"
                                    "box 3 1 3 3 1 1 clear\n");
    KvData::Manifest m;
    ASSERT_TRUE(KvData::ReadManifest(path, m)) << m.error;
    m.pictureCache = folder.Dir() + "/picture-cache";
    std::vector<std::vector<KvData::Picture>> drawn;
    std::string error;
    ASSERT_TRUE(KvData::RenderFramePictures(m, {3}, &drawn, true, &error)) << error;
    const KvData::SpriteDesc& s = m.spriteTable[3];
    ASSERT_EQ(drawn[3].size(), 3u);
    EXPECT_EQ(Rows(KvData::SpritePicture(s, 3, 0, &drawn[3][0])), (std::vector<std::string>{"2222", "2222", "2222", "2222"}));
    EXPECT_EQ(Rows(KvData::SpritePicture(s, 3, 1, &drawn[3][1])), (std::vector<std::string>{"0022", "2222", "2222", "222."}));
    EXPECT_EQ(drawn[3][2].width, 0) << "a frame without a picture";
    EXPECT_EQ(KvData::FrameName(s, 3, 0), "lamp");
    EXPECT_EQ(KvData::FrameName(s, 3, 2), "X");
    // The data file's build draws it once for both frames.
    std::map<int32_t, std::vector<std::vector<uint8_t>>> groups;
    ASSERT_TRUE(KvData::AddAssets(m, {}, &groups, &error)) << error;
    EXPECT_EQ(m.pictureStats.rendered + m.pictureStats.cached, 1);
}

// The preview writes the picture in the four greys beside its one-bit look;
// a picture with refused pixels is still shown, its error given.
TEST(Pictures, ThePreviewShowsThePictureAndItsOneBitLook) {
    PictureFolder folder("preview");
    auto size = [](const std::string& png) {
        std::ifstream in(png, std::ios::binary);
        unsigned char head[24] = {};
        in.read((char*)head, sizeof head);
        auto be = [&](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
        return std::make_pair(be(16), be(20));
    };
    std::string error, png = folder.Dir() + "/lamp.png";
    ASSERT_TRUE(KvData::PreviewPicture(KV_SOURCE_DIR "/tests/data/pictures/lamp-on-the-pier.svg", png, "", 3, &error))
        << error;
    EXPECT_EQ(size(png), std::make_pair((24 * 2 + 4) * 3, 16 * 3)) << "two pictures and the gap between, zoomed";
    std::string red = folder.Write("red.svg", Svg(4, 4, "<rect x=\"1\" y=\"2\" width=\"1\" height=\"1\" fill=\"#c00\"/>"));
    EXPECT_FALSE(KvData::PreviewPicture(red, folder.Dir() + "/red.png", folder.Motifs(), 1, &error));
    EXPECT_NE(error.find("red.svg: pixel 1,2 is #cc0000"), std::string::npos) << error;
    EXPECT_EQ(size(folder.Dir() + "/red.png"), std::make_pair(12, 4));
}

// Poses: one file drawn into several frames, the elements with data-pose
// only in their poses. A range shows poses 0, 1, ... in turn, a single
// frame the pose its line names (0 unless given); a data-pose in a motif
// follows the frame's pose too; each pose renders and caches apart.
TEST(Pictures, APosedFileDrawsEachFrameInItsPose) {
    PictureFolder folder("poses");
    folder.Motif("creatures.svg",
                 "<symbol id=\"tail\" viewBox=\"0 0 4 1\">\n<rect width=\"1\" height=\"1\" fill=\"#fff\" data-pose=\"0\"/>\n"
                 "<rect x=\"3\" width=\"1\" height=\"1\" fill=\"#fff\" data-pose=\"1 2\"/></symbol>");
    // The body (row 0) in every pose; the head (row 1) left in 0, right in
    // 1 and 2; an eye (row 2) in 0 and 2; the tail motif on row 3.
    folder.Write("pictures/walk.svg",
                 Svg(4, 4,
                     "<rect width=\"4\" height=\"1\" fill=\"#555\"/>\n"
                     "<g data-pose=\"0\">\n<rect y=\"1\" width=\"2\" height=\"1\" fill=\"#000\"/>\n</g>\n"
                     "<g data-pose=\" 1 \">\n<rect x=\"2\" y=\"1\" width=\"2\" height=\"1\" fill=\"#000\"/>\n</g>\n"
                     "<rect x=\"1\" y=\"2\" width=\"1\" height=\"1\" fill=\"#aaa\" data-pose=\"0 2\"/>\n"
                     "<use href=\"#tail\" y=\"3\" width=\"4\" height=\"1\"/>"));
    folder.Write("pictures/still.svg", Svg(4, 4, "<rect width=\"4\" height=\"4\" fill=\"#aaa\"/>"));
    std::string path = folder.Write("m.kvm",
                                    "sprite 3 spr_x 4 4 frames=7\n"
                                    "picture spr_x 0-2 pictures/walk.svg\n"
                                    "picture spr_x 3 pictures/walk.svg pose=1\n"
                                    "picture spr_x 4 pictures/walk.svg\n"
                                    "picture spr_x 5-6 pictures/still.svg\n");
    KvData::Manifest m;
    ASSERT_TRUE(KvData::ReadManifest(path, m)) << m.error;
    m.pictureCache = folder.Dir() + "/picture-cache";
    std::vector<std::vector<KvData::Picture>> drawn;
    std::vector<std::vector<bool>> posed;
    KvData::PictureRenderStats stats;
    std::string error;
    ASSERT_TRUE(KvData::RenderFramePictures(m, {3}, &drawn, true, &error, &stats, &posed)) << error;
    ASSERT_EQ(drawn[3].size(), 7u);
    using Rows4 = std::vector<std::string>;
    const Rows4 pose0{"1111", "00..", ".2..", "3..."}, pose1{"1111", "..00", "....", "...3"},
        pose2{"1111", "....", ".2..", "...3"};
    const Rows4 want[] = {pose0, pose1, pose2, pose1, pose0, Rows4(4, "2222"), Rows4(4, "2222")};
    for (size_t f = 0; f < 7; ++f) EXPECT_EQ(Rows(drawn[3][f]), want[f]) << "frame " << f;
    EXPECT_EQ(stats.rendered, 4) << "three poses and the still picture, each once";
    const KvData::SpriteDesc& s = m.spriteTable[3];
    ASSERT_EQ(posed[3].size(), 7u);
    EXPECT_TRUE(posed[3][0] && posed[3][3]);
    EXPECT_FALSE(posed[3][5]) << "a file without data-pose";
    EXPECT_EQ(KvData::FrameName(s, 3, 1, posed[3][1]), "walk/1");
    EXPECT_EQ(KvData::FrameName(s, 3, 3, posed[3][3]), "walk/1");
    EXPECT_EQ(KvData::FrameName(s, 3, 4, posed[3][4]), "walk/0");
    EXPECT_EQ(KvData::FrameName(s, 3, 6, posed[3][6]), "still");
    // Built again: every pose read back from the cache, none drawn.
    ASSERT_TRUE(KvData::RenderFramePictures(m, {3}, &drawn, true, &error, &stats)) << error;
    EXPECT_EQ(stats.rendered, 0);
    EXPECT_EQ(stats.cached, 4);
    EXPECT_EQ(Rows(drawn[3][2]), pose2);
    // The preview draws the pose asked for.
    std::string png = folder.Dir() + "/walk.png";
    EXPECT_TRUE(KvData::PreviewPicture(folder.Dir() + "/pictures/walk.svg", png, folder.Motifs(), 1, &error, 1)) << error;
}

TEST(Pictures, APoseThatIsNoPoseIsRefusedWithItsPlace) {
    struct Case {
        const char* what;
        std::string line;     // the picture line
        std::string picture;  // the file's body
        const char* message;
    };
    const std::string plain = "<rect width=\"4\" height=\"4\" fill=\"#000\"/>";
    const Case cases[] = {
        {"pose= on a range", "picture spr_x 0-1 pictures/p.svg pose=1", plain,
         "m.kvm:2: pose= names the pose of a single frame; the frames of a range 0-1 show poses 0 to 1 in turn"},
        {"a negative pose", "picture spr_x 0 pictures/p.svg pose=-1", plain, "m.kvm:2: bad pose -1"},
        {"a pose not a number", "picture spr_x 0 pictures/p.svg pose=one", plain, "m.kvm:2: bad pose one"},
        {"an empty pose", "picture spr_x 0 pictures/p.svg pose=", plain, "m.kvm:2: bad pose "},
        {"data-pose of a word", "picture spr_x 0 pictures/p.svg", "\n<g data-pose=\"head\">" + plain + "</g>",
         "p.svg:3: data-pose=\"head\" of <g> is not a list of poses"},
        {"data-pose empty", "picture spr_x 0 pictures/p.svg", "\n\n<rect data-pose=\" \" width=\"1\" height=\"1\"/>",
         "p.svg:4: data-pose=\" \" of <rect> is not a list of poses"},
        {"data-pose negative", "picture spr_x 0-1 pictures/p.svg", "<rect data-pose=\"0 -1\" width=\"1\" height=\"1\"/>",
         "p.svg:2: data-pose=\"0 -1\" of <rect>"},
        {"data-pose with commas", "picture spr_x 0 pictures/p.svg", "<rect data-pose=\"0,1\" width=\"1\" height=\"1\"/>",
         "p.svg:2: data-pose=\"0,1\" of <rect>"},
        {"data-pose in a pose not drawn", "picture spr_x 1 pictures/p.svg pose=3",
         "<g data-pose=\"0\"><rect data-pose=\"x\" width=\"1\" height=\"1\"/></g>", "p.svg:2: data-pose=\"x\" of <rect>"},
        {"data-pose in a motif", "picture spr_x 0 pictures/p.svg", "<use href=\"#limb\" width=\"4\" height=\"4\"/>",
         "creatures.svg:4: data-pose=\"1.5\" of <rect> is not a list of poses"},
    };
    PictureFolder folder("pose-errors");
    folder.Motif("creatures.svg", "<symbol id=\"limb\" viewBox=\"0 0 4 4\">\n<rect data-pose=\"1.5\" width=\"1\" height=\"1\"/></symbol>");
    for (const Case& c : cases) {
        folder.Write("pictures/p.svg", Svg(4, 4, c.picture));
        std::string path = folder.Write("m.kvm", "sprite 3 spr_x 4 4 frames=3\n" + c.line + "\n");
        KvData::Manifest m;
        std::string error;
        if (KvData::ReadManifest(path, m)) {
            std::map<int32_t, std::vector<std::vector<uint8_t>>> groups;
            EXPECT_FALSE(KvData::AddAssets(m, {}, &groups, &error)) << c.what;
        } else {
            error = m.error;
        }
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
    // The root is drawn in every pose.
    std::string error;
    std::string path = folder.Write("r.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\" "
                                             "shape-rendering=\"crispEdges\" data-pose=\"1\">" + plain + "</svg>");
    EXPECT_TRUE(Draw(folder, path, 4, 4, &error).empty());
    EXPECT_NE(error.find("r.svg:1: the root <svg> is drawn in every pose"), std::string::npos) << error;
}

// A sprite of many large frames goes on several sheets, none past what the
// PNG encoder takes (16384 pixels a side), every frame on one of them; the
// sizes are the game's largest sprites and one larger than any.
TEST(Pictures, ContactSheetsOfLargeSpritesSplitIntoPngsThatFit) {
    struct Case {
        int32_t frames, w, h, zoom;  // the zoom it is drawn at, 2 asked for
    };
    const Case cases[] = {{150, 195, 164, 2}, {385, 176, 112, 2}, {64, 512, 288, 2}, {218, 328, 160, 2},
                          {400, 512, 288, 2}, {9, 190, 120, 2},   {3, 2100, 768, 1}};
    for (const Case& c : cases) {
        KvData::SheetLayout l = KvData::LayOutSheets(c.frames, c.w, c.h, 2);
        std::string what = std::to_string(c.frames) + " of " + std::to_string(c.w) + " x " + std::to_string(c.h);
        EXPECT_LE(l.width * l.zoom, KvData::kSheetSide) << what;
        EXPECT_LE(l.height * l.zoom, KvData::kSheetSide) << what;
        EXPECT_LE(KvData::kSheetSide, 16384);
        EXPECT_GE(l.width, l.columns * (2 * c.w)) << what << ": a row holds its cells";
        int32_t rows = (std::min(l.perSheet, c.frames) + l.columns - 1) / l.columns;
        EXPECT_GE(l.height, rows * c.h) << what << ": a sheet holds its rows";
        EXPECT_GE(l.sheets * l.perSheet, c.frames) << what << ": every frame is on a sheet";
        EXPECT_LT((l.sheets - 1) * l.perSheet, c.frames) << what << ": no sheet is empty";
        EXPECT_EQ(l.zoom, c.zoom) << what << ": zoomed as asked unless a cell would not fit";
    }
    EXPECT_EQ(KvData::LayOutSheets(9, 190, 120, 2).sheets, 1) << "a small sprite keeps one sheet";

    // Written: NAME-1.png ... for a sprite split, NAME.png for one that is
    // not, and a sheet of an earlier layout removed. A small sprite on small
    // sheets stands for a large one on the real ones.
    PictureFolder folder("sheets");
    std::string path = folder.Write("m.kvm", "sprite 3 spr_many 40 30 frames=30\nsprite 4 spr_few 40 30 frames=2\n");
    KvData::Manifest m;
    ASSERT_TRUE(KvData::ReadManifest(path, m)) << m.error;
    std::string out = folder.Dir() + "/sheets";
    std::filesystem::create_directories(out);
    folder.Write("sheets/spr_many.png", "an earlier sheet");
    folder.Write("sheets/spr_many-99.png", "an earlier sheet");
    std::vector<std::string> written;
    std::string error;
    const int32_t side = 400;
    ASSERT_TRUE(KvData::WriteContactSheets(m, {"spr_many", "4"}, out, "", 2, &written, &error, side)) << error;
    KvData::SheetLayout l = KvData::LayOutSheets(30, 40, 30, 2, side);
    ASSERT_GT(l.sheets, 2);
    std::vector<std::string> want;
    for (int32_t k = 1; k <= l.sheets; ++k) want.push_back(out + "/spr_many-" + std::to_string(k) + ".png");
    want.push_back(out + "/spr_few.png");
    EXPECT_EQ(written, want);
    EXPECT_FALSE(std::filesystem::exists(out + "/spr_many.png"));
    EXPECT_FALSE(std::filesystem::exists(out + "/spr_many-99.png"));
    for (const std::string& png : written) {
        std::ifstream in(png, std::ios::binary);
        unsigned char head[24] = {};
        in.read((char*)head, sizeof head);
        auto be = [&](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
        EXPECT_GT(be(16), 0) << png;
        EXPECT_LE(be(16), side) << png;
        EXPECT_LE(be(20), side) << png;
    }
}

// The apartment's standing figure (sprite 162) shows the run's character:
// every frame the home picks for a character's portrait (card_home's table,
// a pair or more chosen at random for some) is drawn from that character's
// own at-home file, whatever outfit it wears. Percival Odde's two portraits
// (his own and his second look's) share his pair of frames, both of the man
// of his portrait (the second of them showed his second look's white hair
// and dark glasses beside his bald portrait with its tie).
TEST(Pictures, EveryFigureTheApartmentPicksForAPortraitIsThatCharacter) {
    KvData::Manifest m;
    ASSERT_TRUE(KvData::ReadManifest(KV_SOURCE_DIR "/content/game.kvm", m)) << m.error;
    const KvData::SpriteDesc& figures = m.spriteTable[162];
    struct Case {
        int portrait;
        const char* character;  // the file stem of the character's pictures
        std::vector<int32_t> frames;
    };
    const Case cases[] = {{307, "mara", {8, 29}},   {156, "tobias", {31}},          {157, "edda", {16, 30}},
                          {159, "percival", {12, 15}}, {311, "percival", {12, 15}}, {152, "juno", {11}},
                          {153, "ilse", {19, 18}},  {158, "silas", {0, 1, 2, 3, 4, 17}}, {155, "hugo", {21}},
                          {301, "nell", {22}},      {151, "wren", {23}},            {154, "agne", {24}},
                          {245, "rook", {25}},      {150, "twins", {26}},           {316, "oswin", {27, 28}}};
    for (const Case& c : cases)
        for (int32_t f : c.frames) {
            const KvData::FramePicture* p = KvData::FramePictureOf(figures, f);
            ASSERT_NE(p, nullptr) << "frame " << f;
            EXPECT_EQ(std::filesystem::path(p->file).filename().string(), std::string(c.character) + "-at-home.svg")
                << "portrait " << c.portrait << ": frame " << f;
        }
}

// The side menu lays the everyday clothes (frame 0 of a portrait sheet) over
// whichever face the run shows: the face (21), the dark glasses (9) or the
// late face (46). Above the chin (row 46) the clothes draw only what every
// face draws there too, so no face loses its look under them; and alone the
// clothes are still a person's, the neck rising out of the collar toward the
// jaw, not a strip cut off flat at the chin (tools/portrait-clothes-neck.py
// clips them so after a face is redrawn).
TEST(Pictures, EachPortraitsEverydayClothesKeepEveryFaceAndShowTheNeckAlone) {
    const std::vector<int32_t> sheets = {150, 151, 152, 153, 154, 155, 156, 157, 158,
                                         159, 160, 245, 301, 307, 311, 316};
    const int32_t kChin = 46;
    KvData::Manifest m;
    ASSERT_TRUE(KvData::ReadManifest(KV_SOURCE_DIR "/content/game.kvm", m)) << m.error;
    std::string cache = KV_BUILD_DIR "/picture-cache";
    m.pictureCache = std::filesystem::is_directory(cache) ? cache : "";
    std::vector<std::vector<KvData::Picture>> drawn;
    std::string error;
    ASSERT_TRUE(KvData::RenderFramePictures(m, sheets, &drawn, false, &error)) << error;
    for (int32_t sheet : sheets) {
        const std::vector<KvData::Picture>& frames = drawn[(size_t)sheet];
        ASSERT_GT(frames.size(), 46u) << "sheet " << sheet;
        const KvData::Picture& clothes = frames[0];
        ASSERT_EQ(clothes.width, 64) << "sheet " << sheet;
        int neck = 0;
        for (int32_t face : {21, 9, 46}) {
            ASSERT_EQ(frames[(size_t)face].pixels.size(), clothes.pixels.size()) << "sheet " << sheet;
            int covered = 0;
            std::string first;
            for (int32_t y = 0; y < kChin; ++y)
                for (int32_t x = 0; x < clothes.width; ++x) {
                    uint32_t c = clothes.At(x, y);
                    if (!(c >> 24)) continue;
                    if (face == 21) ++neck;
                    if (c != frames[(size_t)face].At(x, y) && covered++ == 0)
                        first = " (first at " + std::to_string(x) + "," + std::to_string(y) + ")";
                }
            EXPECT_EQ(covered, 0) << "sheet " << sheet << ": the clothes cover " << covered
                                  << " pixels of face " << face << " above the chin" << first;
        }
        EXPECT_GE(neck, 16) << "sheet " << sheet << ": alone the clothes show no neck above the chin";
    }
}

// Every frame of the game's drawn sprites is given a picture line, and each
// frame's pixels are its own: two frames draw alike only when the manifest
// gives them one file in one pose (or one file without poses, frames the
// game shows as one thing); the poses of a file differ. Read from the
// game's manifests as the build reads them, the renders taken from the
// build's cache where it has them.
TEST(Pictures, EveryFrameOfTheGamesDrawnSpritesComesFromItsOwnDrawing) {
    // The sprites whose every frame is drawn (each has a manifest in
    // content/pictures/ that lists its frames and what they show).
    const int32_t sprites[] = {
        0, 1, 34, 37, 38, 39, 40, 41, 47, 48, 49, 53, 55, 56, 58, 60, 61, 64, 65, 66, 67, 69, 93, 94, 95, 97, 98, 99,
        101, 104, 105, 106, 108, 116, 123, 147, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159, 160, 161, 162,
        164, 165, 166, 184, 192, 197, 213, 214, 215, 232, 245, 249, 252, 254, 257, 262, 268, 277, 298, 301, 302, 307,
        308, 311, 316, 322, 324, 328, 350, 351, 640, 641, 645, 650};
    KvData::Manifest m;
    ASSERT_TRUE(KvData::ReadManifest(KV_SOURCE_DIR "/content/game.kvm", m)) << m.error;
    std::string cache = KV_BUILD_DIR "/picture-cache";
    m.pictureCache = std::filesystem::is_directory(cache) ? cache : "";
    std::vector<int32_t> drawnSprites(std::begin(sprites), std::end(sprites));
    for (int32_t index : sprites) {
        ASSERT_LT((size_t)index, m.spriteTable.size());
        const KvData::SpriteDesc& s = m.spriteTable[(size_t)index];
        ASSERT_TRUE(s.present) << "sprite " << index;
        std::string missing;
        // A frame declared dead (drawn by no code path) is not drawn.
        auto dead = [&s](int32_t f) {
            for (const auto& [first, last] : s.dead)
                if (f >= first && f <= last) return true;
            return false;
        };
        for (int32_t f = 0; f < s.frames; ++f)
            if (!KvData::FramePictureOf(s, f) && !dead(f)) missing += " " + std::to_string(f);
        EXPECT_TRUE(missing.empty()) << "sprite " << index << " (" << s.name << "): frames without a picture line:" << missing;
    }
    std::vector<std::vector<KvData::Picture>> drawn;
    std::vector<std::vector<bool>> posed;
    std::string error;
    ASSERT_TRUE(KvData::RenderFramePictures(m, drawnSprites, &drawn, false, &error, nullptr, &posed)) << error;
    for (int32_t index : drawnSprites) {
        const KvData::SpriteDesc& s = m.spriteTable[(size_t)index];
        auto shown = [&](int32_t f) {
            const KvData::FramePicture* p = KvData::FramePictureOf(s, f);
            return std::filesystem::path(p->file).filename().string() + " pose " + std::to_string(KvData::FramePose(*p, f));
        };
        // Frames by their pixels; those alike must be given one drawing.
        std::map<std::vector<uint32_t>, std::vector<int32_t>> alike;
        for (int32_t f = 0; f < s.frames; ++f)
            if (KvData::FramePictureOf(s, f)) alike[drawn[(size_t)index][(size_t)f].pixels].push_back(f);
        for (const auto& [pixels, frames] : alike)
            for (size_t k = 1; k < frames.size(); ++k) {
                int32_t a = frames[0], b = frames[k];
                const KvData::FramePicture *pa = KvData::FramePictureOf(s, a), *pb = KvData::FramePictureOf(s, b);
                bool oneDrawing = pa->file == pb->file &&
                                  (KvData::FramePose(*pa, a) == KvData::FramePose(*pb, b) || !posed[(size_t)index][(size_t)a]);
                EXPECT_TRUE(oneDrawing) << "sprite " << index << " (" << s.name << "): frames " << a << " (" << shown(a)
                                        << ") and " << b << " (" << shown(b) << ") draw the same pixels";
            }
    }
}

// The pages the intro and the basic tutorial show, each with its picture
// frame: the drawing on that frame says, in its opening comment, what it is
// drawn from, and that is the page's own text (its first sentence, as the
// language grid gives it). A drawing laid on another page's frame, or a
// frame left to its generated placeholder, fails.
TEST(Pictures, TheIntroAndTutorialPagesEachShowTheDrawingOfTheirOwnText) {
    struct Case {
        int32_t sprite, frame;
        const char* grid;
        int row;  // the page's text
    };
    const Case cases[] = {
        {133, 0, "zel_ui.kvm", 202},   {133, 2, "zel_ui.kvm", 203},   {133, 4, "zel_ui.kvm", 204},
        {133, 6, "zel_ui.kvm", 205},   {133, 8, "zel_ui.kvm", 206},   {133, 9, "zel_ui.kvm", 207},
        {268, 0, "zel_comb.kvm", 255}, {268, 1, "zel_comb.kvm", 256}, {268, 3, "zel_comb.kvm", 272},
        {268, 4, "zel_comb.kvm", 261},
    };
    KvData::Manifest m;
    ASSERT_TRUE(KvData::ReadManifest(KV_SOURCE_DIR "/content/game.kvm", m)) << m.error;
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    for (const Case& c : cases) {
        const std::string grid = read(std::string(KV_SOURCE_DIR "/content/grids/") + c.grid);
        const std::string key = "\nrow " + std::to_string(c.row) + " ";
        const size_t at = grid.find(key);
        ASSERT_NE(at, std::string::npos) << c.grid << " row " << c.row;
        std::string text = grid.substr(at + key.size(), grid.find('\n', at + 1) - at - key.size());
        text = text.substr(0, text.find('#'));
        if (size_t end = text.find(". "); end != std::string::npos) text = text.substr(0, end + 1);
        ASSERT_LT((size_t)c.sprite, m.spriteTable.size());
        const KvData::FramePicture* p = KvData::FramePictureOf(m.spriteTable[(size_t)c.sprite], c.frame);
        ASSERT_NE(p, nullptr) << "sprite " << c.sprite << " frame " << c.frame << " has no picture line";
        const std::string svg = read(p->file);
        const size_t open = svg.find("<!--");
        ASSERT_NE(open, std::string::npos) << p->file;
        const std::string comment = svg.substr(open, svg.find("-->", open) - open);
        EXPECT_NE(comment.find(text), std::string::npos)
            << "sprite " << c.sprite << " frame " << c.frame << " (" << p->file << ") is not drawn for its page: \"" << text << "\"";
    }
}

// The one-bit score of tiny frames: a shape that keeps across the line
// between the dark pair and the light pair scores high, one drawn inside a
// pair scores nothing; a flat frame has nothing to lose; clear pixels count
// in neither look; the blocks at the right and bottom edges count.
TEST(Pictures, TheOneBitScoreTellsAShapeThatKeepsFromOneThatVanishes) {
    // A W x H frame of `ground` (an index, -1 clear) with a square of index
    // `shape` at (x, y), `side` pixels a side.
    auto frame = [](int32_t w, int32_t h, int32_t ground, int32_t shape, int32_t x0, int32_t y0, int32_t side) {
        KvData::Picture p;
        p.width = w, p.height = h;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                bool in = x >= x0 && x < x0 + side && y >= y0 && y < y0 + side;
                int32_t index = in ? shape : ground;
                p.pixels.push_back(index < 0 ? 0u : KvData::IndexColour(index));
            }
        return p;
    };
    struct Case {
        const char* what;
        KvData::Picture frame;
        double low, high;
    };
    const Case cases[] = {
        {"#555 on #000: black in one bit", frame(16, 16, 0, 1, 4, 4, 8), 0, 0},
        {"#aaa on #fff: white in one bit", frame(16, 16, 3, 2, 4, 4, 8), 0, 0},
        {"#aaa on #000", frame(16, 16, 0, 2, 4, 4, 8), 1, 1},
        {"#555 on #fff", frame(16, 16, 3, 1, 4, 4, 8), 1, 1},
        {"#fff on #555, not on the block grid", frame(16, 16, 1, 3, 3, 5, 7), 0.9, 1},
        {"flat #555", frame(16, 16, 1, 1, 0, 0, 0), 1, 1},
        {"wholly clear", frame(16, 16, -1, -1, 0, 0, 0), 1, 1},
        {"#555 on clear: flat where drawn", frame(16, 16, -1, 1, 4, 4, 8), 1, 1},
        {"#aaa on clear: flat where drawn", frame(16, 16, -1, 2, 4, 4, 8), 1, 1},
        {"#555 in the partial blocks of the right and bottom edges", frame(18, 18, 0, 1, 16, 16, 2), 0, 0},
        {"#aaa in the partial blocks of the right and bottom edges", frame(18, 18, 0, 2, 16, 16, 2), 1, 1},
    };
    for (const Case& c : cases) {
        double score = KvData::OneBitScore(c.frame);
        EXPECT_GE(score, c.low - 1e-9) << c.what;
        EXPECT_LE(score, c.high + 1e-9) << c.what;
    }
    // A #555 shape on #000 beside a small #aaa mark: only the mark survives.
    KvData::Picture faint = frame(32, 32, 0, 1, 4, 4, 20);
    for (int32_t y = 26; y < 30; ++y)
        for (int32_t x = 26; x < 30; ++x) faint.pixels[(size_t)y * 32 + (size_t)x] = KvData::IndexColour(2);
    KvData::Picture kept = frame(32, 32, 0, 2, 4, 4, 20);
    EXPECT_LT(KvData::OneBitScore(faint), 0.5);
    EXPECT_GT(KvData::OneBitScore(kept), KvData::OneBitScore(faint));
}

namespace {

// Each drawn frame's one-bit score (OneBitScore) is held to this: below it
// the one-bit look a new player starts in loses the shapes the four greys
// show (a subject drawn inside one pair, a ground wholly black). Read by
// eye, the frames under it lose a whole plane (a cave mouth, a tunnel, a
// row of houses gone black); those just over it keep their subject with
// at most a far plane faint.
constexpr double kOneBitThreshold = 0.6;

// Frames faint in the one-bit look by design, by file under
// content/pictures/ and pose, with the reason. Only the pose named is let
// off: the file's other frames are held to the threshold like any other.
const std::map<std::pair<std::string, int32_t>, std::string> kFaintInOneBit = {
    // Faint by design.
    {{"title/keldraven-title-lettering.svg", 0}, "the title's lettering, a light layer drawn wavy over its dark shadow"},
    {{"title/keldraven-title-lettering-shadow.svg", 0}, "the title lettering's shadow, a dark layer under its light face"},
    {{"mystery-rooms/the-eye-behind-the-bath-its-pupil.svg", 1},
     "the pupil, a small dark layer that follows the pointer over the eye's white"},
    // Icons of 18 x 18, where 4 x 4 blocks are too coarse for the score:
    // each read by eye in both looks, dark marks on the light panel.
    {{"actions/animals.svg", 5}, "the scratching's claw marks: black strokes on the light wall"},
    {{"actions/belongings.svg", 3}, "the television: a light set on the dark panel"},
};

}  // namespace

// Every drawn frame of the game keeps its shapes in the one-bit look: its
// score is at least the threshold, or its file and pose are listed above. A
// listed frame that passes now (or that no frame draws) is named too, to be
// taken off its list.
TEST(Pictures, EveryDrawnFrameOfTheGameKeepsItsShapesInTheOneBitLook) {
    KvData::Manifest m;
    ASSERT_TRUE(KvData::ReadManifest(KV_SOURCE_DIR "/content/game.kvm", m)) << m.error;
    std::string cache = KV_BUILD_DIR "/picture-cache";
    std::vector<KvData::OneBitFrame> frames;
    std::string error;
    ASSERT_TRUE(KvData::ScoreOneBit(m, {}, std::filesystem::is_directory(cache) ? cache : "", &frames, &error)) << error;
    ASSERT_GT(frames.size(), 1000u) << "the game's drawn frames";
    const std::filesystem::path pictures = std::filesystem::weakly_canonical(KV_SOURCE_DIR "/content/pictures");
    std::map<std::pair<std::string, int32_t>, bool> listedFails;  // a listed frame -> it fails
    for (const auto& [key, reason] : kFaintInOneBit) listedFails[key] = false;
    for (const KvData::OneBitFrame& f : frames) {
        std::string file = std::filesystem::weakly_canonical(f.file).lexically_relative(pictures).generic_string();
        bool fails = f.score < kOneBitThreshold;
        auto listed = listedFails.find({file, f.pose});
        if (listed != listedFails.end()) {
            listed->second = listed->second || fails;
            continue;
        }
        EXPECT_FALSE(fails) << "sprite " << f.sprite << " (" << f.name << ") frame " << f.frame << ", " << file << " pose "
                            << f.pose << ": one-bit score " << f.score << " below " << kOneBitThreshold;
    }
    for (const auto& [key, fails] : listedFails)
        EXPECT_TRUE(fails) << key.first << " pose " << key.second
                           << " is listed as faint in the one-bit look but scores at least " << kOneBitThreshold
                           << " (or no frame draws it): take it off its list";
}
