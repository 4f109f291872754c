// The device layer's states as OpenGL names them: formats, blend factors,
// comparisons, addressing and samplers, shared by the device and the
// threads that draw in contexts of their own.
#pragma once

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "runtime/graphics/GfxDevice.h"

namespace GLStates {

struct TexFormat {
    GLenum internal = 0, format = 0, type = 0;
    bool depth = false, integer = false;
};

inline bool TextureFormatOf(GfxFormat f, TexFormat* out) {
    switch (f) {
        case GFX_FORMAT_R8G8B8A8_UNORM: *out = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE}; return true;
        case GFX_FORMAT_B8G8R8A8_UNORM: *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE}; return true;
        case GFX_FORMAT_R8G8B8A8_UINT: *out = {GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE, false, true}; return true;
        case GFX_FORMAT_R32_FLOAT: *out = {GL_R32F, GL_RED, GL_FLOAT}; return true;
        case GFX_FORMAT_R16_FLOAT: *out = {GL_R16F, GL_RED, GL_HALF_FLOAT}; return true;
        case GFX_FORMAT_R32G32_FLOAT: *out = {GL_RG32F, GL_RG, GL_FLOAT}; return true;
        case GFX_FORMAT_R32G32B32A32_FLOAT: *out = {GL_RGBA32F, GL_RGBA, GL_FLOAT}; return true;
        case GFX_FORMAT_B5G6R5_UNORM: *out = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5}; return true;
        // Given as bytes (Gfx_FormatBytes), put on the device in the renderer's
        // own four-bit layout (see FourBitTexels).
        case GFX_FORMAT_B4G4R4A4_UNORM: *out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV}; return true;
        case GFX_FORMAT_D24_UNORM_S8_UINT:
            *out = {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, true, false};
            return true;
        default: return false;
    }
}

struct AttribFormat {
    GLint size = 0;
    GLenum type = 0;
    GLboolean normalized = GL_FALSE;
    bool integer = false;
};

inline bool AttribFormatOf(GfxFormat f, AttribFormat* out) {
    switch (f) {
        case GFX_FORMAT_R32_FLOAT: *out = {1, GL_FLOAT}; return true;
        case GFX_FORMAT_R32G32_FLOAT: *out = {2, GL_FLOAT}; return true;
        case GFX_FORMAT_R32G32B32_FLOAT: *out = {3, GL_FLOAT}; return true;
        case GFX_FORMAT_R32G32B32A32_FLOAT: *out = {4, GL_FLOAT}; return true;
        case GFX_FORMAT_R8G8B8A8_UNORM: *out = {4, GL_UNSIGNED_BYTE, GL_TRUE}; return true;
        case GFX_FORMAT_B8G8R8A8_UNORM: *out = {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE}; return true;
        case GFX_FORMAT_R8G8B8A8_UINT: *out = {4, GL_UNSIGNED_BYTE, GL_FALSE, true}; return true;
        default: return false;
    }
}

inline bool BlendOf(uint32_t b, GLenum* out) {
    switch (b) {
        case GFX_BLEND_ZERO: *out = GL_ZERO; return true;
        case GFX_BLEND_ONE: *out = GL_ONE; return true;
        case GFX_BLEND_SRC_COLOR: *out = GL_SRC_COLOR; return true;
        case GFX_BLEND_INV_SRC_COLOR: *out = GL_ONE_MINUS_SRC_COLOR; return true;
        case GFX_BLEND_SRC_ALPHA: *out = GL_SRC_ALPHA; return true;
        case GFX_BLEND_INV_SRC_ALPHA: *out = GL_ONE_MINUS_SRC_ALPHA; return true;
        case GFX_BLEND_DEST_ALPHA: *out = GL_DST_ALPHA; return true;
        case GFX_BLEND_INV_DEST_ALPHA: *out = GL_ONE_MINUS_DST_ALPHA; return true;
        case GFX_BLEND_DEST_COLOR: *out = GL_DST_COLOR; return true;
        case GFX_BLEND_INV_DEST_COLOR: *out = GL_ONE_MINUS_DST_COLOR; return true;
        case GFX_BLEND_SRC_ALPHA_SAT: *out = GL_SRC_ALPHA_SATURATE; return true;
        case GFX_BLEND_BLEND_FACTOR: *out = GL_CONSTANT_COLOR; return true;
        case GFX_BLEND_INV_BLEND_FACTOR: *out = GL_ONE_MINUS_CONSTANT_COLOR; return true;
        default: return false;
    }
}

