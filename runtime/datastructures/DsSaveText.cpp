// Save texts of the six container kinds.
//
// A save text is the upper-case hex form of a little-endian record stream:
// an int32 version (kind base + 3 when written; + 1 and + 2 are older forms
// still read), the container's header fields, then one value record per
// value: an int32 kind code and its payload. Maps also read an older text
// form whose second character is ':'.
//
// A text comes from outside (save files, players), so reading is done in
// two steps: the whole record is parsed into temporaries with every count
// bounded by the bytes that remain, and only a text that parses whole is
// put into the container. A damaged text leaves the container as it was
// (a map has been cleared, as every map read does first) and says why on
// the runner console.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/SharedString.h"
#include "runtime/datastructures/DsInternal.h"
#include "runtime/core/MemoryManager.h"

namespace {

// Arrays nested deeper than this are not written and not read.
constexpr int kMaxDepth = 256;

enum ReadMode { MODE_OLDEST = 1, MODE_MIDDLE = 2, MODE_CURRENT = 3, MODE_LEGACY = 4 };

// Value of each character as a hex digit (either case), -1 for the rest.
struct HexTable {
    int8_t value[256];
};
constexpr HexTable MakeHexTable() {
    HexTable t{};
    for (int c = 0; c < 256; ++c) t.value[c] = -1;
    for (int c = 0; c < 10; ++c) t.value['0' + c] = (int8_t)c;
    for (int c = 0; c < 6; ++c) t.value['A' + c] = t.value['a' + c] = (int8_t)(10 + c);
    return t;
}
constexpr HexTable kHex = MakeHexTable();

int HexDigit(char c) { return kHex.value[(uint8_t)c]; }

// ---------------------------------------------------------------------------
// Writing

class ByteWriter {
public:
    void Bytes(const void* p, size_t n) {
        size_t at = bytes_.size();
        bytes_.resize(at + n);
        std::memcpy(&bytes_[at], p, n);
    }
    void Int32(int32_t v) { Bytes(&v, 4); }
    void Int64(int64_t v) { Bytes(&v, 8); }
    void Double(double v) { Bytes(&v, 8); }
    void Text(const char* text, uint32_t length) {
        Int32((int32_t)length);
        if (length) Bytes(text, length);
    }
    // Upper-case hex pairs in a new MemoryManager text.
    char* ToHex() const {
        static const char kDigits[] = "0123456789ABCDEF";
        char* out = (char*)MemoryManager_Alloc(bytes_.size() * 2 + 1);
        for (size_t i = 0; i < bytes_.size(); ++i) {
            out[2 * i] = kDigits[bytes_[i] >> 4];
            out[2 * i + 1] = kDigits[bytes_[i] & 15];
        }
        return out;
    }

private:
    std::vector<uint8_t> bytes_;
};

void WriteValue(ByteWriter& w, const RValue* v, std::vector<const void*>& path) {
    uint32_t kind = v->kind & KIND_MASK;
    if (kind == VALUE_ARRAY && v->arr) {
        bool cyclic = false;
        for (const void* a : path) cyclic |= (a == v->arr);
        if (cyclic || (int)path.size() >= kMaxDepth) {
            DsConsole_Printf(DS_CONSOLE_RUNNER, "Attempting to WriteValue for an array that holds itself or nests "
                                                "too deeply; written as undefined\n");
            w.Int32(VALUE_UNDEFINED);
            return;
        }
    }
    w.Int32((int32_t)kind);
    switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
        w.Double(v->real);
        break;
    case VALUE_STRING:
        w.Text(SharedString_Text(v->str), SharedString_Length(v->str));
        break;
    case VALUE_ARRAY: {
        RefDynamicArrayOfRValue* a = v->arr;
        w.Int32(Array_Length(a));
        if (!a) break;
        path.push_back(a);
        for (int32_t i = 0; i < a->length; ++i) WriteValue(w, &a->elements[i], path);
        path.pop_back();
        break;
    }
    case VALUE_PTR:
    case VALUE_INT64:
    case VALUE_REF:
        w.Int64(v->v64);
        break;
    case VALUE_UNDEFINED:
        break;
    case VALUE_INT32:
        w.Int32(v->v32);
        break;
    default:
        DsConsole_Printf(DS_CONSOLE_RUNNER, "Attempting to WriteValue for unsupported type %d\n", (int)v->kind);
        break;
    }
}

