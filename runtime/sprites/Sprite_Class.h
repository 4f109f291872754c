// CSprite: the sprite asset.
//
// A sprite is an animated image of frameCount frames of width x height
// pixels, with an origin (the hot spot, in pixels from a frame's top-left
// corner), a bounding box and collision masks. Sprites live in the runner's
// sprite table by index for the whole run (runtime/datafile/AssetTables.h).
//
// Kinds: 0 bitmap, 1 vector, 2 skeleton. Every operation looks at the kind
// first. Bitmap frames are page entries (Sprite_PageEntry.h): those of the
// game data file point into the file; a sprite made at run time keeps a
// CBitmap32 copy of every frame, one run-time texture per frame and entries
// of its own over them (ownsEntries). Vector data is read and drawn by
// Sprite_Vector.h; skeleton data by its own module through g_SpritesUpcalls,
// and without it such a sprite is kept with its fields and draws nothing.
//
// Masks are rows of bits, (width + 7) / 8 bytes a row, the leftmost pixel in
// the highest bit of the row's first byte, height rows per frame; bits past
// the width are 0. Masks built at run time are owned; masks stored in the
// SPRT record are read in place. A frame without a mask counts every pixel
// of the bounding box as solid. When perFrameMasks is false the first mask
// serves every frame.
//
// The bounding box is in frame pixels, right and bottom inclusive. Modes:
// 0 automatic (union of the frames' opaque pixels), 1 full image, 2 manual.
// Mask kinds (sprite_collision_mask): 0 precise, 1 rectangle (no mask),
// 2 ellipse, 3 diamond.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/values/ObjectBase.h"
#include "runtime/sprites/Sprite_PageEntry.h"
#include "runtime/sprites/SpritesUpcalls.h"

class CBitmap32;
class CSprite;
class CInstance;
class CSequence;
struct GameImage;

enum SpriteKind : int32_t { SPRITE_BITMAP = 0, SPRITE_VECTOR = 1, SPRITE_SKELETON = 2 };

constexpr int32_t SPRITE_SKELETON_FRAMES = 2147483647;

// Nine-slice settings: the 3 x 3 grid a frame is cut into when drawn at any
// size. Corners keep their pixel size; edges and centre follow their tile
// mode (0 stretch, 1 repeat, 2 mirror, 3 one copy, 4 hidden; in tileMode the
// order is left edge, top edge, right edge, bottom edge, centre). Tiled
// geometry is built once into a cache and reused while target size, frame
// and sprite stay the same; changing a slice edge or a tile mode marks it
// dirty, changing `enabled` does not.
//
// The settings are a managed object (object kind 20, class "NineSlice"):
// scripts hold them as struct values and read and write "left", "top",
// "right", "bottom", "enabled" and "tilemode" through accessor properties
// of the shared prototype "NineSlicePrototype". Several sprites may share
// one. Only the collector frees them: a sprite keeps its struct alive
// through its Sprite_GCProxy, which sits in the keep-alive container and
// marks the struct.
class CNineSliceData : public QVObjectBase {
public:
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool enabled = false;
    int32_t tileMode[5] = {0, 0, 0, 0, 0};
    bool dirty = true;
    float cachedWidth = 0, cachedHeight = 0;  // signed target size of the cache
    int32_t cachedSpriteIndex = 0, cachedFrame = 0;
    float originOffsetX = 0, originOffsetY = 0;
    std::vector<float> positions;  // x, y pairs relative to the target's top-left, four a quad
    std::vector<float> texCoords;  // u, v pairs
    int32_t rebuildCount = 0;      // times the cache was built

    CNineSliceData();
    ~CNineSliceData() override;
    void Free(bool flag) override;
    void FreeDeferred(bool flag, void* decrefList) override;

    void SetSlices(int32_t l, int32_t t, int32_t r, int32_t b) {
        left = l, top = t, right = r, bottom = b;
        dirty = true;
    }
    // Modes outside 0..4 become 0, each with a line on the debug console.
    void SetTileModes(const int32_t modes[5]);

    bool Draw(float x, float y, float targetWidth, float targetHeight, float angle, uint32_t colour, float alpha,
              int32_t frame, CSprite* sprite, bool ignoreOrigin);
    void BuildTiled(float targetWidth, float targetHeight, int32_t frame, CSprite* sprite);
    bool DrawCached(float x, float y, float angle, uint32_t colour, float alpha, CSprite* sprite, bool ignoreOrigin);
    void AddVertex(float x, float y, float u, float v);
};

// A new nine-slice struct with the new values above, registered with the
// collector and given its script class.
CNineSliceData* NineSlice_Create();
// A new struct with the slices, enabled flag and tile modes of source (dirty).
CNineSliceData* NineSlice_CreateCopy(const CNineSliceData& source);
// Forgets the shared prototype (after the collector has freed everything).
void NineSlice_ResetPrototype();

