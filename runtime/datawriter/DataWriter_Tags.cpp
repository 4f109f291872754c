#include "runtime/datawriter/DataWriter_Tags.h"

namespace DataWriter {

RawChunk TagsChunk(const TagTable& table) {
    ChunkBuilder b("TAGS");
    b.U32(table.version);
    b.U32((uint32_t)table.tags.size());
    for (const std::string& t : table.tags) b.Text(t);
    b.U32((uint32_t)table.assets.size());
    std::vector<int> labels;
    for (size_t i = 0; i < table.assets.size(); ++i) {
        labels.push_back(b.NewLabel());
        b.Ref(labels.back());
    }
    for (size_t i = 0; i < table.assets.size(); ++i) {
        const TaggedAsset& a = table.assets[i];
        b.Place(labels[i]);
        b.I32((int32_t)(((uint32_t)a.type << 24) | ((uint32_t)a.index & 0xFFFFFF)));
        b.I32((int32_t)a.tags.size());
        for (const std::string& t : a.tags) b.Text(t);
    }
    return b.Finish();
}

}  // namespace DataWriter
