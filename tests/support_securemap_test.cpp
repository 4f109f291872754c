// Secure map files: a map saved on this computer loads back as a new map with
// the same content; a file of another computer or with a changed header
// byte does not; the buffer forms read from the buffer's position.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/values/SharedString.h"
#include "runtime/datastructures/Support_SecureMap.h"
#include "support/FileLibKit.h"

namespace {

const char* g_MachineId = "3d1219c7c4c5404aaa1f6d2a48adfda4";
char* TestMachine() { return String_Duplicate(g_MachineId); }

class SecureMap : public FileLibTest {
protected:
    void SetUp() override {
        FileLibTest::SetUp();
        g_MachineId = "3d1219c7c4c5404aaa1f6d2a48adfda4";
        previous_ = SecureMap_SetMachineIdSource(TestMachine);
    }
    void TearDown() override {
        SecureMap_SetMachineIdSource(previous_);
        FileLibTest::TearDown();
    }

    // A map with a string, a number, a nested list and a nested map.
    static double Sample() {
        double map = LibCall("ds_map_create").real();
        double list = LibCall("ds_list_create").real();
        double inner = LibCall("ds_map_create").real();
        LibCall("ds_list_add", {list, 1, "two"});
        LibCall("ds_map_add", {inner, "depth", 2});
        LibCall("ds_map_add", {map, "name", "Ashcombe"});
        LibCall("ds_map_add", {map, "doom", 12.5});
        LibCall("ds_map_add_list", {map, "deck", list});
        LibCall("ds_map_add_map", {map, "town", inner});
        return map;
    }

    static std::string Json(double map) { return LibCall("json_encode", {map}).str(); }

private:
    MachineIdSource previous_ = nullptr;
};

}  // namespace

TEST_F(SecureMap, FileRoundTripGivesANewMapWithTheSameContent) {
    double map = Sample();
    std::string before = Json(map);
    EXPECT_EQ(LibCall("ds_map_secure_save", {map, "progress.dat"}).real(), 0);
    std::string stored = Get(save + "/progress.dat");
    ASSERT_GT(stored.size(), 80u);
    for (int i = 0; i < 80; ++i) EXPECT_TRUE(std::isxdigit((unsigned char)stored[i]) && !std::isupper(stored[i]));

    double loaded = LibCall("ds_map_secure_load", {"progress.dat"}).real();
    ASSERT_GE(loaded, 0);
    EXPECT_NE(loaded, map);
    EXPECT_EQ(Json(loaded), before);
    EXPECT_EQ(Json(map), before);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SecureMap, ChangedOrForeignFilesDoNotLoad) {
    double map = Sample();
    LibCall("ds_map_secure_save", {map, "progress.dat"});
    std::string stored = Get(save + "/progress.dat");

    std::string changed = stored;
    changed[0] = changed[0] == 'a' ? 'b' : 'a';
    Put(save + "/changed.dat", changed);
    EXPECT_EQ(LibCall("ds_map_secure_load", {"changed.dat"}).real(), -1);

    // A damaged body: the header holds, the text does not decode to JSON.
    std::string damaged = stored.substr(0, 80) + "!!!!" + stored.substr(84);
    Put(save + "/damaged.dat", damaged);
    EXPECT_EQ(LibCall("ds_map_secure_load", {"damaged.dat"}).real(), -1);
    Put(save + "/short.dat", stored.substr(0, 30));
    EXPECT_EQ(LibCall("ds_map_secure_load", {"short.dat"}).real(), -1);

    g_MachineId = "another-computer";
    EXPECT_EQ(LibCall("ds_map_secure_load", {"progress.dat"}).real(), -1);
    EXPECT_EQ(LibCall("ds_map_secure_load", {"missing.dat"}).real(), -1);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SecureMap, HeaderDependsOnTheIdentifier) {
    char a[81], b[81], c[81];
    SecureMap_MakeHeader("3d1219c7c4c5404aaa1f6d2a48adfda4", a);
    SecureMap_MakeHeader("3d1219c7c4c5404aaa1f6d2a48adfda5", b);
    SecureMap_MakeHeader("3d1219c7c4c5404aaa1f6d2a48adfda4", c);
    EXPECT_EQ(std::strlen(a), 80u);
    EXPECT_STRNE(a, b);
    EXPECT_STREQ(a, c);
}

TEST_F(SecureMap, DestroyedMapSavesAsEmpty) {
    LibCall("ds_map_secure_save", {42, "empty.dat"});
    double loaded = LibCall("ds_map_secure_load", {"empty.dat"}).real();
    ASSERT_GE(loaded, 0);
    EXPECT_EQ(LibCall("ds_map_size", {loaded}).real(), 0);
}

TEST_F(SecureMap, UnreadableIdentifierStillLoadsWhereItIsUnreadable) {
    g_MachineId = "";
    double map = Sample();
    LibCall("ds_map_secure_save", {map, "p.dat"});
    g_MachineId = "NOT SUPPORTED";
    EXPECT_GE(LibCall("ds_map_secure_load", {"p.dat"}).real(), 0);
}

TEST_F(SecureMap, BufferFormsReadFromThePosition) {
    double map = Sample();
    double buffer = LibCall("buffer_create", {1, BUFFER_GROW, 1}).real();
    LibCall("buffer_write", {buffer, BUFFER_TEXT, "head!"});
    EXPECT_EQ(LibCall("ds_map_secure_save_buffer", {map, buffer}).real(), 0);
    LibCall("buffer_seek", {buffer, 0, 5});
    double loaded = LibCall("ds_map_secure_load_buffer", {buffer}).real();
    ASSERT_GE(loaded, 0);
    EXPECT_EQ(Json(loaded), Json(map));

    // Too little left after the position, or a position past the end.
    LibCall("buffer_seek", {buffer, 2, 40});
    EXPECT_EQ(LibCall("ds_map_secure_load_buffer", {buffer}).real(), -1);
    LibCall("buffer_seek", {buffer, 0, 100000});
    EXPECT_EQ(LibCall("ds_map_secure_load_buffer", {buffer}).real(), -1);
    double wrap = LibCall("buffer_create", {100, BUFFER_WRAP, 1}).real();
    LibCall("buffer_seek", {wrap, 0, 60});
    EXPECT_EQ(LibCall("ds_map_secure_load_buffer", {wrap}).real(), -1);
    EXPECT_EQ(LibCall("ds_map_secure_load_buffer", {77}).real(), -1);
    EXPECT_EQ(LibCall("ds_map_secure_save_buffer", {map, 77}).real(), -1);
    EXPECT_EQ(LastError(), "Illegal Buffer Index 77");
}
