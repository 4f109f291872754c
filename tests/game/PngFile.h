// A picture the tests draw, written out as a PNG file beside them to be
// looked at.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Writes RGBA pixels (bytes red, green, blue, alpha) as a PNG file.
void WritePng(const std::string& path, const std::vector<uint32_t>& pixels, int w, int h) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);
        const uint8_t* row = reinterpret_cast<const uint8_t*>(&pixels[(size_t)y * w]);
        raw.insert(raw.end(), row, row + (size_t)w * 4);
    }
    uLongf size = compressBound((uLong)raw.size());
    std::vector<uint8_t> packed(size);
    compress(packed.data(), &size, raw.data(), (uLong)raw.size());
    packed.resize(size);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [](std::string& s, uint32_t v) {
        for (int i = 3; i >= 0; --i) s.push_back((char)((v >> (8 * i)) & 0xFF));
    };
    auto chunk = [&](const char* type, const std::string& data) {
        std::string c;
        u32(c, (uint32_t)data.size());
        std::string body = std::string(type) + data;
        c += body;
        u32(c, (uint32_t)crc32(0, reinterpret_cast<const Bytef*>(body.data()), (uInt)body.size()));
        out << c;
    };
    out << std::string("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    u32(header, (uint32_t)w);
    u32(header, (uint32_t)h);
    header += std::string("\x08\x06\x00\x00\x00", 5);
    chunk("IHDR", header);
    chunk("IDAT", std::string(packed.begin(), packed.end()));
    chunk("IEND", "");
}

}  // namespace
