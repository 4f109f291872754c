// The part_* and effect_* builtins: each converts its arguments, from the
// last to the first, and makes one call. Bad indices reach the operations,
// which ignore them or report as they do.
#include "runtime/particles/Effect.h"
#include "runtime/particles/Particle.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"

namespace {

#define I(n) Arg_GetInt32(args, n)
#define F(n) Arg_GetFloat(args, n)
#define B(n) Arg_GetBool(args, n)

void SetBool(RValue* result, bool b) { Builtin_SetReal(result, b ? 1 : 0); }

BUILTIN(F_part_type_create) { Builtin_SetReal(result, ParticleType_Create()); }
BUILTIN(F_part_type_destroy) { ParticleType_Destroy(I(0)); }
BUILTIN(F_part_type_exists) { SetBool(result, ParticleType_Exists(I(0))); }
BUILTIN(F_part_type_clear) { ParticleType_Clear(I(0)); }
BUILTIN(F_part_type_shape) {
    int32_t shape = I(1);
    ParticleType_SetShape(I(0), shape);
}
BUILTIN(F_part_type_sprite) {
    bool random = B(4), stretched = B(3), animated = B(2);
    int32_t sprite = I(1);
    ParticleType_SetSprite(I(0), sprite, animated, stretched, random);
}
BUILTIN(F_part_type_size) {
    float wiggle = F(4), increase = F(3), max = F(2), min = F(1);
    ParticleType_SetSize(I(0), min, max, increase, wiggle);
}
BUILTIN(F_part_type_scale) {
    float y = F(2), x = F(1);
    ParticleType_SetScale(I(0), x, y);
}
BUILTIN(F_part_type_life) {
    int32_t max = I(2), min = I(1);
    ParticleType_SetLife(I(0), min, max);
}
BUILTIN(F_part_type_step) {
    int32_t type = I(2), number = I(1);
    ParticleType_SetStep(I(0), number, type);
}
BUILTIN(F_part_type_death) {
    int32_t type = I(2), number = I(1);
    ParticleType_SetDeath(I(0), number, type);
}
BUILTIN(F_part_type_speed) {
    float wiggle = F(4), increase = F(3), max = F(2), min = F(1);
    ParticleType_SetSpeed(I(0), min, max, increase, wiggle);
}
BUILTIN(F_part_type_direction) {
    float wiggle = F(4), increase = F(3), max = F(2), min = F(1);
    ParticleType_SetDirection(I(0), min, max, increase, wiggle);
}
BUILTIN(F_part_type_orientation) {
    bool relative = B(5);
    float wiggle = F(4), increase = F(3), max = F(2), min = F(1);
    ParticleType_SetOrientation(I(0), min, max, increase, wiggle, relative);
}
BUILTIN(F_part_type_gravity) {
    float direction = F(2), amount = F(1);
    ParticleType_SetGravity(I(0), amount, direction);
}
BUILTIN(F_part_type_colour_mix) {
    int32_t c2 = I(2), c1 = I(1);
    ParticleType_SetColourMix(I(0), c1, c2);
}
BUILTIN(F_part_type_colour_rgb) {
    int32_t v6 = I(6), v5 = I(5), v4 = I(4), v3 = I(3), v2 = I(2), v1 = I(1);
    ParticleType_SetColourRGB(I(0), v1, v2, v3, v4, v5, v6);
}
BUILTIN(F_part_type_colour_hsv) {
    int32_t v6 = I(6), v5 = I(5), v4 = I(4), v3 = I(3), v2 = I(2), v1 = I(1);
    ParticleType_SetColourHSV(I(0), v1, v2, v3, v4, v5, v6);
}
BUILTIN(F_part_type_colour1) {
    int32_t c1 = I(1);
    ParticleType_SetColour1(I(0), c1);
}
BUILTIN(F_part_type_colour2) {
    int32_t c2 = I(2), c1 = I(1);
    ParticleType_SetColour2(I(0), c1, c2);
}
BUILTIN(F_part_type_colour3) {
    int32_t c3 = I(3), c2 = I(2), c1 = I(1);
    ParticleType_SetColour3(I(0), c1, c2, c3);
}
BUILTIN(F_part_type_alpha1) {
    float a = F(1);
    ParticleType_SetAlpha1(I(0), a);
}
BUILTIN(F_part_type_alpha2) {
    float a2 = F(2), a1 = F(1);
    ParticleType_SetAlpha2(I(0), a1, a2);
}
BUILTIN(F_part_type_alpha3) {
    float a3 = F(3), a2 = F(2), a1 = F(1);
    ParticleType_SetAlpha3(I(0), a1, a2, a3);
}
BUILTIN(F_part_type_blend) {
    bool additive = B(1);
    ParticleType_SetBlend(I(0), additive);
}

// A layer argument: a name (case-insensitive) or an id, in the target room.
CLayer* LayerArgument(const RValue* value) {
    CRoom* room = Layer_GetTargetRoom();
    if (!room) return nullptr;
    if (RValue_Kind(*value) == VALUE_STRING) return Layer_FindByName(room, RValue_Text(value));
    return Layer_FindById(room, RValue_ToInt32(value));
}

BUILTIN(F_part_system_create) { Builtin_SetReal(result, ParticleSystem_Create(-1, true)); }
BUILTIN(F_part_system_create_layer) {
    CLayer* layer = LayerArgument(&args[0]);
    if (!layer) {
        Builtin_SetReal(result, -1);
        return;
    }
    bool persistent = argc >= 2 && B(1);
    Builtin_SetReal(result, ParticleSystem_Create(layer->id, persistent));
}
BUILTIN(F_part_system_destroy) { ParticleSystem_Destroy(I(0)); }
BUILTIN(F_part_system_exists) { SetBool(result, ParticleSystem_Exists(I(0))); }
BUILTIN(F_part_system_clear) { ParticleSystem_Clear(I(0), true); }
BUILTIN(F_part_system_draw_order) {
    bool oldest = B(1);
    ParticleSystem_SetDrawOrder(I(0), oldest);
}
BUILTIN(F_part_system_depth) {
    float depth = F(1);
    ParticleSystem_SetDepth(I(0), depth);
}
BUILTIN(F_part_system_position) {
    float y = F(2), x = F(1);
    ParticleSystem_SetPosition(I(0), x, y);
}
BUILTIN(F_part_system_automatic_update) {
    bool on = B(1);
    ParticleSystem_SetAutomaticUpdate(I(0), on);
}
BUILTIN(F_part_system_automatic_draw) {
    bool on = B(1);
    ParticleSystem_SetAutomaticDraw(I(0), on);
}
BUILTIN(F_part_system_update) { ParticleSystem_Update(I(0)); }
BUILTIN(F_part_system_drawit) { ParticleSystem_Draw(I(0)); }
BUILTIN(F_part_system_get_layer) { Builtin_SetReal(result, ParticleSystem_GetLayer(I(0))); }
BUILTIN(F_part_system_layer) {
    Builtin_SetReal(result, -1);
    CLayer* layer = LayerArgument(&args[1]);
    if (layer) ParticleSystem_SetLayer(I(0), layer->id);
}
BUILTIN(F_part_particles_create) {
    int32_t number = I(4), type = I(3);
    float y = F(2), x = F(1);
    ParticleSystem_CreateParticles(I(0), x, y, type, number);
}
BUILTIN(F_part_particles_create_colour) {
    int32_t number = I(5), colour = I(4), type = I(3);
    float y = F(2), x = F(1);
    ParticleSystem_CreateParticlesColour(I(0), x, y, type, colour, number);
}
BUILTIN(F_part_particles_clear) { ParticleSystem_ClearParticles(I(0)); }
BUILTIN(F_part_particles_count) { Builtin_SetReal(result, ParticleSystem_CountParticles(I(0))); }
BUILTIN(F_part_emitter_create) { Builtin_SetReal(result, ParticleEmitter_Create(I(0))); }
BUILTIN(F_part_emitter_destroy) {
    int32_t emitter = I(1);
    ParticleEmitter_Destroy(I(0), emitter);
}
BUILTIN(F_part_emitter_destroy_all) { ParticleEmitter_DestroyAll(I(0)); }
BUILTIN(F_part_emitter_exists) {
    int32_t emitter = I(1);
    SetBool(result, ParticleEmitter_Exists(I(0), emitter));
}
BUILTIN(F_part_emitter_clear) {
    int32_t emitter = I(1);
    ParticleEmitter_Clear(I(0), emitter);
}
BUILTIN(F_part_emitter_region) {
    int32_t distribution = I(7), shape = I(6);
    float yMax = F(5), yMin = F(4), xMax = F(3), xMin = F(2);
    int32_t emitter = I(1);
    ParticleEmitter_SetRegion(I(0), emitter, xMin, xMax, yMin, yMax, shape, distribution);
}
BUILTIN(F_part_emitter_burst) {
    int32_t number = I(3), type = I(2), emitter = I(1);
    ParticleEmitter_Burst(I(0), emitter, type, number);
}
BUILTIN(F_part_emitter_stream) {
    int32_t number = I(3), type = I(2), emitter = I(1);
    ParticleEmitter_SetStream(I(0), emitter, type, number);
}
template <bool Below>
void CreateEffect(RValue* args) {
    int32_t colour = I(4), size = I(3);
    float y = F(2), x = F(1);
    Effect_Create(Below, I(0), x, y, size, colour);
}
BUILTIN(F_effect_create_below) { CreateEffect<true>(args); }
BUILTIN(F_effect_create_above) { CreateEffect<false>(args); }
BUILTIN(F_effect_clear) { Effect_Clear(); }

}  // namespace

