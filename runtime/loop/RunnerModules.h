// Connects the runtime's modules to each other and to the frame loop.
#pragma once

// Chunk readers and the services lower modules ask of higher ones; safe to
// call again.
void Runner_InstallModules();
// The frame stages a rollback session drives (part of Runner_InstallModules).
void Runner_InstallRollback();
// Finished asynchronous requests reach the game's events, their data in a
// map that async_load names while the event runs.
void Runner_InstallAsyncDelivery();
// Stops what the modules run and frees what points into the game data file.
void Runner_ShutdownModules();

// The frame's stages that belong to the modules, each a direct call into the
// module that does the work; Run_Frame and Run_Update call them in order.
void Stage_InputStart();    // the view facts the mouse needs, then the input module's frame
void Stage_RoomLayers();    // layer scrolling and element animation
void Stage_Collisions();    // the collision events
void Stage_TextureLoads();  // texture pages that finished loading
void RunLoop_KeyboardStage();  // Keyboard, Key Press and Key Release events
void Stage_Joystick();      // the legacy joystick events
void RunLoop_MouseStage();  // the mouse events
void Stage_OutsideViews();  // Outside View and Boundary View events
void Stage_Async();         // finished asynchronous requests reach their events
