// Drawn pictures: SVG files in content/pictures/ rendered into the frames of
// sprites when the data file is built (the `picture` statement, Manifest.h).
//
// A picture is an SVG whose root is W x H, the sprite's frame size, with
// shape-rendering="crispEdges", drawn in the four greys of the colour
// indices (#000 #555 #aaa #fff, 85 * index). The way from file to frame:
//
//   0. Check: the file is parsed as XML by libxml2 (UTF-8 only; no DTD,
//      entities, network or XInclude; bounded in size) and its tree checked
//      against what pictures are drawn with (elements, attributes, style
//      properties; url( only to a #id, no data:). The composed picture is
//      parsed and checked again at the end of step 1, and librsvg is given
//      the checked tree as libxml2 writes it back, never the scanned text.
//   1. Compose: the file is scanned (a small XML scanner of our own, which
//      gives every element its line), checked (the root, its size, no
//      <text> or <image>, references only to #ids) and every #id it names
//      (href, xlink:href, url(#...)) and does not define is copied in from
//      the motif files (content/pictures/motifs/*.svg), with what those
//      copies name in turn. The copies go into a <defs> at the end of the
//      root, so the picture's own lines keep their numbers. Then the pose:
//      an element with data-pose="K" (or "0 2") is drawn only in those
//      poses, the others in every pose; what the frame's pose leaves out
//      is cut from the picture and the motif copies alike (its line breaks
//      kept). A range of frames shows poses 0, 1, ... in turn; a single
//      frame the pose its line names (Manifest.h).
//   2. Render the composed text with librsvg onto a W x H surface.
//   3. Convert: each pixel becomes an index. A fully clear pixel stays
//      clear; an opaque grey #vvvvvv between indices lo and lo + 1 (v =
//      85 * lo + rest) is the ordered dither of level round(16 * rest / 85)
//      between them, aligned to the frame's grid (kBayer, Art.h: the upper
//      index where kBayer[y & 3][x & 3] < level); anything else (a colour,
//      a pixel partly clear) is refused with the file and the pixel.
//
// The result is cached by a hash of the composed text, the frame size and
// the renderer's identity (librsvg's and cairo's versions and this
// converter's revision): only a changed picture, a changed motif it uses or
// another renderer draws again.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/kvdata/Assets.h"

