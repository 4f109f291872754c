// JSON: values, maps and lists to JSON text and back.
//
// Text is parsed by json-c's tokener and built as json-c values (json_decode
// and json_parse read plain texts straight into their values), but it is
// always written by our own writer, so every producer (json_encode,
// json_stringify, the secure map files, the HTTP builtins) gives one form:
//
//   object   "{" then, per member, "," before all but the first and
//            ` "name": value`; then " }"       ->  { "a": 1.0, "b": "x" }
//            an empty object is "{ }"
//   array    "[", " " before the first element, ", " before the others,
//            then " ]"                          ->  [ 1, 2 ]   and   [ ]
//   string   backslash escapes b t n r " / and \; other bytes below 0x20
//            as \u00xx (lower-case hex); every other byte as it is
//   integer  "%d" (int32 values)
//   double   "%.32g", with ".0" added when the text holds no point;
//            infinities and NaN as the strings "infinity", "-infinity", "nan"
//   int64    that is neither 32-bit nor exact as a double: the string
//            "@i64@<lower-case hex>$i64$", which reads back as the int64
//
// Maps and lists stored inside maps and lists carry their container mark
// (Support_Data_Structures.h) and are written as nested objects and arrays;
// an object met again inside itself (a cycle) is written as null.
//
// Reading: true/false become the reals 1/0; numbers become reals (whole
// numbers are read as 64-bit before the conversion); "@i64@...$i64$" strings
// become int64; null becomes a null pointer value (undefined inside lists).
//
// Standard JSON is read straight from the text into maps and lists, or
// structs and arrays, holding no parsed tree: the memory a read holds at
// most is that of what it builds and a few bytes a value it has read. Only
// texts that are not plain JSON (comments, single quotes, trailing commas,
// repeated keys, escapes of a zero byte or of half characters, numbers past
// 18 digits) go through json-c's tree, which costs over a hundred bytes a
// byte of text. So every reader refuses, whole and building nothing:
//   - a text nested deeper than JSON_DEPTH_MAX (32) levels, a value's level
//     counting the objects and arrays around it and itself (json-c's own
//     limit, which counts a number or a text inside the deepest container
//     as a level: such a text is no JSON here); the object json_decode puts
//     around a text that is no object is not counted, so json_decode and
//     json_parse take the same texts;
//   - a text holding more than JSON_CONTAINERS_FREE (100,000) objects and
//     arrays and more than one for every JSON_TEXT_PER_CONTAINER (24) bytes
//     of its text: each costs about a hundred bytes as a map or a list and
//     over two hundred as a struct once built, so a text of bare
//     "[{},{},...]" would cost some sixty bytes a byte, and the costliest
//     text read stays within ten;
//   - a text that only the tree reads, past JSON_TREE_TEXT_MAX (1 MiB).
// The reason of a refusal is kept (Json_LastRefusal) for the builtins'
// messages: past the last two limits json_parse raises "JSON parse error:
// the text <reason>" and json_decode says so on the console and gives -1;
// a text nested too deep is a parse failure as any text that is no JSON
// ("JSON parse error"; json_decode reads it as a plain text).
#pragma once

#include <cstdint>
#include <string>

#include "runtime/values/RValue.h"

struct json_object;
class CDS_Map;

// ---- Writing ----
// A new json-c value (the caller releases it with json_object_put), or null
// for values with no JSON form (written as null).
json_object* Json_ValueToObject(const RValue* value);
// Members from the map's entries in iteration order; string keys as they are,
// other keys as their text form. Takes DsMutex.
json_object* Json_MapToObject(CDS_Map* map);
// The text of a json-c value in the form above ("null" for null).
std::string Json_WriteText(json_object* value);
// Json_ValueToObject and Json_WriteText in one step.
std::string Json_ValueToText(const RValue* value);
// The JSON text of the map at index into *text (a new memory-manager text the
// caller frees); false and *text untouched for an index that names no map.
bool Json_EncodeMapText(int32_t mapIndex, char** text);

// ---- Reading ----
constexpr int JSON_DEPTH_MAX = 32;
constexpr size_t JSON_CONTAINERS_FREE = 100000;
constexpr size_t JSON_TEXT_PER_CONTAINER = 24;
constexpr size_t JSON_TREE_TEXT_MAX = 1u << 20;
// Why the last read on this thread refused its text by one of the limits
// above: the limit, and the reason in words (for the messages). None when it
// read the text or the text is no JSON. A text nested too deep is no JSON to
// json-c either, so json_decode goes on to read it as a plain text.
enum JsonRefusal { JSON_REFUSED_NONE, JSON_REFUSED_DEPTH, JSON_REFUSED_CONTAINERS, JSON_REFUSED_TREE_TEXT };
JsonRefusal Json_LastRefusal(std::string* why = nullptr);
// The parsed value, or null when the text is not JSON (or is the literal null)
// or is nested deeper than depth levels.
json_object* Json_Parse(const char* text, int depth = JSON_DEPTH_MAX);
// Parses the text; -1 on failure or when it is no object. With mapIndex < 0
// a new map is built and its index returned; with the index of a map the
// members are added to it and -1 is returned.
int32_t Json_DecodeToMap(const char* text, int32_t mapIndex);
// A new map from the text: its index, or -1 when the text is no JSON object.
// *parsed tells whether the text was JSON at all. Plain texts are read
// straight into maps and lists, holding no parsed tree; the others through
// Json_Parse, with the same answers. wrapLevels: the objects the caller put
// around its own text (json_decode's "default"), which do not count against
// the depth limit, so the caller's text is held to the limit json_parse has.
int32_t Json_DecodeNewMap(const char* text, bool* parsed, int wrapLevels = 0);
int32_t Json_ObjectToNewMap(json_object* object);
void Json_FillMapFromObject(json_object* object, CDS_Map* map);
int32_t Json_ArrayToNewList(json_object* array);
// out holds no reference on entry and receives a new value.
void Json_ScalarToValue(json_object* value, RValue* out);
// Objects become structs (class "___struct___"), arrays become arrays.
void Json_ObjectToValue(json_object* value, RValue* out);
// json_parse's reading: the text's value into out (which holds no reference
// on entry), or false when the text is not JSON (or is the literal null).
// Plain texts are read straight into structs and arrays, the others through
// Json_Parse and Json_ObjectToValue, with the same answers.
bool Json_ParseToValue(const char* text, RValue* out);

// Points the runtime's value-to-JSON hook (used by Struct_ToJson) at Json_ValueToObject.
void Json_InstallHooks();