void WriteValues(ByteWriter& w, const RValue* cells, int32_t n) {
    std::vector<const void*> path;
    for (int32_t i = 0; i < n; ++i) WriteValue(w, &cells[i], path);
}

// ---------------------------------------------------------------------------
// Reading

class ByteReader {
public:
    // Decodes the leading pairs of hex digits (either case); the rest is ignored.
    explicit ByteReader(const char* hex) {
        size_t n = 0;
        while (HexDigit(hex[2 * n]) >= 0 && HexDigit(hex[2 * n + 1]) >= 0) ++n;
        bytes_.resize(n);
        const uint8_t* h = (const uint8_t*)hex;
        for (size_t i = 0; i < n; ++i) bytes_[i] = (uint8_t)(kHex.value[h[2 * i]] << 4 | kHex.value[h[2 * i + 1]]);
    }

    size_t Remaining() const { return bytes_.size() - pos_; }
    bool Failed() const { return failed_; }
    const char* Reason() const { return reason_; }

    bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        if (failed_) return false;
        failed_ = true;
        va_list args;
        va_start(args, format);
        std::vsnprintf(reason_, sizeof reason_, format, args);
        va_end(args);
        return false;
    }

    bool Bytes(void* out, size_t n) {
        if (failed_) return false;
        if (Remaining() < n) return Fail("the text ends inside a record at byte %zu", pos_);
        std::memcpy(out, &bytes_[pos_], n);
        pos_ += n;
        return true;
    }
    bool Int32(int32_t* v) { return Bytes(v, 4); }
    bool Int64(int64_t* v) { return Bytes(v, 8); }
    bool Double(double* v) { return Bytes(v, 8); }

    // A count of records each at least minBytes long must fit what remains.
    bool Count(int32_t n, size_t minBytes) {
        if (failed_) return false;
        if (n < 0) return Fail("negative count %d at byte %zu", n, pos_);
        if ((uint64_t)n * minBytes > Remaining())
            return Fail("count %d at byte %zu exceeds the %zu bytes that remain", n, pos_, Remaining());
        return true;
    }

    bool Text(RValue* out) {
        int32_t n = 0;
        if (!Int32(&n)) return false;
        if (!Count(n, 1)) return false;
        RValue_InitStringCopyN(out, n ? (const char*)&bytes_[pos_] : "", (uint32_t)n);
        pos_ += (size_t)n;
        return true;
    }

    // Arrays made while reading: deleted when the text turns out damaged.
    std::vector<RefDynamicArrayOfRValue*> made;

private:
    std::vector<uint8_t> bytes_;
    size_t pos_ = 0;
    bool failed_ = false;
    char reason_[160] = {0};
};

size_t MinRecordBytes(int mode) { return mode == MODE_LEGACY ? 16 : 4; }

bool ReadValue(ByteReader& r, RValue* out, int mode, int depth);

// An array of n value records.
bool ReadFlatArray(ByteReader& r, RValue* out, int32_t n, int mode, int depth) {
    if (!r.Count(n, 4)) return false;
    if (depth >= kMaxDepth) return r.Fail("arrays nested deeper than %d", kMaxDepth);
    RValue_SetNewArray(out, n);
    r.made.push_back(out->arr);
    for (int32_t i = 0; i < n; ++i)
        if (!ReadValue(r, &out->arr->elements[i], mode, depth + 1)) return false;
    return true;
}

