// The buffer builtins: the index table, their checks and messages, files,
// codecs, and the asynchronous save and load groups with their events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/files/AsyncRequest.h"
#include "support/FileLibKit.h"

namespace {

struct Event {
    int32_t kind;
    AsyncPayload payload;
    double Number(const char* key) const {
        const AsyncPayloadEntry* e = payload.Find(key);
        return e ? e->number : -999;
    }
};
std::vector<Event> g_Events;

class BufferBuiltins : public FileLibTest {
protected:
    void SetUp() override {
        FileLibTest::SetUp();
        g_Events.clear();
        AsyncRequest_SetDeliveryCallback([](int32_t kind, const AsyncPayload& p, void*) { g_Events.push_back({kind, p}); },
                                         nullptr);
    }
    void TearDown() override {
        AsyncRequest_SetDeliveryCallback(nullptr, nullptr);
        FileLibTest::TearDown();
    }

    static double Create(int size, int kind, int alignment = 1) {
        return LibCall("buffer_create", {size, kind, alignment}).real();
    }
};

}  // namespace

TEST_F(BufferBuiltins, IndicesAreReusedLowestFirst) {
    EXPECT_EQ(Create(4, BUFFER_FIXED), 0);
    EXPECT_EQ(Create(4, BUFFER_GROW), 1);
    EXPECT_EQ(Create(4, BUFFER_WRAP), 2);
    LibCall("buffer_delete", {1});
    EXPECT_EQ(LibCall("buffer_exists", {1}).real(), 0);
    EXPECT_EQ(Create(4, BUFFER_FAST), 1);
    EXPECT_EQ(LibCall("buffer_get_type", {1}).real(), BUFFER_FAST);
    EXPECT_EQ(LibCall("buffer_get_alignment", {Create(1, BUFFER_FIXED, 3)}).real(), 4);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(BufferBuiltins, CreationChecksItsArguments) {
    struct Case {
        int size, kind, alignment;
        const char* message;
    } cases[] = {
        {-1, 0, 1, "buffer_create: Illegal size -1"},
        {4, 0, 0, "buffer_create: Illegal alignment size 0"},
        {4, 0, 2048, "buffer_create: Illegal alignment size 2048"},
        {4, 9, 1,
         "Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, buffer_vbuffer"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Create(c.size, c.kind, c.alignment), -1);
        EXPECT_EQ(LastError(), c.message);
    }
    EXPECT_EQ(Buffer_CountInUse(nullptr, nullptr), 0);
}

TEST_F(BufferBuiltins, QueriesOfMissingBuffers) {
    EXPECT_EQ(LibCall("buffer_exists", {Val::Undefined()}).real(), 0);
    EXPECT_EQ(LibCall("buffer_exists", {"zero"}).real(), 0);
    EXPECT_EQ(LibCall("buffer_get_type", {7}).real(), -1);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(LibCall("buffer_get_size", {-1}).real(), -1);
    EXPECT_EQ(LastError(), "Illegal Buffer Index -1");
    EXPECT_EQ(LibCall("buffer_read", {3, BUFFER_U8}).real(), 0);
    EXPECT_EQ(LastError(), "Illegal Buffer Index 3");
    // A call with too few arguments reads the missing ones as undefined.
    double b = Create(4, BUFFER_FIXED);
    Errors().clear();
    LibCall("buffer_write", {b, BUFFER_U8});
    EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(BufferBuiltins, ReadingPastTheEndRaisesOnlyWhenTheBufferDoesNotWrap) {
    double fixed = Create(2, BUFFER_FIXED);
    LibCall("buffer_write", {fixed, BUFFER_U16, 0x0102});
    Val v = LibCall("buffer_read", {fixed, BUFFER_U8});
    EXPECT_EQ(v.real(), 0);
    EXPECT_EQ(LastError(), "Attempting to read from outside the buffer, returning 0");
    double wrap = Create(2, BUFFER_WRAP);
    LibCall("buffer_write", {wrap, BUFFER_U16, 0x0102});
    Errors().clear();
    EXPECT_EQ(LibCall("buffer_read", {wrap, BUFFER_U8}).v.v32, 2);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(LibCall("buffer_tell", {wrap}).real(), 1);
}

TEST_F(BufferBuiltins, UsedSizeOnlyRises) {
    double b = Create(16, BUFFER_FIXED);
    LibCall("buffer_set_used_size", {b, 10});
    LibCall("buffer_set_used_size", {b, 4});
    EXPECT_EQ(Buffer_GetByIndex((int32_t)b)->usedSize, 10);
    LibCall("buffer_set_used_size", {b, 40});
    EXPECT_EQ(Buffer_GetByIndex((int32_t)b)->usedSize, 16);
    LibCall("buffer_set_used_size", {b, -1});
    EXPECT_EQ(LastError(), "Illegal size passed to buffer_set_used_size -1");
}

TEST_F(BufferBuiltins, CopyBetweenBuffers) {
    double a = Create(4, BUFFER_FIXED), b = Create(1, BUFFER_GROW);
    LibCall("buffer_write", {a, BUFFER_TEXT, "wxyz"});
    EXPECT_EQ(LibCall("buffer_copy", {a, 1, 2, b, 3}).real(), 0);
    EXPECT_EQ(Bytes(b), std::string("\0\0\0xy", 5));
    LibCall("buffer_copy", {a, 0, 2, a, 0});
    EXPECT_EQ(LastError(), "Source and Destination buffers can't be the same");
    LibCall("buffer_copy", {9, 0, 2, a, 0});
    EXPECT_EQ(LastError(), "Illegal Source Buffer Index 9");
    LibCall("buffer_copy", {a, 0, 2, 9, 0});
    EXPECT_EQ(LastError(), "Illegal Destination Buffer Index 9");
}

TEST_F(BufferBuiltins, SaveWritesTheUsedBytesAndLoadReadsThemBack) {
    double b = Create(1024, BUFFER_GROW);
    LibCall("buffer_write", {b, BUFFER_TEXT, "abc"});
    EXPECT_EQ(LibCall("buffer_save", {b, "out.bin"}).real(), 0);
    EXPECT_EQ(Get(save + "/out.bin"), "abc");
    LibCall("buffer_save_ext", {b, "sub/part.bin", 1, 5});
    EXPECT_EQ(Get(save + "/sub/part.bin"), "bc");

    Val loaded = LibCall("buffer_load", {"out.bin"});
    ASSERT_GE(loaded.real(), 0);
    EXPECT_EQ(Bytes(loaded.real()), "abc");
    EXPECT_EQ(LibCall("buffer_get_type", {loaded}).real(), BUFFER_GROW);

    // Beside the game when the save area has no such file.
    Put(game + "/shipped.txt", "0123456789");
    double fixed = Create(4, BUFFER_FIXED);
    LibCall("buffer_load_partial", {fixed, "shipped.txt", 6, 10, 1});
    EXPECT_EQ(Bytes(fixed), std::string("\0" "678", 4));
    LibCall("buffer_load_ext", {fixed, "shipped.txt", 3});
    EXPECT_EQ(Bytes(fixed), std::string("\0" "670", 4));

    EXPECT_EQ(LibCall("buffer_load", {"missing.bin"}).real(), -1);
    EXPECT_TRUE(HasLine("ERROR!!! :: Failed to open file: missing.bin for buffer_load()\n"));
    EXPECT_EQ(Buffer_CountInUse(nullptr, nullptr), 3);  // the failed load left none behind
    // Names outside the save area are refused, never written.
    LibCall("buffer_save", {b, (outside + "/x.bin").c_str()});
    EXPECT_FALSE(Exists(outside + "/x.bin"));
}

TEST_F(BufferBuiltins, Base64AndDigestsThroughTheBuiltins) {
    double b = Create(0, BUFFER_GROW);
    LibCall("buffer_write", {b, BUFFER_TEXT, "abc"});
    EXPECT_EQ(LibCall("buffer_base64_encode", {b, 0, -1}).str(), "YWJj");
    EXPECT_EQ(LibCall("buffer_md5", {b, 0, 3}).str(), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(LibCall("buffer_crc32", {b, 0, 3}).real(), 3403398717.0);
    Val decoded = LibCall("buffer_base64_decode", {"YWJjZA"});
    EXPECT_EQ(Bytes(decoded.real()), "abcd");
    EXPECT_EQ(LibCall("buffer_base64_decode", {"!!!"}).real(), -1);
    double fixed = Create(4, BUFFER_FIXED);
    LibCall("buffer_base64_decode_ext", {fixed, "YWJj", 2});
    EXPECT_EQ(Bytes(fixed), std::string("\0\0" "ab", 4));
}

TEST_F(BufferBuiltins, CompressedBuffersKeepTheSourceKind) {
    double b = Create(0, BUFFER_GROW);
    for (int i = 0; i < 100; ++i) LibCall("buffer_write", {b, BUFFER_STRING, "grid row"});
    Val packed = LibCall("buffer_compress", {b, 0, -1});
    ASSERT_GE(packed.real(), 0);
    EXPECT_EQ(LibCall("buffer_get_type", {packed}).real(), BUFFER_GROW);
    Val unpacked = LibCall("buffer_decompress", {packed});
    ASSERT_GE(unpacked.real(), 0);
    EXPECT_EQ(Bytes(unpacked.real()), Bytes(b).substr(0, 900));  // the 900 used bytes
    EXPECT_EQ(LibCall("buffer_decompress", {b}).real(), -1);
    LibCall("buffer_compress", {42, 0, -1});
    EXPECT_EQ(LastError(), "Error in buffer_compress(): Illegal Buffer Index");
}

TEST_F(BufferBuiltins, SurfacesAndVertexBuffersNeedTheGraphicsBackEnd) {
    double b = Create(4, BUFFER_FIXED);
    LibCall("buffer_get_surface", {b, 3, 0});
    EXPECT_EQ(LastError(), "surface does not exist 3");
    EXPECT_EQ(LibCall("buffer_create_from_vertex_buffer", {0, BUFFER_FIXED, 1}).real(), -1);
    EXPECT_EQ(LastError(), "buffer_create_from_vertex_buffer: Specified vertex buffer doesn't exist.");

    static const uint8_t vertices[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    BufferGraphicsHooks hooks{};
    hooks.vertexBuffer = [](int32_t index, VertexBufferView* view) {
        if (index != 5) return false;
        *view = VertexBufferView{vertices, 3, 4, false};
        return true;
    };
    Buffer_SetGraphicsHooks(&hooks);
    Val made = LibCall("buffer_create_from_vertex_buffer_ext", {5, BUFFER_GROW, 1, 1, 10});
    EXPECT_EQ(Bytes(made.real()), std::string("\5\6\7\x8\x9\xA\xB\xC", 8));
    LibCall("buffer_create_from_vertex_buffer_ext", {5, BUFFER_GROW, 1, 3, 1});
    EXPECT_EQ(LastError(), "buffer_create_from_vertex_buffer_ext: Specified start vertex out of range.");
    LibCall("buffer_copy_from_vertex_buffer", {5, 2, 1, b, 0});
    EXPECT_EQ(Bytes(b), std::string("\x9\xA\xB\xC", 4));
    Buffer_SetGraphicsHooks(nullptr);
}

// ---- Asynchronous groups ----

TEST_F(BufferBuiltins, SaveGroupWritesIntoItsFolderAndReportsOnce) {
    double b = Create(0, BUFFER_GROW);
    LibCall("buffer_write", {b, BUFFER_TEXT, "[options]\r\n"});
    LibCall("buffer_async_group_begin", {"save_folder"});
    EXPECT_EQ(LibCall("buffer_save_async", {b, "my_save_file.sav", 0, -1}).real(), -1);
    Val id = LibCall("buffer_async_group_end");
    ASSERT_GE(id.real(), 0);
    EXPECT_FALSE(Exists(save + "/save_folder/my_save_file.sav"));  // written by the next poll

    AsyncRequest_ProcessPending();
    EXPECT_EQ(Get(save + "/save_folder/my_save_file.sav"), "[options]\r\n");
    ASSERT_EQ(g_Events.size(), 1u);
    EXPECT_EQ(g_Events[0].kind, ASYNC_EVENT_SAVE_LOAD);
    EXPECT_EQ(g_Events[0].Number("id"), id.real());
    EXPECT_EQ(g_Events[0].Number("status"), 1);
    EXPECT_EQ(g_Events[0].Number("error"), 0);
    AsyncRequest_ProcessPending();
    EXPECT_EQ(g_Events.size(), 1u);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(BufferBuiltins, SaveOutsideAGroupTakesTheRegionAtTheCall) {
    double b = Create(16, BUFFER_FIXED);
    LibCall("buffer_write", {b, BUFFER_TEXT, "0123456789"});
    Val id = LibCall("buffer_save_async", {b, "part.bin", 4, 100});
    EXPECT_GE(id.real(), 0);
    LibCall("buffer_poke", {b, 4, BUFFER_U8, 'X'});  // after the call: not saved
    AsyncRequest_ProcessPending();
    EXPECT_EQ(Get(save + "/default/part.bin"), "456789");
}

TEST_F(BufferBuiltins, LoadHoldsTheBufferUntilItsEvent) {
    Put(save + "/save_folder/my_save_file.sav", "saved progress");
    double b = Create(1, BUFFER_GROW);
    LibCall("buffer_async_group_begin", {"save_folder"});
    LibCall("buffer_load_async", {b, "my_save_file.sav", 0, -1});
    Val id = LibCall("buffer_async_group_end");
    LibCall("buffer_delete", {b});
    EXPECT_EQ(LastError(), "Cannot delete buffer, it's in use by 1 others");
    AsyncRequest_ProcessPending();
    ASSERT_EQ(g_Events.size(), 1u);
    EXPECT_EQ(g_Events[0].Number("id"), id.real());
    EXPECT_EQ(g_Events[0].Number("status"), 1);
    EXPECT_EQ(Bytes(b), "saved progress");
    Errors().clear();
    LibCall("buffer_delete", {b});
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(LibCall("buffer_exists", {b}).real(), 0);
}

TEST_F(BufferBuiltins, MissingFilesGiveStatusZero) {
    double b = Create(4, BUFFER_FIXED);
    LibCall("buffer_load_async", {b, "nowhere.sav", 0, -1});
    AsyncRequest_ProcessPending();
    ASSERT_EQ(g_Events.size(), 1u);
    EXPECT_EQ(g_Events[0].Number("status"), 0);
    EXPECT_EQ(Buffer_GetByIndex((int32_t)b)->useCount, 0);
}

TEST_F(BufferBuiltins, GroupRules) {
    LibCall("buffer_async_group_begin", {"two words"});
    EXPECT_EQ(LastError(), "Group name should not contain whitespace or slash characters.");
    LibCall("buffer_async_group_end");
    EXPECT_EQ(LastError(), "no matching buffer_group_begin");

    double b = Create(4, BUFFER_GROW);
    LibCall("buffer_write", {b, BUFFER_U8, 1});
    LibCall("buffer_async_group_begin", {"g"});
    LibCall("buffer_async_group_begin", {"h"});
    EXPECT_EQ(LastError(), "only one buffer group at a time");
    LibCall("buffer_save_async", {b, "a", 0, -1});
    LibCall("buffer_load_async", {b, "a", 0, -1});
    EXPECT_EQ(LastError(), "mixing async save and loads in the same group");
    EXPECT_EQ(Buffer_GetByIndex((int32_t)b)->useCount, 0);
    LibCall("buffer_async_group_end");

    LibCall("buffer_async_group_begin", {"empty"});
    EXPECT_EQ(LibCall("buffer_async_group_end").real(), -1);
    EXPECT_EQ(LastError(), "no content in group to save");
    LibCall("buffer_async_group_begin", {"again"});  // the empty group was closed
    EXPECT_EQ(LastError(), "no content in group to save");

    EXPECT_EQ(LibCall("buffer_async_group_option", {"slottitle", "x"}).real(), 1);
    EXPECT_EQ(LibCall("buffer_async_group_option", {"savepadindex", 2}).real(), 0);
    EXPECT_EQ(LibCall("buffer_async_group_option", {"bogus", 2}).real(), 0);
    EXPECT_TRUE(HasLine("unknown option bogus passed to F_BUFFER_Async_Group_Option\n"));
}

TEST_F(BufferBuiltins, LoadGroupsMayNotMixTheBundleAndTheSaveArea) {
    Put(game + "/shipped.sav", "s");
    Put(save + "/g/mine.sav", "m");
    double a = Create(4, BUFFER_GROW), b = Create(4, BUFFER_GROW);
    LibCall("buffer_async_group_begin", {"g"});
    LibCall("buffer_load_async", {a, "mine.sav", 0, -1});
    LibCall("buffer_load_async", {b, "shipped.sav", 0, -1});
    EXPECT_EQ(LibCall("buffer_async_group_end").real(), -1);
    EXPECT_EQ(LastError(), "Do not mix buffer loads from bundle and savedata in one group.");
    EXPECT_TRUE(HasLine("LOAD: numFiles 2, numBundleFiles 1\n"));
    AsyncRequest_ProcessPending();
    EXPECT_TRUE(g_Events.empty());
    // The refused group gives its buffers back.
    EXPECT_EQ(Buffer_GetByIndex((int32_t)a)->useCount, 0);
    EXPECT_EQ(Buffer_GetByIndex((int32_t)b)->useCount, 0);
}