namespace KvData {

// The largest frame any sprite of the game has (the full-screen border is
// 2048 wide, the cone 1200 high): a picture larger than this is refused
// before anything is drawn.
constexpr int32_t kLargestFrameWidth = 2048, kLargestFrameHeight = 1200;
// The most bytes a drawing (a picture or a motif file) may have; the largest
// of the game has 156 KB. A larger one is refused unread.
constexpr size_t kLargestDrawing = 4u << 20;

// An element of a scanned XML text.
struct XmlElement {
    std::string name;                                       // as written, prefix and all
    std::vector<std::pair<std::string, std::string>> attributes;  // values with the five entities decoded
    int line = 0;                                           // of its '<'
    size_t begin = 0, end = 0;                              // its text, end tag included
    size_t openEnd = 0;                                     // just past its start tag's '>'
    int parent = -1;                                        // index in the list; -1 for the root
    bool selfClosing = false;
    const std::string* Attribute(const std::string& key) const;
    std::string LocalName() const;                          // without a namespace prefix
};

// Scans well-formed XML into its elements in document order (the root
// first). False with "file:line: what" for what does not scan: a tag not
// closed, an end tag closing another, a second root, a DOCTYPE or any other
// declaration.
bool ScanXml(const std::string& text, const std::string& file, std::vector<XmlElement>* elements, std::string* error);

// The definitions of the motif files, by id.
struct MotifLibrary {
    struct Entry {
        std::string file;
        int line = 0;
        std::string text;                 // the element as written
        std::vector<XmlElement> elements; // its own elements (lines of the motif file, offsets of `text`)
        std::vector<std::string> ids;     // the ids it defines, its own and those inside it
    };
    std::vector<Entry> entries;
    std::map<std::string, size_t> byId;   // every id of every motif file -> its entry
    std::string folder;
};

// Reads every *.svg of the folder (in name order); a missing folder gives
// an empty library. An id given twice (in one file or two) is refused with
// both places.
bool LoadMotifs(const std::string& folder, MotifLibrary* library, std::string* error);

// A picture ready to render: its composed text (in one pose) and its size.
struct ComposedPicture {
    std::string text;
    int32_t width = 0, height = 0;
    bool posed = false;  // some element of it or of its motifs carries data-pose
    bool checked = false;  // ComposePicture parsed and checked it: `text` is the checked tree
};

// Composes a picture's text (read from `file`) with the motifs it names.
// `width` and `height` are the frame size it must have; -1 takes the file's
// own (the preview). `pose` leaves out what is not drawn in it; a
// data-pose that is not a list of poses is refused with its place.
bool ComposePicture(const std::string& file, const std::string& text, const MotifLibrary& motifs, int32_t width,
                    int32_t height, ComposedPicture* out, std::string* error, int32_t pose = 0);

// A pixel the conversion refused (the preview marks them).
struct BadPixel {
    int32_t x, y;
    uint32_t rgba;  // straight (not premultiplied) red, green, blue, alpha in memory order
};

// Renders and converts a composed picture into the index greys (clear 0).
// False with "file: what" when librsvg cannot read it or a pixel is not one
// of the greys; *bad (optional) gets every such pixel.
bool RenderPicture(const ComposedPicture& picture, const std::string& file, Picture* out, std::string* error,
                   std::vector<BadPixel>* bad = nullptr);

// What the renders depend on besides the text: librsvg's and cairo's
// versions and the converter's revision.
const std::string& PictureRendererIdentity();

// The frames' picture renders of a build: one per file and frame size.
struct PictureRequest {
    std::string file;
    int32_t width = 0, height = 0;
    std::string context;  // appended to its errors: which sprite asks, where
    int32_t pose = 0;
};
// Composes every request and renders those the cache folder (empty: none)
// lacks, reading the others back; requests of the same text and size share
// one render. The work runs on up to `threads` threads (0: as many as the
// machine has cores, at most six). With `prune`, cache files no request used
// are removed (the whole build's renders; a contact sheet of a few sprites
// keeps the rest). False with every failing picture's error, one a line
// (twenty at most, then the count of the others; an error two requests
// share once). *posed (optional) tells, for each request, whether its file
// has poses.
bool RenderPictures(const std::vector<PictureRequest>& requests, const std::string& motifs, const std::string& cache,
                    bool prune, std::vector<Picture>* out, std::string* error, PictureRenderStats* stats = nullptr,
                    int threads = 0, std::vector<bool>* posed = nullptr);

// The name a frame shows on a contact sheet: its picture's file stem (with
// "/POSE" when `posed`, the file having poses), or the placeholder's label.
std::string FrameName(const SpriteDesc& sprite, int32_t index, int32_t frame, bool posed = false);

// The preview of one picture for artists: the picture in the four greys
// beside its one-bit look (0-1 dark, 2-3 light), clear pixels as a checker,
// refused pixels red, zoomed. `motifs` empty: the motif folder found above
// the file. False with the error (the PNG is still written when the picture
// rendered, its bad pixels marked). `pose`: the pose drawn. *oneBit
// (optional) gets its one-bit score (OneBitScore below).
bool PreviewPicture(const std::string& file, const std::string& png, const std::string& motifs, int32_t zoom,
                    std::string* error, int32_t pose = 0, double* oneBit = nullptr);

// How well a frame's one-bit look (indices 0-1 dark, 2-3 light) keeps the
// shapes of its four greys. Each opaque pixel has its four-grey value v (its
// index, 0..3) and its one-bit value b (0 for indices 0-1, 3 for 2-3); both
// are averaged over 4 x 4 blocks of the frame (a block at the right or bottom
// edge over the pixels it has; clear pixels count in neither, a block of none
// is left out), and the score is the Pearson correlation of the two maps of
// block means, -1..1. A frame whose four-grey look is flat (no two blocks
// differ, or no opaque pixel at all) scores 1: it has no shape to lose. A
// frame whose four greys vary but whose one-bit look is flat scores 0.
constexpr int32_t kOneBitBlock = 4;
double OneBitScore(const Picture& frame);

// The score of every drawn frame of the sprites named (by name or index;
// none: every sprite with a picture), rendered as the contact sheets are
// (`cache` the render cache, empty: none), worst first (ties in sprite and
// frame order). False with an error.
struct OneBitFrame {
    int32_t sprite = 0, frame = 0;
    std::string name;  // the sprite's
    std::string file;  // the picture file, as the manifest resolved it
    int32_t pose = 0;
    double score = 0;
};
bool ScoreOneBit(const Manifest& m, const std::vector<std::string>& sprites, const std::string& cache,
                 std::vector<OneBitFrame>* out, std::string* error);

// Contact sheets: for each sprite named (by name or index; none: every
// sprite that has a picture), `folder`/NAME.png with every frame, its number
// and the name it shows, in the game's starting palette beside the two-bit
// greys. A sprite whose frames do not fit one PNG of kSheetSide pixels a
// side (zoomed) gets several, NAME-1.png, NAME-2.png, ..., each a run of
// its frames, named in its title. False with an error; *written gets the
// files.
constexpr int32_t kSheetSide = 8192;
bool WriteContactSheets(const Manifest& m, const std::vector<std::string>& sprites, const std::string& folder,
                        const std::string& cache, int32_t zoom, std::vector<std::string>* written, std::string* error,
                        int32_t side = kSheetSide);

// How a sprite's frames lie on its contact sheets: `columns` cells a row,
// `perSheet` frames a sheet, `sheets` of them, drawn `zoom` times (the zoom
// asked for, less when one cell would not fit `side` else); a sheet is at
// most width x height pixels before the zoom.
struct SheetLayout {
    int32_t cellW = 0, cellH = 0, columns = 1, perSheet = 1, sheets = 1, zoom = 1, width = 0, height = 0;
};
SheetLayout LayOutSheets(int32_t frames, int32_t frameW, int32_t frameH, int32_t zoom, int32_t side = kSheetSide);

}  // namespace KvData
