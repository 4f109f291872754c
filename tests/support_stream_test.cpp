// Byte streams: little-endian values, hexadecimal save strings and inflate.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>

#include "runtime/datastructures/Support_Stream.h"
#include "runtime/core/MemoryManager.h"

namespace {
std::string Hex(const CStream& s) {
    char* text = s.ToHex();
    std::string out = text ? text : "(none)";
    MemoryManager_Free(text);
    return out;
}

std::string Compress(const std::string& plain) {
    uLongf size = compressBound(plain.size());
    std::string out(size, '\0');
    compress((Bytef*)out.data(), &size, (const Bytef*)plain.data(), plain.size());
    out.resize(size);
    return out;
}

std::string LengthPrefixed(const std::string& block, int32_t length) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[i] = (char)((uint32_t)length >> (8 * i));
    return out + block;
}
}  // namespace

TEST(SupportStream, FromHexTakesTheLeadingRunOfPairs) {
    struct Case {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"0aFf", std::string("\x0A\xFF", 2)},
        {"0A1", std::string("\x0A", 1)},
        {"0G", ""},
        {"zz00", ""},
        {"00ab", std::string("\x00\xAB", 2)},
    };
    for (const Case& c : cases) {
        CStream s(0);
        s.FromHex(c.text);
        ASSERT_EQ(s.GetSize(), (int32_t)c.bytes.size()) << c.text;
        EXPECT_EQ(s.GetPosition(), 0);
        if (!c.bytes.empty()) {
            EXPECT_EQ(std::memcmp(s.GetData(), c.bytes.data(), c.bytes.size()), 0) << c.text;
        }
    }
    CStream kept(0);
    kept.WriteInt32(5);
    kept.FromHex("");  // an empty text changes nothing
    EXPECT_EQ(Hex(kept), "05000000");
}

TEST(SupportStream, ValuesAndTextsRoundTripThroughHex) {
    CStream one(0);
    one.WriteInt32(1);
    EXPECT_EQ(Hex(one), "01000000");
    CStream abc(0);
    abc.WriteString("abc");
    EXPECT_EQ(Hex(abc), "03000000616263");
    EXPECT_EQ(Hex(CStream(8)), "(none)");

    CStream out(0);
    out.WriteInt32(-2);
    out.WriteInt64(0x0102030405060708LL);
    out.WriteDouble(2.5);
    out.WriteString("héllo");
    out.WriteString(nullptr);
    char* hex = out.ToHex();
    CStream in(0);
    in.FromHex(hex);
    MemoryManager_Free(hex);
    EXPECT_EQ(in.ReadInt32(), -2);
    EXPECT_EQ(in.ReadInt64(), 0x0102030405060708LL);
    EXPECT_EQ(in.ReadDouble(), 2.5);
    char* text = in.ReadString();
    EXPECT_STREQ(text, "héllo");
    MemoryManager_Free(text);
    int64_t before = in.GetPosition();
    EXPECT_EQ(in.ReadString(), nullptr);  // stored length 0
    EXPECT_EQ(in.GetPosition(), before + 4);
}

TEST(SupportStream, GrowsByDoubling) {
    CStream s(0);
    s.WriteInt32(1);
    EXPECT_EQ(s.GetSize(), 4);
    s.WriteInt32(2);
    EXPECT_EQ(s.GetSize(), 8);
    s.WriteInt64(3);
    EXPECT_EQ(s.GetSize(), 16);
    EXPECT_EQ(s.Write("x", 0), 0);
    EXPECT_EQ(s.Write(nullptr, 4), 0);
}

TEST(SupportStream, ReadsStopAtTheSize) {
    CStream s(0);
    s.FromHex("0102");
    EXPECT_EQ(s.Seek(0, 2), 2);
    EXPECT_EQ(s.ReadInt32(), 0);
    EXPECT_EQ(s.GetPosition(), 2);
    s.Seek(0, 0);
    EXPECT_EQ(s.ReadInt32(), 0x0201);  // the bytes past the size are not part of the stream
    EXPECT_EQ(s.Seek(-10, 1), 0);
    EXPECT_EQ(s.Seek(1, 9), 0);

    // A damaged save string that claims a huge text takes only what is there.
    CStream damaged(0);
    damaged.FromHex("FFFFFF7F6162");
    char* text = damaged.ReadString();
    EXPECT_STREQ(text, "ab");
    MemoryManager_Free(text);
    CStream negative(0);
    negative.FromHex("FFFFFFFF6162");
    EXPECT_EQ(negative.ReadString(), nullptr);
}

TEST(SupportStream, InflatesALengthPrefixedBlock) {
    std::string plain(100000, 'q');
    plain += "tail";
    std::string packed = Compress(plain);
    std::string bytes = LengthPrefixed(packed, (int32_t)packed.size()) + "after";
    CStream source(0);
    source.Write(bytes.data(), (int64_t)bytes.size());
    source.Seek(0, 0);
    CStream* out = ZDecompressStream(&source);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->GetPosition(), 0);
    ASSERT_GE(out->GetSize(), (int32_t)plain.size());
    EXPECT_EQ(std::string((char*)out->GetData(), plain.size()), plain);
    EXPECT_EQ(source.GetPosition(), 4 + (int64_t)packed.size());
    delete out;

    // No length to read (the cursor at the end): the whole stream is the block.
    CStream whole(0);
    whole.Write(packed.data(), (int64_t)packed.size());
    out = ZDecompressStream(&whole);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::string((char*)out->GetData(), plain.size()), plain);
    EXPECT_EQ(whole.GetPosition(), whole.GetSize());
    delete out;
}

TEST(SupportStream, DamagedBlocksGiveNoStream) {
    std::string packed = Compress("some text that compresses");
    const std::string inputs[] = {
        LengthPrefixed(packed.substr(0, packed.size() / 2), (int32_t)(packed.size() / 2)),  // cut short
        LengthPrefixed("not zlib at all", 15),
        LengthPrefixed(packed, (int32_t)packed.size() + 100),  // claims more than follows
        LengthPrefixed(packed, -5),
    };
    for (const std::string& input : inputs) {
        CStream s(0);
        s.Write(input.data(), (int64_t)input.size());
        s.Seek(0, 0);
        EXPECT_EQ(ZDecompressStream(&s), nullptr);
    }
}