void Particle_RegisterBuiltins() {
    static const BuiltinEntry entries[] = {
        {"part_type_create", F_part_type_create, 0},
        {"part_type_destroy", F_part_type_destroy, 1},
        {"part_type_exists", F_part_type_exists, 1},
        {"part_type_clear", F_part_type_clear, 1},
        {"part_type_shape", F_part_type_shape, 2},
        {"part_type_sprite", F_part_type_sprite, 5},
        {"part_type_size", F_part_type_size, 5},
        {"part_type_scale", F_part_type_scale, 3},
        {"part_type_life", F_part_type_life, 3},
        {"part_type_step", F_part_type_step, 3},
        {"part_type_death", F_part_type_death, 3},
        {"part_type_speed", F_part_type_speed, 5},
        {"part_type_direction", F_part_type_direction, 5},
        {"part_type_orientation", F_part_type_orientation, 6},
        {"part_type_gravity", F_part_type_gravity, 3},
        {"part_type_color_mix", F_part_type_colour_mix, 3},
        {"part_type_color_rgb", F_part_type_colour_rgb, 7},
        {"part_type_color_hsv", F_part_type_colour_hsv, 7},
        {"part_type_color1", F_part_type_colour1, 2},
        {"part_type_color2", F_part_type_colour2, 3},
        {"part_type_color3", F_part_type_colour3, 4},
        {"part_type_colour_mix", F_part_type_colour_mix, 3},
        {"part_type_colour_rgb", F_part_type_colour_rgb, 7},
        {"part_type_colour_hsv", F_part_type_colour_hsv, 7},
        {"part_type_colour1", F_part_type_colour1, 2},
        {"part_type_colour2", F_part_type_colour2, 3},
        {"part_type_colour3", F_part_type_colour3, 4},
        {"part_type_alpha1", F_part_type_alpha1, 2},
        {"part_type_alpha2", F_part_type_alpha2, 3},
        {"part_type_alpha3", F_part_type_alpha3, 4},
        {"part_type_blend", F_part_type_blend, 2},
        {"part_system_create", F_part_system_create, 0},
        {"part_system_destroy", F_part_system_destroy, 1},
        {"part_system_exists", F_part_system_exists, 1},
        {"part_system_clear", F_part_system_clear, 1},
        {"part_system_draw_order", F_part_system_draw_order, 2},
        {"part_system_depth", F_part_system_depth, 2},
        {"part_system_position", F_part_system_position, 3},
        {"part_system_automatic_update", F_part_system_automatic_update, 2},
        {"part_system_automatic_draw", F_part_system_automatic_draw, 2},
        {"part_system_update", F_part_system_update, 1},
        {"part_system_drawit", F_part_system_drawit, 1},
        {"part_system_create_layer", F_part_system_create_layer, 2},
        {"part_system_get_layer", F_part_system_get_layer, 1},
        {"part_system_layer", F_part_system_layer, 2},
        {"part_particles_create", F_part_particles_create, 5},
        {"part_particles_create_color", F_part_particles_create_colour, 6},
        {"part_particles_create_colour", F_part_particles_create_colour, 6},
        {"part_particles_clear", F_part_particles_clear, 1},
        {"part_particles_count", F_part_particles_count, 1},
        {"part_emitter_create", F_part_emitter_create, 1},
        {"part_emitter_destroy", F_part_emitter_destroy, 2},
        {"part_emitter_destroy_all", F_part_emitter_destroy_all, 1},
        {"part_emitter_exists", F_part_emitter_exists, 2},
        {"part_emitter_clear", F_part_emitter_clear, 2},
        {"part_emitter_region", F_part_emitter_region, 8},
        {"part_emitter_burst", F_part_emitter_burst, 4},
        {"part_emitter_stream", F_part_emitter_stream, 4},
        {"effect_create_below", F_effect_create_below, 5},
        {"effect_create_above", F_effect_create_above, 5},
        {"effect_clear", F_effect_clear, 0},
    };
    Function_AddTable(entries);
}
