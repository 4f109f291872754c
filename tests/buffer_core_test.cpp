// The buffer class: typed values, alignment, the wrap and grow rules, the
// cursor, pokes and peeks, fills, copies, digests and compression.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/buffers/Base64.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/values/SharedString.h"
#include "runtime/core/MemoryManager.h"
#include "support/FileLibKit.h"

namespace {

std::unique_ptr<IBuffer> Make(int32_t size, int32_t kind, int32_t alignment) {
    if (kind == BUFFER_FAST) return std::make_unique<Buffer_Fast>(size);
    return std::make_unique<Buffer_Standard>(size, kind, alignment);
}

std::unique_ptr<IBuffer> Over(const std::string& bytes, int32_t kind = BUFFER_FIXED) {
    auto b = Make((int32_t)bytes.size(), kind, 1);
    std::memcpy(b->data, bytes.data(), bytes.size());
    b->usedSize = b->size;
    return b;
}

// A value for a call that reads it during the full expression.
const RValue* V(const Val& v) { return &v.v; }

std::string Content(const IBuffer& b) { return std::string((const char*)b.data, (size_t)b.size); }

class BufferCore : public ::testing::Test {
protected:
    FileLibCapture capture;
};

}  // namespace

TEST_F(BufferCore, GrowBufferAlignsThenDoublesToFit) {
    auto b = Make(8, BUFFER_GROW, 4);
    b->position = 1;
    ASSERT_EQ(b->WriteValue(BUFFER_U32, V(Val(0x04030201))), BUFFER_OK);
    EXPECT_EQ(Content(*b), std::string("\0\0\0\0\x01\x02\x03\x04", 8));
    EXPECT_EQ(b->position, 8);
    ASSERT_EQ(b->WriteValue(BUFFER_U8, V(Val(9))), BUFFER_OK);
    EXPECT_EQ(b->size, 16);
    EXPECT_EQ(b->usedSize, 9);
    EXPECT_EQ(b->data[8], 9);
    // An empty grow buffer starts from 4 bytes and doubles.
    auto empty = Make(0, BUFFER_GROW, 1);
    ASSERT_EQ(empty->WriteValue(BUFFER_F64, V(Val(1.5))), BUFFER_OK);
    EXPECT_EQ(empty->size, 8);
}

TEST_F(BufferCore, FixedBufferRefusesWhatDoesNotFitAndChangesNothing) {
    auto b = Make(5, BUFFER_FIXED, 1);
    b->position = 2;
    EXPECT_EQ(b->WriteValue(BUFFER_U32, V(Val(1))), BUFFER_ERR_NO_ROOM);
    EXPECT_EQ(b->position, 2);
    EXPECT_EQ(b->usedSize, 0);
    EXPECT_EQ(Content(*b), std::string(5, '\0'));
    // Positions past the end of a fixed buffer fail before anything is encoded.
    b->Seek(0, 5);
    EXPECT_EQ(b->WriteValue(BUFFER_U8, V(Val(1))), BUFFER_ERR_NO_ROOM);
    EXPECT_EQ(b->WriteValue(99, V(Val(1))), BUFFER_ERR_NO_ROOM);
    b->Seek(0, 0);
    EXPECT_EQ(b->WriteValue(99, V(Val(1))), BUFFER_ERR_TYPE);
}

