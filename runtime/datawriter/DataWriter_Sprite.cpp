#include "runtime/datawriter/DataWriter_Sprite.h"

#include "runtime/datafile/SkeletonText.h"

namespace DataWriter {

namespace {

// Records (and entries) are placed after the list; each Ref becomes a file offset.
void EntryWords(ChunkBuilder& b, const ImageEntry& e) {
    const int16_t words[11] = {e.sourceX, e.sourceY, e.sourceWidth, e.sourceHeight, e.targetX, e.targetY,
                               e.targetWidth, e.targetHeight, e.boundingWidth, e.boundingHeight, e.texture};
    b.Bytes(words, sizeof words);
}

struct PendingImageEntry {
    int label;
    ImageEntry entry;
};

// {count, offsets} with one label per present record.
template <typename T>
std::vector<int> RecordList(ChunkBuilder& b, const std::vector<T>& items) {
    std::vector<int> labels;
    b.U32((uint32_t)items.size());
    for (const T& item : items) {
        int label = b.NewLabel();
        labels.push_back(label);
        if (item.present)
            b.Ref(label);
        else
            b.U32(0);
    }
    return labels;
}

void PlaceEntries(ChunkBuilder& b, std::vector<PendingImageEntry>& entries) {
    for (const PendingImageEntry& p : entries) {
        b.Align(2);
        b.Place(p.label);
        b.MarkPageEntry();
        EntryWords(b, p.entry);
    }
    entries.clear();
    b.Align(4);
}

int EntryRef(ChunkBuilder& b, std::vector<PendingImageEntry>& pending, const std::optional<ImageEntry>& e) {
    if (!e) {
        b.U32(0);
        return -1;
    }
    int label = b.NewLabel();
    b.Ref(label);
    pending.push_back({label, *e});
    return label;
}

// The skeleton blob's words: version, a second word, the text lengths, the
// texture words of its version, the scrambled texts, the textures.
void SkeletonBlobWords(ChunkBuilder& b, const SkeletonBlob& k) {
    std::string json = k.json, atlas = k.atlas;
    Skeleton_ScrambleText(reinterpret_cast<uint8_t*>(json.data()), json.size(), true);
    Skeleton_ScrambleText(reinterpret_cast<uint8_t*>(atlas.data()), atlas.size(), true);
    b.I32(k.version);
    b.I32(0);
    b.U32((uint32_t)json.size());
    b.U32((uint32_t)atlas.size());
    if (k.version >= 2) {
        b.U32((uint32_t)k.textures.size());
        b.Bytes(json.data(), json.size());
        b.Bytes(atlas.data(), atlas.size());
        for (const SkeletonBlob::Texture& t : k.textures) {
            b.I32(t.width);
            b.I32(t.height);
            b.U32((uint32_t)t.bytes.size());
            b.Bytes(t.bytes.data(), t.bytes.size());
        }
    } else {
        const SkeletonBlob::Texture none;
        const SkeletonBlob::Texture& t = k.textures.empty() ? none : k.textures[0];
        b.U32((uint32_t)t.bytes.size());
        b.I32(t.width);
        b.I32(t.height);
        b.Bytes(json.data(), json.size());
        b.Bytes(atlas.data(), atlas.size());
        b.Bytes(t.bytes.data(), t.bytes.size());
    }
    b.Align(4);
}

}  // namespace

RawChunk SpriteChunk(const std::vector<SpriteRecord>& sprites, bool versionTwo) {
    ChunkBuilder b("SPRT");
    std::vector<int> labels = RecordList(b, sprites);
    std::vector<PendingImageEntry> entries;
    for (size_t i = 0; i < sprites.size(); ++i) {
        const SpriteRecord& s = sprites[i];
        if (!s.present) continue;
        b.Place(labels[i]);
        b.Text(s.name);
        b.I32(s.width);
        b.I32(s.height);
        b.I32(s.bboxLeft);
        b.I32(s.bboxRight);
        b.I32(s.bboxBottom);
        b.I32(s.bboxTop);
        b.Bool(s.transparent);
        b.Bool(s.smooth);
        b.Bool(s.preload);
        b.I32(s.bboxMode);
        b.I32(s.collisionKind);
        b.I32(s.xOrigin);
        b.I32(s.yOrigin);
        const int32_t frames = s.frameCountWord ? *s.frameCountWord : (int32_t)s.frames.size();
        int nineLabel = -1, sequenceLabel = -1;
        if (s.extended) {
            b.I32(-1);
            b.I32(s.recordVersion);
            b.I32(s.kind);
            if (versionTwo) {
                b.F32(s.playbackSpeed);
                b.I32(s.speedType);
                if (s.recordVersion >= 2) {
                    if (s.sequenceWord) {
                        b.U32(*s.sequenceWord);
                    } else if (s.sequence) {
                        sequenceLabel = b.NewLabel();
                        b.Ref(sequenceLabel);
                    } else {
                        b.U32(0);
                    }
                }
                if (s.recordVersion >= 3) {
                    if (s.nineSlice) {
                        nineLabel = b.NewLabel();
                        b.Ref(nineLabel);
                    } else {
                        b.U32(0);
                    }
                }
                if (s.kind == 0) b.I32(frames);
            }
        } else {
            b.I32(frames);
            if (versionTwo && frames == 0) b.I32(0);
        }
        if (s.kind == 2 && s.skeleton) SkeletonBlobWords(b, *s.skeleton);
        if (s.kind == 0) {
            for (const auto& f : s.frames) EntryRef(b, entries, f);
            b.I32((int32_t)s.masks.size());
            for (const auto& m : s.masks) b.Bytes(m.data(), m.size());
            b.Align(4);
        }
        if (sequenceLabel >= 0) {
            b.Place(sequenceLabel);
            b.U32(1);  // the word before the record
            SequenceBody(b, *s.sequence);
            b.Align(4);
        }
        if (nineLabel >= 0) {
            b.Place(nineLabel);
            const NineSliceRecord& n = *s.nineSlice;
            b.I32(n.left);
            b.I32(n.top);
            b.I32(n.right);
            b.I32(n.bottom);
            b.Bool(n.enabled);
            for (int32_t m : n.tileModes) b.I32(m);
        }
    }
    PlaceEntries(b, entries);
    return b.Finish();
}

RawChunk FontChunk(const std::vector<FontRecord>& fonts, uint32_t formatVersion) {
    ChunkBuilder b("FONT");
    std::vector<int> labels = RecordList(b, fonts);
    std::vector<PendingImageEntry> entries;
    for (size_t i = 0; i < fonts.size(); ++i) {
        const FontRecord& f = fonts[i];
        if (!f.present) continue;
        b.Place(labels[i]);
        b.Text(f.name);
        b.Text(f.displayName.empty() ? f.name : f.displayName);
        if (formatVersion >= 17)
            b.F32(f.size);
        else
            b.I32((int32_t)f.size);
        b.Bool(f.bold);
        b.Bool(f.italic);
        b.U32(f.firstWord);
        b.I32(f.last);
        EntryRef(b, entries, f.entry);
        b.F32(f.scaleX);
        b.F32(f.scaleY);
        if (formatVersion >= 17) {
            b.I32(f.ascenderOffset);
            b.I32(f.ascender);
        }
        b.U32(f.glyphCountWord ? *f.glyphCountWord : (uint32_t)f.glyphs.size());
        std::vector<int> glyphLabels;
        for (size_t g = 0; g < f.glyphs.size(); ++g) {
            glyphLabels.push_back(b.NewLabel());
            b.Ref(glyphLabels.back());
        }
        for (size_t g = 0; g < f.glyphs.size(); ++g) {
            const GlyphRecord& gl = f.glyphs[g];
            b.Place(glyphLabels[g]);
            b.U16(gl.ch);
            const int16_t words[6] = {gl.x, gl.y, gl.w, gl.h, gl.shift, gl.offset};
            b.Bytes(words, sizeof words);
            b.U16((uint16_t)gl.kerning.size());
            for (const auto& k : gl.kerning) {
                b.U16(k.first);
                b.U16((uint16_t)k.second);
            }
        }
    }
    PlaceEntries(b, entries);
    return b.Finish();
}

RawChunk BackgroundChunk(const std::vector<BackgroundRecord>& backgrounds, bool) {
    ChunkBuilder b("BGND");
    std::vector<int> labels = RecordList(b, backgrounds);
    std::vector<PendingImageEntry> entries;
    for (size_t i = 0; i < backgrounds.size(); ++i) {
        const BackgroundRecord& g = backgrounds[i];
        if (!g.present) continue;
        b.Place(labels[i]);
        b.Text(g.name);
        b.Bool(g.transparent);
        b.Bool(g.smooth);
        b.Bool(g.preload);
        EntryRef(b, entries, g.entry);
        b.I32(g.tilesetVersion);
        if (g.tilesetVersion >= 2) {
            b.I32(g.tileWidth);
            b.I32(g.tileHeight);
            b.I32(g.borderX);
            b.I32(g.borderY);
            b.I32(g.columns);
            b.I32(g.framesPerTile);
            b.I32(g.tileCount);
            b.U32(0);
            b.U64((uint64_t)g.frameTime);
            for (uint32_t id : g.tileIds) b.U32(id);
        }
    }
    PlaceEntries(b, entries);
    return b.Finish();
}

}  // namespace DataWriter
