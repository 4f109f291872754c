#include "runtime/datawriter/DataWriter_Extension.h"

namespace DataWriter {

namespace {

// A text field: empty texts are written as no text (offset 0).
void OptionalText(ChunkBuilder& b, const std::string& text) {
    if (text.empty()) b.U32(0);
    else b.Text(text);
}

// {count, offsets}, then each item placed by write.
template <typename T, typename Write>
void List(ChunkBuilder& b, const std::vector<T>& items, Write&& write) {
    b.U32((uint32_t)items.size());
    std::vector<int> labels;
    for (size_t i = 0; i < items.size(); ++i) {
        labels.push_back(b.NewLabel());
        b.Ref(labels.back());
    }
    for (size_t i = 0; i < items.size(); ++i) {
        b.Align(4);
        b.Place(labels[i]);
        write(items[i]);
    }
}

void Function(ChunkBuilder& b, const ExtensionFunctionRecord& f) {
    OptionalText(b, f.name);
    b.I32(f.id);
    b.I32(f.callKind);
    b.I32(f.resultKind);
    OptionalText(b, f.externalName);
    b.I32((int32_t)f.argumentKinds.size());
    for (int32_t k : f.argumentKinds) b.I32(k);
}

void File(ChunkBuilder& b, const ExtensionFileRecord& f) {
    OptionalText(b, f.fileName);
    OptionalText(b, f.finalName);
    OptionalText(b, f.initName);
    b.I32(f.kind);
    b.U32((uint32_t)f.functions.size());
    std::vector<int> labels;
    for (size_t i = 0; i < f.functions.size(); ++i) {
        labels.push_back(b.NewLabel());
        b.Ref(labels.back());
    }
    for (size_t i = 0; i < f.functions.size(); ++i) {
        b.Align(4);
        b.Place(labels[i]);
        Function(b, f.functions[i]);
    }
}

}  // namespace

RawChunk ExtensionChunk(const std::vector<ExtensionPackageRecord>& packages) {
    ChunkBuilder b("EXTN");
    b.U32((uint32_t)packages.size());
    std::vector<int> labels;
    for (const ExtensionPackageRecord& p : packages) {
        labels.push_back(b.NewLabel());
        if (p.present) b.Ref(labels.back());
        else b.U32(0);
    }
    for (size_t i = 0; i < packages.size(); ++i) {
        const ExtensionPackageRecord& p = packages[i];
        if (!p.present) continue;
        b.Align(4);
        b.Place(labels[i]);
        OptionalText(b, p.originName);
        OptionalText(b, p.name);
        OptionalText(b, p.auxName);
        int files = b.NewLabel(), options = b.NewLabel();
        b.Ref(files);
        b.Ref(options);
        b.Align(4);
        b.Place(files);
        List(b, p.files, [&](const ExtensionFileRecord& f) { File(b, f); });
        b.Align(4);
        b.Place(options);
        List(b, p.options, [&](const ExtensionOptionRecord& o) {
            OptionalText(b, o.name);
            OptionalText(b, o.value);
            b.I32(o.kind);
        });
    }
    b.Align(4);
    return b.Finish();
}

}  // namespace DataWriter
