// The game's side of start-up: hands the generated tables to the runtime,
// and builds and releases the constant tables of its screens.
#include "game/Game.h"

#include "Functions.h"
#include "game/PendingReport.h"
#include "game/scripts/titlemenu/ExtrasLiterals.h"
#include "runtime/datafile/GameData.h"
#include "runtime/datafile/DataFileUpcalls.h"

void KvGame_Install() {
    g_DataFileUpcalls.linkCompiledCode = KvGame_Link;
    // A player meets a pending script as a notice, and plays on.
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
}

// Once the code is linked, before its first script runs.
void KvGame_StartCode() { kv_extras::Build(); }

// When the game's data is freed, after its last script.
void KvGame_EndCode() { kv_extras::Release(); }
