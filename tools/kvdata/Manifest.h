// The manifest language of kvdata: text files that describe a game data file.
//
// One statement per line, '#' starts a comment (outside a quoted text), words
// are separated by blanks, options are key=value, and a word in double quotes
// may hold blanks. `include FILE` reads another manifest (paths relative to
// the including file), so each kind of asset keeps a file of its own. Every
// error names the file and line it comes from.
//
// Code is named, not numbered: each name a statement gives (`*` stands for
// the conventional name of that slot, such as kiv_Object_overload_Create_0)
// becomes the next entry of the compiled-function table the first time it is
// used, so code id n is entry n. Every other index (objects, sprites,
// sounds, fonts, shaders, rooms) is stated and kept.
//
//   header    project=NAME display=NAME version=17 major=2 width=W height=H speed=FPS gameid=N [gamepads=0|1]
//                                      (gamepads=1: the game reads pads, so the runner polls them)
//   option    copy_on_write=0|1 audio=0|1 abort_on_errors=0|1 sandbox_off=0|1 show_cursor=0|1 window_colour=N
//   constant  NAME VALUE
//   include   FILE
//   code      NAME                 (declares the next code entry)
//   script    NAME [CODE]          (CODE defaults to kiv_Script_NAME)
//   global    CODE                 (global initialisation list, in order)
//   gameend   CODE
//   extension NAME [init=SCRIPT] [final=SCRIPT]
//                                      (a package whose one file names a script the runtime runs
//                                       once at the game's start, before the first room, and one
//                                       at its end; the scripts are declared before it)
//   object    INDEX NAME [parent=NAME] [sprite=N] [mask=N] [depth=N] [visible=0|1] [solid=0|1] [persistent=0|1]
//   event     OBJECT TYPE SUBTYPE [CODE]   (TYPE a number or Create, Destroy, Alarm, Step, Collision,
//                                           Keyboard, Mouse, Other, Draw, KeyPress, KeyRelease, CleanUp,
//                                           Gesture, PreCreate)
//   depth     POSITION NAME DEPTH  (the object depth table; the object's depth unless it states one)
//   room      INDEX NAME [width=N] [height=N] [speed=N] [persistent=0|1] [colour=N] [creation=CODE]
//             [view=X,Y,W,H,PW,PH]   (view 0 shows that area in a port of that size)
//   instance  ROOM OBJECT X Y [id=N] [creation=CODE]
//   order     ROOM ...             (the room order)
//   sprite    INDEX NAME W H [frames=N] [origin=X,Y] [art=card|palette1|palette2|blank|frame|cone|pointer|dither
//                                      |backdrop|fade|veil] [label=TEXT]
//                                      (frame: a border and the label, the inside clear; cone: a
//                                       wedge opening to the right from the middle of the left
//                                       edge, drawn and masked pixel by pixel; dither: every other
//                                       pixel in the ground's index, the rest clear; backdrop: the
//                                       ground with sparse dots, the label and the number in its
//                                       twin index (0-1, 2-3: alike in one-bit palettes), a quiet
//                                       picture for text to stand on; fade: the ground's index in a
//                                       pattern that thins frame by frame, the last frame clear;
//                                       veil: the ground's
//                                       index at half strength all over)
//             [ground=0..3]       (card: the colour index of the ground; the label and border
//                                       take the contrasting one, 3 on 0-1, 0 on 2-3)
//   look      SPRITE FIRST[-LAST] [art=...] [ground=0..3] [label=TEXT]
//                                      (those frames of the sprite look otherwise: pictures that are
//                                       overlays or panels the code writes on; label= with nothing
//                                       after it leaves the label out)
//   box       SPRITE FIRST[-LAST] X Y W H INDEX|clear [hollow=N]
//                                      (a rectangle of colour index INDEX painted over those frames,
//                                       such as the ground behind a label the code draws in white;
//                                       clear cuts it out; hollow=N paints only its border, N pixels
//                                       wide, such as a highlight frame around a row)
//   paint     SPRITE FIRST[-LAST] SHAPE X Y W H [fill=0..3] [ink=0..3] [edge=N] [level=0..16] [seed=N]
//             [scale=N] [text="TEXT"]
//                                      (a shape of the art vocabulary over those frames, after the
//                                       boxes: panel, button (a panel with its caption centred),
//                                       card (a face: a title strip and a picture area), icon and
//                                       sigil (drawn from the seed plus the frame number, so each
//                                       frame has its own), shade (a dither of level/16 ink; a sigil's
//                                       level dithers its lines the same way),
//                                       splat (a hit's burst of drops and slash marks from the seed
//                                       plus the frame number, the same burst spread further in a
//                                       larger rectangle),
//                                       text (at X, Y; centred in W
//                                       when W > 0))
//   picture   SPRITE FIRST[-LAST] FILE [pose=K]
//                                      (those frames of the sprite (an index or a name) take the
//                                       drawn picture FILE (an SVG, see Pictures.h) as their art,
//                                       in place of the sprite's or a look's; their boxes and paints
//                                       still lay over it; a frame takes one picture; the motifs are
//                                       those of pictures/motifs/ beside the top manifest; the
//                                       frames of a range show the file's poses 0, 1, ... in turn,
//                                       a single frame pose K, 0 unless given)
//   fixed     object|room|sprite|sound|font|shader NAME INDEX
//                                      (an index the game's code states: the asset must stay there)
//   draw      SPRITE FRAME             (a frame the game's code draws: the sprite must have it)
//   dead      SPRITE FIRST[-LAST]      (frames of the sprite that no code path draws: the data tool
//                                       lists them as dead art beside the data file, and a frame a
//                                       `draw` line or a literal draw of the code names cannot be one)
//   audiogroup INDEX NAME
//   recipe    NAME ms=N [loop=0|1]     (a sound's recipe: its length, an effect or a seamless loop;
//                                       its voices follow, each mixed in; see Synth.h)
//   voice     RECIPE WAVE [f=HZ[>HZ]] [note=A4] [slide=MS] [at=MS] [len=MS] [a=MS] [d=MS] [s=0..1]
//             [r=MS] [gain=DB] [lp=HZ[>HZ]] [hp=HZ] [trem=HZ:DEPTH] [vib=HZ:CENTS] [duty=0..1]
//             [detune=CENTS] [crush=BITS] [seed=N] [notes="A2 . E3+G3 -"] [step=MS]
//   sound     INDEX NAME recipe=NAME use="WHERE IT PLAYS" [pitch=SEMITONES] [group=N] [volume=PERCENT]
//   font      INDEX NAME [size=N] [bold=0|1] [gap=PIXELS] [face=TEXT]
//                                      (gap: clear pixels after each glyph, the font's dot by default)
//   shader    INDEX NAME vertex=FILE fragment=FILE [attributes=a,b,c]
//   uniform   SHADER vertex|fragment BLOCK SLOT NAME float|vec2|vec3|vec4|int|mat4 [count=N]
//   sampler   SHADER NAME SLOT
//   input     SHADER SEMANTIC INDEX    (vertex inputs: POSITION 0, COLOR 0, TEXCOORD 0, ...)
//   variable  global|instance NAME     (variable names the game's code uses)
//   builtin   NAME                     (builtins the game's code calls by index)
//   language  FOLDER                   (a language folder: every grid is written into it)
//   grid      VARIABLE FILE ROWS       (a text grid of ROWS rows; rows not written show a placeholder
//                                       naming the grid and the row)
//   row       N TEXT                   (row N of the file's last grid; the text runs to the end of the
//                                       line as it stands, '#' included; both columns get it)
//   japanese  N TEXT                   (column 1 of a row already written: the Japanese text, read
//                                       in Japanese and drawn as the subtitle beside some labels)
//   reads     FIRST[-LAST] ...         (rows of the file's last grid that the game's code reads;
//                                       each must be written)
//   distinct  NAME ITEM ITEM ...       (texts that must all be written and differ, in both columns:
//                                       an ITEM is GRID:ROW, a row of the grid of that variable, or a
//                                       fixed text standing for itself)
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "runtime/datawriter/DataWriter.h"
#include "runtime/datawriter/DataWriter_Extension.h"
#include "runtime/datawriter/DataWriter_Shader.h"
#include "tools/kvdata/Synth.h"

