// libFuzzer target for the buffer loaders and the JSON reader.
//
// The first input byte chooses what the rest feeds:
//   0  a buffer (kind and alignment from the next bytes) over the data, then
//      a script of typed reads, peeks, pokes, seeks, fills, copies, digests,
//      codecs and resizes taken from the bytes that follow;
//   1  JSON text: the map decoder (its straight reader and the parsed tree
//      must agree), json_decode's preparation, the encoder over what was
//      decoded, and the text read back;
//   2  the loaders: a file loaded into buffers of each kind at fuzzed
//      offsets, zlib inflation, Base64 decoding and the secure map reader
//      (behind this machine's own header, so the body is what gets fuzzed).
// Nothing may read or write outside a buffer, leak, or crash.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <json-c/json.h>

#include "runtime/buffers/Base64.h"
#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/SharedString.h"
#include "runtime/core/FileConsole.h"
#include "runtime/builtins/Function_Json.h"
#include "runtime/files/LoadSave.h"
#include "runtime/files/RunnerDirectories.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/datastructures/Support_Json.h"
#include "runtime/datastructures/Support_SecureMap.h"
#include "runtime/core/MemoryManager.h"
#include "fuzz/FuzzSetup.h"

namespace {

struct Reader {
    const uint8_t* p;
    size_t n;
    uint8_t Byte() { return n ? (--n, *p++) : 0; }
    int32_t Small(int32_t range) { return range > 0 ? (int32_t)(Byte() % range) : 0; }
    int32_t Int() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
        return (int32_t)v;
    }
    // Mostly small offsets and sizes; sometimes up to a megabyte either way,
    // sometimes the extremes (all past the largest buffer, so they are
    // refused rather than allocated).
    int32_t Offset() {
        static const int32_t kExtremes[] = {INT32_MAX, INT32_MIN, -1, 0x7FFFFC00};
        uint8_t pick = Byte();
        if ((pick & 15) == 0) return kExtremes[Small(4)];
        if ((pick & 15) == 1) return Int() % (1 << 20);
        return Small(300) - 20;
    }
    // Region sizes: the same without the extremes, so that a wrap buffer
    // asked for two gigabytes of digest or copy does not stall the run.
    int32_t Size() {
        uint8_t pick = Byte();
        if ((pick & 15) == 0) return -1;
        if ((pick & 15) == 1) return Int() % (1 << 20);
        return Small(300) - 20;
    }
};

void Quiet(const char*) {}

// The script rules let a grow buffer follow its cursor anywhere below two
// gigabytes; a run spent filling such buffers tests the allocator, not the
// formats. A cursor sent farther than this is brought back to the start.
constexpr int64_t kFarthestCursor = 4 << 20;

void KeepNear(IBuffer* b) {
    if (b->position > kFarthestCursor || b->position < 0) b->Seek(0, 0);
}

void Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    Error_SetReporter(Quiet);
    FileConsole_SetSink(Quiet);
    fuzzsetup::UseMemorySaveArea();
}

std::unique_ptr<IBuffer> MakeBuffer(int32_t kind, int32_t size, int32_t alignment) {
    if (kind == BUFFER_FAST) return std::make_unique<Buffer_Fast>(size);
    return std::make_unique<Buffer_Standard>(size, kind, alignment);
}

void RunBufferScript(Reader& r) {
    int32_t kind = r.Small(5);
    int32_t alignment = 1 << r.Small(11);
    int32_t size = r.Small(200);
    auto b = MakeBuffer(kind, size, alignment);
    auto other = MakeBuffer(r.Small(5), r.Small(64), 1 << r.Small(4));
    if (b->data && size > 0) b->Write(r.p, 1, (int32_t)std::min<size_t>(r.n, (size_t)size));
    for (int steps = 0; steps < 64 && r.n; ++steps) {
        int32_t type = r.Small(15);
        RValue v = RValue_Undefined();
        RValue arg = (r.Byte() & 1) ? RValue_Real(r.Int() / 7.0) : RValue_Undefined();
        if (RValue_Kind(arg) == VALUE_UNDEFINED && (r.Byte() & 1)) RValue_InitStringCopy(&arg, "fz\tq");
        switch (r.Small(16)) {
        case 0: b->WriteValue(type, &arg); break;
        case 1: b->ReadValue(type, &v); break;
        case 2: b->PeekValue(r.Offset(), type, &v); break;
        case 3: b->PokeValue(r.Offset(), type, &arg); break;
        case 4: b->Seek(r.Small(4), r.Offset()); break;
        case 5: b->Fill(r.Offset(), r.Size(), type, &arg, r.Small(6), r.Byte() & 1); break;
        case 6: b->CopyTo(r.Offset(), r.Size(), other.get(), r.Offset()); break;
        case 7: other->CopyTo(r.Offset(), r.Size(), b.get(), r.Offset()); break;
        case 8: b->Md5(&v, r.Offset(), r.Size()); break;
        case 9: b->Crc32(&v, r.Offset(), r.Size()); break;
        case 10: b->Base64Encode(&v, r.Offset(), r.Size()); break;
        case 11: {
            std::string text((const char*)r.p, std::min<size_t>(r.n, 40));
            b->Base64Decode(text.c_str(), r.Offset(), r.Size());
            break;
        }
        case 12: b->Resize(r.Small(300)); break;
        case 13: {
            int32_t n = 0;
            MemoryManager_Free(b->Compress(r.Offset(), r.Size(), &n));
            break;
        }
        case 14: {
            char bytes[64];
            b->Read(bytes, 1, r.Small(64));
            b->Write(bytes, 1, r.Small(64));
            break;
        }
        case 15: b->WriteBytes(type, r.p, std::min<int32_t>((int32_t)r.n, r.Small(64))); break;
        }
        RValue_Free(&v);
        RValue_Free(&arg);
        KeepNear(b.get());
        KeepNear(other.get());
    }
}