// The managed proxy of a sprite that holds nine-slice settings (object kind
// 7). It lives in the keep-alive container while its sprite holds a struct
// and marks that struct; detaching the struct takes it out again. When the
// collector frees everything at once it unlinks itself from the sprite.
class Sprite_GCProxy : public QVObjectBase {
public:
    CSprite* sprite = nullptr;  // not owned; null once detached
    Sprite_GCProxy();
    bool Mark(uint32_t* bitmap, int bits) override;
    bool MarkChildren(uint32_t* bitmap, int bits) override;
    void Detach() override;
    void Free(bool flag) override;
    void FreeDeferred(bool flag, void* decrefList) override;
};

// The frame image: a page entry, or (without entries) a run-time texture id.
struct SpriteFrameTexture {
    const void* entry = nullptr;
    int32_t textureId = -1;
};

class CSprite {
public:
    CSprite() = default;
    virtual ~CSprite();
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    int32_t kind = SPRITE_BITMAP;
    const char* name = nullptr;  // belongs to the sprite table's name list
    int32_t spriteIndex = 0;
    int32_t frameCount = 0;
    int32_t width = 1, height = 1;
    int32_t xOrigin = 0, yOrigin = 0;
    int32_t cullRadius = 0;
    int32_t bboxMode = 0;
    float bboxLeft = 0, bboxTop = 0, bboxRight = 0, bboxBottom = 0;
    bool transparent = true, smooth = false, preload = true;
    bool preciseMask = true, rotatedRectMask = false;
    bool masksBuilt = false;
    std::vector<std::vector<uint8_t>> masks;  // built masks, owned
    const uint8_t* storedMasks = nullptr;     // inside the game data file
    int32_t storedMaskCount = 0;
    bool perFrameMasks = true;
    std::vector<const void*> frameEntries;        // one per frame (null: none)
    bool ownsEntries = false;
    int32_t ownedEntryCount = 0;
    std::vector<SpritePageEntry> ownedEntries;    // the storage of owned entries
    std::vector<CBitmap32*> bitmaps;              // owned pixel copies of the frames
    std::vector<int32_t> textureIds;              // run-time textures, -1 none
    void* skeletonData = nullptr;                 // the skeleton module's
    void* vectorData = nullptr;                   // VectorData (Sprite_Vector.h), owned
    bool vectorFromFile = false;
    uint32_t sequenceRecord = 0;                  // the record's sequence block (0 none)
    // The sprite's own sequence, read from that block by the sequences
    // module (g_SpritesUpcalls.readSequence); null without one. Its frames
    // track maps a play position to a frame, its message keys are the
    // sprite's messages. The collector's container keeps it alive.
    CSequence* sequence = nullptr;
    CNineSliceData* nineSlice = nullptr;          // the collector's; kept alive by gcProxy
    Sprite_GCProxy* gcProxy = nullptr;            // exists while nineSlice is set
    float playbackSpeed = 30;
    int32_t speedType = 0;

    // ---- Asset (record reading, reset) ----
    // Fills the sprite from its SPRT record; false (reported through
    // GameData_Fail) when an offset or count of the record is corrupt.
    bool LoadFromRecord(const GameImage& image, uint32_t record);
    void Reset();
    SpriteFrameTexture GetFrameTexture(int32_t frame) const;
    const uint8_t* GetMaskBits(int32_t frame) const;
    // Attaches a struct (shared, never copied; one not yet known to the
    // collector is handed to it) or, with null, detaches the current one.
    void SetNineSlice(CNineSliceData* data);
    void ComputeCullRadius();
    int32_t WrapFrame(int64_t frame) const;
    bool HasEntriesFromFile() const { return !frameEntries.empty() && !ownsEntries; }

    // ---- Drawing ----
    void DrawFrame(float frame, float x, float y, float xScale, float yScale, float angle, uint32_t colour,
                   float alpha);
    void DrawSimple(float frame, float x, float y);
    // An instance's own drawing (draw_self, and an instance without a Draw
    // event): its image index, position, scales, angle, blend and alpha.
    void DrawInstance(float frame, float x, float y, float xScale, float yScale, float angle, uint32_t colour,
                      float alpha);
    void DrawPart(int32_t frame, float left, float top, float width, float height, float x, float y, float xScale,
                  float yScale, uint32_t colour, float alpha);
    void DrawGeneral(int32_t frame, float left, float top, float width, float height, float x, float y,
                     float xScale, float yScale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                     float alpha);
    void DrawPos(int32_t frame, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                 float alpha);
    void DrawStretched(int32_t frame, float x, float y, float width, float height, uint32_t colour, float alpha);
    void DrawTiled(int32_t frame, float x, float y, float xScale, float yScale, bool tileH, bool tileV,
                   float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha);