inline bool BlendOpOf(uint32_t op, GLenum* out) {
    switch (op) {
        case GFX_BLEND_OP_ADD: *out = GL_FUNC_ADD; return true;
        case GFX_BLEND_OP_SUBTRACT: *out = GL_FUNC_SUBTRACT; return true;
        case GFX_BLEND_OP_REV_SUBTRACT: *out = GL_FUNC_REVERSE_SUBTRACT; return true;
        case GFX_BLEND_OP_MIN: *out = GL_MIN; return true;
        case GFX_BLEND_OP_MAX: *out = GL_MAX; return true;
        default: return false;
    }
}

// A render target's blend factors and equations, OpenGL's defaults where
// the description names none.
struct BlendFuncs {
    GLenum src = GL_ONE, dst = GL_ZERO, srcAlpha = GL_ONE, dstAlpha = GL_ZERO;
    GLenum op = GL_FUNC_ADD, opAlpha = GL_FUNC_ADD;
};

inline BlendFuncs BlendFuncsOf(const GfxRenderTargetBlend& t) {
    BlendFuncs f;
    BlendOf(t.srcBlend, &f.src);
    BlendOf(t.destBlend, &f.dst);
    BlendOf(t.srcBlendAlpha, &f.srcAlpha);
    BlendOf(t.destBlendAlpha, &f.dstAlpha);
    BlendOpOf(t.blendOp, &f.op);
    BlendOpOf(t.blendOpAlpha, &f.opAlpha);
    return f;
}

