// INI builtins: one open document, read and written on "save.ekr"-like files
// in the save area, or parsed from a string and handed back as text.
#include <gtest/gtest.h>

#include <string>

#include "support/FileLibKit.h"

namespace {
class FunctionIni : public FileLibTest {};
}  // namespace

TEST_F(FunctionIni, SaveFileRoundTrip) {
    LibCall("ini_open", {"save.ekr"});
    LibCall("ini_write_string", {"options", "language", "eng"});
    LibCall("ini_write_real", {"options", "volume", 1});
    LibCall("ini_write_real", {"events", "e017", 0.25});
    LibCall("ini_write_string", {"achievement", "first", 3});
    EXPECT_FALSE(Exists(save + "/save.ekr"));
    std::string text = LibCall("ini_close").str();
    EXPECT_EQ(Get(save + "/save.ekr"), text);
    EXPECT_NE(text.find("[options]\r\n"), std::string::npos);
    EXPECT_NE(text.find("volume=\"1.000000\"\r\n"), std::string::npos);

    LibCall("ini_open", {"save.ekr"});
    EXPECT_EQ(LibCall("ini_read_string", {"options", "language", "x"}).str(), "eng");
    EXPECT_EQ(LibCall("ini_read_real", {"options", "volume", 0}).real(), 1);
    EXPECT_EQ(LibCall("ini_read_real", {"events", "e017", 0}).real(), 0.25);
    EXPECT_EQ(LibCall("ini_read_string", {"achievement", "first", ""}).str(), "3");
    EXPECT_EQ(LibCall("ini_key_exists", {"events", "e017"}).real(), 1);
    EXPECT_EQ(LibCall("ini_section_exists", {"mysteries"}).real(), 0);
    LibCall("ini_key_delete", {"events", "e017"});
    LibCall("ini_section_delete", {"achievement"});
    // Opening another file writes the changed one first.
    LibCall("ini_open", {"other.ekr"});
    std::string after = Get(save + "/save.ekr");
    EXPECT_EQ(after.find("e017"), std::string::npos);
    EXPECT_EQ(after.find("[achievement]"), std::string::npos);
    EXPECT_NE(after.find("language=\"eng\""), std::string::npos);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(FunctionIni, DefaultsAndNumberForms) {
    LibCall("ini_open_from_string", {"[s]\nn=12abc\nw=abc\n"});
    EXPECT_EQ(LibCall("ini_read_string", {"s", "none", 3}).str(), "3");
    EXPECT_EQ(LibCall("ini_read_string", {"s", "none", 2.5}).str(), "2.50");
    EXPECT_EQ(LibCall("ini_read_real", {"s", "n", 0}).real(), 12);
    EXPECT_EQ(LibCall("ini_read_real", {"s", "w", 7}).real(), 0);
    EXPECT_EQ(LibCall("ini_read_real", {"s", "none", 7}).real(), 7);
    // A document from a string is handed back, never written.
    LibCall("ini_write_string", {"s", "k", "v"});
    std::string text = LibCall("ini_close").str();
    EXPECT_NE(text.find("k=\"v\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("n=\"12abc\"\r\n"), std::string::npos);
    EXPECT_EQ(LibCall("ini_close").str(), "");
}

TEST_F(FunctionIni, EmptyNameKeepsTheOpenDocument) {
    LibCall("ini_open_from_string", {"[a]\nb=c\n"});
    LibCall("ini_open", {""});
    EXPECT_EQ(LibCall("ini_read_string", {"a", "b", ""}).str(), "c");
}

TEST_F(FunctionIni, NoOpenDocument) {
    struct Case {
        const char* builtin;
        int argc;
        const char* message;
    } cases[] = {
        {"ini_read_string", 3, "Trying to read from undefined INI file"},
        {"ini_read_real", 3, "Trying to read from undefined INI file"},
        {"ini_key_exists", 2, "Trying to read from undefined INI file"},
        {"ini_section_exists", 1, "Trying to read from undefined INI file"},
        {"ini_write_string", 3, "Trying to write to undefined INI file"},
        {"ini_write_real", 3, "Trying to write to undefined INI file"},
        {"ini_key_delete", 2, "Trying to change undefined INI file"},
        {"ini_section_delete", 1, "Trying to change undefined INI file"},
    };
    for (const Case& c : cases) {
        Errors().clear();
        Val r = c.argc == 1 ? LibCall(c.builtin, {"s"}) : c.argc == 2 ? LibCall(c.builtin, {"s", "k"})
                                                                        : LibCall(c.builtin, {"s", "k", 4});
        EXPECT_EQ(LastError(), c.message) << c.builtin;
        if (std::string(c.builtin) == "ini_read_real") {
            EXPECT_EQ(r.real(), 4);
        }
    }
    EXPECT_EQ(Direct_ini_read_real("s", "k", 9), 9);
    Direct_ini_open("direct.ekr");
    Direct_ini_write_real("s", "k", 2);
    EXPECT_EQ(Direct_ini_read_real("s", "k", 0), 2);
}

TEST_F(FunctionIni, DamagedFilesGiveWhatCanBeRead) {
    Put(save + "/bad.ekr", std::string("\xEF\xBB\xBF[ok]\nk=\"v\nstray\n[\n=\n[x]\nz") + std::string(1, '\0') + "tail");
    LibCall("ini_open", {"bad.ekr"});
    EXPECT_EQ(LibCall("ini_read_string", {"ok", "k", "?"}).str(), "v");
    EXPECT_EQ(LibCall("ini_section_exists", {"missing"}).real(), 0);
    EXPECT_TRUE(Errors().empty());
}

// A value read is the script's own: writing the key again, deleting it or
// closing the document leaves it as it was read, and it holds the text up to
// a zero byte among the file's bytes, as the text reads.
TEST_F(FunctionIni, ReadValuesOutliveTheirKeys) {
    Put(save + "/v.ekr", std::string("[s]\nk=old\nd=gone\nz=a") + std::string(1, '\0') + "b\n");
    LibCall("ini_open", {"v.ekr"});
    Val old = LibCall("ini_read_string", {"s", "k", ""});
    Val gone = LibCall("ini_read_string", {"s", "d", ""});
    Val cut = LibCall("ini_read_string", {"s", "z", ""});
    Val again = LibCall("ini_read_string", {"s", "k", ""});
    LibCall("ini_write_string", {"s", "k", "new"});
    LibCall("ini_key_delete", {"s", "d"});
    EXPECT_EQ(old.str(), "old");
    EXPECT_EQ(again.str(), "old");
    EXPECT_EQ(gone.str(), "gone");
    EXPECT_EQ(LibCall("ini_read_string", {"s", "k", ""}).str(), "new");
    ASSERT_EQ(cut.kind(), (uint32_t)VALUE_STRING);
    EXPECT_EQ(std::string(SharedString_Text(cut.v.str), SharedString_Length(cut.v.str)), "a");
    LibCall("ini_close");
    EXPECT_EQ(old.str(), "old");
    EXPECT_EQ(cut.str(), "a");
    EXPECT_TRUE(Errors().empty());
}
