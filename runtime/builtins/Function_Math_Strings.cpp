// String builtins: access and search, building, splitting and joining.
//
// Texts are UTF-8 and indexed by characters (code points), 1-based; only the
// byte builtins count bytes. Every text result is a new string value. No
// routine here depends on the process locale.
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/CaseMap.h"
#include "runtime/core/NumberText.h"
#include "runtime/core/Utf8.h"
#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/SharedString.h"
#include "runtime/builtins/Function_Math.h"
#include "runtime/builtins/MathFamily.h"
#include "runtime/core/MemoryManager.h"

namespace {

// string_format: widths and precisions past these are clamped (a double's
// exact expansion never needs more than 1074 decimals).
constexpr int64_t kFormatWidthMax = 4096;
constexpr int kFormatPrecisionMax = 1100;

// A memory-manager text owned for a scope.
struct OwnedText {
    char* text = nullptr;
    ~OwnedText() { MemoryManager_Free(text); }
};

void ResultOwned(RValue* result, const OwnedText& t) { Result_Text(result, t.text, std::strlen(t.text)); }

// Appends the character at p (its bytes as they are) and returns its length.
size_t AppendChar(std::string& out, const char* p) {
    size_t n = (size_t)Utf8_SafeCharLength(p);
    out.append(p, n);
    return n;
}

// Makes the result a new array owned by the current array owner, holding the
// texts in order.
void ResultTextArray(RValue* result, const std::vector<std::string>& pieces) {
    RValue_SetNewArray(result, (int32_t)pieces.size());
    result->arr->owner = g_CurrentArrayOwner;
    for (size_t i = 0; i < pieces.size(); ++i)
        RValue_InitStringCopyN(&result->arr->elements[i], pieces[i].data(), (uint32_t)pieces[i].size());
}

RefDynamicArrayOfRValue* ArrayArg(const RValue* v) {
    return RValue_Kind(*v) == VALUE_ARRAY ? v->arr : nullptr;
}
bool IsArray(const RValue* v) { return RValue_Kind(*v) == VALUE_ARRAY; }

// The text of every element, at the top level (strings unquoted).
std::vector<std::string> ElementTexts(const RValue* arrayValue) {
    std::vector<std::string> texts;
    RefDynamicArrayOfRValue* a = ArrayArg(arrayValue);
    if (!a) return texts;
    texts.resize((size_t)a->length);
    for (int32_t i = 0; i < a->length && i < (int32_t)texts.size(); ++i)
        Math_AppendValueText(texts[(size_t)i], &a->elements[i]);
    return texts;
}

// ---------------------------------------------------------------------------
// Searching

// 1-based position of the first match of sub (m characters) at or after p,
// whose position is pos; 0 when none.
// A text character that is a single byte (below 0x80) reads as itself, so
// where both first bytes are such and differ no match can start: those
// places are passed over without decoding, which keeps the search over a
// long text to a byte compare a place.
int32_t SearchForward(const char* p, int32_t pos, const char* sub, int32_t m) {
    const unsigned char first = (unsigned char)sub[0];
    if (m > 0 && first != 0 && first < 0x80) {
        for (; *p; ++pos) {
            const unsigned char c = (unsigned char)*p;
            if (c < 0x80) {
                if (c == first && Utf8_CompareN(sub, p, m) == 0) return pos;
                ++p;
                continue;
            }
            if (Utf8_CompareN(sub, p, m) == 0) return pos;
            p += Utf8_SafeCharLength(p);
        }
        return 0;
    }
    for (; *p; p += Utf8_SafeCharLength(p), ++pos)
        if (Utf8_CompareN(sub, p, m) == 0) return pos;
    return 0;
}

// Backwards from p (1-based position pos) to the first character of text.
int32_t SearchBackward(const char* text, const char* p, int32_t pos, const char* sub, int32_t m) {
    for (;;) {
        if (Utf8_CompareN(sub, p, m) == 0) return pos;
        if (p <= text) return 0;
        p = Utf8_Prev(text, p);
        --pos;
    }
}

BUILTIN(F_string_length) {
    Result_Real(result, Utf8_Length(MathArgs{argc, args}.Text(0)));
}

BUILTIN(F_string_byte_length) {
    Result_Real(result, (double)std::strlen(MathArgs{argc, args}.Text(0)));
}

BUILTIN(F_string_char_at) {
    MathArgs a{argc, args};
    const char* text = a.Text(0);
    int32_t index = a.Int32(1);
    // A one-byte character (or the end of the text) is the result as it
    // stands; a longer one is re-encoded as the substring does it.
    const char* at = Utf8_Skip(text, (index < 1 ? 1 : index) - 1);
    if ((uint8_t)*at < 0x80) {
        Result_Text(result, at, *at ? 1 : 0);
        return;
    }
    OwnedText out;
    Utf8_Substring(&out.text, at, 0, 1);
    ResultOwned(result, out);
}

BUILTIN(F_string_ord_at) {
    MathArgs a{argc, args};
    const char* text = a.Text(0);
    int32_t index = a.Int32(1);
    const char* p = Utf8_Skip(text, (index < 1 ? 1 : index) - 1);
    Result_Real(result, *p ? (double)Utf8_PeekChar(p) : -1.0);
}

BUILTIN(F_string_byte_at) {
    MathArgs a{argc, args};
    const char* text = a.Text(0);
    int32_t index = a.Int32(1);
    Result_Real(result, Direct_string_byte_at(text, index));
}

BUILTIN(F_string_set_byte_at) {
    MathArgs a{argc, args};
    const char* text = a.Text(0);
    int32_t index = a.Int32(1);
    int32_t byte = a.Int32(2);
    std::string copy(text);
    if (index < 1 || (size_t)index > copy.size()) {
        Error_Raise("string_set_byte_at : index beyond end of string");
        Result_Text(result, copy);
        return;
    }
    copy[(size_t)index - 1] = (char)(uint8_t)byte;
    Result_Text(result, copy);
}

BUILTIN(F_ord) {
    Result_Real(result, (double)Utf8_PeekChar(MathArgs{argc, args}.Text(0)));
}

BUILTIN(F_chr) {
    int32_t v = MathArgs{argc, args}.Int32(0);
    char buf[4];
    char* o = buf;
    if (v < 0) *o++ = (char)(v & 0x7F);
    else if (v > 0) Utf8_WriteChar(&o, (uint32_t)v);
    size_t n = (size_t)(o - buf);
    if (n == 1 && buf[0] == 0) n = 0;
    Result_Text(result, buf, n);
}

BUILTIN(F_ansi_char) {
    char c = (char)(uint8_t)MathArgs{argc, args}.Int32(0);
    Result_Text(result, &c, c ? 1 : 0);
}

BUILTIN(F_string_copy) {
    MathArgs a{argc, args};
    const char* text = a.Text(0);
    int32_t index = a.Int32(1);
    int32_t count = a.Int32(2);
    OwnedText out;
    Utf8_Substring(&out.text, text, (index < 1 ? 1 : index) - 1, count < 0 ? 0 : count);
    ResultOwned(result, out);
}

BUILTIN(F_string_pos) {
    MathArgs a{argc, args};
    const char* sub = a.Text(0);
    const char* text = a.Text(1);
    if (!*sub || !*text) {
        Result_Real(result, 0);
        return;
    }
    Result_Real(result, SearchForward(text, 1, sub, Utf8_Length(sub)));
}

BUILTIN(F_string_pos_ext) {
    MathArgs a{argc, args};
    const char* sub = a.Text(0);
    const char* text = a.Text(1);
    int32_t start = a.Int32(2);
    if (!*text || start < 0 || start >= Utf8_Length(text)) {
        Result_Real(result, 0);
        return;
    }
    if (!*sub) {
        Result_Real(result, (double)start + 1);
        return;
    }
    Result_Real(result, SearchForward(Utf8_Skip(text, start), start + 1, sub, Utf8_Length(sub)));
}

BUILTIN(F_string_last_pos) {
    MathArgs a{argc, args};
    const char* sub = a.Text(0);
    const char* text = a.Text(1);
    if (!*text) {
        Result_Real(result, 0);
        return;
    }
    int32_t length = Utf8_Length(text);
    if (!*sub) {
        Result_Real(result, length);
        return;
    }
    const char* last = Utf8_Prev(text, text + std::strlen(text));
    Result_Real(result, SearchBackward(text, last, length, sub, Utf8_Length(sub)));
}

BUILTIN(F_string_last_pos_ext) {
    MathArgs a{argc, args};
    const char* sub = a.Text(0);
    const char* text = a.Text(1);
    int32_t start = a.Int32(2);
    int32_t m = Utf8_Length(sub);
    int32_t length = Utf8_Length(text);
    // Positions are 1-based: a start of 0 names no character and finds nothing.
    if (start <= 0 || !*text || m > length) {
        Result_Real(result, 0);
        return;
    }
    int32_t pos = length - m + 1;
    if (pos > length) pos = length;  // an empty substring: the last character
    if (start < pos) pos = start;
    Result_Real(result, SearchBackward(text, Utf8_Skip(text, pos - 1), pos, sub, m));
}

BUILTIN(F_string_count) {
    MathArgs a{argc, args};
    const char* sub = a.Text(0);
    const char* text = a.Text(1);
    if (!*text) {
        Result_Real(result, 0);
        return;
    }
    if (!*sub) {
        Result_Real(result, Utf8_Length(text));
        return;
    }
    int32_t m = Utf8_Length(sub);
    double count = 0;
    for (const char* p = text; *p; p += Utf8_SafeCharLength(p))
        if (Utf8_CompareN(sub, p, m) == 0) ++count;
    Result_Real(result, count);
}

// True when text continues with every code point of prefix.
bool StartsWith(const char* text, const char* prefix) {
    for (;;) {
        uint32_t cp = Utf8_ReadChar(&prefix);
        if (cp == 0) return true;
        if (Utf8_ReadChar(&text) != cp) return false;
    }
}

BUILTIN(F_string_starts_with) {
    MathArgs a{argc, args};
    const char* text = a.Text(0);
    const char* prefix = a.Text(1);
    Result_Bool(result, StartsWith(text, prefix));
}

BUILTIN(F_string_ends_with) {
    MathArgs a{argc, args};
    const char* text = a.Text(0);
    const char* suffix = a.Text(1);
    int32_t lt = Utf8_Length(text), ls = Utf8_Length(suffix);
    if (ls > lt) {
        Result_Bool(result, false);
        return;
    }
    const char* tail = Utf8_Skip(text, lt - ls);
    Result_Bool(result, StartsWith(tail, suffix) && Utf8_Length(tail) == ls);
}

// ---------------------------------------------------------------------------
// Building

// Appends without growing past the builders' limit; false when it would.
bool AppendBounded(std::string& out, const char* text, size_t n) {
    if (out.size() + n > MATH_TEXT_MAX) return false;
    out.append(text, n);
    return true;
}

bool FillPlaceholders(std::string& out, const char* templ, const char* const* texts, int32_t count) {
    if (count <= 0) return AppendBounded(out, templ, std::strlen(templ));
    const char* p = templ;
    while (*p) {
        if (*p == '{' && p[1] >= '0' && p[1] <= '9') {
            // "{n}": decimal without leading zeros, below the argument count.
            const char* q = p + 1;
            int64_t n = 0;
            int digits = 0;
            while (*q >= '0' && *q <= '9' && digits < 11) {
                n = n * 10 + (*q - '0');
                ++q;
                ++digits;
            }
            bool wellFormed = *q == '}' && !(p[1] == '0' && digits > 1);
            if (wellFormed && n < count) {
                const char* t = texts[n];
                if (t && !AppendBounded(out, t, std::strlen(t))) return false;
                p = q + 1;
                continue;
            }
        }
        size_t n = (size_t)Utf8_SafeCharLength(p);
        if (!AppendBounded(out, p, n)) return false;
        p += n;
    }
    return true;
}

bool ReplaceText(std::string& out, const char* text, const char* sub, const char* replacement, bool all) {
    size_t subLength = std::strlen(sub);
    if (subLength == 0) return AppendBounded(out, text, std::strlen(text));
    size_t replacementLength = std::strlen(replacement);
    const char* p = text;
    while (*p) {
        if (std::strncmp(p, sub, subLength) == 0) {
            if (!AppendBounded(out, replacement, replacementLength)) return false;
            p += subLength;
            if (!all) return AppendBounded(out, p, std::strlen(p));
            continue;
        }
        size_t n = (size_t)Utf8_SafeCharLength(p);
        if (!AppendBounded(out, p, n)) return false;
        p += n;
    }
    return true;
}

// Fills the template with the texts of values[0 .. count).
void FillFromValues(RValue* result, const char* builtin, const char* templ, const RValue* values, int32_t count) {
    std::vector<std::string> texts((size_t)count);
    std::vector<const char*> list((size_t)count);
    for (int32_t i = 0; i < count; ++i) {
        Math_AppendValueText(texts[(size_t)i], &values[i]);
        list[(size_t)i] = texts[(size_t)i].c_str();
    }
    std::string out;
    if (!FillPlaceholders(out, templ, list.data(), count)) {
        Error_Raise("%s :: resulting string is too long", builtin);
        return;
    }
    Result_Text(result, out);
}

// The text of a whole number, the common case of string(): its digits
// counted first, then written into the result's own block from the last,
// two at a time, with no text in between. Kept apart from the general
// path, whose strings and lists need a large frame.
void WholeNumberText(RValue* result, int64_t n) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    static constexpr uint64_t kPowers[20] = {1ull,
                                             10ull,
                                             100ull,
                                             1000ull,
                                             10000ull,
                                             100000ull,
                                             1000000ull,
                                             10000000ull,
                                             100000000ull,
                                             1000000000ull,
                                             10000000000ull,
                                             100000000000ull,
                                             1000000000000ull,
                                             10000000000000ull,
                                             100000000000000ull,
                                             1000000000000000ull,
                                             10000000000000000ull,
                                             100000000000000000ull,
                                             1000000000000000000ull,
                                             10000000000000000000ull};
    uint64_t u = n < 0 ? 0 - (uint64_t)n : (uint64_t)n;
    // The digits from the number's bits: about log10(2) = 1233/4096 a bit,
    // one less where u lies below that power of ten.
    uint32_t bits = 64 - (uint32_t)__builtin_clzll(u | 1);
    uint32_t digits = (bits * 1233) >> 12;
    digits += (u | 1) >= kPowers[digits];
    uint32_t length = digits + (n < 0);
    if (RValue_IsReleasable(result->kind) || RValue_Kind(*result) == VALUE_PTR) RValue_SetUndefined(result);
    char* text = RValue_InitStringBuffer(result, length);
    char* end = text + length;
    while (u >= (1ull << 32)) {
        uint32_t pair = (uint32_t)(u % 100) * 2;
        u /= 100;
        *--end = kPairs[pair + 1];
        *--end = kPairs[pair];
    }
    uint32_t w = (uint32_t)u;  // the rest in 32 bits, whose division is shorter
    while (w >= 100) {
        uint32_t pair = (w % 100) * 2;
        w /= 100;
        *--end = kPairs[pair + 1];
        *--end = kPairs[pair];
    }
    if (w >= 10) {
        *--end = kPairs[w * 2 + 1];
        *--end = kPairs[w * 2];
    } else {
        *--end = (char)('0' + w);
    }
    if (n < 0) *--end = '-';
}