    // ---- Masks and boxes ----
    void SetCollisionMask(bool separate, int32_t mode, float left, float top, float right, float bottom,
                          int32_t kind, uint32_t tolerance);
    void BuildMasks();
    void UpdateBoundingBox();
    void SetBBoxMode(int32_t mode);
    void SetBBox(float left, float top, float right, float bottom);
    // The instance box relative to the instance position (left, top, right, bottom).
    void ComputeBoundingBox(float xScale, float yScale, bool legacy, float out[4]) const;
    static bool MaskBitAt(int32_t x, int32_t y, const uint8_t* mask, int32_t width);
    // Precise point test for an instance of the sprite at (x, y).
    bool PrecisePointTest(int32_t frame, float x, float y, float xScale, float yScale, float angle, float px,
                          float py) const;

    // ---- Run-time sprites ----
    bool LoadFromFile(const char* path, int32_t frames, bool precise, bool removeBackground, bool smooth,
                      bool preload, int32_t xOrigin, int32_t yOrigin);
    bool LoadFromPixels(const uint32_t* pixels, int32_t width, int32_t height, int32_t frames, bool precise,
                        bool removeBackground, bool smooth, int32_t xOrigin, int32_t yOrigin, bool keepPixels);
    // A vector sprite file (".qvs"); false, with the sprite untouched, when
    // the file is missing or damaged.
    bool LoadVectorFile(const char* path, int32_t xOrigin, int32_t yOrigin);
    bool LoadImageData(const uint8_t* bytes, int32_t length, int32_t frames, bool precise, bool removeBackground,
                       bool smooth, int32_t xOrigin, int32_t yOrigin);
    void CreateFromBitmap(const CBitmap32& bitmap, bool precise, bool removeBackground, bool smooth, bool preload,
                          int32_t xOrigin, int32_t yOrigin, bool keepPixels);
    void AddFrameFromBitmap(const CBitmap32& bitmap, bool removeBackground, bool smooth, bool keepPixels);
    void Assign(const CSprite& source);
    bool Merge(const CSprite& source);  // false after raising the refusal
    bool SetAlphaFromSprite(const CSprite& source);
    void CreateTextures();
    void CreateFrameEntries();
    void FreeTextures();
    void GetFrameBounds(int32_t frame, float out[4]) const;

private:
    void FreeBuiltMasks();
    void Rebuild();
    bool CanDrawFrame(float frame) const;
    bool DrawBitmapFrame(int32_t frame, float xOrigin, float yOrigin, float x, float y, float xScale, float yScale,
                         float angle, uint32_t colour, float alpha);
};

// ---- The module -------------------------------------------------------------------

// Installs what the module serves: the SPRT, FONT and BGND chunk readers,
// the sprite and background answers of the texture pages, the sprite
// metrics of the builtin variables and the collision mask hooks. Called at
// start-up before the game data file is read (tests before each load).
void SpriteModule_Install();

// Mask data for collisions: the bit rows of a frame (frame wrapped into the
// sprite's range) with the frame size; null when the sprite does not exist
// or the frame has no mask (then every pixel of the bounding box is solid).
// The rows stay valid until the sprite is changed or deleted.
const uint8_t* Sprite_GetMask(int32_t sprite, int32_t frame, int32_t* width, int32_t* height);
// The sprite's bounding box (left, top, right, bottom inclusive) and whether
// collisions use masks; false for no sprite.
bool Sprite_GetCollisionBox(int32_t sprite, float box[4], bool* precise);

// Sprite table operations for run-time sprites (the builtins' bodies).
int32_t Sprite_Add(const char* file, int32_t frames, bool precise, bool removeBackground, bool smooth,
                   bool preload, int32_t xOrigin, int32_t yOrigin);
bool Sprite_Replace(int32_t index, const char* file, int32_t frames, bool precise, bool removeBackground,
                    bool smooth, bool preload, int32_t xOrigin, int32_t yOrigin);
int32_t Sprite_Duplicate(int32_t index);
// Rebuilds the sprite at index as one 64 x 64 frame holding a filled circle
// of radius 32 in the current draw colour; -1 when no surface can be drawn
// into (an index that names no sprite rebuilds nothing and is returned).
int32_t Sprite_SetCircleImage(int32_t index);
// Appends an empty sprite (1 x 1, no frames) named "__newsprite<index>".
int32_t Sprite_AddEmpty();
// A size x size picture (0xAABBGGRR words) of a filled circle of diameter
// size in the colour, clear outside it.
std::vector<uint32_t> Sprite_CirclePixels(int32_t size, uint32_t colour);
// The picture a player's avatar shows when there is no image of its own:
// the circle image, painted from pixels (Sprite_CirclePixels) in the current
// draw colour and alpha when no surface can be drawn into. The index, or -1
// when no sprite has it.
int32_t Sprite_FillAvatarPlaceholder(int32_t index);
bool Sprite_AssignIndex(int32_t destination, int32_t source);

void Sprite_RegisterBuiltins();
