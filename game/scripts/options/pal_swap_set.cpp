// pal_swap_set(palette, index, is_surface): makes the palette-swap shader
// current for every following draw and hands it the palette image (frame 0 of
// a sprite, or a whole surface) and the palette number. The image's edges are
// moved by half a texel, so the shader samples palette colours at texel
// centres.
#include "game/kiv.h"

KIV_SCRIPT(pal_swap_set) {
    kiv::Value tex, left, top, right, bottom;
    Line(1); Call(shader_set, G(Pal_Shader).get().int32());
    Line(2); if (Arg(2).truth()) {
    Line(3);     tex = Call(surface_get_texture, Arg(0));
    Line(4);     left = 0; top = 0; right = 1; bottom = 1;
             } else {
    Line(5);     tex = Call(sprite_get_texture, Arg(0), 0);
    Line(6);     kiv::Value uvs = Call(sprite_get_uvs, Arg(0), 0);
    Line(7);     left = uvs[0]; top = uvs[1]; right = uvs[2]; bottom = uvs[3];
             }
    Line(8); Call(texture_set_stage, G(Pal_Texture), tex);
    Line(9); Call(gpu_set_texfilter_ext, G(Pal_Texture), true);
    Line(10); kiv::Value tw = Call(texture_get_texel_width, tex);
    Line(11); kiv::Value th = Call(texture_get_texel_height, tex);
    Line(12); kiv::Value hw = tw * 0.5;
    Line(13); kiv::Value hh = th * 0.5;
    Line(14); Call(shader_set_uniform_f, G(Pal_Texel_Size), tw, th);
    Line(15); Call(shader_set_uniform_f, G(Pal_UVs), left + hw, top + hh, right + hw, bottom + hh);
    Line(16); Call(shader_set_uniform_f, G(Pal_Index), Arg(1));
    return result;
}