TEST_F(BufferCore, WrapBufferKeepsTheAlignmentGridOfTheStream) {
    auto b = Make(6, BUFFER_WRAP, 4);
    b->position = 4;
    ASSERT_EQ(b->WriteValue(BUFFER_U32, V(Val(0x44332211))), BUFFER_OK);
    EXPECT_EQ(Content(*b), std::string("\x33\x44\0\0\x11\x22", 6));
    EXPECT_EQ(b->position, 2);
    EXPECT_EQ(b->wrapPhase, 2);
    EXPECT_EQ(b->usedSize, 6);
    // Position 2 is 4 in the shifted grid, so the next value is not moved.
    ASSERT_EQ(b->WriteValue(BUFFER_U32, V(Val(0x08070605))), BUFFER_OK);
    EXPECT_EQ(Content(*b), std::string("\x33\x44\x05\x06\x07\x08", 6));
    // Reading wraps the same way.
    b->Seek(0, 4);
    Val v;
    ASSERT_EQ(b->ReadValue(BUFFER_U32, &v.v), BUFFER_OK);
    EXPECT_EQ(v.kind(), (uint32_t)VALUE_INT64);
    EXPECT_EQ(v.v.v64, 0x44330807);  // bytes 07 08, then 33 44 from the start
}

TEST_F(BufferCore, TypedValuesRoundTripWithTheirKinds) {
    struct Case {
        int32_t type;
        double written;
        uint32_t kind;
        double read;
    } cases[] = {
        {BUFFER_U8, 300, VALUE_INT32, 44},         {BUFFER_S8, -1, VALUE_INT32, -1},
        {BUFFER_U16, 70000, VALUE_INT32, 4464},    {BUFFER_S16, -2, VALUE_INT32, -2},
        {BUFFER_U32, 4294967295.0, VALUE_INT64, 4294967295.0},
        {BUFFER_S32, -5, VALUE_INT32, -5},         {BUFFER_F16, 1.5, VALUE_REAL, 1.5},
        {BUFFER_F16, 70000, VALUE_REAL, INFINITY}, {BUFFER_F32, 0.25, VALUE_REAL, 0.25},
        {BUFFER_F64, 0.1, VALUE_REAL, 0.1},        {BUFFER_BOOL, 2, VALUE_INT32, 1},
        {BUFFER_U64, 1099511627776.0, VALUE_INT64, 1099511627776.0},
    };
    for (const Case& c : cases) {
        auto b = Make(16, BUFFER_FIXED, 1);
        ASSERT_EQ(b->WriteValue(c.type, V(Val(c.written))), BUFFER_OK) << c.type;
        EXPECT_EQ(b->position, Buffer_TypeSize(c.type));
        b->Seek(0, 0);
        Val v;
        ASSERT_EQ(b->ReadValue(c.type, &v.v), BUFFER_OK) << c.type;
        EXPECT_EQ(v.kind(), c.kind) << c.type;
        double got = v.kind() == VALUE_INT32 ? v.v.v32 : v.kind() == VALUE_INT64 ? (double)v.v.v64 : v.real();
        EXPECT_EQ(got, c.read) << c.type;
    }
    // A stored boolean byte of 5 reads back as 5.
    auto b = Over(std::string("\x05", 1));
    Val v;
    b->ReadValue(BUFFER_BOOL, &v.v);
    EXPECT_EQ(v.v.v32, 5);
}

TEST_F(BufferCore, HalfFloatsRoundAndSaturate) {
    EXPECT_EQ(Half_FromFloat(1.0f), 0x3C00);
    EXPECT_EQ(Half_FromFloat(-2.0f), 0xC000);
    EXPECT_EQ(Half_FromFloat(65504.0f), 0x7BFF);
    EXPECT_EQ(Half_FromFloat(1e6f), 0x7C00);
    EXPECT_EQ(Half_FromFloat(-INFINITY), 0xFC00);
    EXPECT_EQ(Half_FromFloat(std::nanf("")), 0x7E00);
    EXPECT_EQ(Half_FromFloat(1.0f + 1.0f / 2048), 0x3C00);  // ties to even
    EXPECT_EQ(Half_FromFloat(1.0f + 3.0f / 2048), 0x3C02);
    EXPECT_EQ(Half_FromFloat(5.9604645e-08f), 0x0001);      // smallest subnormal
    for (uint32_t h = 0; h < 0x7C00; h += 7) EXPECT_EQ(Half_FromFloat(Half_ToFloat((uint16_t)h)), h);
}

