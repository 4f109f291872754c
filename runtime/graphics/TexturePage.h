// Texture pages: the table of every texture the runner can draw from.
//
// A page is named everywhere by its texture index, its slot in one growable
// table of records. Pages come from three places:
//   - the game data file: the TXTR reader makes one page per record, with
//     its blob (decoded when the page is first drawn) or without one, when
//     the pixels live in an external page file of a texture group;
//   - texture groups loaded on demand (TextureGroup.h), which give a data
//     file page its GPU texture and take it away again;
//   - run time: surfaces, fonts, sprites made by scripts (fileIndex -1).
// A data-file page keeps its slot for the whole run; a run-time page frees
// its slot, which the next run-time page reuses. Slots are never removed.
//
// Each page owns one GPUTexture, or, while its own pixels are missing,
// borrows the texture of a fallback page for the one draw in progress
// (`borrowed`). A borrowed texture is never released through the borrower,
// and every later lookup lends afresh, so a page never draws with a loaned
// texture that has been released since.
//
// A texture page entry names a rectangle of a page with the crop offsets of
// the image it was cut from; sprite frames, fonts and backgrounds carry them
// (data-file entries lie in the game data image, in place). The draw family
// below turns a page or an entry into vertices of the vertex batch: whole
// pages draw only when resident; entries draw with the fallback texture when
// their page is not. All of this runs on the main thread; the job workers
// that decode pages never touch a page record.
#pragma once

#include <cstdint>

struct GPUTexture;
class CBitmap32;

struct TexturePage {
    GPUTexture* gpuTexture;    // own or borrowed texture; null while nothing is loaded
    int16_t width, height;     // page size as made (external pages: from the TXTR record)
    float texelWidth;          // 1 / width of the page's image
    float texelHeight;
    int16_t gpuWidth, gpuHeight;  // size of the GPU texture
    int32_t mipLevels;         // levels the data file asks for; 0 for none
    int32_t fileIndex;         // record number in TXTR; -1 for run-time pages
    int32_t groupTextureIndex; // number within its group: names its external file
    int32_t group;             // texture group index; -1 for none
    int32_t loadError;         // 0; -1 once a load of the page failed
    bool inUse;                // the slot holds a page
    bool borrowed;             // gpuTexture is the fallback page's, on loan
    bool internalGroup;        // the page's group name begins "__QV__"
    bool external;             // gpuTexture belongs to a surface: released by it, never here
};

// Eleven signed 16-bit fields, 22 bytes, as the TPAG chunk stores them.
struct TexturePageEntry {
    int16_t sourceX, sourceY, sourceWidth, sourceHeight;  // rectangle on the page
    int16_t targetX, targetY;                             // where it sits in the uncropped image
    int16_t targetWidth, targetHeight;                    // size it is drawn at
    int16_t boundingWidth, boundingHeight;                // size of the uncropped image
    int16_t pageIndex;                                    // texture index
};
static_assert(sizeof(TexturePageEntry) == 22, "texture page entries are 22 bytes");

// ---- The table ----
int32_t Texture_TableSize();
TexturePage* Texture_Lookup(int32_t index);  // null: out of range or slot free

// ---- Creation (texture index, -1 on failure) ----
// A data-file page: the blob stays where it is (inside the game data image).
int32_t Texture_CreateForChunk(const uint8_t* blob, uint32_t size, bool scalable);
// Raw 32-bit pixels when size is exactly width x height x 4, else an encoded
// blob (copied). width and height are kept as given.
int32_t Texture_CreateFromData(int32_t width, int32_t height, const void* data, uint32_t size);
int32_t Texture_CreateFromBitmap(CBitmap32* bitmap);
int32_t Texture_CreateFromBlob(const void* blob, uint32_t size);  // size from the blob's header
int32_t Texture_CreateFromGPUTexture(GPUTexture* texture, int32_t width, int32_t height);
// A page over a surface's render target, which stays the surface's: freeing
// the page (or every page at game end) leaves the texture alone.
int32_t Texture_CreateForSurface(GPUTexture* texture);
int32_t Texture_CreateFromAlpha8(int32_t width, int32_t height, const uint8_t* alpha);
int32_t Texture_CreateRenderTarget(int32_t width, int32_t height, bool renderTarget, bool unused, int32_t format);
void Texture_Free(int32_t index);
void Texture_FreeAll();    // game end: every page and the table
void Texture_FreeTable();  // device shutdown: the records and the table
// Surface depth buffers for render targets made from now on (on by default).
void Texture_SetSurfaceDepth(bool enabled);

// ---- Lookup ----
// The draw arguments are (allowNotReady 0, force 0, synchronous 0, viaGroup 1).
bool Texture_EnsureAvailable(int32_t index, bool allowNotReady, bool force, bool synchronous, bool viaGroup);
TexturePage* Texture_Get(int32_t index, bool allowNotReady, bool force, bool synchronous, bool viaGroup);
TexturePage* Texture_GetForDraw(int32_t index);
GPUTexture* Texture_GetGPUTexture(int32_t index);  // null when missing or borrowed
float Texture_GetWidthUV(int32_t index);
float Texture_GetHeightUV(int32_t index);
void Texture_Preload(int32_t index);
void Texture_SetPriority(int32_t index, int32_t priority);
// Recomputes the load state of the group of an in-use page.
void Texture_RefreshGroupOf(int32_t index);

