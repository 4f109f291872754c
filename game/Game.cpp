// The game's side of start-up: hands the generated tables to the runtime.
#include "game/Game.h"

#include "Functions.h"
#include "game/PendingReport.h"
#include "runtime/datafile/GameData.h"
#include "runtime/datafile/DataFileUpcalls.h"

void KvGame_Install() {
    g_DataFileUpcalls.linkCompiledCode = KvGame_Link;
    // A player meets a pending script as a notice, and plays on.
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
}