namespace KvData {

// Where a statement came from, for messages.
// How many pictures a build drew and read back from the cache, and how long
// it took (the renders run in parallel, Pictures.h).
struct PictureRenderStats {
    int rendered = 0, cached = 0;
    double seconds = 0;
};

struct Origin {
    std::string file;
    int line = 0;
    std::string Text() const { return file + ":" + std::to_string(line); }
};

// How some frames of a sprite look, where they differ from the sprite's own
// art (`look`), and rectangles painted over them (`box`).
struct FrameLook {
    int32_t first = 0, last = 0;
    std::string art;        // empty: the sprite's art
    int32_t ground = -1;    // -1: the sprite's ground
    std::string label;      // empty: the sprite's label
    bool hasLabel = false;
};
struct FrameBox {
    int32_t first = 0, last = 0;
    int32_t x = 0, y = 0, w = 0, h = 0, index = 0;  // index -1: clear
    int32_t hollow = 0;                              // 0: filled; N: a border N pixels wide
};

// A shape of the art vocabulary painted over frames of a sprite (`paint`):
// panels, buttons with their caption, card faces, seeded icons, sigils and splats,
// dither shades and texts in the game's pixel font.
struct FramePaint {
    int32_t first = 0, last = 0;
    std::string shape;                      // panel button card icon sigil splat shade text
    int32_t x = 0, y = 0, w = 0, h = 0;
    int32_t fill = -1, ink = 3;             // colour indices; fill -1 leaves the inside as it is
    int32_t edge = 1;                       // border width of panels, buttons and cards
    int32_t level = -1;                     // a shade's share of ink, 0-16 (8 unless given);
                                            // a sigil's, its ink dithered (solid unless given)
    int32_t seed = 0;                       // icons, sigils and splats: each frame adds its number
    int32_t scale = 1;                      // the pixel font's dot size
    std::string text;                       // a button's caption, a card's title, a text
};

// Frames of a sprite drawn by a picture file (`picture`).
struct FramePicture {
    int32_t first = 0, last = 0;
    int32_t pose = 0;  // the pose FIRST shows; each frame after it the next (pose=, Pictures.h)
    std::string file;  // resolved path
    Origin origin;
};

struct SpriteDesc {
    bool present = false;
    std::string name;
    int32_t width = 1, height = 1, frames = 1, originX = 0, originY = 0;
    std::string art = "card";  // card, palette1, palette2, blank, frame, cone, pointer, dither, backdrop, fade, veil
    int32_t ground = 1;        // the colour index a card's ground is filled with
    std::string label;
    std::vector<FrameLook> looks;
    std::vector<FrameBox> boxes;
    std::vector<FramePaint> paints;
    std::vector<FramePicture> pictures;  // no two share a frame
    std::vector<std::pair<int32_t, int32_t>> dead;  // frame ranges no code path draws (`dead`)
    Origin origin;
};

struct SoundDesc {
    bool present = false;
    std::string name;
    int32_t group = 0;
    int32_t volume = 100;
    std::string recipe;      // the recipe it is rendered from
    double semitones = 0;    // the recipe transposed
    std::string use;         // where the game plays it, in a few words
    Origin origin;
};

struct FontDesc {
    bool present = false;
    std::string name, face;
    int32_t size = 8;
    bool bold = false;
    int32_t gap = 0;  // clear pixels after each glyph; 0: one dot of the font's scale
    int32_t inner = 2;  // width of the middle dot column at one pixel a dot
    Origin origin;
};

struct ShaderUniform {
    std::string block;
    uint32_t slot = 0;
    DataWriter::ShaderMemberDesc member;
};

struct ShaderDesc {
    bool present = false;
    std::string name;
    std::string vertexFile, fragmentFile;  // resolved paths
    std::string vertexSource, fragmentSource;
    std::vector<ShaderUniform> vertexUniforms, fragmentUniforms;
    std::vector<DataWriter::ShaderNamedSlot> samplers, inputs;
    std::vector<std::string> attributes;
    Origin origin;
};

struct DepthEntry {
    int32_t position = 0;
    std::string name;
    int32_t depth = 0;
    Origin origin;
};

struct GridRow {
    std::string column0, column1;
    bool hasColumn1 = false;
    Origin origin;
};

struct GridDesc {
    std::string variable, file;
    int32_t rows = 0;
    std::map<int32_t, GridRow> written;                 // row number (from 1) -> text
    std::vector<std::pair<int32_t, Origin>> reads;      // rows the code reads
    Origin origin;
};

struct VariableDesc {
    bool global = false;
    std::string name;
    Origin origin;
};

struct CodeDesc {
    std::string name;
    Origin origin;  // where it was first used
};

// Everything the manifests describe.
struct Manifest {
    DataWriter::DataFile file;             // header, options, code, scripts, objects, rooms
    std::vector<CodeDesc> code;            // the compiled-function table, in order
    std::map<std::string, int32_t> codeIndex;
    std::map<std::string, int32_t> objects, rooms, sprites, sounds, fonts, shaders;
    std::map<std::string, Origin> objectOrigin;
    std::vector<SpriteDesc> spriteTable;
    std::vector<SoundDesc> soundTable;
    std::map<std::string, SynthRecipe> recipes;  // by name
    std::string soundCache;  // a folder of rendered sounds by recipe; empty: render every sound
    std::string pictureMotifs;  // the motif folder: pictures/motifs beside the top manifest
    std::string pictureCache;   // a folder of rendered pictures; empty: render every picture
    PictureRenderStats pictureStats;  // what the data file's build drew and read back
    std::vector<std::pair<std::string, FramePicture>> pictures;  // (sprite, frames), attached once every sprite is read
    std::vector<std::string> audioGroups;
    std::vector<FontDesc> fontTable;
    std::vector<ShaderDesc> shaderTable;
    std::vector<DepthEntry> depths;
    std::vector<std::pair<std::pair<int32_t, int32_t>, Origin>> draws;  // (sprite, frame)
    struct Dead {
        int32_t sprite = 0, first = 0, last = 0;
        Origin origin;
    };
    std::vector<Dead> dead;                // attached to their sprites once every sprite is read
    struct Look {
        int32_t sprite;
        FrameLook look;
        bool isBox;
        FrameBox box;
        bool isPaint = false;
        FramePaint paint;
        Origin origin;
    };
    std::vector<Look> looks;               // attached to their sprites once every sprite is read
    struct Fixed {
        std::string kind, name;
        int32_t index;
        Origin origin;
    };
    std::vector<Fixed> fixed;
    std::vector<GridDesc> grids;
    std::vector<std::string> languages;
    std::vector<VariableDesc> variables;   // globals first when written out
    std::vector<std::pair<std::string, Origin>> builtins;
    std::vector<DataWriter::ExtensionPackageRecord> extensions;  // written as one chunk
    std::string error;                     // "file:line: what", empty when fine
};

// Reads a manifest and everything it includes; false with m.error set.
bool ReadManifest(const std::string& path, Manifest& m);

// The conventional code names.
std::string EventCodeName(const std::string& object, int32_t type, int32_t subtype);
const char* EventTypeName(int32_t type);

}  // namespace KvData
