// FEDS chunks for fixture data files, and the layer effects of our own.
//
// The FEDS chunk lists effect definitions: an unused word, the entry count
// and one offset per entry; an entry is the offset of the effect's name and
// the offset of its info text (JSON: name, display name, "filter" or
// "effect", the parameters with their types, element counts and defaults).
// A filter named N runs the shader named "N_shader", which the SHDR chunk
// must hold.
//
// StandardEffects gives three filters written here in GLSL, each with its
// shader record and its definition, named so that a room layer called
// "filter_tint", "filter_blur" or "filter_wave" picks its filter up by name:
//   _filter_tint  tint_colour (4 floats, default 1,1,1,1): multiplies the
//                 picture by the colour, and its alpha by the fourth value;
//   _filter_blur  blur_radius (float, default 1): a 3 x 3 box blur whose taps
//                 lie that many pixels apart;
//   _filter_wave  wave_amplitude (pixels, default 4), wave_length (pixels
//                 per cycle, default 16), wave_speed (cycles per second,
//                 default 1): rows shifted sideways along a sine of the row.
#pragma once

#include <string>
#include <vector>

#include "runtime/datawriter/DataWriter.h"
#include "runtime/datawriter/DataWriter_Shader.h"

namespace DataWriter {

struct EffectEntryDesc {
    bool present = true;  // false: the entry's offset is 0
    std::string name;
    std::string info;     // the JSON text
};
RawChunk EffectChunk(const std::vector<EffectEntryDesc>& entries);

struct EffectLibrary {
    std::vector<ShaderRecordDesc> shaders;
    std::vector<EffectEntryDesc> entries;
};
EffectLibrary StandardEffects();

// The vertex stage every filter shader here uses: position, colour and
// texture coordinates through the built-in matrices.
ShaderStageDesc EffectPassVertex();

}  // namespace DataWriter