BUILTIN(F_string) {
    if (argc == 1 && RValue_Kind(args[0]) == VALUE_REAL && args[0].real >= -9223372036854775808.0 &&
        args[0].real < 9223372036854775808.0 && args[0].real == (double)(int64_t)args[0].real) {
        WholeNumberText(result, (int64_t)args[0].real);
        return;
    }
    if (argc <= 0) {
        Result_Text(result, "", 0);
        return;
    }
    if (argc == 1 || RValue_Kind(args[0]) != VALUE_STRING) {
        std::string text;
        Math_AppendValueText(text, &args[0]);
        Result_Text(result, text);
        return;
    }
    std::string templ = RValue_Text(&args[0]);
    FillFromValues(result, "string", templ.c_str(), args + 1, argc - 1);
}

BUILTIN(F_string_ext) {
    MathArgs a{argc, args};
    if (a.Kind(0) != VALUE_STRING) {
        Error_Raise("string_build_ext :: argument 0 is not a string");
        return;
    }
    if (!IsArray(a.At(1))) {
        Error_Raise("string_build_ext :: argument 1 is not an array");
        return;
    }
    std::string templ = RValue_Text(a.At(0));
    // The element texts are taken before filling, so nothing the conversion
    // does to the array can move the cells under us.
    std::vector<std::string> texts = ElementTexts(a.At(1));
    std::vector<const char*> list;
    for (const std::string& t : texts) list.push_back(t.c_str());
    std::string out;
    if (!FillPlaceholders(out, templ.c_str(), list.data(), (int32_t)list.size())) {
        Error_Raise("string_ext :: resulting string is too long");
        return;
    }
    Result_Text(result, out);
}

