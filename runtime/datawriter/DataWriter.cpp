#include "runtime/datawriter/DataWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>

#include "runtime/datafile/GameDataFormat.h"
#include "runtime/core/FileSystem.h"

namespace DataWriter {
namespace {

namespace F = GameFormat;

// The image under construction. Offsets of texts and of records placed later
// are written as placeholders and patched at the end (labels), so records
// can refer forwards.
class Image {
public:
    std::vector<uint8_t> bytes;

    size_t Here() const { return bytes.size(); }
    void U8(uint8_t v) { bytes.push_back(v); }
    void U16(uint16_t v) { Raw(&v, 2); }
    void U32(uint32_t v) { Raw(&v, 4); }
    void I32(int32_t v) { Raw(&v, 4); }
    void F32(float v) { Raw(&v, 4); }
    void U64(uint64_t v) { Raw(&v, 8); }
    void Bool(bool v) { U32(v ? 1u : 0u); }
    void Zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
    void Raw(const void* p, size_t n) {
        const uint8_t* b = (const uint8_t*)p;
        bytes.insert(bytes.end(), b, b + n);
    }
    void PutU32(size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); }
    uint32_t GetU32(size_t at) const {
        uint32_t v;
        std::memcpy(&v, &bytes[at], 4);
        return v;
    }

    // Text references: the offset of the text in the string table.
    void Text(const std::string& text) {
        textFixups.push_back({Here(), text});
        U32(0);
    }
    void TextAt(size_t at, const std::string& text) { textFixups.push_back({at, text}); }
    void OptionalText(const std::optional<std::string>& text) {
        if (text)
            Text(*text);
        else
            U32(0);
    }

    // Labels: a placeholder now, the position once the label is placed.
    int NewLabel() {
        labels.push_back(0);
        return (int)labels.size() - 1;
    }
    void Ref(int label) {
        labelFixups.push_back({Here(), label});
        U32(0);
    }
    void Place(int label) { labels[(size_t)label] = Here(); }

    // A chunk: tag, size, payload. The payload is padded to whole words
    // (the padding counts in its size), so every chunk and every record the
    // next chunk holds starts on a word boundary, whatever the length of the
    // blobs before it.
    size_t BeginChunk(const std::string& tag) {
        Raw(tag.data(), 4);
        U32(0);
        return Here();
    }
    void Align(size_t n) {
        while (Here() % n != 0) U8(0);
    }
    void EndChunk(size_t payload) {
        Align(4);
        PutU32(payload - 4, (uint32_t)(Here() - payload));
    }

    // The string table: every text once, {u32 length, bytes, 0}; the table
    // lists the length words, references point at the first character.
    void WriteStrings(const std::vector<std::string>& extra) {
        std::map<std::string, size_t> at;
        std::vector<std::string> order;
        auto add = [&](const std::string& s) {
            if (at.emplace(s, 0).second) order.push_back(s);
        };
        for (const std::string& s : extra) add(s);
        for (const auto& f : textFixups) add(f.text);
        size_t payload = BeginChunk("STRG");
        U32((uint32_t)order.size());
        std::vector<size_t> slots;
        for (size_t i = 0; i < order.size(); ++i) {
            slots.push_back(Here());
            U32(0);
        }
        for (size_t i = 0; i < order.size(); ++i) {
            PutU32(slots[i], (uint32_t)Here());
            U32((uint32_t)order[i].size());
            at[order[i]] = Here();
            Raw(order[i].data(), order[i].size());
            U8(0);
        }
        EndChunk(payload);
        for (const auto& f : textFixups) PutU32(f.at, (uint32_t)at[f.text]);
    }

