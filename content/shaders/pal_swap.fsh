// Palette swap: the game's pictures hold colour indices 0-3 as greys (the red
// channel, 85 per step). Each index becomes column `index` of the palette row
// palette_index - 1 of the palette image; palette_UVs already points at the
// centre of the image's first texel, so the colour is that texel's, read
// whole (a filtered read at a texel's centre gives the same colour at four
// times the cost on a software renderer). Alpha and the vertex colour's
// alpha carry through, so fades still work.
uniform sampler2D vz_BaseTexture;
uniform sampler2D palette_texture;
in vec4 v_Colour;
in vec2 v_TexCoord;
out vec4 fragColour;
void main() {
    vec4 source = texture(vz_BaseTexture, v_TexCoord);
    float column = clamp(floor(source.r * 3.0 + 0.5), 0.0, 3.0);
    float row = max(palette_index - 1.0, 0.0);
    vec2 uv = palette_UVs.xy + vec2(column * texel_size.x, row * texel_size.y);
    vec3 colour = texelFetch(palette_texture, ivec2(uv * vec2(textureSize(palette_texture, 0))), 0).rgb;
    fragColour = vec4(colour * v_Colour.rgb, source.a * v_Colour.a);
}
