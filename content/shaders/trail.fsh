// Cursor trail: the pieces the cursor leaves behind while the noise filter is
// off. A piece keeps the pointer's colour indices and fades by its alpha, so
// the screen's palette pass shows it in ever darker colours of the palette
// until it is gone. The trail sets no uniforms: the piece only selects the
// shader and draws itself.
uniform sampler2D vz_BaseTexture;
in vec4 v_Colour;
in vec2 v_TexCoord;
out vec4 fragColour;
void main() {
    vec4 source = texture(vz_BaseTexture, v_TexCoord);
    fragColour = vec4(source.rgb, source.a * v_Colour.a);
}