BUILTIN(F_string_format) {
    MathArgs a{argc, args};
    if (a.Kind(0) == VALUE_STRING) {
        Result_Copy(result, a.At(0));
        return;
    }
    double value = a.Real(0);
    int64_t total = a.Int32(1);
    int64_t decimals = a.Int32(2);
    if (total < 0) total = 0;
    if (decimals < 0) decimals = 0;
    int64_t width = decimals > 0 ? total + decimals + 1 : total;
    if (width > kFormatWidthMax) width = kFormatWidthMax;
    if (decimals > kFormatPrecisionMax) decimals = kFormatPrecisionMax;
    std::string number;
    NumberText_Fixed(number, value, (int)decimals);
    std::string out;
    if ((int64_t)number.size() < width) out.assign((size_t)(width - (int64_t)number.size()), ' ');
    out += number;
    Result_Text(result, out);
}

BUILTIN(F_string_concat) {
    if (argc <= 0) {
        Error_Raise("string_contact :: needs at least 1 argument to operate on");
        return;
    }
    MathArgs a{argc, args};
    std::string out;
    for (int i = 0; i < argc; ++i) out += a.Text(i);
    Result_Text(result, out);
}

// Joins the texts of the picked elements with the delimiter between them.
std::string JoinRange(const std::vector<std::string>& texts, const MathRange& r, const char* delimiter) {
    std::string out;
    for (int32_t k = 0, i = r.start; k < r.count; ++k, i += r.step) {
        if (k) out += delimiter;
        out += texts[(size_t)i];
    }
    return out;
}

