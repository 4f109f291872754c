// MD5 and SHA-1 digests: the standard test vectors, the 16-bit unit form of
// texts, files by the save-area-then-bundle rule, and the builtins.
#include <cstring>
#include <string>

#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/builtins/Varn_Digest.h"
#include "runtime/core/Support_MD5.h"
#include "io_temp_tree.h"

TEST(Digest, Md5Vectors) {
    const char* cases[][2] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) EXPECT_EQ(Digest_MD5Hex(c[0], std::strlen(c[0])), c[1]) << c[0];

    // Fed in uneven pieces, the digest is the same.
    MD5Context ctx;
    MD5Init(&ctx);
    const char* text = "message digest";
    MD5Update(&ctx, (const uint8_t*)text, 3);
    MD5Update(&ctx, (const uint8_t*)text + 3, 11);
    MD5Final(&ctx);
    EXPECT_EQ(ctx.digest[0], 0xf9);
    EXPECT_EQ(ctx.digest[15], 0xd0);
}

TEST(Digest, Sha1Vectors) {
    const char* cases[][2] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    };
    for (const auto& c : cases) EXPECT_EQ(Digest_SHA1Hex(c[0], std::strlen(c[0])), c[1]) << c[0];
    std::string million(1000000, 'a');
    EXPECT_EQ(Digest_SHA1Hex(million.data(), million.size()), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(Digest, TextsAsSixteenBitUnits) {
    EXPECT_EQ(Digest_Utf16Units("Ab"), std::string("A\0b\0", 4));
    EXPECT_EQ(Digest_Utf16Units("\xC3\xA9"), std::string("\xE9\0", 2));              // U+00E9
    EXPECT_EQ(Digest_Utf16Units("\xE2\x82\xAC"), std::string("\xAC\x20", 2));       // U+20AC
    EXPECT_EQ(Digest_Utf16Units("\xF0\x9F\x98\x80"), std::string("\x00\xF6\x01\x00", 4));  // U+1F600
    EXPECT_EQ(Digest_Utf16Units("\xC3"), std::string("\xC3\0", 2));  // a cut sequence stands alone
    EXPECT_EQ(Digest_Utf16Units(""), "");
}

namespace {
std::string Call(const char* name, const char* argument) {
    if (Function_Find("md5_string_utf8") < 0) Digest_RegisterBuiltins();
    BuiltinRoutine routine = nullptr;
    int32_t reads = 0;
    EXPECT_TRUE(Function_GetInfo(Function_Find(name), nullptr, &routine, nullptr, &reads)) << name;
    RValue arg, result = RValue_Undefined();
    RValue_InitStringCopy(&arg, argument);
    Function_CallRoutine(routine, reads, &result, nullptr, nullptr, 1, &arg);
    std::string out = RValue_Text(&result);
    RValue_Free(&arg);
    RValue_Free(&result);
    return out;
}
}  // namespace

TEST(Digest, StringBuiltins) {
    EXPECT_EQ(Call("md5_string_utf8", ""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Call("sha1_string_utf8", ""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(Call("md5_string_unicode", "abc"), Digest_MD5Hex("a\0b\0c\0", 6));
    EXPECT_EQ(Call("sha1_string_unicode", "\xF0\x9F\x98\x80"), Digest_SHA1Hex("\x00\xF6\x01\x00", 4));
}

using DigestFiles = IoTempTree;

TEST_F(DigestFiles, SaveAreaFirstThenBundle) {
    Put(game + "/data.txt", "bundle");
    EXPECT_EQ(Call("md5_file", "data.txt"), Digest_MD5Hex("bundle", 6));
    EXPECT_EQ(Call("sha1_file", "DATA.TXT"), Digest_SHA1Hex("bundle", 6));

    std::string big(5000, 'b');  // more than one 2048-byte piece
    Put(save + "/data.txt", big);
    EXPECT_EQ(Call("md5_file", "data.txt"), Digest_MD5Hex(big.data(), big.size()));
    EXPECT_EQ(Call("sha1_file", "data.txt"), Digest_SHA1Hex(big.data(), big.size()));

    EXPECT_EQ(Call("md5_file", "missing.txt"), "");
    EXPECT_EQ(Call("sha1_file", "missing.txt"), "");
}
