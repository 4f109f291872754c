// The records of the INI document library: fixed-length script arrays whose
// fields every script of the library reads and writes by these positions.
// Fields are written in place (array_set): a record is shared by everyone
// who holds it, so a write must never make a private copy.
#pragma once

#include "game/kiv.h"

namespace file_ini {

// A document ("file_ini").
constexpr int kChanged = 0;     // edits not yet written out
constexpr int kStorage = 1;     // 0 unbound, 1 plain text file, 2 secure map file
constexpr int kPath = 2;        // the bound file, undefined while unbound
constexpr int kSections = 3;    // list of sections, the nameless one first
constexpr int kSectionMap = 4;  // map: name -> section
constexpr int kLineSep = 5;     // the line-break item given to added sections and lines
constexpr int kPairSep = 6;     // the separator text given to added pairs

// A section ("file_ini_section").
constexpr int kName = 0;
constexpr int kItems = 1;       // list of the section's items in order
constexpr int kPairMap = 2;     // map: key -> pair
constexpr int kHeadSep = 3;     // the item printed before the header once output has begun
constexpr int kSecLineSep = 4;
constexpr int kSecPairSep = 5;

// A pair ("file_ini_pair").
constexpr int kKey = 0;
constexpr int kSep = 1;         // the exact text between key and value
constexpr int kValue = 2;
constexpr int kItem = 3;        // the pair's own item in its section's items

// An item is [kind, payload].
constexpr int kSepItem = 0;      // a run of white space
constexpr int kCommentItem = 1;  // a comment, a line that is not a pair, the rest of a line
constexpr int kPairItem = 2;     // a pair record

// A new record of a prototype's length, starting as a copy of it, so no two
// records share storage and the prototype never changes.
inline kiv::Value NewRecord(kiv::Frame& frame, const kiv::Value& prototype) {
    kiv::Value n = Call(array_length, prototype);
    kiv::Value record = Call(array_create, n);
    Call(array_copy, record, 0, prototype, 0, n);
    return record;
}

// Whether a stored text reads as a number from its start (leading white
// space skipped, as the conversion to a number does). A mod file's value
// that does not is refused with a console line instead of a script error.
inline bool BeginsWithNumber(const kiv::Value& text) {
    double ignored = 0;
    return Text_ToReal(RValue_Text(&text.v), &ignored);
}

// The console line of a stored value that is not a number: the reader, the
// file, the section and key, and the text; the caller's default is used.
inline void ReportNotANumber(kiv::Frame& frame, const char* reader, const kiv::Value& doc, const kiv::Value& section,
                             const kiv::Value& key, const kiv::Value& text) {
    Call(show_debug_message, kiv::Value(reader) + Str(": ") + Call(string, doc[kPath]) + Str(": [") +
                                 Call(string, section) + Str("] ") + Call(string, key) + Str(": \"") + text +
                                 Str("\" is not a number; the default is used"));
}

}  // namespace file_ini

// A new array of the values, as an array literal makes it.
#ifndef ArrayOf
#define ArrayOf(...) Call(__NewKIVArray__, __VA_ARGS__)
#endif

// record[field] = value, in place.
#define Put(record, field, value) Call(array_set, (record), (field), (value))