    void ResolveLabels() {
        for (const auto& f : labelFixups) PutU32(f.at, (uint32_t)labels[(size_t)f.label]);
    }

private:
    struct TextFixup {
        size_t at;
        std::string text;
    };
    struct LabelFixup {
        size_t at;
        int label;
    };
    std::vector<TextFixup> textFixups;
    std::vector<LabelFixup> labelFixups;
    std::vector<size_t> labels;
};

// A list {count, record offsets} followed by the records; `present(i)`
// false leaves offset 0; `write(i)` writes record i.
template <typename Present, typename Write>
void RecordList(Image& img, size_t count, Present present, Write write) {
    img.U32((uint32_t)count);
    std::vector<int> labels;
    for (size_t i = 0; i < count; ++i) {
        if (present(i)) {
            labels.push_back(img.NewLabel());
            img.Ref(labels.back());
        } else {
            labels.push_back(-1);
            img.U32(0);
        }
    }
    for (size_t i = 0; i < count; ++i) {
        if (labels[i] < 0) continue;
        img.Place(labels[i]);
        write(i);
    }
}

template <typename Write>
void SimpleList(Image& img, size_t count, Write write) {
    RecordList(img, count, [](size_t) { return true; }, write);
}

void WriteHeader(Image& img, const Header& h) {
    size_t p = img.BeginChunk("GEN8");
    uint32_t v = h.formatVersion;
    uint32_t orderAt = F::Header::RoomOrderOffset(v);
    img.Zeros(orderAt);
    img.bytes[p + F::Header::DebugDisabled] = h.debugDisabled ? 1 : 0;
    img.bytes[p + F::Header::FormatVersion] = h.formatVersion;
    if (h.fileName) img.TextAt(p + F::Header::FileName, *h.fileName);
    if (h.configName) img.TextAt(p + F::Header::ConfigName, *h.configName);
    img.PutU32(p + F::Header::LastInstanceId, h.lastInstanceId);
    img.PutU32(p + F::Header::LastTileId, h.lastTileId);
    img.PutU32(p + F::Header::GameId, h.gameId);
    std::memcpy(&img.bytes[p + F::Header::Identifier], h.identifier, 16);
    img.TextAt(p + F::Header::ProjectName, h.projectName);
    if (v >= 8) {
        img.PutU32(p + F::Header::MajorVersion, h.majorVersion);
        img.PutU32(p + F::Header::WindowWidth, h.windowWidth);
        img.PutU32(p + F::Header::WindowHeight, h.windowHeight);
        img.PutU32(p + F::Header::Flags, h.flags);
    }
    if (v >= 10 && h.displayName) img.TextAt(p + F::Header::DisplayName, *h.displayName);
    if (v >= 12) {
        std::memcpy(&img.bytes[p + F::Header::UsageFlags], &h.usageFlags, 8);
    }
    img.U32((uint32_t)h.roomOrder.size());
    for (int32_t r : h.roomOrder) img.I32(r);
    if (v >= 14 && h.majorVersion >= 2) {
        img.Zeros(F::Header::SpeedGap);
        img.F32(h.gameSpeed);
    }
    img.EndChunk(p);
}

void WriteOptions(Image& img, const Options& o) {
    namespace O = F::Options;
    size_t p = img.BeginChunk("OPTN");
    if (o.legacyLayout) {
        img.Zeros(O::OldConstants);
        auto put = [&](uint32_t at, uint32_t value) { img.PutU32(p + at, value); };
        put(O::OldFullScreen, o.fullScreen);
        put(O::OldAudio, o.audio);
        put(O::OldShowCursor, o.showCursor);
        put(O::OldWindowColour, o.windowColour);
        put(O::OldAltEnter, o.altEnterFullScreen);
        put(O::OldFreezeInactive, o.freezeWhenInactive);
        put(O::OldAbortOnErrors, o.abortOnErrors);
        put(O::OldConstantCount, (uint32_t)o.constants.size());
    } else {
        uint64_t word = 0;
        auto bit = [&](int b, bool on) {
            if (on) word |= 1ull << b;
        };
        bit(O::BitFullScreen, o.fullScreen);
        bit(O::BitAudio, o.audio);
        bit(O::BitShowCursor, o.showCursor);
        bit(O::BitAltEnter, o.altEnterFullScreen);
        bit(O::BitFreezeInactive, o.freezeWhenInactive);
        bit(O::BitAbortOnErrors, o.abortOnErrors);
        bit(O::BitCollisionRounding, o.collisionRounding);
        bit(O::BitSandboxOff, o.sandboxOff);
        bit(O::BitCopyOnWrite, o.copyOnWrite);
        img.I32(INT32_MIN);
        img.U32(o.layoutVersion);
        img.U64(word);
        img.U32(100);           // 16: not used
        img.U32(o.windowColour);
        img.Zeros(12);          // 24 .. 35
        img.U32(0);             // 36: not used
        img.U32(0);             // 40: not used
        img.Zeros(8);           // 44 .. 51
        img.U32(0);             // 52: a text, none
        img.U32(255);           // 56: not used
        img.U32((uint32_t)o.constants.size());
    }
    for (const auto& c : o.constants) {
        img.Text(c.first);
        img.Text(c.second);
    }
    img.EndChunk(p);
}

void WriteTextList(Image& img, const char* tag, const std::vector<std::string>& texts) {
    size_t p = img.BeginChunk(tag);
    img.U32((uint32_t)texts.size());
    for (const std::string& t : texts) img.Text(t);
    img.EndChunk(p);
}

void WriteIndexList(Image& img, const char* tag, const std::vector<int32_t>& values) {
    size_t p = img.BeginChunk(tag);
    img.U32((uint32_t)values.size());
    for (int32_t v : values) img.I32(v);
    img.EndChunk(p);
}

// CODE: returns the image offset of each entry's bytecode.
std::vector<size_t> WriteCode(Image& img, const std::vector<Code>& code, uint32_t version) {
    namespace C = F::Code;
    std::vector<size_t> starts(code.size(), 0);
    size_t p = img.BeginChunk("CODE");
    SimpleList(img, code.size(), [&](size_t i) {
        const Code& c = code[i];
        size_t record = img.Here();
        img.Text(c.name);
        img.U32((uint32_t)(c.bytecode.size() * 4));
        if (version >= 15) {
            img.U16(c.locals);
            img.U16(c.arguments);
            img.I32(0);  // bytecode offset, relative to this field
            img.U32(0);  // parent
            starts[i] = img.Here();
            img.PutU32(record + C::BytecodeOffset, (uint32_t)(starts[i] - (record + C::BytecodeOffset)));
        } else {
            starts[i] = img.Here();
        }
        for (uint32_t w : c.bytecode) img.U32(w);
    });
    img.EndChunk(p);
    return starts;
}

// Chains the sites of one reference: the first site's offset is returned;
// each site's chain word (at site + chainAt) keeps `keepMask` of its bits
// and takes the distance to the next site in the others.
uint32_t ChainSites(Image& img, const std::vector<CodeSite>& sites, const std::vector<size_t>& starts,
                    uint32_t chainAt, uint32_t keepMask) {
    std::vector<size_t> at;
    for (const CodeSite& s : sites)
        if (s.code >= 0 && (size_t)s.code < starts.size()) at.push_back(starts[(size_t)s.code] + (size_t)s.word * 4);
    for (size_t i = 0; i < at.size(); ++i) {
        int64_t delta = i + 1 < at.size() ? (int64_t)at[i + 1] - (int64_t)at[i] : 0;
        uint32_t old = img.GetU32(at[i] + chainAt);
        img.PutU32(at[i] + chainAt, (old & keepMask) | ((uint32_t)delta & ~keepMask));
    }
    return at.empty() ? 0 : (uint32_t)at[0];
}

void WriteVariables(Image& img, const DataFile& f, const std::vector<size_t>& starts) {
    size_t p = img.BeginChunk("VARI");
    bool v15 = f.header.formatVersion >= 15;
    if (v15) {
        img.U32(f.variableGlobals);
        img.U32(0);
        img.U32(0);
    }
    for (const VariableReference& r : f.variables) {
        uint32_t first = ChainSites(img, r.sites, starts, 4, v15 ? 0xF0000000u : 0xE0000000u);
        img.Text(r.name);
        if (v15) {
            img.I32(r.instanceType);
            img.I32(r.id);
        }
        img.U32((uint32_t)r.sites.size());
        img.U32(first);
    }
    // The reader wants at least 32 bytes of a format-15 chunk.
    while (v15 && img.Here() - p < 32) img.U32(0);
    img.EndChunk(p);
}

void WriteFunctions(Image& img, const DataFile& f, const std::vector<size_t>& starts) {
    size_t p = img.BeginChunk("FUNC");
    bool v15 = f.header.formatVersion >= 15;
    if (v15) img.U32((uint32_t)f.functions.size());
    for (const FunctionReference& r : f.functions) {
        uint32_t first = ChainSites(img, r.sites, starts, v15 ? 0 : 4, 0);
        img.Text(r.name);
        img.U32((uint32_t)r.sites.size());
        img.U32(first);
    }
    if (v15) {
        img.U32((uint32_t)f.locals.size());
        for (const CodeLocals& l : f.locals) {
            img.U32((uint32_t)l.names.size());
            img.Text(l.codeName);
            for (size_t i = 0; i < l.names.size(); ++i) {
                img.U32((uint32_t)i);
                img.Text(l.names[i]);
            }
        }
    }
    img.EndChunk(p);
}

void WriteScripts(Image& img, const std::vector<Script>& scripts) {
    size_t p = img.BeginChunk("SCPT");
    SimpleList(img, scripts.size(), [&](size_t i) {
        img.Text(scripts[i].name);
        img.I32(scripts[i].codeIndex);
    });
    img.EndChunk(p);
}

void WriteNamedRecords(Image& img, const char* tag, const std::vector<NamedRecord>& records) {
    size_t p = img.BeginChunk(tag);
    RecordList(
        img, records.size(), [&](size_t i) { return records[i].present; },
        [&](size_t i) {
            img.Text(records[i].name);
            img.Raw(records[i].rest.data(), records[i].rest.size());
        });
    img.EndChunk(p);
}

void WriteObject(Image& img, const Object& o, uint32_t version) {
    img.Text(o.name);
    img.I32(o.sprite);
    img.Bool(o.visible);
    img.Bool(o.managed);
    img.Bool(o.solid);
    img.I32(o.depth);
    img.Bool(o.persistent);
    img.I32(o.parent);
    img.I32(o.mask);
    if (version >= 6) {
        img.Bool(o.usesPhysics);
        img.Bool(o.sensor);
        img.I32(o.shape);
        img.F32(o.density);
        img.F32(o.restitution);
        img.I32(o.group);
        img.F32(o.linearDamping);
        img.F32(o.angularDamping);
        img.I32((int32_t)o.vertices.size());
        if (version >= 9) {
            img.F32(o.friction);
            img.Bool(o.awake);
            img.Bool(o.kinematic);
        }
        for (const auto& v : o.vertices) {
            img.F32(v.first);
            img.F32(v.second);
        }
    }
    // Event lists: one per event type up to the highest used.
    int32_t types = 0;
    for (const Event& e : o.events) types = std::max(types, e.type + 1);
    SimpleList(img, (size_t)types, [&](size_t t) {
        std::vector<const Event*> list;
        for (const Event& e : o.events)
            if ((size_t)e.type == t) list.push_back(&e);
        SimpleList(img, list.size(), [&](size_t i) {
            const Event& e = *list[i];
            img.I32(e.subtype);
            if (e.codeIndex == -1) {
                img.U32(0);
                return;
            }
            SimpleList(img, 1, [&](size_t) {
                img.Zeros(F::Object::ActionCodeId);
                img.I32(e.codeIndex);
            });
        });
    });
}

void WriteRoom(Image& img, const Room& r, uint32_t version) {
    img.Text(r.name);
    img.Text(r.caption);
    img.I32(r.width);
    img.I32(r.height);
    img.I32(r.speed);
    img.Bool(r.persistent);
    img.U32(r.colour);
    img.Bool(r.showColour);
    img.I32(r.creationCode);
    img.U32((r.flags & 0xFFFF) | ((uint32_t)(uint16_t)r.layoutVersion << 16));
    int lists[4] = {img.NewLabel(), img.NewLabel(), img.NewLabel(), img.NewLabel()};
    for (int l : lists) img.Ref(l);
    int layersLabel = -1;
    if (version >= 6) {
        img.Bool(r.physicsWorld);
        img.Zeros(16);
        img.F32(r.gravityX);
        img.F32(r.gravityY);
        img.F32(r.pixelsToMetres);
        if (!r.layers.payload.empty()) {
            layersLabel = img.NewLabel();
            img.Ref(layersLabel);
        } else {
            img.U32(0);  // layers
        }
        img.U32(0);  // sequences
    }
    img.Place(lists[0]);
    SimpleList(img, r.backgrounds.size(), [&](size_t i) {
        const Background& b = r.backgrounds[i];
        img.Bool(b.visible);
        img.Bool(b.foreground);
        img.I32(b.index);
        img.I32(b.x);
        img.I32(b.y);
        img.Bool(b.tileH);
        img.Bool(b.tileV);
        img.I32(b.speedH);
        img.I32(b.speedV);
        img.Bool(b.stretch);
    });
    img.Place(lists[1]);
    SimpleList(img, r.views.size(), [&](size_t i) {
        const View& v = r.views[i];
        img.Bool(v.enabled);
        for (int32_t x : {v.viewX, v.viewY, v.viewW, v.viewH, v.portX, v.portY, v.portW, v.portH, v.borderX,
                          v.borderY, v.speedX, v.speedY, v.followObject})
            img.I32(x);
    });
    img.Place(lists[2]);
    SimpleList(img, r.instances.size(), [&](size_t i) {
        const Instance& n = r.instances[i];
        img.I32(n.x);
        img.I32(n.y);
        img.I32(n.object);
        img.I32(n.id);
        img.I32(n.creationCode);
        img.F32(n.scaleX);
        img.F32(n.scaleY);
        img.F32(n.imageSpeed);
        img.I32(n.imageIndex);
        img.U32(n.colour);
        img.F32(n.angle);
        img.I32(n.preCreateCode);
    });
    img.Place(lists[3]);
    SimpleList(img, r.tiles.size(), [&](size_t i) {
        const Tile& t = r.tiles[i];
        for (int32_t x : {t.x, t.y, t.background, t.sourceX, t.sourceY, t.width, t.height, t.depth, t.id}) img.I32(x);
        img.F32(t.scaleX);
        img.F32(t.scaleY);
        img.U32(t.colour);
    });
    if (layersLabel >= 0) {
        while (img.Here() % 4) img.U8(0);
        img.Place(layersLabel);
        const RawChunk& b = r.layers;
        size_t p = img.Here();
        img.Raw(b.payload.data(), b.payload.size());
        for (uint32_t at : b.offsets)
            if ((size_t)at + 4 <= b.payload.size()) img.PutU32(p + at, (uint32_t)p + img.GetU32(p + at));
        for (const auto& t : b.texts)
            if ((size_t)t.first + 4 <= b.payload.size()) img.TextAt(p + t.first, t.second);
    }
}

// One TPAG chunk: the file's own pages, the entries of the TPAG raw chunks
// (copied) and the entries other chunks placed (named where they lie).
void WritePages(Image& img, const std::vector<TexturePage>& pages, const std::vector<const RawChunk*>& rawPages,
                const std::vector<uint32_t>& placed) {
    constexpr size_t kEntry = F::Texture::PageEntrySize;
    std::vector<const uint8_t*> copies;
    for (const RawChunk* r : rawPages) {
        uint32_t n = 0;
        if (r->payload.size() >= 4) std::memcpy(&n, r->payload.data(), 4);
        for (uint32_t i = 0; i < n && 4 + (size_t)i * 4 + 4 <= r->payload.size(); ++i) {
            uint32_t at = 0;
            std::memcpy(&at, r->payload.data() + 4 + (size_t)i * 4, 4);
            if ((size_t)at + kEntry <= r->payload.size()) copies.push_back(r->payload.data() + at);
        }
    }
    size_t total = pages.size() + copies.size() + placed.size();
    if (total == 0 && rawPages.empty()) return;
    size_t p = img.BeginChunk("TPAG");
    img.U32((uint32_t)total);
    size_t list = img.Here(), k = 0;
    img.Zeros(total * 4);
    for (const TexturePage& page : pages) {
        img.Align(4);
        img.PutU32(list + 4 * k++, (uint32_t)img.Here());
        img.Zeros(F::Texture::PageTextureIndex);
        img.U16((uint16_t)page.texture);
    }
    for (const uint8_t* entry : copies) {
        img.Align(4);
        img.PutU32(list + 4 * k++, (uint32_t)img.Here());
        img.Raw(entry, kEntry);
    }
    for (uint32_t at : placed) img.PutU32(list + 4 * k++, at);
    img.EndChunk(p);
}

void WriteTextures(Image& img, const std::vector<Texture>& textures) {
    size_t p = img.BeginChunk("TXTR");
    std::vector<int> data(textures.size(), -1);
    SimpleList(img, textures.size(), [&](size_t i) {
        const Texture& t = textures[i];
        img.U32(t.flags);
        img.U32(t.mips);
        img.U32((uint32_t)t.data.size());
        img.I32(t.width);
        img.I32(t.height);
        img.U32(t.group);
        if (t.data.empty()) {
            img.U32(0);
        } else {
            data[i] = img.NewLabel();
            img.Ref(data[i]);
        }
    });
    for (size_t i = 0; i < textures.size(); ++i) {
        if (data[i] < 0) continue;
        img.Align(4);
        img.Place(data[i]);
        img.Raw(textures[i].data.data(), textures[i].data.size());
    }
    img.EndChunk(p);
}

}  // namespace

