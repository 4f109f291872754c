// The vertex stage of the game's shaders: the world-view-projection matrix
// places each vertex; colour and texture coordinates pass through.
layout(location = 0) in vec3 in_Position;
layout(location = 1) in vec4 in_Colour;
layout(location = 4) in vec2 in_TextureCoord;
out vec4 v_Colour;
out vec2 v_TexCoord;
void main() {
    gl_Position = vec4(in_Position, 1.0) * vz_Matrices[4];
    v_Colour = in_Colour;
    v_TexCoord = in_TextureCoord;
}