TEST_F(BufferCore, TextReadsStopAtZeroOrTheEnd) {
    auto b = Make(0, BUFFER_GROW, 1);
    ASSERT_EQ(b->WriteValue(BUFFER_STRING, V(Val("ab"))), BUFFER_OK);
    ASSERT_EQ(b->WriteValue(BUFFER_TEXT, V(Val("cd"))), BUFFER_OK);
    EXPECT_EQ(std::string((const char*)b->data, (size_t)b->usedSize), std::string("ab\0cd", 5));
    b->Seek(0, 0);
    Val v;
    b->ReadValue(BUFFER_STRING, &v.v);
    EXPECT_EQ(v.str(), "ab");
    // Without a zero byte the text runs to the end of the buffer and the
    // cursor passes it, so the next read fails.
    auto plain = Over("xyz");
    plain->ReadValue(BUFFER_STRING, &v.v);
    EXPECT_EQ(v.str(), "xyz");
    EXPECT_EQ(plain->position, 4);
    EXPECT_EQ(plain->ReadValue(BUFFER_U8, &v.v), BUFFER_ERR_TYPE);
    EXPECT_EQ(v.real(), -3.0);
    // A value with no text form is refused.
    EXPECT_EQ(b->WriteValue(BUFFER_STRING, V(Val::Undefined())), BUFFER_ERR_TYPE);
    EXPECT_FALSE(FileLibCapture::Errors().empty());
}

TEST_F(BufferCore, SeekRules) {
    auto b = Make(10, BUFFER_FIXED, 1);
    EXPECT_EQ(b->Seek(2, 3), 7);
    EXPECT_EQ(b->Seek(2, 20), 0);
    EXPECT_EQ(b->Seek(1, -5), 0);
    EXPECT_EQ(b->Seek(0, -5), 0);
    EXPECT_EQ(b->Seek(0, 1000), 1000);  // no upper limit; a read then fails
    Val v;
    EXPECT_EQ(b->ReadValue(BUFFER_U8, &v.v), BUFFER_ERR_TYPE);
    EXPECT_EQ(b->Seek(7, 1), 1000);  // unknown base
    auto w = Make(6, BUFFER_WRAP, 1);
    EXPECT_EQ(w->Seek(1, 13), 1);
    EXPECT_EQ(w->Seek(1, -3), 4);
    EXPECT_EQ(w->Seek(1, 2000000000), (4 + 2000000000) % 6);
}

TEST_F(BufferCore, PeekAndPokeNeverLeaveTheBuffer) {
    auto g = Make(4, BUFFER_GROW, 1);
    g->PokeValue(2, BUFFER_U32, V(Val(1)));  // would not fit: nothing, and no growth
    EXPECT_EQ(g->size, 4);
    EXPECT_EQ(Content(*g), std::string(4, '\0'));
    g->PokeValue(0, BUFFER_U16, V(Val(0x0201)));
    EXPECT_EQ(g->usedSize, 2);
    EXPECT_EQ(g->position, 0);
    Val v;
    g->PeekValue(3, BUFFER_U16, &v.v);
    EXPECT_EQ(v.kind(), (uint32_t)VALUE_UNDEFINED);
    g->PeekValue(-1, BUFFER_U8, &v.v);
    EXPECT_EQ(v.kind(), (uint32_t)VALUE_UNDEFINED);
    g->PeekValue(0, BUFFER_U16, &v.v);
    EXPECT_EQ(v.v.v32, 0x0201);
    auto w = Over("abcd", BUFFER_WRAP);
    w->PokeValue(3, BUFFER_U16, V(Val(0x5958)));  // 'X' at 3, 'Y' at 0
    EXPECT_EQ(Content(*w), "YbcX");
    w->PeekValue(7, BUFFER_U16, &v.v);
    EXPECT_EQ(v.v.v32, 0x5958);
}

