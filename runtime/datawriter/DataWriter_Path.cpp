#include "runtime/datawriter/DataWriter_Path.h"

namespace DataWriter {

RawChunk PathChunk(const std::vector<PathRecord>& paths) {
    ChunkBuilder b("PATH");
    std::vector<int> labels;
    b.U32((uint32_t)paths.size());
    for (const PathRecord& p : paths) {
        labels.push_back(b.NewLabel());
        if (p.present) b.Ref(labels.back());
        else b.U32(0);
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        const PathRecord& p = paths[i];
        if (!p.present) continue;
        b.Place(labels[i]);
        b.Text(p.name);
        b.I32(p.kind);
        b.Bool(p.closed);
        b.I32(p.precision);
        b.I32(p.pointCountWord ? *p.pointCountWord : (int32_t)p.points.size());
        for (const PathPointRecord& pt : p.points) {
            b.F32(pt.x);
            b.F32(pt.y);
            b.F32(pt.speed);
        }
    }
    return b.Finish();
}

}  // namespace DataWriter