// An array of n rows, each an int32 length and that many value records.
bool ReadRows(ByteReader& r, RValue* out, int32_t n, int mode, int depth) {
    if (!r.Count(n, 4)) return false;
    if (depth >= kMaxDepth) return r.Fail("arrays nested deeper than %d", kMaxDepth);
    RValue_SetNewArray(out, n);
    r.made.push_back(out->arr);
    for (int32_t i = 0; i < n; ++i) {
        int32_t length = 0;
        if (!r.Int32(&length)) return false;
        if (!ReadFlatArray(r, &out->arr->elements[i], length, mode, depth + 1)) return false;
    }
    return true;
}

bool ReadValue(ByteReader& r, RValue* out, int mode, int depth) {
    *out = RValue_Undefined();
    int32_t code = 0;
    if (!r.Int32(&code)) return false;

    if (mode == MODE_LEGACY) {
        // Kind code, number and text, always all three.
        double d = 0;
        RValue text = RValue_Undefined();
        if (!r.Double(&d) || !r.Text(&text)) return false;
        if (code == VALUE_REAL) {
            RValue_Free(&text);
            *out = RValue_Real(d);
        } else {
            *out = text;
        }
        return true;
    }

    if (mode == MODE_OLDEST) {
        switch (code) {
        case VALUE_REAL: {
            double d = 0;
            if (!r.Double(&d)) return false;
            *out = RValue_Real(d);
            return true;
        }
        case VALUE_STRING:
            return r.Text(out);
        case VALUE_ARRAY: {
            int32_t rows = 0;
            return r.Int32(&rows) && ReadRows(r, out, rows, mode, depth);
        }
        case VALUE_PTR:
        case VALUE_INT32:
        case VALUE_INT64:
        case VALUE_NULL:
        case VALUE_BOOL:
        case VALUE_REF:
            // No payload in this form: the kind with a zero payload.
            out->v64 = 0;
            out->kind = (uint32_t)code;
            return true;
        default:
            // Kinds whose zero payload would be a dangling reference read as undefined.
            return true;
        }
    }

    switch (code) {
    case VALUE_REAL:
    case VALUE_BOOL: {
        double d = 0;
        if (!r.Double(&d)) return false;
        *out = RValue_Real(d);
        out->kind = (uint32_t)code;
        return true;
    }
    case VALUE_STRING:
        return r.Text(out);
    case VALUE_ARRAY: {
        int32_t n = 0;
        if (!r.Int32(&n)) return false;
        if (mode == MODE_MIDDLE) {
            if (n == 1) {
                int32_t m = 0;
                return r.Int32(&m) && ReadFlatArray(r, out, m, mode, depth);
            }
            return ReadRows(r, out, n, mode, depth);
        }
        return ReadFlatArray(r, out, n, mode, depth);
    }
    case VALUE_PTR:
    case VALUE_INT64:
    case VALUE_REF: {
        int64_t v = 0;
        if (!r.Int64(&v)) return false;
        out->v64 = v;
        out->kind = (uint32_t)code;
        return true;
    }
    case VALUE_UNDEFINED:
        return true;
    case VALUE_INT32: {
        int32_t v = 0;
        if (!r.Int32(&v)) return false;
        *out = RValue_Int32(v);
        return true;
    }
    default:
        DsConsole_Printf(DS_CONSOLE_RUNNER, "Attempting to ReadValue for unsupported type %d\n", code);
        return true;
    }
}

// Values parsed from one text. Unless kept, destruction releases them and
// deletes the arrays the reader made (they were never published).
class Parsed {
public:
    explicit Parsed(ByteReader& r) : r_(r) {}
    ~Parsed() {
        for (RValue& v : values) RValue_Free(&v);
        if (!kept_)
            for (RefDynamicArrayOfRValue* a : r_.made) delete a;
    }
    Parsed(const Parsed&) = delete;
    Parsed& operator=(const Parsed&) = delete;

