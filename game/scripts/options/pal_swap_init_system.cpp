// pal_swap_init_system(): the palette-swap shader's uniform and sampler handles.
#include "game/kiv.h"

KIV_SCRIPT(pal_swap_init_system) {
    Line(1); G(Pal_Shader) = 0;
    Line(2); G(Pal_Texel_Size) = Call(shader_get_uniform, 0, Str("texel_size"));
    Line(3); G(Pal_UVs) = Call(shader_get_uniform, 0, Str("palette_UVs"));
    Line(4); G(Pal_Index) = Call(shader_get_uniform, 0, Str("palette_index"));
    Line(5); G(Pal_Texture) = Call(shader_get_sampler_index, 0, Str("palette_texture"));
    return result;
}
