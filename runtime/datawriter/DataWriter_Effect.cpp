// FEDS chunk writer and our own filters. See DataWriter_Effect.h.
#include "runtime/datawriter/DataWriter_Effect.h"

namespace DataWriter {

RawChunk EffectChunk(const std::vector<EffectEntryDesc>& entries) {
    ChunkBuilder c("FEDS");
    c.U32(0);
    c.U32((uint32_t)entries.size());
    std::vector<int> labels;
    for (const EffectEntryDesc& e : entries) {
        if (!e.present) {
            c.U32(0);
            labels.push_back(-1);
            continue;
        }
        labels.push_back(c.NewLabel());
        c.Ref(labels.back());
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (labels[i] < 0) continue;
        c.Place(labels[i]);
        c.Text(entries[i].name);
        c.Text(entries[i].info);
    }
    return c.Finish();
}

ShaderStageDesc EffectPassVertex() {
    ShaderStageDesc v;
    v.blocks = {{"ShaderVSBlock", 0, {{"vz_Matrices", 5, 4, 4, 5}}}};
    v.inputs = {{"POSITION", 0}, {"COLOR", 0}, {"TEXCOORD", 0}};
    v.body =
        "layout(location = 0) in vec3 in_Position;\n"
        "layout(location = 1) in vec4 in_Colour;\n"
        "layout(location = 4) in vec2 in_TextureCoord;\n"
        "out vec4 v_Colour;\nout vec2 v_TexCoord;\n"
        "void main() {\n"
        "    gl_Position = vec4(in_Position, 1.0) * vz_Matrices[4];\n"
        "    v_Colour = in_Colour;\n    v_TexCoord = in_TextureCoord;\n}\n";
    return v;
}

namespace {

const char* const kPixelHead =
    "uniform sampler2D vz_BaseTexture;\n"
    "in vec4 v_Colour;\nin vec2 v_TexCoord;\nout vec4 fragColour;\n";

ShaderRecordDesc FilterShader(const std::string& name, std::vector<ShaderMemberDesc> members, const std::string& main) {
    ShaderStageDesc p;
    p.blocks = {{"ShaderPSBlock", 0, std::move(members)}};
    p.samplers = {{"vz_BaseTexture", 0}};
    p.body = std::string(kPixelHead) + main;
    ShaderRecordDesc r;
    r.name = name + "_shader";
    r.kind = 1;
    r.vertexBlob = ShaderBlob(EffectPassVertex());
    r.pixelBlob = ShaderBlob(p);
    r.attributes = {"in_Position", "in_Colour", "in_TextureCoord"};
    return r;
}

ShaderMemberDesc Float(const char* name, uint32_t columns = 1) { return {name, 3, columns, 1, 0}; }

}  // namespace

EffectLibrary StandardEffects() {
    EffectLibrary lib;
    lib.shaders.push_back(FilterShader(
        "_filter_tint", {Float("tint_colour", 4), Float("vz_pPreMultiplyAlpha")},
        "void main() {\n"
        "    vec4 c = texture(vz_BaseTexture, v_TexCoord) * v_Colour;\n"
        "    c.rgb *= tint_colour.rgb;\n"
        "    if (vz_pPreMultiplyAlpha > 0.5) c *= tint_colour.a;\n"
        "    else c.a *= tint_colour.a;\n"
        "    fragColour = c;\n}\n"));
    lib.entries.push_back({true, "_filter_tint",
                           "{ \"name\": \"_filter_tint\", \"displayname\": \"Tint\", \"type\": \"filter\", "
                           "\"parameters\": [ { \"name\": \"tint_colour\", \"displayname\": \"Colour\", "
                           "\"type\": \"float\", \"elements\": 4, \"default\": [ 1, 1, 1, 1 ] } ] }"});

    lib.shaders.push_back(FilterShader(
        "_filter_blur", {Float("blur_radius"), Float("vz_pSurfaceTexelSize", 2)},
        "void main() {\n"
        "    vec4 sum = vec4(0.0);\n"
        "    for (int y = -1; y <= 1; ++y)\n"
        "        for (int x = -1; x <= 1; ++x)\n"
        "            sum += texture(vz_BaseTexture, v_TexCoord + vec2(x, y) * blur_radius * vz_pSurfaceTexelSize);\n"
        "    fragColour = sum / 9.0 * v_Colour;\n}\n"));
    lib.entries.push_back({true, "_filter_blur",
                           "{ \"name\": \"_filter_blur\", \"displayname\": \"Blur\", \"type\": \"filter\", "
                           "\"parameters\": [ { \"name\": \"blur_radius\", \"displayname\": \"Radius\", "
                           "\"type\": \"float\", \"elements\": 1, \"default\": 1.0, \"min\": 0.0, \"max\": 8.0 } ] }"});

    lib.shaders.push_back(FilterShader(
        "_filter_wave",
        {Float("wave_amplitude"), Float("wave_length"), Float("wave_speed"), Float("vz_pTime"),
         Float("vz_pSurfaceDimensions", 2), Float("vz_pSurfaceTexelSize", 2)},
        "void main() {\n"
        "    float row = floor(v_TexCoord.y * vz_pSurfaceDimensions.y);\n"
        "    float phase = 6.2831853 * (row / max(wave_length, 1.0) + vz_pTime * wave_speed);\n"
        "    float shift = floor(sin(phase) * wave_amplitude + 0.5);\n"
        "    vec2 uv = v_TexCoord - vec2(shift * vz_pSurfaceTexelSize.x, 0.0);\n"
        "    fragColour = texture(vz_BaseTexture, uv) * v_Colour;\n}\n"));
    lib.entries.push_back({true, "_filter_wave",
                           "{ \"name\": \"_filter_wave\", \"displayname\": \"Wave\", \"type\": \"filter\", "
                           "\"parameters\": [ "
                           "{ \"name\": \"wave_amplitude\", \"type\": \"float\", \"elements\": 1, \"default\": 4.0 }, "
                           "{ \"name\": \"wave_length\", \"type\": \"float\", \"elements\": 1, \"default\": 16.0 }, "
                           "{ \"name\": \"wave_speed\", \"type\": \"float\", \"elements\": 1, \"default\": 1.0 } ] }"});
    return lib;
}

}  // namespace DataWriter