    bool Read(int32_t n, int mode) {
        values.reserve(values.size() + (size_t)n);
        for (int32_t i = 0; i < n; ++i) {
            values.push_back(RValue_Undefined());
            if (!ReadValue(r_, &values.back(), mode, 0)) return false;
        }
        return true;
    }
    bool AnyTraced() const {
        for (const RValue& v : values)
            if (DsValue_IsTraced(&v)) return true;
        return false;
    }
    // The values are about to be copied into a container.
    void Keep() { kept_ = true; }

    std::vector<RValue> values;

private:
    ByteReader& r_;
    bool kept_ = false;
};

// Version check: false (silently) for a version this kind does not accept.
bool ReadVersion(ByteReader& r, int32_t base, bool legacy, int* mode) {
    int32_t version = 0;
    if (r.Remaining() < 4 || !r.Int32(&version)) return false;
    if (version < base + 1 || version > base + 3) return false;
    *mode = legacy ? MODE_LEGACY : version - base;
    return true;
}

bool Damaged(const ByteReader& r) {
    DsConsole_Printf(DS_CONSOLE_RUNNER, "Unable to read data structure text: %s\n", r.Reason());
    return false;
}

// Copies parsed values into cells under one push of the container's proxy.
void StoreAll(DS_GCProxy** proxy, int32_t kind, void* owner, RValue* cells, Parsed& p, size_t from, size_t n) {
    for (size_t i = 0; i < n; ++i) DsProxy_EnsureFor(proxy, kind, owner, &p.values[from + i]);
    OwnerScope scope(*proxy);
    for (size_t i = 0; i < n; ++i) DsValue_Copy(&cells[i], &p.values[from + i]);
}

}  // namespace

// ---------------------------------------------------------------------------
// Containers

char* CDS_Stack::WriteString() const {
    ByteWriter w;
    w.Int32(DS_VERSION_STACK + 3);
    w.Int32(count);
    WriteValues(w, items, count);
    return w.ToHex();
}

bool CDS_Stack::ReadString(const char* text, bool legacy) {
    if (!text) return false;
    ByteReader r(text);
    int mode;
    if (!ReadVersion(r, DS_VERSION_STACK, legacy, &mode)) return false;
    Parsed p(r);
    int32_t n = 0;
    if (!r.Int32(&n) || !r.Count(n, MinRecordBytes(mode)) || !p.Read(n, mode)) return Damaged(r);
    p.Keep();
    Clear();
    DsCells_Resize(&items, &blockCells, 0, n);
    capacity = n;
    StoreAll(&proxy, DS_KIND_STACK, this, items, p, 0, (size_t)n);
    count = n;
    return true;
}

char* CDS_Queue::WriteString() const {
    ByteWriter w;
    w.Int32(DS_VERSION_QUEUE + 3);
    w.Int32(tail);
    w.Int32(head);
    w.Int32(capacity);
    WriteValues(w, items, capacity);
    return w.ToHex();
}

bool CDS_Queue::ReadString(const char* text, bool legacy) {
    if (!text) return false;
    ByteReader r(text);
    int mode;
    if (!ReadVersion(r, DS_VERSION_QUEUE, legacy, &mode)) return false;
    Parsed p(r);
    int32_t t = 0, h = 0, n = 0;
    if (!r.Int32(&t) || !r.Int32(&h) || !r.Int32(&n)) return Damaged(r);
    if (!(0 <= h && h <= t && t <= n)) {
        r.Fail("queue head %d, tail %d and capacity %d do not fit together", h, t, n);
        return Damaged(r);
    }
    if (!r.Count(n, MinRecordBytes(mode)) || !p.Read(n, mode)) return Damaged(r);
    // Cells outside the queued range are not traced by the collector, so
    // they keep no reference it could free.
    for (int32_t i = 0; i < n; ++i)
        if ((i < h || i >= t) && DsValue_IsTraced(&p.values[(size_t)i])) RValue_SetUndefined(&p.values[(size_t)i]);
    p.Keep();
    Clear();
    DsCells_Resize(&items, &blockCells, storageCells, n);
    storageCells = capacity = n;
    StoreAll(&proxy, DS_KIND_QUEUE, this, items, p, 0, (size_t)n);
    tail = t;
    head = h;
    return true;
}