// The picked elements joined when every one is a string: their texts by the
// lengths their records keep, into one buffer sized first. False (nothing
// done) when an element of another kind needs its text made.
bool JoinStrings(RValue* result, const RefDynamicArrayOfRValue* arr, const MathRange& r, const std::string& delimiter) {
    size_t total = 0;
    for (int32_t k = 0, i = r.start; k < r.count; ++k, i += r.step) {
        const RValue& e = arr->elements[i];
        if (RValue_Kind(e) != VALUE_STRING) return false;
        total += SharedString_Length(e.str) + (k ? delimiter.size() : 0);
    }
    if (total > 0x7FFFFFFFu) return false;  // the general path reports it
    RValue_SetUndefined(result);
    char* out = RValue_InitStringBuffer(result, (uint32_t)total);
    for (int32_t k = 0, i = r.start; k < r.count; ++k, i += r.step) {
        if (k) {
            String_CopyBytes(out, delimiter.data(), delimiter.size());
            out += delimiter.size();
        }
        const SharedString* t = arr->elements[i].str;
        uint32_t n = SharedString_Length(t);
        String_CopyBytes(out, SharedString_Text(t), n);
        out += n;
    }
    return true;
}

MathRange RangeFromArgs(const MathArgs& a, int offsetArg, int32_t n) {
    double offset = a.Has(offsetArg) ? a.Real(offsetArg) : 0.0;
    double length = a.Has(offsetArg + 1) ? a.Real(offsetArg + 1) : (double)n;
    return Math_PickRange(n, offset, length);
}

