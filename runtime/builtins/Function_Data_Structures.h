// Script face of the data structures: the ds_* builtins (registered by name
// through Function_Add) and the typed grid entries that compiled game code
// calls directly. The containers themselves are runtime/datastructures.
#pragma once

#include <cstdint>

#include "runtime/values/RValue.h"

// Registers the whole family in its fixed order: ds_set_precision,
// ds_exists, stacks, queues, lists, maps, priority queues, grids.
void DS_RegisterBuiltins();

// Checked mode: on at start. Turning it off (kiv_release_mode) swaps the
// routines of "ds_grid_set" and "ds_grid_get" for forms without index and
// bounds tests and silences the grid mix warnings.
void DsGrid_SetCheckedMode(bool checked);
// Installs the ds_grid_set/ds_grid_get routines that match the current mode.
void DsGrid_SwapCheckedRoutines();

// Typed entries (no argument values, no builtin name).
int32_t Direct_ds_grid_create(int32_t width, int32_t height);
RValue* Direct_ds_grid_get(RValue* result, int32_t grid, int32_t x, int32_t y);
void Direct_ds_grid_set(int32_t grid, int32_t x, int32_t y, const RValue* value);
