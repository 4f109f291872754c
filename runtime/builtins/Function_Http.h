// The HTTP builtins: http_get, http_get_file, http_post_string, http_request
// and the two cross-origin stubs. They start transfers of
// runtime/files/HttpRequest and build the payload of the HTTP asynchronous
// event when a transfer ends.
#pragma once

#include <cstdint>
#include <string>

// The request header text of a header map: "name: value" CR LF per entry in
// the map's order. *contentLength (in/out) becomes the value of a
// "Content-Length" key of any letter case when it was below 0, else the
// smaller of the two; a "Cookie" key of any letter case sets *cookie. A key
// spelt "Content-Length" exactly is written with the final content length.
// False, with an empty text, for a key or value holding CR or LF (they would
// smuggle extra header lines); a bad map index gives an empty text and true.
bool Http_BuildHeaderText(int32_t map, int32_t* contentLength, bool* cookie, std::string* text);

void Http_RegisterBuiltins();
