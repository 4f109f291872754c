#include "runtime/datawriter/DataWriter_Timeline.h"

#include "runtime/datafile/GameDataFormat.h"

namespace DataWriter {

RawChunk TimelineChunk(const std::vector<TimelineRecord>& timelines) {
    ChunkBuilder b("TMLN");
    std::vector<int> labels;
    b.U32((uint32_t)timelines.size());
    for (const TimelineRecord& t : timelines) {
        labels.push_back(b.NewLabel());
        if (t.present) b.Ref(labels.back());
        else b.U32(0);
    }
    struct Pending {
        int event;
        int action;
        int32_t codeIndex;
    };
    std::vector<Pending> pending;
    for (size_t i = 0; i < timelines.size(); ++i) {
        const TimelineRecord& t = timelines[i];
        if (!t.present) continue;
        b.Place(labels[i]);
        if (t.name) b.Text(*t.name);
        else b.U32(0);
        b.I32(t.momentCountWord ? *t.momentCountWord : (int32_t)t.moments.size());
        for (const TimelineMoment& m : t.moments) {
            b.I32(m.step);
            Pending p{b.NewLabel(), m.codeIndex >= 0 ? b.NewLabel() : -1, m.codeIndex};
            b.Ref(p.event);
            pending.push_back(p);
        }
    }
    for (const Pending& p : pending) {
        b.Place(p.event);
        if (p.action < 0) {
            b.U32(0);
            continue;
        }
        b.U32(1);
        b.Ref(p.action);
        b.Place(p.action);
        b.Zeros(GameFormat::Object::ActionCodeId);
        b.I32(p.codeIndex);
    }
    return b.Finish();
}

}  // namespace DataWriter