char* CDS_List::WriteString() const {
    ByteWriter w;
    w.Int32(DS_VERSION_LIST + 3);
    w.Int32(count);
    WriteValues(w, items, count);
    return w.ToHex();
}

bool CDS_List::ReadString(const char* text, bool legacy) {
    if (!text) return false;
    ByteReader r(text);
    int mode;
    if (!ReadVersion(r, DS_VERSION_LIST, legacy, &mode)) return false;
    Parsed p(r);
    int32_t n = 0;
    if (!r.Int32(&n) || !r.Count(n, MinRecordBytes(mode)) || !p.Read(n, mode)) return Damaged(r);
    p.Keep();
    Clear();
    DsCells_Resize(&items, &blockCells, capacity, n);
    capacity = n;
    StoreAll(&proxy, DS_KIND_LIST, this, items, p, 0, (size_t)n);
    count = n;
    return true;
}

char* CDS_Priority::WriteString() const {
    ByteWriter w;
    w.Int32(DS_VERSION_PRIORITY + 3);
    w.Int32(count);
    WriteValues(w, priorities, count);
    WriteValues(w, items, count);
    return w.ToHex();
}

bool CDS_Priority::ReadString(const char* text, bool legacy) {
    if (!text) return false;
    ByteReader r(text);
    int mode;
    if (!ReadVersion(r, DS_VERSION_PRIORITY, legacy, &mode)) return false;
    Parsed p(r);
    int32_t n = 0;
    if (!r.Int32(&n) || !r.Count(n, 2 * MinRecordBytes(mode)) || !p.Read(2 * n, mode)) return Damaged(r);
    p.Keep();
    Clear();
    DsCells_Resize(&priorities, &priorityBlock, 0, n);
    priorityCapacity = n;
    DsCells_Resize(&items, &itemBlock, 0, n);
    capacity = n;
    StoreAll(&proxy, DS_KIND_PRIORITY, this, priorities, p, 0, (size_t)n);
    StoreAll(&proxy, DS_KIND_PRIORITY, this, items, p, (size_t)n, (size_t)n);
    count = n;
    return true;
}

char* CDS_Grid::WriteString() const {
    ByteWriter w;
    w.Int32(DS_VERSION_GRID + 3);
    w.Int32(width);
    w.Int32(height);
    std::vector<const void*> path;
    if (cells)
        for (int32_t x = 0; x < width; ++x)
            for (int32_t y = 0; y < height; ++y) WriteValue(w, Cell(x, y), path);
    return w.ToHex();
}

bool CDS_Grid::ReadString(const char* text, bool legacy) {
    if (!text) return false;
    ByteReader r(text);
    int mode;
    if (!ReadVersion(r, DS_VERSION_GRID, legacy, &mode)) return false;
    Parsed p(r);
    int32_t w = 0, h = 0;
    if (!r.Int32(&w) || !r.Int32(&h)) return Damaged(r);
    int64_t n = (w > 0 && h > 0) ? (int64_t)w * h : 0;
    if (n > DS_GRID_MAX_CELLS || (uint64_t)n * MinRecordBytes(mode) > r.Remaining()) {
        r.Fail("grid of %d x %d cells does not fit the %zu bytes that remain", w, h, r.Remaining());
        return Damaged(r);
    }
    if (!p.Read((int32_t)n, mode)) return Damaged(r);
    p.Keep();
    SetSize(w, h);
    if (cells) {
        for (int64_t i = 0; i < n; ++i) DsProxy_EnsureFor(&proxy, DS_KIND_GRID, this, &p.values[(size_t)i]);
        OwnerScope scope(proxy);
        // The text holds the cells column by column.
        for (int32_t x = 0; x < width; ++x)
            for (int32_t y = 0; y < height; ++y)
                DsValue_Copy(Cell(x, y), &p.values[(size_t)((int64_t)x * height + y)]);
    }
    return true;
}