TEST_F(BufferCore, FastBuffersTakeOnlyBytes) {
    Buffer_Fast f(2);
    EXPECT_EQ(f.WriteValue(BUFFER_S16, V(Val(1))), BUFFER_ERR_NOT_BYTE);
    EXPECT_EQ(f.WriteValue(BUFFER_U8, V(Val(258))), BUFFER_OK);
    EXPECT_EQ(f.WriteValue(BUFFER_U8, V(Val(7))), BUFFER_OK);
    EXPECT_EQ(f.WriteValue(BUFFER_U8, V(Val(8))), BUFFER_ERR_NO_ROOM);
    f.Seek(0, 0);
    Val v;
    EXPECT_EQ(f.ReadValue(BUFFER_U8, &v.v), BUFFER_OK);
    EXPECT_EQ(v.kind(), (uint32_t)VALUE_REAL);
    EXPECT_EQ(v.real(), 2.0);
    f.PeekValue(5, BUFFER_U8, &v.v);
    EXPECT_EQ(v.real(), 0.0);
    f.PokeValue(1, BUFFER_U8, V(Val(200)));
    f.PeekValue(1, BUFFER_U8, &v.v);
    EXPECT_EQ(v.real(), 200.0);
}

TEST_F(BufferCore, ResizeKeepsTheCommonBytes) {
    auto b = Over("abcdef", BUFFER_GROW);
    b->position = 5;
    EXPECT_EQ(b->Resize(3), 3);
    EXPECT_EQ(Content(*b), "abc");
    EXPECT_EQ(b->position, 0);
    b->Resize(5);
    EXPECT_EQ(Content(*b), std::string("abc\0\0", 5));
}

TEST_F(BufferCore, RawReadsAndWritesStopOrWrap) {
    auto b = Over("abcdef");
    char out[16] = {};
    b->position = 4;
    EXPECT_EQ(b->Read(out, 1, 10), 2);
    EXPECT_EQ(std::string(out, 2), "ef");
    EXPECT_EQ(b->Read(out, 1, 1), 0);
    b->position = 5;
    EXPECT_EQ(b->Write("XYZ", 1, 3), 1);
    EXPECT_EQ(Content(*b), "abcdeX");
    auto w = Over("abcdef", BUFFER_WRAP);
    w->position = 5;
    EXPECT_EQ(w->Write("XYZ", 1, 3), 3);
    EXPECT_EQ(Content(*w), "YZcdeX");
    EXPECT_EQ(w->position, 2);
    auto g = Make(0, BUFFER_GROW, 1);
    g->position = 3;
    EXPECT_EQ(g->Write("ab", 1, 2), 2);
    EXPECT_EQ(g->size, 5);
}

TEST_F(BufferCore, FillPadsWithZerosUpToTheAlignment) {
    auto b = Make(12, BUFFER_FIXED, 4);
    std::memset(b->data, 0xEE, 12);
    b->Fill(1, -1, BUFFER_U16, V(Val(0x0201)), 0, true);
    // Copies at 4 and 8; the gaps and the run before 4 are zero, position 0 untouched.
    EXPECT_EQ(Content(*b), std::string("\xEE\0\0\0\x01\x02\0\0\x01\x02\0\0", 12));
    auto s = Make(7, BUFFER_FIXED, 1);
    s->Fill(0, -1, BUFFER_U8, V(Val(9)), 3, true);
    EXPECT_EQ(Content(*s), std::string("\x09\0\0\x09\0\0\x09", 7));
    // An empty text writes no copies (and must not loop).
    auto t = Over("abc");
    t->Fill(0, -1, BUFFER_TEXT, V(Val("")), 0, true);
    EXPECT_EQ(Content(*t), std::string(3, '\0'));
    auto w = Over("abcd", BUFFER_WRAP);
    w->Fill(2, 4, BUFFER_U8, V(Val('z')), 0, true);
    EXPECT_EQ(Content(*w), "zzzz");
    // Offsets outside a plain buffer do nothing.
    t->Fill(3, -1, BUFFER_U8, V(Val(1)), 0, true);
    EXPECT_EQ(Content(*t), std::string(3, '\0'));
}

