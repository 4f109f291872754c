// Script builtins over the render state manager: single render and sampler
// states, blend modes, fog, colour-write mask, the state stack, the whole
// state as a ds_map, and the batch and texture flushes. Setters change
// pending states only; the next draw applies them.
#pragma once

// draw_flush and draw_texture_flush always; the gpu_* builtins too when
// withGpuBuiltins (game data of version 2 or later).
void GpuState_RegisterBuiltins(bool withGpuBuiltins = true);