char* CDS_Map::WriteString() const {
    ByteWriter w;
    w.Int32(DS_VERSION_MAP + 3);
    w.Int32(table.count);
    std::vector<const void*> path;
    for (DsHashNode* n = FirstNode(); n; n = NextNode(n)) {
        WriteValue(w, &n->key, path);
        WriteValue(w, &n->value, path);
    }
    return w.ToHex();
}

namespace {

// One field of the old map form: hex digits up to ':' or ',' or the end.
bool OldField(const char* text, size_t len, size_t* pos, bool isString, RValue* out) {
    size_t start = *pos, end = start;
    while (end < len && text[end] != ':' && text[end] != ',') {
        if (HexDigit(text[end]) < 0) return false;
        ++end;
    }
    *pos = end;
    size_t digits = end - start;
    if (isString) {
        std::vector<char> bytes(digits / 2);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = (char)(HexDigit(text[start + 2 * i]) << 4 | HexDigit(text[start + 2 * i + 1]));
        RValue_InitStringCopyN(out, bytes.data(), (uint32_t)bytes.size());
        return true;
    }
    // Most significant byte first; digits past the sixteenth are ignored.
    uint64_t bits = 0;
    for (size_t i = 0; i < digits && i < 16; ++i) bits |= (uint64_t)HexDigit(text[start + i]) << (60 - 4 * i);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    *out = RValue_Real(d);
    return true;
}

}  // namespace

bool CDS_Map::ReadString(const char* text) {
    Clear();
    if (!text || !text[0] || !text[1]) return false;

    if (text[1] == ':') {
        // Old form: flag digit ':' key ':' value, then one separator.
        size_t len = std::strlen(text), pos = 0;
        std::vector<RValue> pairs;
        const char* failure = nullptr;
        while (pos < len && !failure) {
            int flags = text[pos] - '0';
            if (flags < 0 || flags > 3 || pos + 1 >= len || text[pos + 1] != ':') {
                failure = "an entry does not start with a flag digit and ':'";
                break;
            }
            pos += 2;
            RValue key = RValue_Undefined(), value = RValue_Undefined();
            if (!OldField(text, len, &pos, (flags & 1) != 0, &key) || pos >= len || text[pos] != ':') {
                RValue_Free(&key);
                failure = "a key is not hex digits followed by ':'";
                break;
            }
            ++pos;
            if (!OldField(text, len, &pos, (flags & 2) != 0, &value)) {
                RValue_Free(&key);
                failure = "a value is not hex digits";
                break;
            }
            pairs.push_back(key);
            pairs.push_back(value);
            if (pos < len) ++pos;  // the separator
        }
        if (failure) {
            for (RValue& v : pairs) RValue_Free(&v);
            DsConsole_Printf(DS_CONSOLE_RUNNER, "Unable to read data structure text: %s\n", failure);
            return false;
        }
        // Entries are linked as they come, a repeated key included.
        for (size_t i = 0; i < pairs.size(); i += 2) LinkTaken(&pairs[i], &pairs[i + 1]);
        return true;
    }

    ByteReader r(text);
    int mode;
    if (!ReadVersion(r, DS_VERSION_MAP, false, &mode)) return false;
    Parsed p(r);
    int32_t n = 0;
    if (!r.Int32(&n) || !r.Count(n, 2 * MinRecordBytes(mode)) || !p.Read(2 * n, mode)) return Damaged(r);
    p.Keep();
    // A key repeated in the text keeps its first value.
    for (int32_t i = 0; i < n; ++i) Add(&p.values[2 * (size_t)i], &p.values[2 * (size_t)i + 1]);
    return true;
}
