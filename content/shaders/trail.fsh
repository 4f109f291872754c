// Cursor trail: the pieces the cursor leaves behind while the noise filter is
// off. They draw as a soft grey ghost of the pointer whose alpha the piece
// lowers every frame. The trail sets no uniforms: the piece only selects the
// shader and draws itself.
uniform sampler2D vz_BaseTexture;
in vec4 v_Colour;
in vec2 v_TexCoord;
out vec4 fragColour;
void main() {
    vec4 source = texture(vz_BaseTexture, v_TexCoord);
    float grey = dot(source.rgb, vec3(0.299, 0.587, 0.114));
    fragColour = vec4(vec3(grey), source.a * v_Colour.a * 0.6);
}
