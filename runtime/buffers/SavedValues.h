// Saved values: the one binary form in which a script value is written into a
// saved game, and the saved form of the global variables.
//
// A value is written through the buffer's typed writes as its whole kind word
// (unsigned 32-bit) followed by what the kind needs:
//   number, bool         64-bit float
//   string               zero-terminated text (a string without text is
//                        written as the empty text)
//   array                signed 32-bit length, then that many values in order
//                        (an array value without an array is written with
//                        length 0)
//   ptr, int64, ref      unsigned 64-bit payload
//   int32                signed 32-bit
// Every other kind (undefined, null, unset, struct or method, the vector and
// accessor kinds, iterator) is its kind word alone.
//
// Reading gives the value its kind and payload back, with these guarantees:
//   - a kind whose payload points at a live object (struct or method, the
//     reserved vector kinds, accessor, iterator) cannot be rebuilt from bytes
//     and reads back as undefined, so nothing ever follows a null object;
//   - a ptr payload reads back as a plain ptr that owns nothing and is no
//     cell reference, whatever the target value's flags said;
//   - a cut-short, unknown or implausible record (an array longer than the
//     bytes left, nesting deeper than SAVED_VALUE_MAX_DEPTH) is refused: the
//     reader answers false and the value is left undefined.
//
// Saved globals, in order: the global count (s32), every global of the
// global object in position order, the size of the global save-flag table
// (s32), one s32 0/1 per flag. They are read in two steps so that a load can
// check a whole snapshot before it changes anything: SavedGlobals_Parse reads
// and checks the section into a SavedGlobals, SavedGlobals_Apply puts it into
// the running game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/values/RValue.h"

class IBuffer;

constexpr int32_t SAVED_VALUE_MAX_DEPTH = 64;

// False when the buffer refused a write (a fixed buffer without room).
bool RValue_WriteToBuffer(const RValue* value, IBuffer* buffer);
// Releases what value held, then reads one saved value into it. False for a
// damaged record (value then undefined; the cursor is left where reading stopped).
bool RValue_ReadFromBuffer(RValue* value, IBuffer* buffer);

// Values read from a save that the running game does not hold yet. Frees
// whatever was not handed over.
struct SavedValueList {
    std::vector<RValue> values;
    SavedValueList() = default;
    ~SavedValueList();
    SavedValueList(const SavedValueList&) = delete;
    SavedValueList& operator=(const SavedValueList&) = delete;
    SavedValueList(SavedValueList&& other) noexcept;
    SavedValueList& operator=(SavedValueList&& other) noexcept;
    void Clear();
};

struct SavedGlobals {
    SavedValueList globals;     // one per global position
    std::vector<uint8_t> saveFlags;
};

enum SavedGlobalsStatus : int32_t {
    SAVED_GLOBALS_OK = 0,
    SAVED_GLOBALS_DAMAGED = 1,          // cut short or implausible
    SAVED_GLOBALS_FORMAT_CHANGED = 2,   // written by a game with another number of globals
};

bool Variable_SaveGlobals(IBuffer* buffer);
// Reads and checks the section; changes nothing in the running game.
SavedGlobalsStatus SavedGlobals_Parse(IBuffer* buffer, SavedGlobals* out);
// Moves the values into the global object's slots and sets the save flags.
void SavedGlobals_Apply(SavedGlobals* saved);
// Both steps. A different global count raises "Save game format has changed"
// and changes no global; a damaged section changes nothing either. False in
// both cases.
bool Variable_LoadGlobals(IBuffer* buffer);

// Typed reads and writes shared by the sections of a saved game. Writes
// answer false when the buffer refused them; reads answer false for a value
// cut short (or a text without its terminating zero) and leave out alone.
bool SaveWrite_S32(IBuffer* buffer, int32_t value);
bool SaveWrite_U32(IBuffer* buffer, uint32_t value);
bool SaveWrite_F32(IBuffer* buffer, float value);
bool SaveWrite_F64(IBuffer* buffer, double value);
bool SaveWrite_Text(IBuffer* buffer, const char* text);  // null: the empty text
bool SaveRead_S32(IBuffer* buffer, int32_t* out);
bool SaveRead_U32(IBuffer* buffer, uint32_t* out);
bool SaveRead_F32(IBuffer* buffer, float* out);
bool SaveRead_F64(IBuffer* buffer, double* out);
bool SaveRead_Text(IBuffer* buffer, std::string* out);
// Bytes between the cursor and the end of the buffer: a count of records
// that could not fit in them is refused before anything is allocated.
int64_t SaveRead_Remaining(const IBuffer* buffer);
