// A plain textured draw: the picture times the vertex colour. It fills the
// shader slots the game does not use, so the slots it does use keep their
// numbers.
uniform sampler2D vz_BaseTexture;
in vec4 v_Colour;
in vec2 v_TexCoord;
out vec4 fragColour;
void main() {
    fragColour = texture(vz_BaseTexture, v_TexCoord) * v_Colour;
}