TEST_F(BufferCore, CopyMemoryInClampsGrowsAndWraps) {
    const uint8_t src[] = {'1', '2', '3', '4', '5'};
    auto plain = Make(4, BUFFER_FIXED, 1);
    EXPECT_EQ(Buffer_CopyMemoryIn(plain.get(), src, 5, 1, -1, 2, false, false, false), 4);
    EXPECT_EQ(Content(*plain), std::string("\0\0" "23", 4));
    EXPECT_EQ(Buffer_CopyMemoryIn(plain.get(), src, 5, 0, 2, 4, false, false, false), -1);
    EXPECT_EQ(Buffer_CopyMemoryIn(plain.get(), src, 0, 0, 2, 0, false, false, false), -1);
    auto grow = Make(1, BUFFER_GROW, 1);
    EXPECT_EQ(Buffer_CopyMemoryIn(grow.get(), src, 5, 0, -1, 3, true, false, false), 8);
    EXPECT_EQ(grow->size, 8);
    EXPECT_EQ(grow->usedSize, 8);
    auto wrap = Make(4, BUFFER_WRAP, 1);
    EXPECT_EQ(Buffer_CopyMemoryIn(wrap.get(), src, 5, 3, 4, 6, false, true, true), 2);
    EXPECT_EQ(Content(*wrap), "1245");
    uint8_t block[3] = {0, 0, 0};
    EXPECT_EQ(Buffer_CopyRegion(block, 3, src, 5, -2, 9, 1, false, false), 3);
    EXPECT_EQ(std::string((char*)block, 3), std::string("\0" "12", 3));
}