BUILTIN(F_string_concat_ext) {
    MathArgs a{argc, args};
    if (!IsArray(a.At(0))) {
        Error_Raise("string_build_ext :: argument 0 is not an array");
        return;
    }
    std::vector<std::string> texts = ElementTexts(a.At(0));
    MathRange r = RangeFromArgs(a, 1, (int32_t)texts.size());
    Result_Text(result, JoinRange(texts, r, ""));
}

BUILTIN(F_string_join) {
    if (argc < 2) {
        Result_Text(result, "", 0);
        return;
    }
    MathArgs a{argc, args};
    std::string delimiter = a.Text(0);
    std::string out;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) out += delimiter;
        out += a.Text(i);
    }
    Result_Text(result, out);
}

BUILTIN(F_string_join_ext) {
    if (argc < 2) {
        Result_Text(result, "", 0);
        return;
    }
    MathArgs a{argc, args};
    std::string delimiter = a.Text(0);
    if (!IsArray(a.At(1))) {
        Error_Raise("string_build_ext :: argument 1 is not an array");
        return;
    }
    RefDynamicArrayOfRValue* arr = ArrayArg(a.At(1));
    int32_t n = arr ? arr->length : 0;
    MathRange r = RangeFromArgs(a, 2, n);
    if (arr && JoinStrings(result, arr, r, delimiter)) return;
    std::vector<std::string> texts = ElementTexts(a.At(1));
    r = RangeFromArgs(a, 2, (int32_t)texts.size());
    Result_Text(result, JoinRange(texts, r, delimiter.c_str()));
}

// ---------------------------------------------------------------------------
// Splitting

struct SplitRules {
    bool removeEmpty = false;
    int32_t maxSplits = INT32_MAX;
};

void AddPiece(std::vector<std::string>& pieces, const char* from, const char* to, const SplitRules& rules) {
    if (from == to && rules.removeEmpty) return;
    pieces.emplace_back(from, (size_t)(to - from));
}

