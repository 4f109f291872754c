// Palette swap: the game's pictures hold colour indices 0-3 as greys (the red
// channel, 85 per step). Each index becomes column `index` of the palette row
// palette_index - 1 of the palette image (palette_texture, with texel_size
// and palette_UVs), which the vertex stage reads once a vertex into
// v_Palette0-3. Alpha and the vertex colour's alpha carry through, so fades
// still work.
uniform sampler2D vz_BaseTexture;
uniform sampler2D palette_texture;
in vec4 v_Colour;
in vec2 v_TexCoord;
flat in vec3 v_Palette0;
flat in vec3 v_Palette1;
flat in vec3 v_Palette2;
flat in vec3 v_Palette3;
out vec4 fragColour;
void main() {
    vec4 source = texture(vz_BaseTexture, v_TexCoord);
    // The index is red * 3 rounded to the nearest whole number and kept within
    // 0-3; comparing red * 3 + 0.5 with the steps 1, 2 and 3 picks the same
    // column without rounding or clamping it first.
    float column = source.r * 3.0 + 0.5;
    vec3 colour = column < 2.0 ? (column < 1.0 ? v_Palette0 : v_Palette1) : (column < 3.0 ? v_Palette2 : v_Palette3);
    fragColour = vec4(colour * v_Colour.rgb, source.a * v_Colour.a);
}
