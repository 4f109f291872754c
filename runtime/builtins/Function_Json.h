// The JSON builtins: json_encode, json_decode, json_stringify, json_parse.
// The conversions themselves are runtime/datastructures/Support_Json.
#pragma once

#include <string>

// json_decode's preparation of a text that is not a JSON object: a byte-order
// mark is dropped; a JSON array becomes { "default" : <array> }; anything
// else that is not an object becomes { "default" : "<text>" }. *wrapLevels
// (when given): the levels put around the text, 0 or 1.
std::string Json_PrepareDecodeText(const char* text, int* wrapLevels = nullptr);

// Registers the four builtins and installs the runtime's value-to-JSON hook.
void Json_RegisterBuiltins();