// Splits at the first delimiter of the list that matches at each position.
std::vector<std::string> Split(const char* text, const std::vector<std::string>& delimiters, const SplitRules& rules) {
    std::vector<std::string> pieces;
    size_t shortest = SIZE_MAX;
    for (const std::string& d : delimiters)
        if (!d.empty() && d.size() < shortest) shortest = d.size();
    const char* end = text + std::strlen(text);
    const char* pieceStart = text;
    const char* p = text;
    int32_t splits = 0;
    while (shortest != SIZE_MAX && (size_t)(end - p) >= shortest && splits < rules.maxSplits) {
        const std::string* match = nullptr;
        for (const std::string& d : delimiters) {
            if (d.empty() || d.size() > (size_t)(end - p)) continue;
            if (std::memcmp(p, d.data(), d.size()) == 0) {
                match = &d;
                break;
            }
        }
        if (!match) {
            p += Utf8_SafeCharLength(p);
            continue;
        }
        AddPiece(pieces, pieceStart, p, rules);
        p += match->size();
        pieceStart = p;
        ++splits;
    }
    AddPiece(pieces, pieceStart, end, rules);
    return pieces;
}

SplitRules SplitRulesFromArgs(const MathArgs& a) {
    SplitRules rules;
    if (a.Has(2)) rules.removeEmpty = a.Bool(2);
    if (a.Has(3)) rules.maxSplits = a.Int32(3);
    return rules;
}

// The one-element array holding the text argument as it was passed.
void ResultWholeArgument(RValue* result, const RValue* value) {
    RValue_SetNewArray(result, 1);
    result->arr->owner = g_CurrentArrayOwner;
    RValue_Copy(&result->arr->elements[0], value);
    result->arr->elements[0].kind &= KIND_MASK;
}

BUILTIN(F_string_split) {
    MathArgs a{argc, args};
    std::string text = a.Text(0);
    std::string delimiter = a.Text(1);
    SplitRules rules = SplitRulesFromArgs(a);
    if (rules.maxSplits <= 0 || delimiter.empty()) {
        ResultWholeArgument(result, a.At(0));
        return;
    }
    ResultTextArray(result, Split(text.c_str(), {delimiter}, rules));
}

BUILTIN(F_string_split_ext) {
    MathArgs a{argc, args};
    std::string text = a.Text(0);
    if (!IsArray(a.At(1))) {
        Error_Raise("string_split_ext :: argument 1 is not an array");
        ResultTextArray(result, {});
        return;
    }
    std::vector<std::string> delimiters = ElementTexts(a.At(1));
    SplitRules rules = SplitRulesFromArgs(a);
    if (rules.maxSplits <= 0) {
        ResultWholeArgument(result, a.At(0));
        return;
    }
    ResultTextArray(result, Split(text.c_str(), delimiters, rules));
}

// ---------------------------------------------------------------------------
// Editing

BUILTIN(F_string_repeat) {
    MathArgs a{argc, args};
    std::string text = a.Text(0);
    int32_t count = a.Int32(1);
    if (count <= 0 || text.empty()) {
        Result_Text(result, "", 0);
        return;
    }
    if ((uint64_t)text.size() * (uint64_t)count > MATH_TEXT_MAX) {
        Error_Raise("string_repeat :: resulting string is too long");
        Result_Text(result, "", 0);
        return;
    }
    std::string out;
    out.reserve(text.size() * (size_t)count);
    for (int32_t i = 0; i < count; ++i) out += text;
    Result_Text(result, out);
}

// A string value in which the searched-for text occurs nowhere is its own
// result: the value is shared rather than copied. A text with a zero byte
// inside (the general path ends it there) or past the builders' limit (the
// general path reports it) is left to the general path, and so is any text
// the bytes occur in at all, even inside a character, where only the general
// path's character walk knows whether it matches. Only three texts take this
// path, so no argument's conversion (or its error) is passed over.
bool ShareUnchanged(RValue* result, int argc, RValue* args) {
    if (argc < 3) return false;
    for (int i = 0; i < 3; ++i)
        if (RValue_Kind(args[i]) != VALUE_STRING) return false;
    const char* text = SharedString_Text(args[0].str);
    size_t length = SharedString_Length(args[0].str);
    if (length > MATH_TEXT_MAX || std::strlen(text) != length) return false;
    const char* sub = SharedString_Text(args[1].str);
    if (*sub && std::strstr(text, sub)) return false;
    Result_Copy(result, &args[0]);
    return true;
}

void Replace(RValue* result, int argc, RValue* args, bool all, const char* builtin) {
    if (ShareUnchanged(result, argc, args)) return;
    MathArgs a{argc, args};
    std::string text = a.Text(0);
    std::string sub = a.Text(1);
    std::string replacement = a.Text(2);
    std::string out;
    if (!ReplaceText(out, text.c_str(), sub.c_str(), replacement.c_str(), all)) {
        Error_Raise("%s :: resulting string is too long", builtin);
        return;
    }
    Result_Text(result, out);
}

