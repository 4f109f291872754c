// SHDR chunk writer. See DataWriter_Shader.h.
#include "runtime/datawriter/DataWriter_Shader.h"

#include <cstring>

namespace DataWriter {

namespace {

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) { std::memcpy(out.data() + at, &v, 4); }
uint32_t AppendText(std::vector<uint8_t>& out, const std::string& text) {
    uint32_t at = (uint32_t)out.size();
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
    return at;
}

std::string GlslType(const ShaderMemberDesc& m) {
    if (m.type == 5) return m.rows == 4 && m.columns == 4 ? "mat4" : "mat" + std::to_string(m.columns);
    const char* scalar = m.type == 1 ? "int" : "float";
    if (m.columns <= 1) return scalar;
    return std::string(m.type == 1 ? "ivec" : "vec") + std::to_string(m.columns);
}

}  // namespace

std::vector<uint8_t> ShaderBlob(const ShaderStageDesc& stage) {
    struct Uniform { std::string name; uint32_t buffer, offset, size, type, columns, rows, elements; };
    std::vector<Uniform> uniforms;
    std::vector<uint32_t> blockSizes;
    std::string source = "#version 330 core\n";
    for (size_t b = 0; b < stage.blocks.size(); ++b) {
        const ShaderBlockDesc& block = stage.blocks[b];
        source += "layout(std140) uniform " + block.name + " {\n";
        uint32_t offset = 0;
        for (const ShaderMemberDesc& m : block.members) {
            bool matrix = m.type == 5;
            uint32_t count = m.elements ? m.elements : 1;
            uint32_t align = (matrix || m.elements || m.columns >= 3) ? 16 : m.columns == 2 ? 8 : 4;
            offset = (offset + align - 1) / align * align;
            uint32_t size, advance;
            if (matrix) {
                size = advance = 64 * count;
            } else if (m.elements) {
                size = (count - 1) * 16 + m.columns * 4;
                advance = count * 16;
            } else {
                size = advance = m.columns * 4;
            }
            uniforms.push_back({m.name, (uint32_t)b, offset, size, m.type, m.columns, m.rows, m.elements});
            source += "    " + GlslType(m) + " " + m.name + (m.elements ? "[" + std::to_string(m.elements) + "]" : "") + ";\n";
            offset += advance;
        }
        source += "};\n";
        blockSizes.push_back((offset + 15) / 16 * 16);
    }
    source += stage.body;

    std::vector<uint8_t> out(13 * 4, 0);
    Put32(out, 4, (uint32_t)stage.blocks.size());
    Put32(out, 8, (uint32_t)uniforms.size());
    Put32(out, 12, (uint32_t)stage.samplers.size());
    Put32(out, 20, (uint32_t)stage.inputs.size());
    // Lists first (names patched after), then names, then the source.
    size_t buffers = out.size();
    out.resize(out.size() + 20 * stage.blocks.size(), 0);
    size_t uniformList = out.size();
    out.resize(out.size() + 32 * uniforms.size(), 0);
    size_t samplerList = out.size();
    out.resize(out.size() + 12 * stage.samplers.size(), 0);
    size_t inputList = out.size();
    out.resize(out.size() + 20 * stage.inputs.size(), 0);
    Put32(out, 0x1C, stage.blocks.empty() ? 0 : (uint32_t)buffers);
    Put32(out, 0x20, uniforms.empty() ? 0 : (uint32_t)uniformList);
    Put32(out, 0x24, stage.samplers.empty() ? 0 : (uint32_t)samplerList);
    Put32(out, 0x2C, stage.inputs.empty() ? 0 : (uint32_t)inputList);
    for (size_t i = 0; i < stage.blocks.size(); ++i) {
        size_t e = buffers + 20 * i;
        Put32(out, e + 0, AppendText(out, stage.blocks[i].name));
        Put32(out, e + 4, stage.blocks[i].slot);
        Put32(out, e + 16, blockSizes[i]);
    }
    for (size_t i = 0; i < uniforms.size(); ++i) {
        size_t e = uniformList + 32 * i;
        const Uniform& u = uniforms[i];
        Put32(out, e + 0, AppendText(out, u.name));
        uint32_t words[7] = {u.buffer, u.offset, u.size, u.type, u.columns, u.rows, u.elements};
        for (int k = 0; k < 7; ++k) Put32(out, e + 4 + 4 * (size_t)k, words[k]);
    }
    for (size_t i = 0; i < stage.samplers.size(); ++i) {
        size_t e = samplerList + 12 * i;
        Put32(out, e + 0, AppendText(out, stage.samplers[i].name));
        Put32(out, e + 4, stage.samplers[i].slot);
    }
    for (size_t i = 0; i < stage.inputs.size(); ++i) {
        size_t e = inputList + 20 * i;
        Put32(out, e + 0, AppendText(out, stage.inputs[i].name));
        Put32(out, e + 4, stage.inputs[i].slot);
    }
    uint32_t at = AppendText(out, source);
    Put32(out, 0x18, (uint32_t)source.size());
    Put32(out, 0x30, at);
    while (out.size() % 4) out.push_back(0);
    return out;
}

std::vector<uint8_t> ShaderTextBlob(const std::string& text) {
    std::vector<uint8_t> out(text.begin(), text.end());
    out.push_back(0);
    while (out.size() % 4) out.push_back(0);
    return out;
}

RawChunk ShaderChunk(const std::vector<ShaderRecordDesc>& records) {
    ChunkBuilder c("SHDR");
    c.U32((uint32_t)records.size());
    std::vector<int> recordLabels;
    for (const ShaderRecordDesc& r : records) {
        if (!r.present) { c.U32(0); recordLabels.push_back(-1); continue; }
        recordLabels.push_back(c.NewLabel());
        c.Ref(recordLabels.back());
    }
    struct Pending { int label; const std::vector<uint8_t>* blob; };
    std::vector<Pending> blobs;
    for (size_t i = 0; i < records.size(); ++i) {
        const ShaderRecordDesc& r = records[i];
        if (!r.present) continue;
        c.Place(recordLabels[i]);
        c.Text(r.name);
        c.U32(r.kind);
        for (int k = 0; k < 6; ++k) c.U32(0);
        for (const std::vector<uint8_t>* blob : {&r.vertexBlob, &r.pixelBlob}) {
            if (blob->empty()) { c.U32(0); continue; }
            int label = c.NewLabel();
            c.Ref(label);
            blobs.push_back({label, blob});
        }
        c.U32((uint32_t)r.attributes.size());
        for (const std::string& a : r.attributes) c.Text(a);
        if (r.kind & 0x80000000u) {
            c.I32(r.extensionVersion);
            if (r.extensionVersion >= 1) c.Zeros(8 * 4);
            if (r.extensionVersion >= 2) c.Zeros(4 * 4);
        }
    }
    for (const Pending& p : blobs) {
        c.Align(4);
        c.Place(p.label);
        c.Bytes(p.blob->data(), p.blob->size());
    }
    return c.Finish();
}

}  // namespace DataWriter
