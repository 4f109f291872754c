// Writers of the audio chunks: SOND (sound records), AGRP (audio groups),
// AUDO (sample data of group 0, in the game data file) and the files
// "audiogroup%d.dat" that hold the sample data of every other group.
//
// A sound's sample data is an entry of an AUDO list: a u32 length and the
// bytes of a RIFF WAVE image or of Ogg Vorbis data. Entry offsets count from
// the start of the file that holds the list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/datawriter/DataWriter.h"

namespace DataWriter {

struct Sound {
    bool present = true;                  // false: an empty slot (offset 0)
    std::string name;
    int32_t kind = 0;                     // 0 wave, 1..100 streamed, 102 compressed, 103 decoded at load
    std::optional<std::string> fileName;  // none: offset 0
    float volume = 1.0f;
    float pitch = 1.0f;                   // written, never read
    int32_t group = 0;
    int32_t audoIndex = -1;               // entry of the group's AUDO list; -1 none
};

RawChunk SoundChunk(const std::vector<Sound>& sounds);
RawChunk AudioGroupChunk(const std::vector<std::string>& names);
// Empty entries are written as offset 0.
RawChunk AudioDataChunk(const std::vector<std::vector<uint8_t>>& entries);
// The bytes of an "audiogroup%d.dat" file: "FORM", its size, one AUDO chunk.
std::vector<uint8_t> AudioGroupFile(const std::vector<std::vector<uint8_t>>& entries);
bool WriteAudioGroupFile(const std::vector<std::vector<uint8_t>>& entries, const char* path);
// A RIFF WAVE image of 16-bit PCM (interleaved when stereo).
std::vector<uint8_t> WaveImage16(const std::vector<int16_t>& samples, int channels, uint32_t rate);

}  // namespace DataWriter
