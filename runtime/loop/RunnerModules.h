// Connects the runtime's modules to each other and to the frame loop.
#pragma once

// Chunk readers, stage hooks and cross-module services; safe to call again.
void Runner_InstallModules();
// Stops what the modules run and frees what points into the game data file.
void Runner_ShutdownModules();
