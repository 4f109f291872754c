// File builtins: text and binary files by handle, queries, folders,
// searches, names, the command line and zip extraction, all kept inside the
// save area for writing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/files/RunnerDirectories.h"
#include "support/FileLibKit.h"

namespace {

class FunctionFile : public FileLibTest {
protected:
    static double OpenWrite(const char* name) { return LibCall("file_text_open_write", {name}).real(); }
    static double OpenRead(const char* name) { return LibCall("file_text_open_read", {name}).real(); }
    static void Close(double h) { LibCall("file_text_close", {h}); }

    // Writes a zip archive of (name, content) entries at path.
    static void MakeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
        int error = 0;
        zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(z, nullptr);
        for (const auto& e : entries) {
            zip_source_t* s = zip_source_buffer(z, e.second.data(), e.second.size(), 0);
            ASSERT_GE(zip_file_add(z, e.first.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE), 0) << e.first;
        }
        ASSERT_EQ(zip_close(z), 0);
    }
};

}  // namespace

TEST_F(FunctionFile, TextWritesEndLinesWithCrLf) {
    double h = OpenWrite("notes/log.txt");
    ASSERT_GE(h, 1);
    LibCall("file_text_write_string", {h, "a\nb\r\nc"});
    LibCall("file_text_writeln", {h});
    LibCall("file_text_write_real", {h, 0.5});
    EXPECT_FALSE(Exists(save + "/notes/log.txt"));  // written when closed
    Close(h);
    EXPECT_EQ(Get(save + "/notes/log.txt"), "a\r\nb\r\nc\r\n0.5 ");
    h = LibCall("file_text_open_append", {"notes/log.txt"}).real();
    LibCall("file_text_write_string", {h, "!"});
    Close(h);
    EXPECT_EQ(Get(save + "/notes/log.txt"), "a\r\nb\r\nc\r\n0.5 !");
}

// A file that cannot be written when its handle is closed is named on the
// console with the reason, and what stood there is left as it was.
TEST_F(FunctionFile, AWriteThatFailsOnCloseIsSaidAndLeavesTheFile) {
    Put(save + "/kept/inside.txt", "kept");
    Put(save + "/locked.bin", "locked");
    ::chmod((save + "/locked.bin").c_str(), 0444);
    double text = OpenWrite("kept");
    ASSERT_GE(text, 1);
    LibCall("file_text_write_string", {text, "lost"});
    Close(text);
    double bin = LibCall("file_bin_open", {"locked.bin", 1}).real();
    ASSERT_GE(bin, 1);
    LibCall("file_bin_write_byte", {bin, 7});
    LibCall("file_bin_close", {bin});
    EXPECT_TRUE(HasLine("Error! could not write '" + save + "/kept' (Is a directory); the file is left as it was\n"));
    EXPECT_TRUE(HasLine("Error! could not write '" + save +
                        "/locked.bin' (Permission denied); the file is left as it was\n"));
    EXPECT_EQ(Get(save + "/kept/inside.txt"), "kept");
    EXPECT_EQ(Get(save + "/locked.bin"), "locked");
}

TEST_F(FunctionFile, TextReadsLinesStringsAndNumbers) {
    Put(save + "/lines.txt", std::string("\xEF\xBB\xBF" "ab\r\ncd"));
    double h = OpenRead("lines.txt");
    EXPECT_EQ(LibCall("file_text_readln", {h}).str(), "ab\r\n");
    EXPECT_EQ(LibCall("file_text_readln", {h}).str(), "cd");
    EXPECT_EQ(LibCall("file_text_eof", {h}).real(), 1);
    EXPECT_EQ(LibCall("file_text_readln", {h}).str(), "");
    Close(h);

    h = LibCall("file_text_open_from_string", {"ab\ncd  -2.5e1x"}).real();
    EXPECT_EQ(LibCall("file_text_read_string", {h}).str(), "ab");
    EXPECT_EQ(LibCall("file_text_eoln", {h}).real(), 1);
    LibCall("file_text_readln", {h});
    EXPECT_EQ(LibCall("file_text_read_string", {h}).str(), "cd  -2.5e1x");
    Close(h);
    h = LibCall("file_text_open_from_string", {"  -2.5e1x"}).real();
    EXPECT_EQ(LibCall("file_text_read_real", {h}).real(), -25);
    EXPECT_EQ(LibCall("file_text_read_real", {h}).real(), 0);
    EXPECT_EQ(LibCall("file_text_read_string", {h}).str(), "x");
    Close(h);
    EXPECT_FALSE(Exists(save + "/FileFromString"));
}