TEST_F(BufferCore, DigestsOfRegions) {
    auto b = Over("xabcx");
    Val md5, sha1, crc;
    b->Md5(&md5.v, 1, 3);
    b->Sha1(&sha1.v, 1, 3);
    b->Crc32(&crc.v, 1, 3);
    EXPECT_EQ(md5.str(), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(sha1.str(), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(crc.real(), 3403398717.0);  // the complement of the usual 0x352441C2
    // A wrap buffer's region runs on from the start.
    auto w = Over("bcxa", BUFFER_WRAP);
    Val wrapped;
    w->Md5(&wrapped.v, 3, 3);
    EXPECT_EQ(wrapped.str(), md5.str());
    // Other kinds clamp the offset and cut at the end.
    Val cut;
    b->Crc32(&cut.v, -5, 100);
    Val whole;
    b->Crc32(&whole.v, 0, -1);
    EXPECT_EQ(cut.real(), whole.real());
    // An empty buffer gives no result.
    auto empty = Make(0, BUFFER_GROW, 1);
    Val none;
    empty->Sha1(&none.v, 0, -1);
    EXPECT_EQ(none.kind(), (uint32_t)VALUE_UNDEFINED);
}

TEST_F(BufferCore, CompressionRoundTripsTheUsedRegion) {
    auto b = Make(4096, BUFFER_GROW, 1);
    std::string text;
    for (int i = 0; i < 200; ++i) text += "row|cell|" + std::to_string(i) + "\n";
    b->Write(text.data(), 1, (int32_t)text.size());
    int32_t packedSize = 0;
    uint8_t* packed = b->Compress(0, -1, &packedSize);
    ASSERT_NE(packed, nullptr);
    EXPECT_LT(packedSize, (int32_t)text.size());
    Buffer_Standard z(packed, packedSize, BUFFER_GROW, 1, true);
    z.usedSize = packedSize;
    int32_t size = 0;
    uint8_t* unpacked = z.Decompress(&size);
    ASSERT_NE(unpacked, nullptr);
    EXPECT_EQ(std::string((char*)unpacked, (size_t)size), text);
    MemoryManager_Free(unpacked);
    // An empty region compresses to nothing.
    auto empty = Make(0, BUFFER_GROW, 1);
    EXPECT_EQ(empty->Compress(0, -1, &size), nullptr);
}

TEST_F(BufferCore, BadCompressedDataIsRefusedWithAConsoleLine) {
    // Raw deflate data without the zlib header.
    std::string raw(64, 0);
    z_stream s{};
    deflateInit2(&s, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string input = "no header here";
    s.next_in = (Bytef*)input.data();
    s.avail_in = (uInt)input.size();
    s.next_out = (Bytef*)raw.data();
    s.avail_out = (uInt)raw.size();
    deflate(&s, Z_FINISH);
    raw.resize(raw.size() - s.avail_out);
    deflateEnd(&s);
    int32_t size = 0;
    EXPECT_EQ(Over(raw)->Decompress(&size), nullptr);
    EXPECT_EQ(FileLibCapture::Lines().back().rfind("inflate failed with error:", 0), 0u);
    // A zlib stream cut short, and plain garbage.
    uLongf room = 256;
    std::vector<uint8_t> full(room);
    compress(full.data(), &room, (const Bytef*)"abcabcabcabcabc", 15);
    EXPECT_EQ(Over(std::string((char*)full.data(), room - 3))->Decompress(&size), nullptr);
    EXPECT_EQ(Over("\x78\x9c garbage")->Decompress(&size), nullptr);
    EXPECT_EQ(Make(0, BUFFER_GROW, 1)->Decompress(&size), nullptr);
}

TEST_F(BufferCore, AlignmentRequestsBecomePowersOfTwo) {
    EXPECT_EQ(Buffer_RoundAlignment(0), 1);
    EXPECT_EQ(Buffer_RoundAlignment(3), 4);
    EXPECT_EQ(Buffer_RoundAlignment(300), 512);
    EXPECT_EQ(Buffer_RoundAlignment(1024), 1024);
    auto b = Make(16, BUFFER_FIXED, 64);
    EXPECT_EQ((uintptr_t)b->data % 64, 0u);
}

TEST_F(BufferCore, Base64Vectors) {
    struct Case {
        const char* bytes;
        const char* text;
    } cases[] = {{"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"abcd", "YWJjZA=="}};
    for (const Case& c : cases) {
        char out[16];
        int64_t n = (int64_t)std::strlen(c.bytes);
        EXPECT_EQ(Base64_Encode(c.bytes, n, out, sizeof out), (int64_t)std::strlen(c.text));
        EXPECT_STREQ(out, c.text);
    }
    char small[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(Base64_Encode("abc", 3, small, 4), -1);  // the terminator does not fit
    EXPECT_EQ(std::string(small, 4), "xxxx");
    EXPECT_EQ(FileLibCapture::LastError(),
              "base64_encode:: error too small a buffer passed in to base64_encode, encoded size 4, buffer size 4\n");

    struct Decode {
        const char* text;
        int64_t length;
        const char* bytes;
    } decodes[] = {{"YWJj", 3, "abc"}, {"YWI", 2, "ab"}, {"YW=j", 1, "a"}, {"YWJjZA", 4, "abcd"},
                   {"Y", 0, ""},       {"!YWJ", 0, ""},  {"YWI=", 2, "ab"}};
    for (const Decode& d : decodes) {
        uint8_t out[8] = {};
        EXPECT_EQ(Base64_Decode(d.text, sizeof out, out, true), d.length) << d.text;
        EXPECT_EQ(std::string((char*)out), d.bytes) << d.text;
    }
    EXPECT_EQ(Base64_DecodedLength("YWJj"), 3);
    EXPECT_EQ(Base64_DecodedLength("YWI="), 2);
    EXPECT_EQ(Base64_DecodedLength("YWJjZA"), 4);
    EXPECT_EQ(Base64_DecodedLength(""), -3);
    // Never past the room given.
    uint8_t two[3] = {0, 0, 0x55};
    EXPECT_EQ(Base64_Decode("YWJj", 2, two, true), 2);
    EXPECT_EQ(two[2], 0x55);
}
