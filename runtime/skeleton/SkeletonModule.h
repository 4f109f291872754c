// Start-up of skeleton sprites: what the sprite, texture-page and room
// modules call for them, and the skeleton builtins.
#pragma once

// Fills the sprite, texture-page and room records' skeleton members.
void Skeleton_Install();
// The skeleton_* and draw_skeleton* builtins.
void Skeleton_RegisterBuiltins();
