#include "runtime/datawriter/DataWriter_Audio.h"

#include <cstdio>
#include <cstring>

namespace DataWriter {

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back((uint8_t)(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back((uint8_t)v);
    out.push_back((uint8_t)(v >> 8));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

RawChunk SoundChunk(const std::vector<Sound>& sounds) {
    ChunkBuilder b("SOND");
    b.U32((uint32_t)sounds.size());
    std::vector<int> labels;
    for (const Sound& s : sounds) {
        if (!s.present) {
            labels.push_back(-1);
            b.U32(0);
            continue;
        }
        labels.push_back(b.NewLabel());
        b.Ref(labels.back());
    }
    for (size_t i = 0; i < sounds.size(); ++i) {
        const Sound& s = sounds[i];
        if (!s.present) continue;
        b.Place(labels[i]);
        b.Text(s.name);
        b.I32(s.kind);
        b.U32(0);
        if (s.fileName) b.Text(*s.fileName);
        else b.U32(0);
        b.U32(0);
        b.F32(s.volume);
        b.F32(s.pitch);
        b.I32(s.group);
        b.I32(s.audoIndex);
    }
    return b.Finish();
}

RawChunk AudioGroupChunk(const std::vector<std::string>& names) {
    ChunkBuilder b("AGRP");
    b.U32((uint32_t)names.size());
    std::vector<int> labels;
    for (size_t i = 0; i < names.size(); ++i) {
        labels.push_back(b.NewLabel());
        b.Ref(labels.back());
    }
    for (size_t i = 0; i < names.size(); ++i) {
        b.Place(labels[i]);
        b.Text(names[i]);
    }
    return b.Finish();
}

RawChunk AudioDataChunk(const std::vector<std::vector<uint8_t>>& entries) {
    ChunkBuilder b("AUDO");
    b.U32((uint32_t)entries.size());
    std::vector<int> labels;
    for (const auto& e : entries) {
        if (e.empty()) {
            labels.push_back(-1);
            b.U32(0);
            continue;
        }
        labels.push_back(b.NewLabel());
        b.Ref(labels.back());
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].empty()) continue;
        b.Align(4);
        b.Place(labels[i]);
        b.U32((uint32_t)entries[i].size());
        b.Bytes(entries[i].data(), entries[i].size());
    }
    return b.Finish();
}

std::vector<uint8_t> AudioGroupFile(const std::vector<std::vector<uint8_t>>& entries) {
    // Content first, with offsets from the start of the file (the content
    // begins at byte 16, after "FORM", its size, "AUDO" and the chunk size).
    std::vector<uint8_t> content;
    Put32(content, (uint32_t)entries.size());
    size_t table = content.size();
    content.resize(content.size() + 4 * entries.size(), 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].empty()) continue;
        while (content.size() % 4) content.push_back(0);
        uint32_t at = (uint32_t)(16 + content.size());
        std::memcpy(&content[table + 4 * i], &at, 4);
        Put32(content, (uint32_t)entries[i].size());
        content.insert(content.end(), entries[i].begin(), entries[i].end());
    }
    std::vector<uint8_t> out;
    PutTag(out, "FORM");
    Put32(out, (uint32_t)(content.size() + 8));
    PutTag(out, "AUDO");
    Put32(out, (uint32_t)content.size());
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

bool WriteAudioGroupFile(const std::vector<std::vector<uint8_t>>& entries, const char* path) {
    std::vector<uint8_t> bytes = AudioGroupFile(entries);
    FILE* f = path ? std::fopen(path, "wb") : nullptr;
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

std::vector<uint8_t> WaveImage16(const std::vector<int16_t>& samples, int channels, uint32_t rate) {
    std::vector<uint8_t> out;
    const uint32_t bytes = (uint32_t)(samples.size() * 2);
    const uint16_t block = (uint16_t)(channels * 2);
    PutTag(out, "RIFF");
    Put32(out, 36 + bytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, (uint16_t)channels);
    Put32(out, rate);
    Put32(out, rate * block);
    Put16(out, block);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, bytes);
    for (int16_t s : samples) Put16(out, (uint16_t)s);
    return out;
}

}  // namespace DataWriter
