#include "runtime/graphics/DrawStateList.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <utility>

namespace {

constexpr uint32_t kStateSlots = 16;     // texture slots and attribute locations
constexpr uint32_t kStateMaxBytes = 4096;  // vertex strides and offsets

bool KnownStateFormat(uint32_t f) {
    switch (f) {
        case GFX_FORMAT_R32G32B32A32_FLOAT: case GFX_FORMAT_R32G32B32_FLOAT: case GFX_FORMAT_R32G32_FLOAT:
        case GFX_FORMAT_R8G8B8A8_UNORM: case GFX_FORMAT_R8G8B8A8_UINT: case GFX_FORMAT_R32_FLOAT:
        case GFX_FORMAT_D24_UNORM_S8_UINT: case GFX_FORMAT_R16_FLOAT: case GFX_FORMAT_B5G6R5_UNORM:
        case GFX_FORMAT_B8G8R8A8_UNORM: case GFX_FORMAT_B4G4R4A4_UNORM:
            return true;
        default: return false;
    }
}
bool KnownStateBlend(uint32_t b) { return (b >= GFX_BLEND_ZERO && b <= GFX_BLEND_SRC_ALPHA_SAT) || b == 14 || b == 15; }

// Names go as one token: bytes outside the printable ones, '%' and '='
// written %XX.
std::string EscapeStateName(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        if (c > ' ' && c < 0x7F && c != '%' && c != '=') {
            out += (char)c;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out.empty() ? "%" : out;  // an empty name is a lone '%'
}

bool UnescapeStateName(const std::string& token, std::string* out) {
    out->clear();
    if (token == "%") return true;
    for (size_t i = 0; i < token.size(); ++i) {
        if (token[i] != '%') {
            *out += token[i];
            continue;
        }
        if (i + 2 >= token.size()) return false;
        char hex[3] = {token[i + 1], token[i + 2], 0};
        char* end = nullptr;
        long v = std::strtol(hex, &end, 16);
        if (end != hex + 2 || !std::isxdigit((unsigned char)hex[0])) return false;
        *out += (char)v;
        i += 2;
    }
    return true;
}

std::string FloatText(float f) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", (double)f);
    return text;
}

// The fields of one value, split at a separator.
std::vector<std::string> SplitState(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// Reads numbers from a value's fields, each checked against its range; the
// first failure is kept for the message.
struct StateFields {
    explicit StateFields(std::vector<std::string> p) : parts(std::move(p)) {}
    std::vector<std::string> parts;
    size_t next = 0;
    std::string problem;
    bool Count(size_t n, const char* what) {
        if (parts.size() == n) return true;
        problem = std::string(what) + " has " + std::to_string(parts.size()) + " fields, not " + std::to_string(n);
        return false;
    }
    bool Missing(const char* what) {
        if (next < parts.size()) return false;
        if (problem.empty()) problem = std::string("no ") + what;
        return true;
    }
    bool U(uint32_t* out, uint32_t lo, uint32_t hi, const char* what) {
        if (Missing(what)) return false;
        const std::string& p = parts[next++];
        char* end = nullptr;
        errno = 0;
        unsigned long v = p.empty() || p[0] == '-' || p[0] == '+' ? 0 : std::strtoul(p.c_str(), &end, 10);
        if (p.empty() || p[0] == '-' || p[0] == '+' || *end || errno || v < lo || v > hi) {
            if (problem.empty()) problem = std::string(what) + " \"" + p + "\" is not a number from " +
                                           std::to_string(lo) + " to " + std::to_string(hi);
            return false;
        }
        *out = (uint32_t)v;
        return true;
    }
    bool B(bool* out, const char* what) {
        uint32_t v = 0;
        if (!U(&v, 0, 1, what)) return false;
        *out = v != 0;
        return true;
    }
    bool F(float* out, const char* what) {
        if (Missing(what)) return false;
        const std::string& p = parts[next++];
        char* end = nullptr;
        errno = 0;
        float v = p.empty() ? 0 : std::strtof(p.c_str(), &end);
        if (p.empty() || *end || errno || std::isnan(v)) {
            if (problem.empty()) problem = std::string(what) + " \"" + p + "\" is not a number";
            return false;
        }
        *out = v;
        return true;
    }
    bool Format(GfxFormat* out, bool noneToo, const char* what) {
        uint32_t v = 0;
        if (!U(&v, 0, 255, what)) return false;
        if (!(KnownStateFormat(v) || (noneToo && v == GFX_FORMAT_UNKNOWN))) {
            if (problem.empty()) problem = std::string(what) + " " + std::to_string(v) + " is not a known format";
            return false;
        }
        *out = (GfxFormat)v;
        return true;
    }
    bool Blend(GfxBlend* out, const char* what) {
        uint32_t v = 0;
        if (!U(&v, 1, 15, what)) return false;
        if (!KnownStateBlend(v)) {
            if (problem.empty()) problem = std::string(what) + " " + std::to_string(v) + " is not a blend factor";
            return false;
        }
        *out = (GfxBlend)v;
        return true;
    }
    template <typename E> bool Enum(E* out, uint32_t lo, uint32_t hi, const char* what) {
        uint32_t v = 0;
        if (!U(&v, lo, hi, what)) return false;
        *out = (E)v;
        return true;
    }
};

bool ParseAttributes(const std::string& value, DrawStateRecord* s, std::string* problem) {
    if (value.empty()) return true;
    for (const std::string& a : SplitState(value, ',')) {
        StateFields f(SplitState(a, ':'));
        DrawStateRecord::Attribute at;
        if (!f.Count(3, "an attribute") || !f.U(&at.location, 0, kStateSlots - 1, "an attribute's location") ||
            !f.Format(&at.format, false, "an attribute's format") ||
            !f.U(&at.offset, 0, kStateMaxBytes, "an attribute's offset")) {
            *problem = f.problem;
            return false;
        }
        s->attributes.push_back(at);
    }
    return true;
}

bool ParseTextures(const std::string& value, DrawStateRecord* s, std::string* problem) {
    if (value.empty()) return true;
    for (const std::string& t : SplitState(value, ',')) {
        StateFields f(SplitState(t, ':'));
        DrawStateRecord::Texture tex;
        GfxSamplerDesc& d = tex.sampler;
        if (!f.Count(14, "a texture") || !f.U(&tex.slot, 0, kStateSlots - 1, "a texture's slot") ||
            !f.Format(&tex.format, false, "a texture's format") || !f.B(&tex.made, "a texture's making") ||
            !f.U(&tex.levels, 1, 16, "a texture's levels") || !f.U(&tex.shape, 0, 3, "a texture's shape") ||
            !f.U(&d.filter, 0, GFX_FILTER_ANISOTROPIC, "a sampler's filter") ||
            !f.Enum(&d.addressU, GFX_ADDRESS_WRAP, GFX_ADDRESS_BORDER, "a sampler's address") ||
            !f.Enum(&d.addressV, GFX_ADDRESS_WRAP, GFX_ADDRESS_BORDER, "a sampler's address") ||
            !f.Enum(&d.addressW, GFX_ADDRESS_WRAP, GFX_ADDRESS_BORDER, "a sampler's address") ||
            !f.Enum(&d.comparison, GFX_COMPARISON_NEVER, GFX_COMPARISON_ALWAYS, "a sampler's comparison") ||
            !f.U(&d.maxAnisotropy, 1, 16, "a sampler's anisotropy") || !f.F(&d.mipLodBias, "a sampler's bias") ||
            !f.F(&d.minLod, "a sampler's least level") || !f.F(&d.maxLod, "a sampler's greatest level")) {
            *problem = f.problem;
            return false;
        }
        if ((d.filter & ~(uint32_t)GFX_FILTER_ANISOTROPIC) != 0) {
            *problem = "a sampler's filter " + std::to_string(d.filter) + " is not a filter";
            return false;
        }
        if (!s->textures.empty() && s->textures.back().slot >= tex.slot) {
            *problem = "textures are not in the order of their slots";
            return false;
        }
        s->textures.push_back(tex);
    }
    return true;
}

bool ParseStateLine(const std::string& line, DrawStateRecord* s, std::string* problem) {
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) tokens.push_back(line.substr(start, i - start));
    }
    if (tokens.size() < 2 || tokens[0] != "state") {
        *problem = "a state line starts \"state NAME\"";
        return false;
    }
    if (!UnescapeStateName(tokens[1], &s->program)) {
        *problem = "the program's name \"" + tokens[1] + "\" is badly escaped";
        return false;
    }
    const char* required[] = {"source", "topology", "layout", "blend", "depth", "raster", "textures", "targets"};
    constexpr int kFields = 8;
    bool seen[kFields] = {};
    for (size_t t = 2; t < tokens.size(); ++t) {
        size_t eq = tokens[t].find('=');
        if (eq == std::string::npos) {
            *problem = "\"" + tokens[t] + "\" is not key=value";
            return false;
        }
        std::string key = tokens[t].substr(0, eq), value = tokens[t].substr(eq + 1);
        int which = -1;
        for (int k = 0; k < kFields; ++k)
            if (key == required[k]) which = k;
        if (which < 0) {
            *problem = "unknown field \"" + key + "\"";
            return false;
        }
        if (seen[which]) {
            *problem = "field \"" + key + "\" twice";
            return false;
        }
        seen[which] = true;
        StateFields f(SplitState(value, ','));
        bool ok = true;
        // Each field is read in turn: a count that fits is checked first.
        switch (which) {
            case 0: {
                char* end = nullptr;
                errno = 0;
                s->source = value.size() == 16 && std::isxdigit((unsigned char)value[0])
                                ? std::strtoull(value.c_str(), &end, 16) : 0;
                ok = value.size() == 16 && end == value.c_str() + 16 && !errno;
                if (!ok) f.problem = "the source \"" + value + "\" is not sixteen hexadecimal digits";
                break;
            }
            case 1:
                ok = f.Count(1, "topology") &&
                     f.U(&s->topology, GFX_TOPOLOGY_POINTLIST, GFX_TOPOLOGY_TRIANGLESTRIP, "the topology");
                break;
            case 2: {
                size_t colon = value.find(';');
                std::string stride = value.substr(0, colon);
                StateFields sf({stride});
                if (!sf.U(&s->stride, 0, kStateMaxBytes, "the stride")) {
                    *problem = sf.problem;
                    return false;
                }
                if (!ParseAttributes(colon == std::string::npos ? "" : value.substr(colon + 1), s, problem))
                    return false;
                continue;
            }
            case 3: {
                GfxRenderTargetBlend& b = s->blend;
                uint32_t mask = 15;
                ok = f.Count(9, "blend") && f.B(&s->alphaToCoverage, "alpha to coverage") &&
                     f.B(&b.blendEnable, "the blend's switch") && f.Blend(&b.srcBlend, "a blend factor") &&
                     f.Blend(&b.destBlend, "a blend factor") &&
                     f.Enum(&b.blendOp, GFX_BLEND_OP_ADD, GFX_BLEND_OP_MAX, "a blend operation") &&
                     f.Blend(&b.srcBlendAlpha, "a blend factor") && f.Blend(&b.destBlendAlpha, "a blend factor") &&
                     f.Enum(&b.blendOpAlpha, GFX_BLEND_OP_ADD, GFX_BLEND_OP_MAX, "a blend operation") &&
                     f.U(&mask, 0, 15, "the write mask");
                b.writeMask = (uint8_t)mask;
                break;
            }
            case 4: {
                GfxDepthStencilDesc& d = s->depth;
                uint32_t readMask = 0xFF, writeMask = 0xFF;
                ok = f.Count(14, "depth") && f.B(&d.depthEnable, "the depth test") &&
                     f.B(&d.depthWriteAll, "the depth write") &&
                     f.Enum(&d.depthFunc, GFX_COMPARISON_NEVER, GFX_COMPARISON_ALWAYS, "the depth comparison") &&
                     f.B(&d.stencilEnable, "the stencil test") && f.U(&readMask, 0, 255, "the stencil read mask") &&
                     f.U(&writeMask, 0, 255, "the stencil write mask");
                for (GfxStencilFace* face : {&d.front, &d.back})
                    ok = ok && f.Enum(&face->failOp, GFX_STENCIL_OP_KEEP, GFX_STENCIL_OP_DECR, "a stencil operation") &&
                         f.Enum(&face->depthFailOp, GFX_STENCIL_OP_KEEP, GFX_STENCIL_OP_DECR, "a stencil operation") &&
                         f.Enum(&face->passOp, GFX_STENCIL_OP_KEEP, GFX_STENCIL_OP_DECR, "a stencil operation") &&
                         f.Enum(&face->func, GFX_COMPARISON_NEVER, GFX_COMPARISON_ALWAYS, "a stencil comparison");
                d.stencilReadMask = (uint8_t)readMask;
                d.stencilWriteMask = (uint8_t)writeMask;
                break;
            }
            case 5: {
                GfxRasterizerDesc& r = s->raster;
                bool bias = false;
                ok = f.Count(6, "raster") && f.Enum(&r.fill, GFX_FILL_WIREFRAME, GFX_FILL_SOLID, "the fill") &&
                     f.Enum(&r.cull, GFX_CULL_NONE, GFX_CULL_BACK, "the culling") &&
                     f.B(&r.frontCounterClockwise, "the front face") && f.B(&bias, "the depth bias") &&
                     f.B(&r.depthClip, "the depth clip") && f.B(&r.scissor, "the scissor");
                r.depthBias = bias ? 1 : 0;
                break;
            }
            case 6:
                if (!ParseTextures(value, s, problem)) return false;
                continue;
            case 7:
                ok = f.Count(5, "targets");
                for (int k = 0; k < 4; ++k) ok = ok && f.Format(&s->targets[k], true, "a target's format");
                ok = ok && f.Format(&s->depthTarget, true, "the depth target's format");
                if (ok && s->depthTarget != GFX_FORMAT_UNKNOWN && s->depthTarget != GFX_FORMAT_D24_UNORM_S8_UINT) {
                    f.problem = "the depth target's format is not a depth format";
                    ok = false;
                }
                break;
        }
        if (!ok) {
            *problem = f.problem;
            return false;
        }
    }
    for (int k = 0; k < kFields; ++k)
        if (!seen[k]) {
            *problem = std::string("no field \"") + required[k] + "\"";
            return false;
        }
    return true;
}

}  // namespace