std::vector<uint8_t> Build(const DataFile& f) {
    Image img;
    img.Raw("FORM", 4);
    img.U32(0);
    uint32_t version = f.header.formatVersion;
    WriteHeader(img, f.header);
    WriteOptions(img, f.options);
    if (!f.features.empty()) WriteTextList(img, "FEAT", f.features);
    std::vector<size_t> starts;
    if (!f.code.empty()) starts = WriteCode(img, f.code, version);
    if (!f.variables.empty()) WriteVariables(img, f, starts);
    if (!f.functions.empty() || !f.locals.empty()) WriteFunctions(img, f, starts);
    if (!f.scripts.empty()) WriteScripts(img, f.scripts);
    if (!f.globalCode.empty()) WriteIndexList(img, "GLOB", f.globalCode);
    if (!f.gameEndCode.empty()) WriteIndexList(img, "VZEN", f.gameEndCode);
    if (!f.sprites.empty()) WriteNamedRecords(img, "SPRT", f.sprites);
    if (!f.paths.empty()) WriteNamedRecords(img, "PATH", f.paths);
    if (!f.fonts.empty()) WriteNamedRecords(img, "FONT", f.fonts);
    if (!f.objects.empty()) {
        size_t p = img.BeginChunk("OBJT");
        RecordList(
            img, f.objects.size(), [&](size_t i) { return f.objects[i].present; },
            [&](size_t i) { WriteObject(img, f.objects[i], version); });
        img.EndChunk(p);
    }
    if (!f.rooms.empty()) {
        size_t p = img.BeginChunk("ROOM");
        RecordList(
            img, f.rooms.size(), [&](size_t i) { return f.rooms[i].present; },
            [&](size_t i) { WriteRoom(img, f.rooms[i], version); });
        img.EndChunk(p);
    }
    // Texture pages and textures come after every chunk that keeps page
    // entries of its own: one TPAG list names all of them, and the TXTR
    // reader gives each its run-time texture id.
    std::vector<uint32_t> placedEntries;
    std::vector<const RawChunk*> rawPages, rawTextures;
    auto writeRaw = [&](const RawChunk& r) {
        std::string tag = (r.tag + "    ").substr(0, 4);
        size_t p = img.BeginChunk(tag);
        img.Raw(r.payload.data(), r.payload.size());
        for (uint32_t at : r.offsets)
            if ((size_t)at + 4 <= r.payload.size()) img.PutU32(p + at, (uint32_t)p + img.GetU32(p + at));
        for (const auto& t : r.texts)
            if ((size_t)t.first + 4 <= r.payload.size()) img.TextAt(p + t.first, t.second);
        for (uint32_t at : r.pageEntries)
            if ((size_t)at + F::Texture::PageEntrySize <= r.payload.size()) placedEntries.push_back((uint32_t)(p + at));
        img.EndChunk(p);
    };
    for (const RawChunk& r : f.raw) {
        if (r.tag == "TPAG") rawPages.push_back(&r);
        else if (r.tag == "TXTR") rawTextures.push_back(&r);
        else writeRaw(r);
    }
    WritePages(img, f.texturePages, rawPages, placedEntries);
    if (!f.textures.empty()) WriteTextures(img, f.textures);
    for (const RawChunk* r : rawTextures) writeRaw(*r);
    img.ResolveLabels();
    img.WriteStrings(f.strings);
    img.PutU32(4, (uint32_t)(img.Here() - 8));
    return std::move(img.bytes);
}

