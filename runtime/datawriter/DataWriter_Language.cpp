#include "runtime/datawriter/DataWriter_Language.h"

namespace DataWriter {

RawChunk LanguageChunk(const LanguageTable& table) {
    ChunkBuilder b("LANG");
    b.U32(table.firstWord);
    b.U32((uint32_t)table.languages.size());
    b.U32((uint32_t)table.identifiers.size());
    for (const std::string& id : table.identifiers) b.Text(id);
    for (const LanguageEntry& l : table.languages) {
        b.Text(l.name);
        b.Text(l.region);
        // Every language has one string per identifier; missing ones are none.
        for (size_t e = 0; e < table.identifiers.size(); ++e) {
            if (e < l.strings.size() && l.strings[e]) b.Text(*l.strings[e]);
            else b.U32(0);
        }
    }
    return b.Finish();
}

}  // namespace DataWriter
