// Fuzz target for the text readers of outside files. The first input byte
// chooses what the rest feeds:
//   0  an INI document: parsed, its first keys looked up, changed, deleted
//      and the document written and read back (it must settle on one text);
//   1  json_parse into script values (its straight reader and the parsed
//      tree must agree), then json_stringify of what came out;
//   2  CSV text: split into rows and fields and stored into a grid;
//   3  an input script: parsed and every frame it plays made (up to a cap);
//   4  an input recording (the compressed file): loaded and played out.
// Nothing may read or write outside its input, leak, or crash.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <json-c/json.h>

#include "runtime/core/MemoryManager.h"
#include "runtime/datastructures/Support_CSV.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/datastructures/Support_Json.h"
#include "runtime/files/IniFile.h"
#include "runtime/input/IO_Main.h"
#include "runtime/input/InputRecord.h"
#include "runtime/input/InputScript.h"
#include "runtime/values/Error.h"
#include "runtime/values/GC.h"
#include "runtime/values/SharedString.h"
#include "fuzz/FuzzSetup.h"

namespace {

void Quiet(const char*) {}

std::string Written(IniFile& doc) {
    char* text = doc.Flush();
    std::string out = text ? text : "";
    MemoryManager_Free(text);
    return out;
}

std::string TwoRounds(const std::string& text) {
    IniFile once;
    once.ParseText(text.c_str());
    IniFile twice;
    twice.ParseText(Written(once).c_str());
    return Written(twice);
}

void RunIni(const std::string& text) {
    IniFile doc;
    doc.ParseText(text.c_str());
    // Look up and change what was read: the first sections and keys.
    int sections = 0;
    for (IniSection* s = doc.Sections(); s && sections < 4; s = s->next, ++sections) {
        int keys = 0;
        for (IniKey* k = s->keys; k && keys < 4; k = k->next, ++keys) {
            std::string section = s->name, key = k->name;
            // A key of the section a look-up finds is found.
            if (doc.FindSection(section.c_str()) == s && !doc.Find(section.c_str(), key.c_str())) std::abort();
            doc.SetValue(section.c_str(), key.c_str(), "v\r\n[x]");
        }
    }
    doc.SetValue("fuzz", "k", "1");
    if (IniSection* first = doc.Sections()) {
        if (IniKey* k = first->keys) {
            std::string section = first->name, key = k->name;
            doc.DeleteKey(section.c_str(), key.c_str());
        }
    }
    // What is written reads back to the same document (reading reverses the
    // order, so two rounds give the text again), once a value holding a
    // double quote has been cut at it (it is written unchanged and reads back
    // cut there).
    std::string settled = TwoRounds(TwoRounds(Written(doc)));
    if (TwoRounds(settled) != settled) std::abort();
    doc.DeleteSection("fuzz");
}

// json_parse's straight reader and the parsed tree give one value.
void RunJsonParse(const std::string& text) {
    RValue direct = RValue_Undefined();
    const bool parsed = Json_ParseToValue(text.c_str(), &direct);
    json_object* o = Json_Parse(text.c_str());
    if (parsed != (o != nullptr)) std::abort();
    if (!o) return;
    RValue value = RValue_Undefined();
    Json_ObjectToValue(o, &value);
    json_object_put(o);
    if (Json_ValueToText(&value) != Json_ValueToText(&direct)) std::abort();
    RValue_Free(&value);
    RValue_Free(&direct);
    GC_FreeAll();
    DsAll_ResetTables();
}

int32_t CreateGrid(int32_t w, int32_t h) { return DsGrid_Create(w, h); }
bool GridExists(int32_t g) { return DsGrid_Lookup(g) != nullptr; }
void SetCell(int32_t g, int32_t x, int32_t y, const char* text) {
    CDS_Grid* grid = DsGrid_Lookup(g);
    if (!grid || !grid->InBounds(x, y)) return;
    RValue v;
    RValue_InitStringCopy(&v, text);
    grid->Store(grid->Cell(x, y), &v);
    RValue_Free(&v);
}
void DestroyGrid(int32_t g) { DsGrid_DestroyAt(g); }
const CsvGridServices kGrids = {CreateGrid, GridExists, SetCell, DestroyGrid};

void RunCsv(const std::string& text) {
    CsvTable table = CSV_SplitRows(text.data(), (int64_t)text.size());
    if (table.rows.size() > 4096 || (int64_t)table.width * (int64_t)table.rows.size() > (1 << 20)) return;
    for (const std::string& row : table.rows) {
        CSV_ReadFields(row);
        CSV_CountColumns(row);
    }
    int32_t grid = DsGrid_Create(table.width > 0 ? table.width : 1, table.rows.empty() ? 1 : (int32_t)table.rows.size());
    CSV_FillGrid(table, grid);
    DsAll_ResetTables();
}

// A script may name frames up to 2^31; a run plays its first frames.
constexpr int32_t kFramesPlayed = 512;

void RunInputScript(const std::string& text) {
    InputScript script;
    std::string error;
    if (!script.Parse(text, &error)) return;
    std::vector<uint8_t> frame;
    for (int32_t f = 0; f < script.FrameCount() && f < kFramesPlayed; ++f) {
        frame.clear();
        script.NextFrame(&frame);
    }
}

void RunRecording(const uint8_t* data, size_t size) {
    InputRecorder_Reset();
    if (InputPlayback_LoadBytes(data, size, "fuzz")) {
        InputRecorder_StartPlayback();
        for (int32_t f = 0; f < kFramesPlayed && InputRecorder_IsPlayingBack(); ++f) InputRecorder_PlaybackFrame();
    }
    InputRecorder_Reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        Error_SetReporter(Quiet);
        fuzzsetup::SilenceOutput();
        CSV_SetGridServices(&kGrids);
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    std::string text((const char*)data + 1, size - 1);
    switch (data[0] % 5) {
    case 0: RunIni(text.c_str()); break;
    case 1: RunJsonParse(text.c_str()); break;
    case 2: RunCsv(text); break;
    case 3: RunInputScript(text); break;
    case 4: RunRecording(data + 1, size - 1); break;
    }
    return 0;
}
