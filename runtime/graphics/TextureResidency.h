// Which data-file texture pages stay on the device.
//
// On the software renderer a page on the device costs its full size in the
// process (the driver keeps its own copy of every texture), so only the
// pages the screens in use draw from are kept: a page no draw has asked for
// over the hold (a number of frames; five seconds for a page drawn over a
// second of frames, a screen's picture, so that a screen of the room left
// for another and come back to finds its pages) is let go at a frame
// boundary, its device texture with it, and is made again from its blob, the same
// pixels, when a draw asks for it again (decoded ahead when a room or an
// object names it again, else at that draw). A page counts as used from
// the frame it goes on the device and at every draw that looks it up, so a
// page in use is never let go within the hold, and a page decoded ahead and
// not drawn yet not within half a second of it (guesses and other frames
// queued on a room's start that nothing draws would otherwise all be held
// at once at its highest point); nor is a page the prefetch still holds
// (queued, decoding or part way up), nor a page without a blob to make it
// again from. A room may keep a few pages through its whole stay, within a
// budget (the frames its code draws by number, which a click shows at once:
// made then, they would cost that frame a few milliseconds each); the rooms
// keep the set to the objects whose instances are there.
#pragma once

#include <cstdint>

// A draw looked the page up (Texture_Get): it is in use this frame.
void TextureResidency_NoteUsed(int32_t page);
// Main thread, at a frame boundary: counts the frame and lets go of the
// pages unused over the hold. Answers how many it let go.
int32_t TextureResidency_FrameBoundary();
// A room started: pages no draw has used since are let go sooner, once the
// room has had its first frames to draw what it shows (a room's start is
// where the last room's pages and the new one's would otherwise be held at
// once, the process's highest point).
void TextureResidency_RoomStarted();
// Keeps pages on the device until the next room starts, in the order given,
// while the room's kept pages stay within `budgetBytes` (counted at their
// texels' size on the device, as TextureResidency_Measure counts them: two
// bytes a texel for a four-bit page, four for a page never made yet): a
// page kept already costs nothing more, and one that does not fit is passed
// over for the next.
// Writes the pages kept (now or before) to `kept`, at most `count`, for the
// caller to queue, and answers how many.
int32_t TextureResidency_KeepForRoom(const int32_t* pages, int32_t count, uint64_t budgetBytes, int32_t* kept);
// The bytes the room's kept pages count against its budget now.
uint64_t TextureResidency_KeptBytes();
// Keeps none any more (as a room's start does): the caller keeps again the
// pages of the screens in use.
void TextureResidency_ForgetKept();
// The hold in frames (tests); 0 or less gives back the default.
void TextureResidency_SetHold(int32_t frames);
// How many times pages were let go since the start (the page lists that
// queued a page ahead once queue it again after a release).
uint64_t TextureResidency_Releases();
// How many of those pages a draw had used while they were on the device
// (the pages let go that a screen drew, which one coming back draws again).
uint64_t TextureResidency_DrawnReleases();
// Forgets every page (game end and tests).
void TextureResidency_Reset();

// The device memory the pages hold: data-file pages and the others (fonts,
// surfaces, pages made at run time), counted at their texels' size.
struct TextureResidencyBytes {
    int32_t filePages = 0;
    uint64_t fileBytes = 0;
    int32_t otherPages = 0;
    uint64_t otherBytes = 0;
};
TextureResidencyBytes TextureResidency_Measure();