// The map a decode made as JSON text, with the tables' counts (its slots).
std::string DecodedForm(int32_t index) {
    std::string form = std::to_string(index) + " " + std::to_string(DsTable_Of(DS_KIND_MAP)->count) + " " +
                       std::to_string(DsTable_Of(DS_KIND_LIST)->count) + " ";
    char* encoded = nullptr;
    if (index >= 0 && Json_EncodeMapText(index, &encoded)) form += encoded;
    MemoryManager_Free(encoded);
    return form;
}

// json_decode's straight reader and the parsed tree give one answer.
void CompareWithTree(const std::string& text) {
    DsAll_ResetTables();
    bool parsed = false;
    const std::string direct = DecodedForm(Json_DecodeNewMap(text.c_str(), &parsed));
    DsAll_ResetTables();
    json_object* tree = Json_Parse(text.c_str());
    const bool treeParsed = tree != nullptr;
    const std::string viaTree =
        DecodedForm(tree && json_object_get_type(tree) == json_type_object ? Json_ObjectToNewMap(tree) : -1);
    json_object_put(tree);
    DsAll_ResetTables();
    if (parsed != treeParsed || direct != viaTree) abort();
}

void RunJson(const uint8_t* data, size_t size) {
    std::string text((const char*)data, size);
    text = text.c_str();  // a script string ends at its first zero byte
    CompareWithTree(text);
    int32_t map = Json_DecodeToMap(text.c_str(), -1);
    std::string prepared = Json_PrepareDecodeText(text.c_str());
    int32_t wrapped = Json_DecodeToMap(prepared.c_str(), -1);
    for (int32_t index : {map, wrapped}) {
        char* encoded = nullptr;
        if (index >= 0 && Json_EncodeMapText(index, &encoded)) {
            int32_t again = Json_DecodeToMap(encoded, -1);
            if (again >= 0) DsMap_DestroyAt(again);
        }
        MemoryManager_Free(encoded);
        if (index >= 0) DsMap_DestroyAt(index);
    }
    DsAll_ResetTables();
}

void RunLoaders(Reader& r) {
    int32_t sourceOffset = r.Offset(), sourceSize = r.Size(), destination = r.Size();
    std::string body((const char*)r.p, r.n);
    File_SaveToSaveArea("fuzz.bin", body.data(), (int32_t)body.size());
    for (int32_t kind = 0; kind < 5; ++kind) {
        auto b = MakeBuffer(kind, kind == BUFFER_GROW ? 1 : 48, 4);
        b->Load("fuzz.bin", sourceOffset, sourceSize, destination);
        int32_t n = 0;
        MemoryManager_Free(b->Decompress(&n));
    }
    std::string text = body.c_str();
    std::vector<uint8_t> decoded(text.size() + 4);
    Base64_Decode(text.c_str(), (int64_t)decoded.size(), decoded.data(), true);
    auto grow = MakeBuffer(BUFFER_GROW, 0, 1);
    grow->Base64Decode(text.c_str(), destination, sourceSize);

    char header[SECURE_HEADER_LENGTH + 1];
    char* id = String_Duplicate("fuzz-machine");
    SecureMap_MakeHeader(id, header);
    MemoryManager_Free(id);
    SecureMap_SetMachineIdSource([]() { return String_Duplicate("fuzz-machine"); });
    std::string stored = std::string(header) + body;
    int32_t map = SecureMap_Decode((const uint8_t*)stored.data(), (int64_t)stored.size());
    if (map >= 0) DsMap_DestroyAt(map);
    int32_t index = Buffer_CreateFromMemory((uint8_t*)stored.data(), (int32_t)stored.size(), false, BUFFER_FIXED, 1);
    if (IBuffer* b = Buffer_GetByIndex(index)) b->Seek(0, sourceOffset);
    map = SecureMap_LoadBuffer(index);
    if (map >= 0) DsMap_DestroyAt(map);
    Buffer_DeleteByIndex(index);
    DsAll_ResetTables();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup();
    if (size == 0) return 0;
    Reader r{data + 1, size - 1};
    switch (data[0] % 3) {
    case 0: RunBufferScript(r); break;
    case 1: RunJson(data + 1, size - 1); break;
    case 2: RunLoaders(r); break;
    }
    ScratchText_Reset();
    return 0;
}