// ---- Draw family (true when something was drawn or the draw counts as done) ----
// Angles are in radians; colours are script colours 0xBBGGRR, alphas 0..1.
bool Texture_DrawSimple(int32_t index, float x, float y);
bool TexturePageEntry_DrawSimple(TexturePageEntry* entry, float x, float y);
bool Texture_DrawTransformed(int32_t index, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                             float angle, uint32_t colour, float alpha);
bool TexturePageEntry_DrawTransformed(TexturePageEntry* entry, float xorigin, float yorigin, float x, float y,
                                      float xscale, float yscale, float angle, uint32_t colour, float alpha);
bool Texture_DrawPart(int32_t index, float left, float top, float width, float height, float x, float y, float xscale,
                      float yscale, float angle, uint32_t colour, float alpha);
bool TexturePageEntry_DrawPart(TexturePageEntry* entry, float left, float top, float width, float height, float x,
                               float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
bool Texture_DrawGeneral(int32_t index, float left, float top, float width, float height, float x, float y,
                         float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                         float alpha);
bool TexturePageEntry_DrawGeneral(TexturePageEntry* entry, float left, float top, float width, float height, float x,
                                  float y, float xscale, float yscale, float angle, uint32_t c1, uint32_t c2,
                                  uint32_t c3, uint32_t c4, float alpha);
// Whether a general part draw of the same page entry as the one before, the
// next row of a picture drawn a row at a time, may go on from it: the page,
// colours, view and state it was drawn with taken as they were while the
// batch is as it left it (the same vertices either way). On by default;
// off, every part draw is looked up and checked in full (tests and
// benchmarks set it to compare the two).
void TexturePageEntry_KeepPartRuns(bool on);
bool TexturePageEntry_DrawCorners(TexturePageEntry* entry, float x1, float y1, float x2, float y2, float x3, float y3,
                                  float x4, float y4, uint32_t colour, float alpha);
bool Texture_DrawTiled(int32_t index, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                       bool tileHorizontally, bool tileVertically, float viewLeft, float viewTop, float viewWidth,
                       float viewHeight, uint32_t colour, float alpha);
bool TexturePageEntry_DrawTiled(TexturePageEntry* entry, float xorigin, float yorigin, float x, float y, float xscale,
                                float yscale, bool tileHorizontally, bool tileVertically, float viewLeft,
                                float viewTop, float viewWidth, float viewHeight, uint32_t colour, float alpha);
// Six vertices of a quad (corners top-left, top-right, bottom-right,
// bottom-left) with four corner colours (0xAABBGGRR).
void Texture_EmitQuad(GPUTexture* texture, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                      float y4, float uLeft, float vTop, float uRight, float vBottom, const uint32_t colours[4]);
// The four corner words of a quad for a script colour and alpha: the alpha
// byte (alpha x 255 truncated, clamped) over the colour, and, while corner-id
// mode is on, the corner number in bit 0 of red and of blue.
const uint32_t* Texture_CornerColours(uint32_t colour, float alpha);

// ---- What texture pages need of modules built elsewhere ----
// Each starts as a safe default (alpha 1, depth 0, no corner ids, no 3D
// camera, no sprites, no backgrounds) and is replaced by its owner.
struct TextureServices {
    float (*drawAlpha)();           // the current draw alpha, 0..1
    float (*drawDepth)();           // z of every vertex written
    bool (*cornerIdMode)();         // corner ids in corner colours
    bool (*activeCamera3D)();       // an active camera that is not 2D
    // The texture index of a sprite's first page (its first entry's page, or
    // the first index of its texture list); -1 when it has none.
    int32_t (*spriteFirstTexture)(int32_t sprite);
    // The distinct texture indices of a sprite's frames, in frame order: at
    // most `max` written to `out`, their count answered (0 for none).
    int32_t (*spriteTextures)(int32_t sprite, int32_t* out, int32_t max);
    // The pages an animation drawn from `page` is likely to turn to next,
    // of the sprite of frames on several pages that the page belongs to
    // alone, in frame order and wrapping round: the next few the way it has
    // been playing (the page asked about before it being the one before or
    // after it), else the next one only. At most `max` written to `out`,
    // their count answered (0 for a page of no such sprite, or shared by
    // several). Each call is taken as the animation's turn to the page.
    int32_t (*spritePagesNext)(int32_t page, int32_t* out, int32_t max);
    // Skeleton sprites: atlas pages (run-time texture indices).
    int32_t (*skeletonPageCount)(int32_t sprite);
    int32_t (*skeletonPageId)(int32_t sprite, int32_t page);
    // Backgrounds (tilesets): existence and the entry of their texture.
    bool (*backgroundExists)(int32_t index);
    TexturePageEntry* (*backgroundEntry)(int32_t index);
    // Debug overlay text.
    void (*debugText)(float x, float y, const char* text, uint32_t outline, uint32_t colour);
    float (*debugTextWidth)(const char* text);
    float (*debugLineHeight)();
};
extern TextureServices g_TextureServices;
void TextureServices_Reset();

// ---- Entries the builtins may take as pointers ----
// texture_get_uvs takes an entry only when it is one the runner knows: an
// entry of the data file's TPAG or EMBI chunks, or one registered here by
// the module that made it at run time.
void TexturePageEntry_Register(const TexturePageEntry* entry);
void TexturePageEntry_Unregister(const TexturePageEntry* entry);
bool TexturePageEntry_IsKnown(const void* pointer);

// ---- Start-up ----
// Installs what this module serves: the TXTR texture creator and finisher,
// the TGIN and EMBI chunk readers, the graphics hooks for the page table,
// and makes the texture-load manager. Called once before the game data is read.
void Texture_Install();
// texture_get_width, texture_get_height, texture_get_uvs, texture_preload,
// texture_set_priority, texture_global_scale, tileset_get_texture, tileset_get_uvs.
void Texture_RegisterBuiltins();