void ChunkBuilder::Bytes(const void* p, size_t n) {
    const uint8_t* b = (const uint8_t*)p;
    chunk_.payload.insert(chunk_.payload.end(), b, b + n);
}

void ChunkBuilder::PutU32(size_t at, uint32_t v) {
    if (at + 4 <= chunk_.payload.size()) std::memcpy(&chunk_.payload[at], &v, 4);
}

void ChunkBuilder::Text(const std::string& text) {
    chunk_.texts.push_back({(uint32_t)Here(), text});
    U32(0);
}

int ChunkBuilder::NewLabel() {
    labels_.push_back(SIZE_MAX);
    return (int)labels_.size() - 1;
}

void ChunkBuilder::Ref(int label) {
    refs_.push_back({Here(), label});
    U32(0);
}

void ChunkBuilder::Place(int label) { labels_[(size_t)label] = Here(); }

void ChunkBuilder::Align(size_t n) {
    while (n > 1 && Here() % n != 0) U8(0);
}

RawChunk ChunkBuilder::Finish() {
    for (const auto& r : refs_) {
        size_t target = labels_[(size_t)r.second];
        if (target == SIZE_MAX) continue;  // never placed: stays 0
        PutU32(r.first, (uint32_t)target);
        chunk_.offsets.push_back((uint32_t)r.first);
    }
    refs_.clear();
    return std::move(chunk_);
}

bool WriteFile(const DataFile& file, const char* path) {
    std::vector<uint8_t> bytes = Build(file);
    return path && FS_WriteFileAtomic(FS_FullPath(path), bytes.data(), bytes.size());
}

}  // namespace DataWriter