TEST_F(FunctionFile, TextHandleMistakesAreReported) {
    EXPECT_EQ(OpenRead("missing.txt"), -1);
    EXPECT_TRUE(HasLine("ERROR!!! :: Failed to open file: missing.txt\n"));
    EXPECT_EQ(LibCall("file_text_open_from_string", {5}).real(), -1);
    EXPECT_TRUE(HasLine("ERROR!!! :: wrong type for filename\n"));
    double w = OpenWrite("w.txt");
    LibCall("file_text_readln", {w});
    EXPECT_EQ(LastError(), "File is not opened for reading.");
    LibCall("file_text_write_string", {5, "x"});
    EXPECT_EQ(LastError(), "File not opened for writing.");
    LibCall("file_text_close", {0});
    EXPECT_EQ(LastError(), "Trying to close text file that has not been opened.");
    Errors().clear();
    LibCall("file_text_close", {7});  // free slot: ignored
    EXPECT_TRUE(Errors().empty());
}

TEST_F(FunctionFile, ThirtyOneHandlesOfEachKind) {
    Put(save + "/f.bin", "x");
    for (int i = 1; i <= 31; ++i) {
        EXPECT_EQ(LibCall("file_text_open_from_string", {"t"}).real(), i);
        EXPECT_EQ(LibCall("file_bin_open", {"f.bin", 0}).real(), i);
    }
    EXPECT_EQ(LibCall("file_text_open_from_string", {"t"}).real(), -1);
    EXPECT_EQ(LastError(), "Cannot open another file (maximum exceeded).");
    Errors().clear();
    EXPECT_EQ(LibCall("file_bin_open", {"f.bin", 0}).real(), -1);
    EXPECT_EQ(LastError(), "Cannot open another file (maximum exceeded).");
    Close(4);
    EXPECT_EQ(LibCall("file_text_open_from_string", {"t"}).real(), 4);
}

TEST_F(FunctionFile, BinaryFilesReadWriteAndRewrite) {
    double h = LibCall("file_bin_open", {"data/b.bin", 1}).real();
    for (int byte : {1, 2, 300}) LibCall("file_bin_write_byte", {h, byte});
    EXPECT_EQ(LibCall("file_bin_size", {h}).real(), 3);
    LibCall("file_bin_close", {h});
    EXPECT_EQ(Get(save + "/data/b.bin"), std::string("\x01\x02\x2c", 3));

    h = LibCall("file_bin_open", {"data/b.bin", 2}).real();
    LibCall("file_bin_seek", {h, 1});
    EXPECT_EQ(LibCall("file_bin_read_byte", {h}).real(), 2);
    LibCall("file_bin_write_byte", {h, 9});
    EXPECT_EQ(LibCall("file_bin_position", {h}).real(), 3);
    LibCall("file_bin_close", {h});
    EXPECT_EQ(Get(save + "/data/b.bin"), std::string("\x01\x02\x09", 3));

    h = LibCall("file_bin_open", {"data/b.bin", 0}).real();
    LibCall("file_bin_write_byte", {h, 7});  // read-only: ignored
    LibCall("file_bin_seek", {h, 3});
    EXPECT_EQ(LibCall("file_bin_read_byte", {h}).real(), 0);
    EXPECT_EQ(LastError(), "Error reading byte.");
    LibCall("file_bin_rewrite", {h});
    LibCall("file_bin_write_byte", {h, 5});
    LibCall("file_bin_close", {h});
    EXPECT_EQ(Get(save + "/data/b.bin"), "\x05");

    LibCall("file_bin_close", {h});
    EXPECT_EQ(LastError(), "Trying to close unopened file.");
    LibCall("file_bin_size", {h});
    EXPECT_EQ(LastError(), "File is not opened.");
    EXPECT_EQ(LibCall("file_bin_open", {"nothing.bin", 0}).real(), -1);
    EXPECT_TRUE(HasLine("Error opening binary file nothing.bin\n"));
}

