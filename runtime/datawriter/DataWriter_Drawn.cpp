#include "runtime/datawriter/DataWriter_Drawn.h"

namespace DataWriter {

RawChunk DrawnChunk(const std::vector<DrawnSprites>& lists) {
    ChunkBuilder b("DRWN");
    b.U32(1);
    b.U32((uint32_t)lists.size());
    for (const DrawnSprites& l : lists) {
        b.I32(l.object);
        b.I32(l.direct);
        b.I32((int32_t)l.sprites.size());
        for (int32_t s : l.sprites) b.I32(s);
    }
    return b.Finish();
}

}  // namespace DataWriter
