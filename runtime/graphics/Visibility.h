// The visibility record, a test-only switch beside KV_SCREENSHOT: with
// KV_VISIBILITY=path set, the boxes of the controls the game's hit tests were
// asked about in a frame, and of the texts it drew, are kept for that frame
// and written at exit for the last frame drawn (the one the screenshot holds),
// in pixels of the window's picture, so a check can tell whether each shows
// anything that stands out from what surrounds it.
//
// The file holds one line per box, in the order the frame asked or drew them:
//   control X1 Y1 X2 Y2
//   text X1 Y1 X2 Y2 RRGGBB ALPHA "TEXT"
//   sprite X1 Y1 X2 Y2 "NAME"
//   rect X1 Y1 X2 Y2
//   frame "NAME" FRAME
// with the box's inside from (X1, Y1) up to but not including (X2, Y2).
// Sprites (drawn unturned) and rectangles are the plates the controls and
// texts stand on, so a check can tell a text run past its panel's edge or a
// text drawn over another with no plate between them.
// The frame lines name each sprite frame drawn in the frame, once each, in
// the order first drawn, wherever it went and however it was turned or
// scaled (but not faded nearly out), so a check can tell which pictures a
// screen shows.
// Boxes are given in room coordinates and mapped through view 0 and the
// application surface's place in the window when the file is written. Texts
// drawn into a surface other than the application surface are left out: the
// picture they land in is drawn later, somewhere the record cannot follow.
#pragma once

#include <cstdint>
#include <string>

// True while KV_VISIBILITY is set (read once, at start-up): a plain flag, so
// the drawing paths that note their boxes cost one test of it when it is off.
extern bool g_VisibilityOn;
inline bool Visibility_Enabled() { return g_VisibilityOn; }
// Starts a frame's record, dropping the last one's.
void Visibility_BeginFrame();
// A control's box in room coordinates, (x1, y1)-(x2, y2) in any order.
void Visibility_NoteControl(double x1, double y1, double x2, double y2);
// A line of text drawn at (x, y) in room coordinates, w x h, in the colour
// 0xBBGGRR at the alpha given.
void Visibility_NoteText(float x, float y, float w, float h, uint32_t colour, float alpha, const std::string& text);
// A plate drawn unturned in room coordinates: a sprite's frame box (its
// name given) or a rectangle's (`name` null), at the alpha given.
void Visibility_NotePlate(double x1, double y1, double x2, double y2, float alpha, const char* name);
// A sprite frame drawn (the sprite's name, the frame after wrapping), at
// the alpha given.
void Visibility_NoteFrame(const char* name, int32_t frame, float alpha);
// Writes the last frame's record to the KV_VISIBILITY path; false when the
// switch is off or the file cannot be written.
bool Visibility_WriteFromEnvironment();
// Writes the record of the frame drawn last to `path` (while the switch is
// on); false when it is off or the file cannot be written.
bool Visibility_WriteTo(const char* path);
// For a test that draws the game in its own process: turns the record on
// or off whatever KV_VISIBILITY says, and drops what it holds.
void Visibility_SetEnabled(bool on);
// Writes the record of the frame drawn last to `path` in room coordinates,
// for a picture drawn with the room's origin at its top left; false when
// the record is off or the file cannot be written.
bool Visibility_WriteRoomRecordTo(const char* path);
