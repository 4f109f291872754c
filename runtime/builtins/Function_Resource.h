// Resource builtins: assets by name and kind, room definitions, and calls of
// scripts and builtins by id.
//
// Asset kinds (asset_get_type, Asset_FindByName, Asset_GetName): 0 object,
// 1 sprite, 2 sound, 3 room, 4 background (files of header version below 2),
// 5 path, 6 script, 7 font, 8 timeline, 9 background (header version 2 or
// more), 10 shader, 11 sequence, 12 animation curve. A script's index as an
// asset is its id, 100000 + its index.
//
// Script ids (script_execute and its kin): below 100000 an index into the
// builtin table (registration order), from 100000 up 100000 + a script's
// index.
//
// The room builtins read and change the room definitions of the room table
// (the records a room is copied from when it is entered), never a room being
// played. A view's camera id has no field in a room definition yet: the ids
// that room_set_camera stores are kept here, by room and view, and
// Resource_RoomCamera answers them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RValue;
struct RoomData;

constexpr int32_t ASSET_OBJECT = 0, ASSET_SPRITE = 1, ASSET_SOUND = 2, ASSET_ROOM = 3, ASSET_BACKGROUND_OLD = 4,
                  ASSET_PATH = 5, ASSET_SCRIPT = 6, ASSET_FONT = 7, ASSET_TIMELINE = 8, ASSET_BACKGROUND = 9,
                  ASSET_SHADER = 10, ASSET_SEQUENCE = 11, ASSET_ANIMCURVE = 12;
constexpr int32_t SCRIPT_ID_FIRST = 100000;

// The index of the first asset with that name and its kind; -1 (kind -1)
// when none. Kinds are tried in the order object, sprite, sound,
// background, path, font, timeline, script, room, shader.
int32_t Asset_FindByName(const char* name, int32_t* kind);
// The name of an asset; null when it does not exist or the kind is unknown.
const char* Asset_GetName(int32_t index, int32_t kind);

// A string argument as a list of one text, an array as the texts of its
// string elements. False (a console line naming the builtin and the
// argument's position) for anything else.
bool Resource_GetStringList(const RValue* args, int position, const char* builtin, std::vector<std::string>* out);

// The camera id stored for a view of a room definition; -1 when none.
int32_t Resource_RoomCamera(int32_t room, int32_t view);

// Hands the asset lookups to the tag builtins.
void FunctionResource_InstallHooks();
// asset_*, room_* (but room_goto and its kin) and script_* builtins.
void FunctionResource_RegisterBuiltins();
// Forgets the stored view cameras (a new game).
void FunctionResource_Reset();
