#include "runtime/datawriter/DataWriter_Layer.h"

namespace DataWriter {

namespace {

void TextOrNone(ChunkBuilder& b, const std::string& text, bool present) {
    if (present) b.Text(text);
    else b.U32(0);
}

// {count, offsets} of records written by `write`, each at its own label.
template <typename T, typename F>
void RecordList(ChunkBuilder& b, int listLabel, const std::vector<T>& items, F write) {
    b.Place(listLabel);
    b.U32((uint32_t)items.size());
    std::vector<int> labels;
    for (size_t i = 0; i < items.size(); ++i) {
        labels.push_back(b.NewLabel());
        b.Ref(labels.back());
    }
    for (size_t i = 0; i < items.size(); ++i) {
        b.Place(labels[i]);
        write(items[i]);
    }
}

void WriteAssets(ChunkBuilder& b, const LayerRecord& l) {
    int lists[3] = {-1, -1, -1};
    bool used[3] = {!l.tiles.empty(), !l.sprites.empty(), !l.sequences.empty()};
    for (int i = 0; i < 3; ++i) {
        if (used[i]) {
            lists[i] = b.NewLabel();
            b.Ref(lists[i]);
        } else {
            b.U32(0);
        }
    }
    if (used[0])
        RecordList(b, lists[0], l.tiles, [&](const LayerTileRecord& t) {
            for (int32_t v : {t.x, t.y, t.sprite, t.left, t.top, t.width, t.height, 0, 0}) b.I32(v);
            b.F32(t.xscale);
            b.F32(t.yscale);
            b.U32(t.colour);
        });
    if (used[1])
        RecordList(b, lists[1], l.sprites, [&](const LayerSpriteRecord& s) {
            b.Text(s.name);
            b.I32(s.sprite);
            b.I32(s.x);
            b.I32(s.y);
            b.F32(s.xscale);
            b.F32(s.yscale);
            b.U32(s.colour);
            b.F32(s.imageSpeed);
            b.I32(s.speedType);
            b.F32(s.imageIndex);
            b.F32(s.angle);
        });
    if (used[2])
        RecordList(b, lists[2], l.sequences, [&](const LayerSequenceRecord& s) {
            b.Text(s.name);
            b.I32(s.sequence);
            b.I32(s.x);
            b.I32(s.y);
            b.F32(s.xscale);
            b.F32(s.yscale);
            b.U32(s.colour);
            b.F32(s.speedScale);
            b.I32(s.unread);
            b.F32(s.head);
            b.F32(s.angle);
        });
}

void WriteLayer(ChunkBuilder& b, const LayerRecord& l) {
    TextOrNone(b, l.name, l.hasName);
    b.I32(l.id);
    b.I32(l.type);
    b.I32(l.depth);
    b.F32(l.x);
    b.F32(l.y);
    b.F32(l.hspeed);
    b.F32(l.vspeed);
    b.Bool(l.visible);
    b.Bool(l.effectEnabled);
    TextOrNone(b, l.effectType, !l.effectType.empty());
    b.I32((int32_t)l.effectParams.size());
    for (const LayerEffectParamRecord& p : l.effectParams) {
        b.I32(p.type);
        b.Text(p.name);
        TextOrNone(b, p.value, !p.value.empty());
    }
    switch (l.type) {
    case LAYER_RECORD_BACKGROUND: {
        const LayerBackgroundRecord& g = l.background;
        for (int32_t v : {(int32_t)g.visible, (int32_t)g.foreground, g.sprite, (int32_t)g.htiled, (int32_t)g.vtiled,
                          (int32_t)g.stretch})
            b.I32(v);
        b.U32(g.colour);
        b.F32(g.imageIndex);
        b.F32(g.imageSpeed);
        b.I32(g.speedType);
        break;
    }
    case LAYER_RECORD_INSTANCES:
        b.I32((int32_t)l.instances.size());
        for (int32_t id : l.instances) b.I32(id);
        break;
    case LAYER_RECORD_ASSETS: WriteAssets(b, l); break;
    case LAYER_RECORD_TILEMAP:
        b.I32(l.tileset);
        b.I32(l.mapWidth);
        b.I32(l.mapHeight);
        for (size_t i = 0; i < (size_t)l.mapWidth * (size_t)l.mapHeight; ++i)
            b.U32(i < l.cells.size() ? l.cells[i] : 0u);
        break;
    default: break;
    }
}

}  // namespace

RawChunk LayerList(const std::vector<LayerRecord>& layers) {
    ChunkBuilder b("LAYR");
    int list = b.NewLabel();
    RecordList(b, list, layers, [&](const LayerRecord& l) { WriteLayer(b, l); });
    return b.Finish();
}

}  // namespace DataWriter