uint64_t DrawStateList_SourceHash(const std::string& vertex, const std::string& pixel) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a, over both stages with a zero byte between
    for (unsigned char c : vertex) h = (h ^ c) * 1099511628211ull;
    h = (h ^ 0) * 1099511628211ull;
    for (unsigned char c : pixel) h = (h ^ c) * 1099511628211ull;
    return h;
}

std::string DrawStateList_Format(const DrawStateRecord& s) {
    auto n = [](uint32_t v) { return std::to_string(v); };
    char source[20];
    std::snprintf(source, sizeof source, "%016llx", (unsigned long long)s.source);
    std::string line = "state " + EscapeStateName(s.program) + " source=" + source + " topology=" + n(s.topology);
    line += " layout=" + n(s.stride);
    for (size_t i = 0; i < s.attributes.size(); ++i) {
        const DrawStateRecord::Attribute& a = s.attributes[i];
        line += (i ? "," : ";") + n(a.location) + ":" + n(a.format) + ":" + n(a.offset);
    }
    const GfxRenderTargetBlend& b = s.blend;
    line += " blend=" + n(s.alphaToCoverage) + "," + n(b.blendEnable) + "," + n(b.srcBlend) + "," + n(b.destBlend) +
            "," + n(b.blendOp) + "," + n(b.srcBlendAlpha) + "," + n(b.destBlendAlpha) + "," + n(b.blendOpAlpha) + "," +
            n(b.writeMask);
    const GfxDepthStencilDesc& d = s.depth;
    line += " depth=" + n(d.depthEnable) + "," + n(d.depthWriteAll) + "," + n(d.depthFunc) + "," +
            n(d.stencilEnable) + "," + n(d.stencilReadMask) + "," + n(d.stencilWriteMask);
    for (const GfxStencilFace* f : {&d.front, &d.back})
        line += "," + n(f->failOp) + "," + n(f->depthFailOp) + "," + n(f->passOp) + "," + n(f->func);
    const GfxRasterizerDesc& r = s.raster;
    line += " raster=" + n(r.fill) + "," + n(r.cull) + "," + n(r.frontCounterClockwise) + "," +
            n(r.depthBias != 0 || r.slopeScaledDepthBias != 0) + "," + n(r.depthClip) + "," + n(r.scissor);
    line += " textures=";
    for (size_t i = 0; i < s.textures.size(); ++i) {
        const DrawStateRecord::Texture& t = s.textures[i];
        const GfxSamplerDesc& sd = t.sampler;
        line += (i ? "," : "") + n(t.slot) + ":" + n(t.format) + ":" + n(t.made) + ":" + n(t.levels) + ":" + n(t.shape) + ":" +
                n(sd.filter) + ":" + n(sd.addressU) + ":" + n(sd.addressV) + ":" + n(sd.addressW) + ":" +
                n(sd.comparison) + ":" + n(sd.maxAnisotropy) + ":" + FloatText(sd.mipLodBias) + ":" +
                FloatText(sd.minLod) + ":" + FloatText(sd.maxLod);
    }
    line += " targets=" + n(s.targets[0]) + "," + n(s.targets[1]) + "," + n(s.targets[2]) + "," + n(s.targets[3]) +
            "," + n(s.depthTarget);
    return line;
}

bool DrawStateList_Parse(const std::string& text, std::vector<DrawStateRecord>* out, std::string* error) {
    out->clear();
    size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        if (line.find('\0') != std::string::npos) {
            if (error) *error = "line " + std::to_string(number) + ": a zero byte";
            return false;
        }
        DrawStateRecord s;
        std::string problem;
        if (!ParseStateLine(line, &s, &problem)) {
            if (error) *error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
        out->push_back(std::move(s));
    }
    return true;
}

namespace {
std::vector<DrawStateRecord> g_StatesAhead;
std::string g_StateRecordPath;
}  // namespace

void DrawStateList_SetAhead(std::vector<DrawStateRecord> states) { g_StatesAhead = std::move(states); }
const std::vector<DrawStateRecord>& DrawStateList_Ahead() { return g_StatesAhead; }
void DrawStateList_SetRecordPath(std::string path) { g_StateRecordPath = std::move(path); }
const std::string& DrawStateList_RecordPath() { return g_StateRecordPath; }