TEST_F(FunctionFile, FilesInTheSaveAreaAndBesideTheGame) {
    Put(game + "/shipped.txt", "ship");
    Put(save + "/mine.txt", "mine");
    EXPECT_EQ(LibCall("file_exists", {"shipped.txt"}).real(), 1);
    EXPECT_EQ(LibCall("file_exists", {"mine.txt"}).real(), 1);
    EXPECT_EQ(LibCall("file_exists", {"none.txt"}).real(), 0);
    // Only the save area is changed.
    EXPECT_EQ(LibCall("file_rename", {"shipped.txt", "x.txt"}).kind(), (uint32_t)VALUE_UNDEFINED);
    EXPECT_EQ(LibCall("file_delete", {"shipped.txt"}).real(), 0);
    EXPECT_TRUE(Exists(game + "/shipped.txt"));
    EXPECT_EQ(LibCall("file_copy", {"shipped.txt", "copies/s.txt"}).real(), 0);
    EXPECT_EQ(Get(save + "/copies/s.txt"), "ship");
    EXPECT_EQ(LibCall("file_copy", {"none.txt", "y.txt"}).real(), -1);
    EXPECT_TRUE(HasLine("Unable to open source file none.txt\n"));
    EXPECT_EQ(LibCall("file_copy", {"mine.txt", (outside + "/y.txt").c_str()}).real(), -1);
    EXPECT_FALSE(Exists(outside + "/y.txt"));
    EXPECT_EQ(LibCall("file_rename", {"mine.txt", "renamed.txt"}).real(), 1);
    EXPECT_EQ(Get(save + "/renamed.txt"), "mine");
    EXPECT_EQ(LibCall("file_delete", {"renamed.txt"}).real(), 1);
    EXPECT_FALSE(Exists(save + "/renamed.txt"));
    EXPECT_EQ(LibCall("file_attributes", {"none.txt", 63}).real(), 0);
    EXPECT_EQ(LibCall("file_attributes", {"shipped.txt", 63}).real(), 32);
    EXPECT_EQ(LibCall("file_attributes", {"shipped.txt", 1}).real(), 0);
}

TEST_F(FunctionFile, FoldersAreMadeAndRemovedInsideTheSaveArea) {
    EXPECT_EQ(LibCall("directory_create", {"mods/custom"}).real(), 1);
    EXPECT_EQ(LibCall("directory_exists", {"mods/custom"}).real(), 1);
    Put(save + "/mods/custom/a.ekr", "a");
    Put(save + "/mods/custom/deep/b.ekr", "b");
    ::chmod((save + "/mods/custom/deep").c_str(), 0555);
    // A link inside pointing out of the save area is removed, not followed.
    Put(outside + "/keep.txt", "keep");
    ASSERT_EQ(::symlink(outside.c_str(), (save + "/mods/custom/out").c_str()), 0);
    LibCall("directory_destroy", {"mods/custom"});
    EXPECT_FALSE(Exists(save + "/mods/custom"));
    EXPECT_EQ(Get(outside + "/keep.txt"), "keep");
    EXPECT_EQ(LibCall("directory_exists", {"mods/custom"}).real(), 0);

    // A folder that is itself a link is refused.
    ASSERT_EQ(::symlink(outside.c_str(), (save + "/linked").c_str()), 0);
    LibCall("directory_destroy", {"linked"});
    EXPECT_TRUE(Exists(outside + "/keep.txt"));
    LibCall("directory_destroy", {outside.c_str()});
    EXPECT_TRUE(Exists(outside + "/keep.txt"));
    std::filesystem::create_directories(game + "/shipped_dir");
    EXPECT_EQ(LibCall("directory_exists", {"shipped_dir"}).real(), 1);
}