inline bool ComparisonOf(uint32_t c, GLenum* out) {
    static const GLenum table[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    if (c < 1 || c > 8) return false;
    *out = table[c - 1];
    return true;
}

inline bool StencilOpOf(uint32_t s, GLenum* out) {
    static const GLenum table[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    if (s < 1 || s > 8) return false;
    *out = table[s - 1];
    return true;
}

inline bool AddressOf(uint32_t a, GLenum* out) {
    switch (a) {
        case GFX_ADDRESS_WRAP: *out = GL_REPEAT; return true;
        case GFX_ADDRESS_MIRROR: *out = GL_MIRRORED_REPEAT; return true;
        case GFX_ADDRESS_CLAMP: *out = GL_CLAMP_TO_EDGE; return true;
        case GFX_ADDRESS_BORDER: *out = GL_CLAMP_TO_BORDER; return true;
        default: return false;
    }
}

inline GLenum TopologyOf(uint32_t t) {
    switch (t) {
        case GFX_TOPOLOGY_LINELIST: return GL_LINES;
        case GFX_TOPOLOGY_LINESTRIP: return GL_LINE_STRIP;
        case GFX_TOPOLOGY_TRIANGLELIST: return GL_TRIANGLES;
        case GFX_TOPOLOGY_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
        default: return GL_POINTS;
    }
}

// Sets a sampler object's filters, addressing, levels and border from the
// description; anisotropy where `maxAnisotropy` is above 0 (the device's most).
inline void GLSamplerParameters(GLuint id, const GfxSamplerDesc& desc, float maxAnisotropy) {
    GLenum wrapU = GL_CLAMP_TO_EDGE, wrapV = GL_CLAMP_TO_EDGE, wrapW = GL_CLAMP_TO_EDGE;
    AddressOf(desc.addressU, &wrapU);
    AddressOf(desc.addressV, &wrapV);
    AddressOf(desc.addressW, &wrapW);
    bool anisotropic = desc.filter == GFX_FILTER_ANISOTROPIC;
    bool minLinear = anisotropic || (desc.filter & GFX_FILTER_MIN_LINEAR);
    bool magLinear = anisotropic || (desc.filter & GFX_FILTER_MAG_LINEAR);
    bool mipLinear = anisotropic || (desc.filter & GFX_FILTER_MIP_LINEAR);
    GLenum minFilter = minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                 : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    glSamplerParameteri(id, GL_TEXTURE_MIN_FILTER, (GLint)minFilter);
    glSamplerParameteri(id, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(id, GL_TEXTURE_WRAP_S, (GLint)wrapU);
    glSamplerParameteri(id, GL_TEXTURE_WRAP_T, (GLint)wrapV);
    glSamplerParameteri(id, GL_TEXTURE_WRAP_R, (GLint)wrapW);
    glSamplerParameterf(id, GL_TEXTURE_LOD_BIAS, desc.mipLodBias);
    glSamplerParameterf(id, GL_TEXTURE_MIN_LOD, desc.minLod);
    glSamplerParameterf(id, GL_TEXTURE_MAX_LOD, desc.maxLod);
    glSamplerParameterfv(id, GL_TEXTURE_BORDER_COLOR, desc.borderColour);
    if (maxAnisotropy > 0) {
        float a = anisotropic ? std::clamp((float)desc.maxAnisotropy, 1.0f, maxAnisotropy) : 1.0f;
        glSamplerParameterf(id, GL_TEXTURE_MAX_ANISOTROPY_EXT, a);
    }
}

// Sets both faces' stencil tests and operations from the description, with
// `ref` the reference value (clockwise faces are front faces).
inline void GLStencilFaces(const GfxDepthStencilDesc& d, GLint ref) {
    for (int i = 0; i < 2; ++i) {
        const GfxStencilFace& f = i == 0 ? d.front : d.back;
        GLenum face = i == 0 ? GL_FRONT : GL_BACK;
        GLenum sf = GL_ALWAYS, fail = GL_KEEP, dfail = GL_KEEP, pass = GL_KEEP;
        ComparisonOf(f.func, &sf);
        StencilOpOf(f.failOp, &fail);
        StencilOpOf(f.depthFailOp, &dfail);
        StencilOpOf(f.passOp, &pass);
        glStencilFuncSeparate(face, sf, ref, d.stencilReadMask);
        glStencilOpSeparate(face, fail, dfail, pass);
    }
}

// Sets the rasteriser's fill, culling and front face from the description.
inline void GLRasterFaces(const GfxRasterizerDesc& r) {
    glPolygonMode(GL_FRONT_AND_BACK, r.fill == GFX_FILL_WIREFRAME ? GL_LINE : GL_FILL);
    if (r.cull == GFX_CULL_NONE) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(r.cull == GFX_CULL_FRONT ? GL_FRONT : GL_BACK);
    }
    glFrontFace(r.frontCounterClockwise ? GL_CW : GL_CCW);
}

// Clears the error flags the context has raised. The reads are bounded: a
// context that has been lost may report an error on every call, and a
// worker must not spin on it for good.
inline void GLDrainErrors() {
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// Puts the bound vertex array object in the layout it keeps for good. A
// software renderer's GL front end gives a new array object's attributes
// that share a buffer one vertex buffer between them, and once the object
// has been changed a few times (five draws that met it changed) one vertex
// buffer each; the renderer builds a program's vertex code for each layout
// apart, and code built for one is not found for the other. Changed here
// that often, with draws of nothing, the object has its lasting layout from
// its first real draw, so the device's draws and the state warmer's build
// and find the same code, and no frame builds every program's vertex code
// again when the device's own object turns over. Leaves attribute 0
// disabled and no array buffer bound.
inline void GLSettleVertexArray() {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, 64, nullptr, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    for (uintptr_t i = 0; i < 8; ++i) {
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 16, (const void*)(4 + 4 * (i & 1)));
        glDrawArrays(GL_POINTS, 0, 0);
    }
    glDisableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
    GLDrainErrors();
}

// Compiles one stage of a program: its shader, or 0 where it does not
// compile, with the compiler's log in *log where one is asked for.
inline GLuint GLCompileStage(GLenum type, const std::string& source, std::string* log) {
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        if (log) {
            GLint length = 0;
            glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
            log->assign((size_t)std::max(length, 1), '\0');
            glGetShaderInfoLog(s, length, nullptr, log->data());
            log->resize(std::strlen(log->c_str()));
        }
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace GLStates
