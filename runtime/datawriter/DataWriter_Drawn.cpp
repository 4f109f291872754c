#include "runtime/datawriter/DataWriter_Drawn.h"

namespace DataWriter {

RawChunk DrawnChunk(const std::vector<DrawnSprites>& lists) {
    ChunkBuilder b("DRWN");
    b.U32(2);
    b.U32((uint32_t)lists.size());
    for (const DrawnSprites& l : lists) {
        b.I32(l.object);
        b.I32(l.direct);
        b.I32((int32_t)l.sprites.size());
        for (int32_t s : l.sprites) b.I32(s);
        b.I32((int32_t)l.frames.size());
        for (const auto& [sprite, frame] : l.frames) {
            b.I32(sprite);
            b.I32(frame);
        }
    }
    return b.Finish();
}

}  // namespace DataWriter