// The save folder removed and made again while the game runs, and taken
// first by a second game: a rename, a delete or a folder's removal there is
// refused as a write is, and that game's files stay as they are until it
// lets the folder go.
TEST_F(FunctionFile, ASaveFolderAnotherGameTookKeepsItsFilesAndFolders) {
    ASSERT_TRUE(Runner_HoldSaveDirectory());
    std::filesystem::remove_all(save);
    std::filesystem::create_directories(save);
    const int other = ::open(save.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* stays;
    };
    const Case cases[] = {
        {"a rename", [] { EXPECT_NE(LibCall("file_rename", {"theirs.txt", "renamed.txt"}).real(), 1); }, "/theirs.txt"},
        {"a delete", [] { EXPECT_EQ(LibCall("file_delete", {"theirs.txt"}).real(), 0); }, "/theirs.txt"},
        {"a folder's removal", [] { LibCall("directory_destroy", {"mods"}); }, "/mods/a.ekr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put(save + "/theirs.txt", "theirs");
        Put(save + "/mods/a.ekr", "a");
        std::filesystem::remove(save + "/renamed.txt");
        c.change();
        EXPECT_TRUE(Exists(save + c.stays));
        EXPECT_FALSE(Exists(save + "/renamed.txt"));
    }
    ::close(other);
    EXPECT_EQ(LibCall("file_rename", {"theirs.txt", "renamed.txt"}).real(), 1) << "let go";
    LibCall("directory_destroy", {"mods"});
    EXPECT_FALSE(Exists(save + "/mods"));
}

TEST_F(FunctionFile, SearchesListTheSaveAreaFirstOnce) {
    Put(save + "/custom/a.ekr", "1");
    Put(game + "/custom/a.ekr", "2");
    Put(game + "/custom/b.ekr", "3");
    std::filesystem::create_directories(save + "/custom/folder.ekr");
    std::vector<std::string> names;
    for (std::string n = LibCall("file_find_first", {"custom/*.ekr", 0}).str(); !n.empty();
         n = LibCall("file_find_next").str())
        names.push_back(n);
    EXPECT_EQ(names, (std::vector<std::string>{"a.ekr", "b.ekr"}));
    EXPECT_EQ(LibCall("file_find_first", {"custom/*.ekr", 16}).str().empty(), false);
    int count = 1;
    while (!LibCall("file_find_next").str().empty()) ++count;
    EXPECT_EQ(count, 3);
    LibCall("file_find_close");
    EXPECT_EQ(LibCall("file_find_next").str(), "");
}

TEST_F(FunctionFile, SearchesHandOutEachFoldersNamesSortedBytewise) {
    for (const char* n : {"m.ekr", "Z.ekr", "a.ekr", "b.EKR", "_x.ekr"}) Put(save + "/custom/" + n, "1");
    for (const char* n : {"c.ekr", "B.ekr", "a.ekr"}) Put(game + "/custom/" + n, "2");
    std::vector<std::string> names;
    for (std::string n = LibCall("file_find_first", {"custom/*.ekr", 0}).str(); !n.empty();
         n = LibCall("file_find_next").str())
        names.push_back(n);
    // The save area's names first, then the game folder's that are new.
    EXPECT_EQ(names, (std::vector<std::string>{"Z.ekr", "_x.ekr", "a.ekr", "b.EKR", "m.ekr", "B.ekr", "c.ekr"}));
}

TEST_F(FunctionFile, FileNameHelpers) {
    struct Case {
        const char* builtin;
        std::vector<Val> args;
        const char* result;
    } cases[] = {
        {"filename_name", {"mods\\custom/e.ekr"}, "e.ekr"},
        {"filename_name", {"plain"}, "plain"},
        {"filename_path", {"mods/custom\\e.ekr"}, "mods/custom\\"},
        {"filename_path", {""}, ""},
        {"filename_dir", {"mods/custom/e.ekr"}, "mods/custom"},
        {"filename_dir", {"a//b"}, "a"},
        {"filename_drive", {"C:\\x"}, "C:"},
        {"filename_drive", {"/x"}, ""},
        {"filename_ext", {"dir.v1/file"}, ".v1/file"},
        {"filename_ext", {"none"}, ""},
        {"filename_change_ext", {"a.txt", "png"}, "apng"},
        {"filename_change_ext", {"a", "png"}, "a.png"},
        {"filename_change_ext", {"a", ".png"}, "a.png"},
    };
    for (const Case& c : cases) {
        Val r = c.args.size() == 1 ? LibCall(c.builtin, {c.args[0]}) : LibCall(c.builtin, {c.args[0], c.args[1]});
        EXPECT_EQ(r.str(), c.result) << c.builtin << " " << c.args[0].str();
    }
    Put(save + "/here.txt", "h");
    EXPECT_EQ(LibCall("filename_path", {"here.txt"}).str(), save + "/");
    EXPECT_EQ(LibCall("filename_dir", {"here.txt"}).str(), save);
    EXPECT_EQ(LibCall("filename_dir", {"nowhere.txt"}).str(), "");
    Val nullText;
    nullText.v = RValue_Undefined();
    RValue_InitStringCopy(&nullText.v, nullptr);
    LibCall("filename_path", {nullText});
    EXPECT_EQ(LastError(), "null string passed to filename_path");
}

TEST_F(FunctionFile, CommandLineAndEnvironment) {
    const char* argv[] = {"keldraven", "-game", "data.win"};
    Param_SetCommandLine(3, argv);
    EXPECT_EQ(LibCall("parameter_count").real(), 3);
    EXPECT_EQ(LibCall("parameter_string", {2}).str(), "data.win");
    EXPECT_EQ(LibCall("parameter_string", {3}).str(), "");
    Param_SetCommandLine(0, nullptr);
    ::setenv("KV_FILE_TEST", "here", 1);
    EXPECT_EQ(LibCall("environment_get_variable", {"KV_FILE_TEST"}).str(), "here");
    ::unsetenv("KV_FILE_TEST");
    EXPECT_EQ(LibCall("environment_get_variable", {"KV_FILE_TEST"}).str(), "");
}

TEST_F(FunctionFile, ZipEntriesStayInTheirFolder) {
    std::filesystem::create_directories(save);
    ASSERT_EQ(::symlink(outside.c_str(), (save + "/mods_link").c_str()), 0);
    MakeZip(save + "/pack.zip", {{"a.txt", "A"},
                                 {"sub/b.txt", "B"},
                                 {"empty.txt", ""},
                                 {"../escape.txt", "E"},
                                 {"sub/../../escape2.txt", "E"},
                                 {"/abs.txt", "C"}});
    EXPECT_EQ(LibCall("zip_unzip", {"pack.zip", "mods"}).real(), 6);
    EXPECT_EQ(Get(save + "/mods/a.txt"), "A");
    EXPECT_EQ(Get(save + "/mods/sub/b.txt"), "B");
    EXPECT_EQ(Get(save + "/mods/abs.txt"), "C");
    EXPECT_FALSE(Exists(save + "/mods/empty.txt"));
    EXPECT_FALSE(Exists(save + "/escape.txt"));
    EXPECT_FALSE(Exists(save + "/escape2.txt"));
    EXPECT_TRUE(HasLine("UNZIP: Failed to write compressed file entry :o\n"));

    // Through a link that leads out of the save area nothing is written.
    MakeZip(save + "/into_link.zip", {{"x.txt", "X"}});
    LibCall("zip_unzip", {"into_link.zip", "mods_link"});
    EXPECT_FALSE(Exists(outside + "/x.txt"));

    Put(save + "/broken.zip", "PK not really");
    EXPECT_EQ(LibCall("zip_unzip", {"broken.zip", "mods"}).real(), 0);
    EXPECT_EQ(Lines().back().rfind("Unable to open ", 0), 0u);
}
