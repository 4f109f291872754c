// JobManager: runs short jobs off the main thread, in the order submitted,
// on one worker thread ("Job Worker Thread") started on first use.
#pragma once

#include <cstdint>

using JobRoutine = void (*)(void* record);

// Queues routine(record); returns the job's id, or -1 when it could not be
// queued (no routine, or the worker could not be started).
int32_t JobManager_Submit(JobRoutine routine, uint32_t flags, void* record);
// Waits until every job queued so far has run.
void JobManager_WaitIdle();
// Runs what is queued, then stops the worker (shut-down; a later submit starts it again).
void JobManager_Shutdown();
