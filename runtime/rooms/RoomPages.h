// Texture pages queued ahead of their first draw, by what the rooms and
// objects show: a room's start queues every page of its instances' own
// sprites and the pages of the sprites its objects' code (with their
// parents') may draw (runtime/datafile/DrawnSprites.h); an object's first
// instance made by code queues what that object's code may draw, and the
// sprites of the objects it names, such as the ones it creates, so those are
// decoded before it makes them. A room's start also guesses the pages of the
// rooms after it, in room order, behind its own, so the screens that follow
// find theirs decoded; the guess waits through the room's first two frames.
// The frames the code of the room's objects draws by number (and the first
// frames of the objects it makes) are queued right behind what the room
// shows at once and kept on the device while those objects' instances are
// in the room, within a budget.
// The decoding is TexturePrefetch's, within its budgets.
#pragma once

#include <cstdint>
#include <vector>

struct CRoom;

// A room starts, before its instances are made: what the instances its code
// makes queue has the frame's budget anew. The frame that changed room drew
// nothing, so no frame boundary came after the old room's last instances.
void RoomPages_RoomStarting();
// At a room's start, once its instances are made, with the guess of the
// rooms after it in room order.
void RoomPages_QueueRoom(CRoom* room);
// A room change to the room is asked for (it happens at the frame's end and
// the room first draws in the frame after): its instances' sprites, as its
// data holds them, decode from now on at the normal priority; what their
// objects' code draws is queued behind what is queued, as usual.
void RoomPages_QueueAsked(int32_t index);
// An instance of the object is made by code: its object's lists, once a game
// (again after a page some draw used was let go). What the instances made
// in one frame queue past what they show at once shares one budget.
void RoomPages_QueueObject(int32_t object);
// A frame boundary: now and then the pages kept through the room's stay
// become those of the objects whose instances are in it now, so a screen
// left lets go of the frames its code drew by number and the screen that
// took its place keeps its own (a game of one room shows all its screens in
// it). Pages kept anew that are not on the device are queued. The next
// frame's instances made by code have their budget anew.
void RoomPages_FrameBoundary(CRoom* room);
// The game ends: every object queues its lists again in the next.
void RoomPages_Reset();
// The pages the room's start queued as numbers alone, each once, in their
// order (tests).
const std::vector<int32_t>& RoomPages_RoomNumbers();