BUILTIN(F_string_replace) { Replace(result, argc, args, false, "string_replace"); }
BUILTIN(F_string_replace_all) { Replace(result, argc, args, true, "string_replace_all"); }

BUILTIN(F_string_insert) {
    MathArgs a{argc, args};
    std::string sub = a.Text(0);
    const char* text = a.Text(1);
    int32_t index = a.Int32(2);
    const char* at = Utf8_Skip(text, (index < 1 ? 1 : index) - 1);
    std::string out(text, (size_t)(at - text));
    out += sub;
    out += at;
    Result_Text(result, out);
}

BUILTIN(F_string_delete) {
    MathArgs a{argc, args};
    const char* text = a.Text(0);
    int32_t index = a.Int32(1);
    int32_t count = a.Int32(2);
    const char* from = index >= 1 ? Utf8_Skip(text, index - 1) : text;
    if (count <= 0 || index < 1 || !*from) {
        Result_Text(result, text, std::strlen(text));
        return;
    }
    const char* to = Utf8_Skip(from, count);
    std::string out(text, (size_t)(from - text));
    out += to;
    Result_Text(result, out);
}

const char* SkipLeadingWhiteSpace(const char* p) {
    while (*p && Utf8_IsWhiteSpace(p)) p += Utf8_SafeCharLength(p);
    return p;
}

BUILTIN(F_string_trim_start) {
    const char* p = SkipLeadingWhiteSpace(MathArgs{argc, args}.Text(0));
    Result_Text(result, p, std::strlen(p));
}

BUILTIN(F_string_trim_end) {
    OwnedText out;
    Utf8_TrimEnd(&out.text, MathArgs{argc, args}.Text(0));
    ResultOwned(result, out);
}

BUILTIN(F_string_trim) {
    OwnedText out;
    Utf8_TrimEnd(&out.text, SkipLeadingWhiteSpace(MathArgs{argc, args}.Text(0)));
    ResultOwned(result, out);
}

// Maps every code point through the case table; characters the table leaves
// alone keep their bytes exactly.
void MapCase(RValue* result, const char* text, uint32_t (*map)(uint32_t)) {
    std::string out;
    out.reserve(std::strlen(text));
    for (const char* p = text; *p;) {
        uint32_t cp = Utf8_PeekChar(p);
        uint32_t mapped = map(cp);
        if (mapped == cp) {
            p += AppendChar(out, p);
            continue;
        }
        char buf[4];
        char* o = buf;
        Utf8_WriteChar(&o, mapped);
        out.append(buf, (size_t)(o - buf));
        p += Utf8_SafeCharLength(p);
    }
    Result_Text(result, out);
}

BUILTIN(F_string_lower) { MapCase(result, MathArgs{argc, args}.Text(0), CaseMap_ToLower); }
BUILTIN(F_string_upper) { MapCase(result, MathArgs{argc, args}.Text(0), CaseMap_ToUpper); }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void Filter(RValue* result, const char* text, bool letters, bool digits) {
    std::string out;
    for (const char* p = text; *p; p += Utf8_SafeCharLength(p)) {
        if ((uint8_t)*p >= 0x80) continue;
        if ((letters && IsLetter(*p)) || (digits && IsDigit(*p))) out += *p;
    }
    Result_Text(result, out);
}

BUILTIN(F_string_letters) { Filter(result, MathArgs{argc, args}.Text(0), true, false); }
BUILTIN(F_string_digits) { Filter(result, MathArgs{argc, args}.Text(0), false, true); }
BUILTIN(F_string_lettersdigits) { Filter(result, MathArgs{argc, args}.Text(0), true, true); }

BUILTIN(F_string_foreach) {
    MathArgs a{argc, args};
    // A copy: the callback may do anything, the text stays ours.
    std::string text = a.Text(0);
    if (!Math_IsCallable(a.At(1))) {
        Error_Raise("array_foreach :: argument 1 is neither a method or a function");
        return;
    }
    ScopedValue callee;
    RValue_Copy(&callee.v, a.At(1));
    std::vector<size_t> starts;
    for (const char* p = text.c_str(); *p; p += Utf8_SafeCharLength(p)) starts.push_back((size_t)(p - text.c_str()));
    int32_t n = (int32_t)starts.size();
    starts.push_back(text.size());
    double position = a.Has(2) ? a.Real(2) : 1.0;
    double offset = position >= 1 ? position - 1 : (position >= 0 ? 0 : position);
    double length = a.Has(3) ? a.Real(3) : (double)n;
    MathRange r = Math_PickRange(n, offset, length);
    for (int32_t k = 0, i = r.start; k < r.count; ++k, i += r.step) {
        struct CallArgs {
            RValue v[2];
            ~CallArgs() {
                RValue_Free(&v[0]);
                RValue_Free(&v[1]);
            }
        } call;
        RValue_InitStringCopyN(&call.v[0], text.data() + starts[(size_t)i],
                               (uint32_t)(starts[(size_t)i + 1] - starts[(size_t)i]));
        call.v[1] = RValue_Real((double)i + 1);
        ScopedValue ignored;
        Math_Call(self, other, &ignored.v, &callee.v, 2, call.v);
    }
    RValue_SetUndefined(result);
}

