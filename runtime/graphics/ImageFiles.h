// Image files in memory and on disk: GIF and JPEG readers, the PNG writer.
//
// The readers take the data and its exact length, never read past it, and
// give 32-bit pixels (memory-manager blocks owned by the caller, rows top to
// bottom, bytes red, green, blue, alpha) or null. Library errors are caught
// at the library boundary and turned into the messages below; nothing
// unwinds through the libraries' frames.
#pragma once

#include <cstddef>
#include <cstdint>

// The first frame of a GIF over its logical screen. Colours come from the
// frame's own table, else the global one (with neither the pixels stay 0);
// a raster index outside the table gives a transparent black pixel, and the
// transparent index of the frame's graphics-control block gives alpha 0.
// Failure: "ReadGIF :: a GIF error occured\n" on the runner console, null.
uint32_t* ReadGIF(const void* data, size_t length, int32_t* width, int32_t* height);

// A baseline or progressive JPEG: grey becomes opaque grey, RGB opaque RGB,
// four-component images are copied unchanged. A library error prints its
// message on stderr, raises it as a runtime error (Error_Raise) and gives null.
uint32_t* ReadJPEG(const void* data, size_t length, int32_t* width, int32_t* height);

// Writes width x height RGBA pixels as an 8-bit RGBA PNG into the save area
// under the given name, creating its folder. 1 on success, else 0 with the
// failing step on the runner console.
int write_png_file(const char* fileName, const uint32_t* pixels, int32_t width, int32_t height);
