// The vertex stage of the palette-swap shader: places each vertex as the
// game's other shaders do, and reads the four colours of the palette row once
// a vertex (the same for every vertex of a draw, since the uniforms hold for
// the draw), so that a pixel only picks one of them: the palette image is not
// read again for every pixel. palette_UVs points at the centre of the
// palette image's first texel; column k of row palette_index - 1 is its
// texel, read whole.
layout(std140) uniform ShaderPSBlock {
    vec2 texel_size;
    vec4 palette_UVs;
    float palette_index;
};
uniform sampler2D palette_texture;
layout(location = 0) in vec3 in_Position;
layout(location = 1) in vec4 in_Colour;
layout(location = 4) in vec2 in_TextureCoord;
out vec4 v_Colour;
out vec2 v_TexCoord;
flat out vec3 v_Palette0;
flat out vec3 v_Palette1;
flat out vec3 v_Palette2;
flat out vec3 v_Palette3;
vec3 PaletteColour(float column) {
    float row = max(palette_index - 1.0, 0.0);
    vec2 uv = palette_UVs.xy + vec2(column * texel_size.x, row * texel_size.y);
    return texelFetch(palette_texture, ivec2(uv * vec2(textureSize(palette_texture, 0))), 0).rgb;
}
void main() {
    gl_Position = vec4(in_Position, 1.0) * vz_Matrices[4];
    v_Colour = in_Colour;
    v_TexCoord = in_TextureCoord;
    v_Palette0 = PaletteColour(0.0);
    v_Palette1 = PaletteColour(1.0);
    v_Palette2 = PaletteColour(2.0);
    v_Palette3 = PaletteColour(3.0);
}
