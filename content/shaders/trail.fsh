// Cursor trail: the pieces the cursor leaves behind while the noise filter is
// off. A piece keeps the pointer's colour indices and fades by its alpha
// through an ordered 4 x 4 dither: a pixel is kept whole or dropped, so the
// piece stays in the palette's own colours (a blended half-tone would fall
// between two palette colours and vanish in a one-bit palette) and thins out
// as it fades: 13, 8 and 3 of every 16 pixels at alpha 0.8, 0.5 and 0.2.
// The trail sets no uniforms: the piece only selects the shader and draws
// itself.
uniform sampler2D vz_BaseTexture;
in vec4 v_Colour;
in vec2 v_TexCoord;
out vec4 fragColour;
const float kOrder[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0,
                                   3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);
void main() {
    vec4 source = texture(vz_BaseTexture, v_TexCoord);
    ivec2 cell = ivec2(mod(floor(gl_FragCoord.xy), 4.0));
    float threshold = (kOrder[cell.y * 4 + cell.x] + 0.5) / 16.0;
    if (source.a * v_Colour.a <= threshold) discard;
    fragColour = vec4(source.rgb, 1.0);
}
