// Frame cost of the sequence stage in rooms that play no sequence: the three
// step calls of the sequence instances, the sequence manager's update with
// its message and moment dispatch, once a frame as the frame loop makes them.
// An empty room and a room of 1,000 sprite elements on ten layers should
// cost the same: the stage walks only the room's list of sequence elements,
// never its layers.
//
// Figures (Debug build, Debian 12, GCC 12, 8 cores shared with other builds):
//   BM_SequenceStageEmptyRoom       0.6 us of CPU a frame
//   BM_SequenceStageRoomOfSprites   0.6 us of CPU a frame
#include <benchmark/benchmark.h>

#include <string>

#include "runtime/rooms/EventDispatch.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/seqplayback/SeqPlayback.h"

namespace {

void SequenceStage(CRoom* room) {
    Sequence_PerformRoomEvent(room, EVENT_STEP, STEP_BEGIN);
    SequenceManager_Update(room);
    Sequence_PerformRoomEvent(room, EVENT_STEP, STEP_NORMAL);
    Sequence_PerformRoomEvent(room, EVENT_STEP, STEP_END);
}

void BM_SequenceStageEmptyRoom(benchmark::State& state) {
    CRoom room;
    for (auto _ : state) {
        SequenceStage(&room);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SequenceStageEmptyRoom);

void BM_SequenceStageRoomOfSprites(benchmark::State& state) {
    CRoom room;
    for (int32_t l = 0; l < 10; ++l) {
        CLayer* layer = Layer_Create(&room, l * 100, ("sprites" + std::to_string(l)).c_str());
        for (int i = 0; i < 100; ++i) Layer_AddElement(&room, layer, LayerElement_AllocSprite(), false);
    }
    for (auto _ : state) {
        SequenceStage(&room);
        benchmark::ClobberMemory();
    }
    state.counters["sequence elements"] = (double)room.sequenceElements.size();
}
BENCHMARK(BM_SequenceStageRoomOfSprites);

}  // namespace