BUILTIN(F_string_hash_to_newline) {
    MathArgs a{argc, args};
    std::string text;
    if (a.Kind(0) == VALUE_STRING) text = RValue_Text(a.At(0));
    else Math_AppendValueText(text, a.At(0));
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '#' && (i == 0 || text[i - 1] != '\\')) out += "\r\n";
        else out += text[i];
    }
    Result_Text(result, out);
}

}  // namespace

double Direct_string_byte_at(const char* text, int32_t index) {
    if (!text) return 0;
    size_t length = std::strlen(text);
    // The empty text has no byte to clamp to.
    if (length == 0) return 0;
    size_t i = index < 1 ? 1 : ((size_t)index > length ? length : (size_t)index);
    return (double)(uint8_t)text[i - 1];
}

void String_FillPlaceholders(char** result, const char* templ, const char* const* texts, int32_t count) {
    std::string out;
    FillPlaceholders(out, templ ? templ : "", texts, count);  // stops at the length limit
    MemoryManager_Free(*result);
    *result = (char*)MemoryManager_Alloc(out.size() + 1);
    std::memcpy(*result, out.c_str(), out.size() + 1);
}

void String_Replace(char** result, const char* text, const char* sub, const char* replacement, bool all) {
    std::string out;
    ReplaceText(out, text ? text : "", sub ? sub : "", replacement ? replacement : "", all);
    MemoryManager_Free(*result);
    *result = (char*)MemoryManager_Alloc(out.size() + 1);
    std::memcpy(*result, out.c_str(), out.size() + 1);
}

void MathStrings_Register() {
    static const BuiltinEntry kBuiltins[] = {
        {"string_length", F_string_length, 1},
        {"string_byte_length", F_string_byte_length, 1},
        {"string_char_at", F_string_char_at, 2},
        {"string_ord_at", F_string_ord_at, 2},
        {"string_byte_at", F_string_byte_at, 2},
        {"string_set_byte_at", F_string_set_byte_at, 3},
        {"ord", F_ord, 1},
        {"chr", F_chr, 1},
        {"ansi_char", F_ansi_char, 1},
        {"string_copy", F_string_copy, 3},
        {"string_pos", F_string_pos, 2},
        {"string_pos_ext", F_string_pos_ext, 3},
        {"string_last_pos", F_string_last_pos, 2},
        {"string_last_pos_ext", F_string_last_pos_ext, 3},
        {"string_count", F_string_count, 2},
        {"string_starts_with", F_string_starts_with, 2},
        {"string_ends_with", F_string_ends_with, 2},

        {"string", F_string, -1},
        {"string_ext", F_string_ext, 2},
        {"string_format", F_string_format, 3},
        {"string_concat", F_string_concat, -1},
        {"string_concat_ext", F_string_concat_ext, -1},
        {"string_join", F_string_join, -1},
        {"string_join_ext", F_string_join_ext, -1},
        {"string_split", F_string_split, -1},
        {"string_split_ext", F_string_split_ext, -1},
        {"string_repeat", F_string_repeat, 2},
        {"string_replace", F_string_replace, 3},
        {"string_replace_all", F_string_replace_all, 3},
        {"string_insert", F_string_insert, 3},
        {"string_delete", F_string_delete, 3},
        {"string_trim", F_string_trim, 1},
        {"string_trim_start", F_string_trim_start, 1},
        {"string_trim_end", F_string_trim_end, 1},
        {"string_lower", F_string_lower, 1},
        {"string_upper", F_string_upper, 1},
        {"string_letters", F_string_letters, 1},
        {"string_digits", F_string_digits, 1},
        {"string_lettersdigits", F_string_lettersdigits, 1},
        {"string_foreach", F_string_foreach, -1},
        {"string_hash_to_newline", F_string_hash_to_newline, 1},
    };
    Function_AddTable(kBuiltins);
}
