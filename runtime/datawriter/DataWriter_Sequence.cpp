#include "runtime/datawriter/DataWriter_Sequence.h"

namespace DataWriter {

namespace {

void OptText(ChunkBuilder& b, const std::optional<std::string>& t) {
    if (t) b.Text(*t);
    else b.U32(0);
}

void CurveChannels(ChunkBuilder& b, const CurveRecord& c) {
    b.I32((int32_t)c.channels.size());
    for (const CurveChannelRecord& ch : c.channels) {
        OptText(b, ch.name);
        b.I32(ch.type);
        b.I32(ch.iterations);
        b.I32((int32_t)ch.points.size());
        for (const CurvePointRecord& p : ch.points)
            for (float f : {p.posx, p.value, p.bezierX0, p.bezierY0, p.bezierX1, p.bezierY1}) b.F32(f);
    }
}

void Embedded(ChunkBuilder& b, const CurveRecord& c) {
    b.U32(0);
    CurveChannels(b, c);
}

void SequenceKeyframes(ChunkBuilder& b, const std::vector<KeyframeRecord>& list, bool moment) {
    b.I32((int32_t)list.size());
    for (const KeyframeRecord& k : list) {
        b.F32(k.frame);
        b.F32(k.length);
        b.Bool(k.stretch);
        b.Bool(k.disabled);
        b.I32((int32_t)k.keys.size());
        for (const KeyRecord& r : k.keys) {
            b.I32(r.channel);
            if (moment) {
                b.I32(r.text ? 1 : 0);
                if (r.text) b.Text(*r.text);
            } else {
                b.I32((int32_t)r.events.size());
                for (const auto& e : r.events) OptText(b, e);
            }
        }
    }
}

void Track(ChunkBuilder& b, const TrackRecord& t) {
    b.Text(t.typeName);
    OptText(b, t.name);
    b.I32(t.subType);
    b.I32(t.traits);
    b.Bool(t.fallbackOnly);
    b.I32((int32_t)t.tags.size());
    b.I32((int32_t)t.resources.size());
    b.I32((int32_t)t.children.size());
    for (const auto& [kind, id] : t.tags) {
        b.I32(kind);
        if (kind == 0) b.I32(id);
    }
    for (const auto& r : t.resources) {
        if (!r) {
            b.Text("VZOther");
            continue;
        }
        b.Text("VZAnimCurve");
        Embedded(b, *r);
    }
    for (const TrackRecord& c : t.children) Track(b, c);
    const int32_t type = t.type;
    if (type == 8 || type == 9 || type == 10 || type == 11) return;
    b.Align(4);
    if (type == 3 || type == 4) b.I32(t.interpolation);
    b.I32((int32_t)t.keyframes.size());
    for (const KeyframeRecord& k : t.keyframes) {
        b.F32(k.frame);
        b.F32(k.length);
        b.Bool(k.stretch);
        b.Bool(k.disabled);
        b.I32((int32_t)k.keys.size());
        for (const KeyRecord& r : k.keys) {
            b.I32(r.channel);
            switch (type) {
            case 2: b.I32(r.a), b.I32(r.b), b.I32(r.c); break;
            case 3:
            case 4:
                if (type == 3) b.F32(r.value);
                else b.U32(r.colour);
                b.I32(r.hasEmbeddedCurve);
                b.I32(r.curveIndex);
                if (r.hasEmbeddedCurve && r.embedded) Embedded(b, *r.embedded);
                break;
            case 6: OptText(b, r.text); break;
            case 17:
                OptText(b, r.text);
                b.I32(r.wrap), b.I32(r.alignment), b.I32(r.fontIndex);
                break;
            default: b.I32(r.a);
            }
        }
    }
}

}  // namespace

RawChunk SequenceChunk(const std::vector<SequenceRecord>& sequences) {
    ChunkBuilder b("SEQN");
    b.U32(1);
    b.I32((int32_t)sequences.size());
    std::vector<int> labels;
    for (const SequenceRecord& s : sequences) {
        labels.push_back(b.NewLabel());
        if (s.present) b.Ref(labels.back());
        else b.U32(0);
    }
    for (size_t i = 0; i < sequences.size(); ++i) {
        const SequenceRecord& s = sequences[i];
        if (!s.present) continue;
        b.Place(labels[i]);
        SequenceBody(b, s);
    }
    return b.Finish();
}

void SequenceBody(ChunkBuilder& b, const SequenceRecord& s) {
    OptText(b, s.name);
    b.I32(s.loopmode);
    b.F32(s.playbackSpeed);
    b.I32(s.playbackSpeedType);
    b.F32(s.length);
    b.I32(s.xorigin);
    b.I32(s.yorigin);
    b.F32(s.volume);
    SequenceKeyframes(b, s.messages, false);
    b.I32((int32_t)s.tracks.size());
    for (const TrackRecord& t : s.tracks) Track(b, t);
    b.I32((int32_t)s.functions.size());
    for (const EventFunction& f : s.functions) {
        b.I32(f.id);
        b.Text(f.name);
    }
    SequenceKeyframes(b, s.moments, true);
}

RawChunk AnimCurveChunk(const std::vector<CurveRecord>& curves) {
    ChunkBuilder b("ACRV");
    b.U32(1);
    b.I32((int32_t)curves.size());
    std::vector<int> labels;
    for (size_t i = 0; i < curves.size(); ++i) {
        labels.push_back(b.NewLabel());
        b.Ref(labels.back());
    }
    for (size_t i = 0; i < curves.size(); ++i) {
        b.Place(labels[i]);
        OptText(b, curves[i].name);
        b.U32(0);
        CurveChannels(b, curves[i]);
    }
    return b.Finish();
}

}  // namespace DataWriter
