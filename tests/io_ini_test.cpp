// INI documents: reading, look-ups, changes and the text written back.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "runtime/files/IniFile.h"
#include "runtime/files/LoadSave.h"
#include "runtime/core/FileSystem.h"
#include "runtime/core/MemoryManager.h"
#include "io_temp_tree.h"

namespace {
std::unique_ptr<IniFile> FromText(const std::string& text) {
    auto doc = std::make_unique<IniFile>();
    doc->ParseText(text.c_str());
    return doc;
}

std::string Written(IniFile* doc) {
    char* text = doc->Flush();
    std::string out(text);
    MemoryManager_Free(text);
    return out;
}

// A text as the writer leaves it: its head line, the body, its end line.
std::string Whole(const std::string& body) {
    return std::string(kIniHeadLine) + "\r\n" + body + kIniEndLine + "\r\n";
}

const char* Value(IniFile* doc, const char* section, const char* key) {
    IniKey* k = doc->Find(section, key);
    return k ? k->value : nullptr;
}
}  // namespace

TEST(IniFile, RewriteReversesTheFileAndPutsNewKeysFirst) {
    auto doc = FromText("[a]\r\nx=1\r\ny=2\r\n[b]\r\nk=v\r\n");
    ASSERT_TRUE(doc->SetValue("a", "z", "3"));
    EXPECT_EQ(Written(doc.get()), Whole("[b]\r\nk=\"v\"\r\n[a]\r\nz=\"3\"\r\ny=\"2\"\r\nx=\"1\"\r\n"));
}

TEST(IniFile, ReadsValuesAsTheTextSays) {
    struct Case {
        const char* text;
        const char* section;
        const char* key;
        const char* expected;  // null: no such key
    } cases[] = {
        {"[s]\nk=\nn=1\n", "s", "k", nullptr},                       // nothing after '=' on its line
        {"[s]\nk=  \t\nn=1\n", "s", "k", nullptr},
        {"[s]\nk=\"  a b  \" ignored\n", "s", "k", "  a b  "},      // quotes keep spaces
        {"[s]\nk='single' x\n", "s", "k", "single"},
        {"[s]\nk=value   ; comment\n", "s", "k", "value"},          // spaces and comment cut
        {"[s]\nk=v\t#c\n", "s", "k", "v"},
        {"[s]\nk=\"open\nn=2\n", "s", "k", "open"},                 // unclosed quote ends at the line
        {"[s]\nk=\"open\nn=2\n", "s", "n", "2"},
        {"k=1\n[s]\nj=2\n", "s", "k", nullptr},                     // keys before the first section
        {"slot[0]=1\n[s]\nj=2\n", "0", "", nullptr},                 // a '[' in such a key's name is no section
        {"slot[0]=1\n[s]\nj=2\n", "s", "j", "2"},
        {"\xEF\xBB\xBF[s]\nk=bom\n", "s", "k", "bom"},              // byte-order mark skipped
        {"[s]\nk=1\nk=2\n", "s", "k", "2"},                         // the last occurrence wins
        {"[s]\nk=1\n[s]\nk=2\n", "s", "k", "2"},
        {"[s]\nk=#x\nn=1\n", "s", "k", nullptr},                    // '#' starts a comment
        {"[s]\nk=\"#x\"\n", "s", "k", "#x"},
        {"[s]\nk=", "s", "k", ""},                                  // '=' as the last byte
        {"[s]\n=anon\n", "s", "", "anon"},
        {"[s]\nname with spaces  = v\n", "s", "name with spaces", "v"},
        {"[odd name = ok]\nk=1\n", "odd name = ok", "k", "1"},
        {"[S]\nK=1\n", "s", "k", nullptr},                          // names are case-sensitive
        {"[a]\nk=1\n[b", "a", "k", "1"},                            // unterminated header ends the parse
        {"# only a comment\n", "s", "k", nullptr},
    };
    for (const Case& c : cases) {
        auto doc = FromText(c.text);
        const char* got = Value(doc.get(), c.section, c.key);
        if (c.expected)
            EXPECT_STREQ(got, c.expected) << c.text;
        else
            EXPECT_EQ(got, nullptr) << c.text << " gave " << (got ? got : "");
    }
}

TEST(IniFile, LineEndsDoNotChangeTheDocument) {
    auto crlf = FromText("; head\r\n[s]\r\n# note\r\na=1\r\nb = \"two\" \r\n[t]\r\nc=3\r\n");
    auto lf = FromText("; head\n[s]\n# note\na=1\nb = \"two\" \n[t]\nc=3\n");
    EXPECT_EQ(Written(crlf.get()), Written(lf.get()));
    EXPECT_STREQ(Value(lf.get(), "s", "b"), "two");
}

TEST(IniFile, RepeatedKeysAreAllWrittenBack) {
    auto doc = FromText("[s]\nk=1\nk=2\n");
    EXPECT_EQ(Written(doc.get()), Whole("[s]\r\nk=\"1\"\r\nk=\"2\"\r\n"));
}

// A text with a repeated section or key (a hand edit, two files pasted
// together): what a change sets is what the next read finds, save after
// save, and no entry is dropped.
TEST(IniFile, AChangeToARepeatedNameIsWhatTheNextReadFinds) {
    struct Case {
        const char* text;
        const char* section;
        const char* key;
    } cases[] = {
        {"[s]\nk=1\nk=2\n", "s", "k"},
        {"[s]\nk=1\nj=0\nk=2\nk=3\n", "s", "k"},
        {"[s]\nk=1\n[t]\nx=0\n[s]\nk=2\n", "s", "k"},
        {"[s]\nk=1\n[s]\nj=2\n", "s", "k"},  // the key only in the section hidden by its repeat
        {"[s]\nk=1\nk=2\n[s]\nk=3\n[s]\nj=4\nk=5\nk=6\n", "s", "k"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        const size_t lines = std::count(text.begin(), text.end(), '\n');
        for (int save = 1; save <= 3; ++save) {
            auto doc = FromText(text);
            const std::string value = "save " + std::to_string(save);
            ASSERT_TRUE(doc->SetValue(c.section, c.key, value.c_str()));
            text = Written(doc.get());
            auto reread = FromText(text);
            EXPECT_STREQ(Value(reread.get(), c.section, c.key), value.c_str()) << c.text << "\nsave " << save << ":\n" << text;
            // Every line kept, and the one key added where the found section lacked it.
            EXPECT_GE((size_t)std::count(text.begin(), text.end(), '\n'), lines) << c.text;
        }
    }
}

TEST(IniFile, SetAndDelete) {
    IniFile doc;
    EXPECT_FALSE(doc.IsChanged());
    EXPECT_TRUE(doc.SetValue("new", "k", nullptr));  // a missing value is stored empty
    EXPECT_STREQ(Value(&doc, "new", "k"), "");
    EXPECT_TRUE(doc.IsChanged());
    EXPECT_TRUE(doc.SetValue("new", "k", "v"));
    EXPECT_STREQ(Value(&doc, "new", "k"), "v");
    EXPECT_FALSE(doc.SetValue(nullptr, "k", "v"));
    EXPECT_FALSE(doc.SetValue("new", nullptr, "v"));

    EXPECT_FALSE(doc.DeleteKey("new", "absent"));
    EXPECT_FALSE(doc.DeleteKey("absent", "k"));
    EXPECT_TRUE(doc.DeleteKey("new", "k"));
    EXPECT_EQ(doc.Find("new", "k"), nullptr);
    EXPECT_NE(doc.FindSection("new"), nullptr);
    EXPECT_TRUE(doc.DeleteSection("new"));
    EXPECT_FALSE(doc.DeleteSection("new"));
    EXPECT_EQ(doc.Sections(), nullptr);
}

// The look-up indexes follow deletions: a repeated key or section that was
// hidden by a later one is found again once that one is gone.
TEST(IniFile, RepeatedNamesAreFoundAgainAfterADeletion) {
    auto doc = FromText("[s]\nk=1\nk=2\n[t]\nx=old\n[s]\nk=3\n[t]\nx=new\n");
    EXPECT_STREQ(Value(doc.get(), "s", "k"), "3");  // the last section s, which holds k=3
    EXPECT_TRUE(doc->DeleteKey("s", "k"));
    EXPECT_EQ(Value(doc.get(), "s", "k"), nullptr);  // later sections of a name are not searched
    EXPECT_TRUE(doc->DeleteSection("s"));
    EXPECT_STREQ(Value(doc.get(), "s", "k"), "2");
    EXPECT_TRUE(doc->DeleteKey("s", "k"));
    EXPECT_STREQ(Value(doc.get(), "s", "k"), "1");
    EXPECT_TRUE(doc->DeleteSection("t"));
    EXPECT_STREQ(Value(doc.get(), "t", "x"), "old");
    ASSERT_TRUE(doc->SetValue("t", "x", "set"));
    EXPECT_STREQ(Value(doc.get(), "t", "x"), "set");
    EXPECT_EQ(Written(doc.get()), Whole("[t]\r\nx=\"set\"\r\n[s]\r\nk=\"1\"\r\n"));
}

TEST(IniFile, WrittenTextCannotGainSectionsOrKeys) {
    IniFile doc;
    ASSERT_TRUE(doc.SetValue("player", "name", "Ann\r\n[cheat]\r\ngold=999"));
    EXPECT_FALSE(doc.SetValue("a]\r\n[b", "k", "v"));
    EXPECT_FALSE(doc.SetValue("s", "k=v", "x"));
    EXPECT_FALSE(doc.SetValue("s", "[k", "x"));
    auto reread = FromText(Written(&doc));
    EXPECT_EQ(reread->FindSection("cheat"), nullptr);
    EXPECT_STREQ(Value(reread.get(), "player", "name"), "Ann  [cheat]  gold=999");
    EXPECT_EQ(reread->FindSection("a]\r\n[b"), nullptr);
}

TEST(IniFile, DamagedTextNeverCrashes) {
    const char* texts[] = {"[", "]", "=", "[]", "[a]=", "[a]\n=\n", "\xEF\xBB", "\xEF\xBB\xBF", "[a]\nk='x",
                           "[a]\n#", "[a]\n;\r", "[a]\nk=\"", "[a]\r\rk=1\r", "[a]k", "[[[]]]=="};
    for (const char* text : texts) {
        auto doc = FromText(text);
        char* out = doc->Flush();
        ASSERT_NE(out, nullptr) << text;
        MemoryManager_Free(out);
    }
    std::mt19937 random(1234);
    const char alphabet[] = "[]=;#\"' \t\r\nab\xEF\xBB\xBF";
    for (int round = 0; round < 300; ++round) {
        std::string text;
        int length = (int)(random() % 64);
        for (int i = 0; i < length; ++i) text += alphabet[random() % (sizeof alphabet - 1)];
        auto doc = FromText(text);
        auto again = FromText(Written(doc.get()));
        EXPECT_EQ(Written(again.get()).size() > 0, doc->Sections() != nullptr) << text;
    }
}

class IniFileOnDisk : public IoTempTree {};

TEST_F(IniFileOnDisk, SystemCommandFlushWritesAtOnce) {
    IniFile doc("save.ekr");
    ASSERT_TRUE(doc.SetValue("options", "volume", "7"));
    EXPECT_FALSE(Exists(save + "/save.ekr"));
    ASSERT_TRUE(doc.SetValue("SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW"));
    EXPECT_EQ(Get(save + "/save.ekr"), Whole("[options]\r\nvolume=\"7\"\r\n"));
    EXPECT_EQ(doc.FindSection("SYSTEM_COMMAND"), nullptr);
    EXPECT_FALSE(doc.IsChanged());

    // Other commands store nothing and write nothing.
    ASSERT_TRUE(doc.SetValue("SYSTEM_COMMAND", "INI_FILE_FLUSH", "LATER"));
    EXPECT_EQ(doc.FindSection("SYSTEM_COMMAND"), nullptr);
}

TEST_F(IniFileOnDisk, UnchangedAndStringDocumentsAreNotWritten) {
    Put(game + "/options.ini", "[DEFAULT]\nOrientLandscape=True\n");
    {
        IniFile doc("options.ini");
        EXPECT_STREQ(Value(&doc, "DEFAULT", "OrientLandscape"), "True");
        MemoryManager_Free(doc.Flush());
    }
    EXPECT_FALSE(Exists(save + "/options.ini"));

    IniFile fromString;
    fromString.ParseText("[a]\nk=1\n");
    fromString.SetValue("a", "k", "2");
    MemoryManager_Free(fromString.Flush());
    EXPECT_FALSE(Exists(save));
}

TEST_F(IniFileOnDisk, SaveAreaCopyWinsOverTheBundle) {
    Put(game + "/save.ekr", "[s]\nfrom=bundle\n");
    {
        IniFile doc("save.ekr");
        EXPECT_STREQ(Value(&doc, "s", "from"), "bundle");
    }
    Put(save + "/save.ekr", "[s]\nfrom=save\n");
    IniFile doc("save.ekr");
    EXPECT_STREQ(Value(&doc, "s", "from"), "save");
    doc.SetValue("s", "more", "1");
    MemoryManager_Free(doc.Flush());
    EXPECT_EQ(Get(save + "/save.ekr"), Whole("[s]\r\nmore=\"1\"\r\nfrom=\"save\"\r\n"));
    EXPECT_EQ(Get(game + "/save.ekr"), "[s]\nfrom=bundle\n");
}

TEST_F(IniFileOnDisk, MissingFileGivesAnEmptyDocumentAndRefusedNamesWriteNothing) {
    IniFile missing("nothing/here.ini");
    EXPECT_EQ(missing.Sections(), nullptr);

    testing::internal::CaptureStderr();
    IniFile escaping("/etc/kv-never.ini");
    escaping.SetValue("a", "b", "c");
    MemoryManager_Free(escaping.Flush());
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(Exists("/etc/kv-never.ini"));
    EXPECT_TRUE(escaping.IsChanged());  // not written, so still changed
}

// A game names a mod file by its own folder and its own separator; the file
// read is the save area's copy, and the console names that one, so a player
// told of the damage finds the file it means.
TEST_F(IniFileOnDisk, ADamagedFileNamedThroughTheGamesFolderIsNamedWhereItLies) {
    Put(save + "/custom/y.ekr", "junk before any section\n[event]\nname=Y\n");
    testing::internal::CaptureStderr();
    {
        IniFile doc((game + "\\custom\\y.ekr").c_str());
        EXPECT_STREQ(Value(&doc, "event", "name"), "Y");
    }
    std::string console = testing::internal::GetCapturedStderr();
    EXPECT_NE(console.find("IniFile: '" + save + "/custom/y.ekr' is damaged at line 1"), std::string::npos) << console;
    EXPECT_EQ(console.find("\\custom"), std::string::npos) << console;
}

// A player's mod with a zero byte in it: its copy is kept in the save
// folder's own folder "damaged", not among the player's mods, where the
// next scan of the folder would find it; a mod that lies beside the game
// alone (which nothing writes over) gets no copy anywhere. The game's own
// save keeps its copy beside it, where the title menu says it is.
TEST_F(IniFileOnDisk, ADamagedModIsKeptInTheSaveFoldersOwnPlaceNotAmongTheMods) {
    const std::string bytes = std::string("[event]\r\nname=\"Y") + '\0' + "Z\"\r\nlevel=\"2\"\r\n";
    struct Case {
        const char* name;
        std::string file, opened, kept;  // where it lies, the name it is opened by, its copy ("": none)
    };
    const Case cases[] = {
        {"a mod in the save folder", save + "/custom/y.ekr", game + "\\custom\\y.ekr", save + "/damaged/custom/y.ekr.damaged"},
        {"a mod deeper in it", save + "/custom/a/b.ekr", "custom/a/b.ekr", save + "/damaged/custom/a/b.ekr.damaged"},
        {"a mod beside the game alone", game + "/custom/z.ekr", game + "\\custom\\z.ekr", ""},
        {"the game's save", save + "/save.ekr", "save.ekr", save + "/save.ekr.damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(c.file, bytes);
        testing::internal::CaptureStderr();
        {
            IniFile doc(c.opened.c_str());
            EXPECT_STREQ(Value(&doc, "event", "name"), "Y");
            EXPECT_TRUE(doc.WasDamaged());
        }
        const std::string console = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(Exists(c.file + ".damaged") && c.file != save + "/save.ekr") << "no copy among the mods";
        if (!c.kept.empty()) {
            EXPECT_TRUE(Get(c.kept) == bytes);
            EXPECT_NE(console.find("it is kept as '" + c.kept + "'"), std::string::npos) << console;
        } else {
            EXPECT_FALSE(Exists(save + "/damaged/custom/z.ekr.damaged")) << console;
            EXPECT_FALSE(Exists(save + "/custom/z.ekr.damaged"));
            EXPECT_FALSE(Exists(game + "/custom/z.ekr.damaged"));
        }
        EXPECT_TRUE(Get(c.file) == bytes) << "the mod is left as it was";
    }
}

// A save file that cannot be read whole is kept aside, never over an
// earlier one, so the next flush does not destroy it; what could be read is
// used, and the console says where the copy is.
TEST_F(IniFileOnDisk, DamagedAndOversizedSaveFilesAreKeptBesideIt) {
    Put(save + "/save.ekr", "[options]\nvolume=7\n[broken");
    testing::internal::CaptureStderr();
    {
        IniFile doc("save.ekr");
        EXPECT_STREQ(Value(&doc, "options", "volume"), "7");
        doc.SetValue("options", "volume", "8");
        MemoryManager_Free(doc.Flush());
    }
    std::string console = testing::internal::GetCapturedStderr();
    EXPECT_NE(console.find("IniFile: 'save.ekr' is damaged at line 3; it is kept as '" + save + "/save.ekr.damaged'"),
              std::string::npos)
        << console;
    EXPECT_EQ(Get(save + "/save.ekr.damaged"), "[options]\nvolume=7\n[broken");
    EXPECT_EQ(Get(save + "/save.ekr"), Whole("[options]\r\nvolume=\"8\"\r\n"));

    // Too large to read whole: what lies within the limit is read, the file
    // is kept whole under the next free name, and it stays in place.
    {
        std::ofstream big(save + "/save.ekr", std::ios::binary | std::ios::trunc);
        big << "[options]\n";
    }
    std::filesystem::resize_file(save + "/save.ekr", (uintmax_t)INI_FILE_MAX + 1);
    testing::internal::CaptureStderr();
    {
        IniFile doc("save.ekr");
        EXPECT_TRUE(doc.WasDamaged());
        EXPECT_NE(doc.FindSection("options"), nullptr);
    }
    console = testing::internal::GetCapturedStderr();
    EXPECT_NE(console.find("is too large"), std::string::npos) << console;
    EXPECT_EQ(std::filesystem::file_size(save + "/save.ekr.damaged-2"), (uintmax_t)INI_FILE_MAX + 1);
    EXPECT_EQ(Get(save + "/save.ekr.damaged"), "[options]\nvolume=7\n[broken");
    EXPECT_EQ(std::filesystem::file_size(save + "/save.ekr"), (uintmax_t)INI_FILE_MAX + 1);

    // A whole file stays where it is. (The one kept aside is a second name
    // of the large file, which a write in place would change: a flush
    // renames a new file over the name, as this does.)
    std::filesystem::remove(save + "/save.ekr");
    Put(save + "/save.ekr", "[options]\nvolume=9\n");
    IniFile whole("save.ekr");
    EXPECT_STREQ(Value(&whole, "options", "volume"), "9");
    EXPECT_TRUE(Exists(save + "/save.ekr"));
    EXPECT_FALSE(Exists(save + "/save.ekr.damaged-3"));
}

// Files that read as empty, that end inside a value, that hold keys
// before their first section line or zero bytes, which no writer leaves, are damaged
// too: copied aside with the same line, and the file itself stays as it
// was until a flush writes what could be read over it. A file of blanks
// and comments is merely empty.
TEST_F(IniFileOnDisk, SaveFilesThatReadAsNothingOrEndInsideAValueAreKeptAside) {
    struct Case {
        const char* name;
        std::string bytes;
        int damagedAt;        // the line the console names; 0: whole
        const char* volume;   // what the document reads, null for no key
        bool lineOnly = false;  // the damage costs at most its line's key: the document is not WasDamaged
    };
    const Case cases[] = {
        {"zero bytes", std::string(4096, '\0'), 1, nullptr},
        {"no section header", "volume=7\r\nthis is no save\r\n", 1, nullptr},
        {"section lines lost, a '[' inside a key name", "volume=\"7\"\r\nslot[0]=\"x\"\r\nstir[1]=\"2\"\r\n", 1,
         nullptr},
        {"keys before the first section line", "; note\r\nvolume=\"7\"\r\nslot[0]=\"x\"\r\n  [options]\r\nvolume=\"0.8\"\r\n",
         2, "0.8"},
        {"cut inside a value", "[options]\r\nscale=\"2.000000\"\r\nvolume=\"0.8", 3, "0.8"},
        {"cut inside a single-quoted value", "[options]\r\nvolume='0.8", 2, "0.8"},
        // Lines lost to a block of zero bytes, as a disk that lost power leaves them.
        {"a block of zero bytes over its lines",
         "[options]\r\nvolume=\"0.8\"\r\nsca" + std::string(512, '\0') + "\"\r\nbit=\"2\"\r\n", 3, "0.8"},
        {"a zero byte inside a value", "[options]\r\nscale=\"2\"\r\nvolume=\"0." + std::string(1, '\0') + "8\"\r\n", 3,
         "0."},
        // A flipped byte that costs a line its key and no other: a lost '='
        // (read as the key when the value's quotes stand, else the line is
        // left out and the next read as it stands), a lost line
        // feed after a CR (the byte in its place begins the next key's
        // name), a lost ']' (the name is the rest of the line), text after
        // a ']' that holds no '=' (left out as a line of its own).
        {"a line that lost its '='", "[options]\r\nscale\"2.000000\"\r\nvolume=\"0.8\"\r\nbit=\"2\"\r\n", 2, "0.8", true},
        {"a line end that lost its line feed", "[options]\r\nscale=\"2.000000\"\rQvolume=\"0.8\"\r\n", 2, nullptr, true},
        {"a section line that lost its ']'", "[events\r\n001=\"x\"\r\n[options]\r\nvolume=\"0.8\"\r\n", 1, "0.8", true},
        {"text after a ']'", "[options]Q\nscale=\"2.000000\"\r\nvolume=\"0.8\"\r\n", 1, "0.8", true},
        // A line without '=' that holds a bracket may have been a section
        // line: the keys after it may read into the section before.
        {"a section line that lost a byte before it", "[options]\r\nscale=\"2\"\r\nQ[events]\r\nvolume=\"0.8\"\r\n", 3,
         "0.8"},
        // A text that says it ends with its end line and lacks it was cut.
        {"written whole", Whole("[options]\r\nvolume=\"0.8\"\r\n"), 0, "0.8"},
        {"cut at a line end", Whole("[options]\r\nvolume=\"0.8\"\r\n[events]\r\n001=\"x\"\r\n").substr(0, 68), 4, "0.8"},
        {"cut inside its head line", std::string(kIniHeadLine).substr(0, 12), 1, nullptr},
        {"text after its end line", Whole("[options]\r\nvolume=\"0.8\"\r\n") + "[events]\r\n001=\"x\"\r\n", 5, "0.8", true},
        {"empty", "", 0, nullptr},
        {"blanks and comments", " \r\n; a note\r\n# another\r\n\t\r\n", 0, nullptr},
        {"whole", "[options]\r\nvolume=\"0.8\"\r\n", 0, "0.8"},
        {"whole without the last line end", "[options]\r\nvolume=\"0.8\"", 0, "0.8"},
        {"whole, cut between a CR and its line feed", "[options]\r\nvolume=\"0.8\"\r", 0, "0.8"},
        {"whole, its lines ending in LF", "[options]\nvolume=\"0.8\"\n", 0, "0.8"},
        {"a key name holding '['", "[town]\r\nslot[0]=\"x\"\r\n[options]\r\nvolume=\"0.8\"\r\n", 0, "0.8"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(save + "/save.ekr.damaged");
        Put(save + "/save.ekr", c.bytes);
        testing::internal::CaptureStderr();
        {
            IniFile doc("save.ekr");
            EXPECT_EQ(doc.WasDamaged(), c.damagedAt != 0 && !c.lineOnly) << c.name;
            EXPECT_EQ(doc.DamagedAtLine(), c.damagedAt) << c.name;
            const char* volume = Value(&doc, "options", "volume");
            if (c.volume) EXPECT_STREQ(volume, c.volume) << c.name;
            else EXPECT_EQ(volume, nullptr) << c.name;
            EXPECT_EQ(doc.FindSection("0"), nullptr) << c.name << ": no section from inside a key name";
            EXPECT_EQ(doc.FindSection("1"), nullptr) << c.name;
        }
        std::string console = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Exists(save + "/save.ekr.damaged"), c.damagedAt != 0) << c.name;
        EXPECT_TRUE(Get(save + "/save.ekr") == c.bytes) << c.name << ": reading leaves the file as it was";
        if (c.damagedAt) {
            EXPECT_TRUE(Get(save + "/save.ekr.damaged") == c.bytes) << c.name << ": the copy holds the file's bytes";
            EXPECT_NE(console.find("IniFile: 'save.ekr' is damaged at line " + std::to_string(c.damagedAt)),
                      std::string::npos)
                << c.name << console;
            EXPECT_NE(console.find("it is kept as '" + save + "/save.ekr.damaged' and what could be read is used"),
                      std::string::npos)
                << c.name;
        } else {
            EXPECT_EQ(console.find("damaged"), std::string::npos) << c.name << console;
        }
    }
}

// A save grown past the reader's limit (the game's save with a 100 MB
// section after it) reads as if it were cut at the limit: every key before
// it, none after. The file is kept aside whole and stays where it is, so
// the settings save that follows the start-up read reads the keys again and
// writes them back with its own; no second copy is made of it meanwhile.
TEST_F(IniFileOnDisk, ASaveOverTheLimitIsReadUpToItAndKeptAsideWhole) {
    struct Section {
        const char* name;
        int keys;
    };
    const Section sections[] = {{"town", 402}, {"options", 31}, {"city", 27}, {"achievement", 84},
                                {"mysteries", 69}, {"pantheon", 16}, {"enemies", 97}, {"translation", 1},
                                {"events", 97}};
    std::string text;
    int keys = 0;
    for (const Section& s : sections) {
        text += std::string("[") + s.name + "]\r\n";
        for (int k = 0; k < s.keys; ++k, ++keys)
            text += "key" + std::to_string(k) + "=\"" + std::to_string(keys) + ".000000\"\r\n";
    }
    ASSERT_EQ(keys, 824);
    // The section after the save: a key, 100 MB of notes, a key past the limit.
    const std::string line = "; " + std::string(1020, 'n') + "\r\n";
    std::string notes;
    while (notes.size() < (1u << 20)) notes += line;
    const std::string tail = "after=\"2\"\r\n";
    uintmax_t size = 0;
    {
        std::filesystem::create_directories(save);
        std::ofstream out(save + "/save.ekr", std::ios::binary | std::ios::trunc);
        out << text << "[notes]\r\nbefore=\"1\"\r\n";
        for (int i = 0; i < 100; ++i) out << notes;
        out << tail;
        size = (uintmax_t)out.tellp();
    }
    ASSERT_GT(size, (uintmax_t)INI_FILE_MAX);
    auto countKeys = [&](IniFile& doc) {
        int n = 0;
        for (const Section& s : sections)
            for (IniKey* k = doc.FindSection(s.name) ? doc.FindSection(s.name)->keys : nullptr; k; k = k->next) ++n;
        return n;
    };
    const std::string kept = save + "/save.ekr.damaged";
    const std::string line0 = "IniFile: 'save.ekr' is too large (" + std::to_string(size) +
                              " bytes; what lies within its first " + std::to_string(INI_FILE_MAX) +
                              " is read); it is kept as '" + kept + "' and what could be read is used";
    // The start-up read.
    testing::internal::CaptureStderr();
    {
        IniFile load("save.ekr");
        EXPECT_TRUE(load.WasDamaged());
        EXPECT_EQ(countKeys(load), 824);
        EXPECT_STREQ(Value(&load, "events", "key96"), "823.000000");
        EXPECT_STREQ(Value(&load, "notes", "before"), "1");
        EXPECT_EQ(Value(&load, "notes", "after"), nullptr) << "past the limit";
    }
    std::string console = testing::internal::GetCapturedStderr();
    EXPECT_NE(console.find(line0), std::string::npos) << console;
    EXPECT_EQ(std::filesystem::file_size(save + "/save.ekr"), size) << "reading leaves the file as it was";
    EXPECT_EQ(std::filesystem::file_size(kept), size);

    // The settings save: the same keys, the file kept once, what was read written back.
    testing::internal::CaptureStderr();
    {
        IniFile quick("save.ekr");
        EXPECT_TRUE(quick.WasDamaged());
        EXPECT_EQ(countKeys(quick), 824);
        quick.SetValue("options", "language", "7");
        MemoryManager_Free(quick.Flush());
    }
    console = testing::internal::GetCapturedStderr();
    EXPECT_NE(console.find(line0), std::string::npos) << console;
    EXPECT_EQ(console.find("not written"), std::string::npos) << console;
    EXPECT_FALSE(Exists(kept + "-2"));
    IniFile next("save.ekr");
    EXPECT_FALSE(next.WasDamaged());
    EXPECT_EQ(countKeys(next), 825);
    EXPECT_STREQ(Value(&next, "town", "key0"), "0.000000");
    EXPECT_STREQ(Value(&next, "options", "language"), "7");
    EXPECT_STREQ(Value(&next, "notes", "before"), "1");
    EXPECT_LT(std::filesystem::file_size(save + "/save.ekr"), (uintmax_t)(1u << 20));
    // The file kept aside is the whole of it, to its last key.
    ASSERT_EQ(std::filesystem::file_size(kept), size);
    std::ifstream whole(kept, std::ios::binary);
    whole.seekg((std::streamoff)(size - tail.size()));
    std::string end(tail.size(), 0);
    whole.read(end.data(), (std::streamsize)end.size());
    EXPECT_EQ(end, tail);
}

// Lines the reader reads through although no writer leaves them so (text
// after a value's closing quote, a value whose closing quote was lost: a
// flipped byte in a save) are damage the next flush would tidy away: the
// file is kept aside and the console says so, as for other damage. The
// values read as the lines stand and no key is lost, so the document does
// not count as damaged. Blanks or a comment after the quote are no damage.
TEST_F(IniFileOnDisk, LinesReadThroughDamagedAreKeptAsideAndNamed) {
    struct Case {
        const char* name;
        std::string bytes;
        int damagedAt;       // 0: whole
        const char* reason;
        const char* bright;  // what the document reads
    };
    const std::string head = "[options]\r\nscale=\"2.000000\"\r\n";
    const std::string rest = "volume=\"0.800000\"\r\n[events]\r\n001=\"abcde\"\r\n";
    const Case cases[] = {
        {"text after the closing quote", head + "bright=\"1.000000\"Q\n" + rest, 3,
         "text after a value's closing quote", "1.000000"},
        {"the closing quote missing", head + "bright=\"1.000000\r\n" + rest, 3, "a value without its closing quote",
         "1.000000"},
        {"the closing quote turned into another byte", head + "bright=\"1.000000Q\r\n" + rest, 3,
         "a value without its closing quote", "1.000000Q"},
        {"a single-quoted value without its closing quote", head + "bright='1.000000\r\n" + rest, 3,
         "a value without its closing quote", "1.000000"},
        {"blanks after the closing quote", head + "bright=\"1.000000\" \t\r\n" + rest, 0, nullptr, "1.000000"},
        {"a comment after the closing quote", head + "bright=\"1.000000\" ; as shipped\r\n" + rest, 0, nullptr,
         "1.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(save + "/save.ekr.damaged");
        Put(save + "/save.ekr", c.bytes);
        testing::internal::CaptureStderr();
        {
            IniFile doc("save.ekr");
            EXPECT_FALSE(doc.WasDamaged()) << "no key is lost";
            EXPECT_EQ(doc.DamagedAtLine(), c.damagedAt);
            EXPECT_STREQ(Value(&doc, "options", "bright"), c.bright);
            EXPECT_STREQ(Value(&doc, "options", "volume"), "0.800000");
            EXPECT_STREQ(Value(&doc, "events", "001"), "abcde");
        }
        std::string console = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(Get(save + "/save.ekr") == c.bytes) << "reading leaves the file as it was";
        EXPECT_EQ(Exists(save + "/save.ekr.damaged"), c.damagedAt != 0);
        if (!c.damagedAt) {
            EXPECT_EQ(console.find("damaged"), std::string::npos) << console;
            continue;
        }
        EXPECT_TRUE(Get(save + "/save.ekr.damaged") == c.bytes) << "the copy holds the file's bytes";
        EXPECT_NE(console.find("IniFile: 'save.ekr' is damaged at line " + std::to_string(c.damagedAt) + " (" +
                               c.reason + "); it is kept as '" + save +
                               "/save.ekr.damaged' and what could be read is used"),
                  std::string::npos)
            << console;
        // The next save writes the line tidied, the value as read; the copy stays.
        testing::internal::CaptureStderr();
        {
            IniFile quick("save.ekr");
            quick.SetValue("options", "language", "7");
            MemoryManager_Free(quick.Flush());
        }
        console = testing::internal::GetCapturedStderr();
        EXPECT_EQ(console.find("not written"), std::string::npos) << console;
        EXPECT_FALSE(Exists(save + "/save.ekr.damaged-2")) << "the same bytes are kept once";
        EXPECT_TRUE(Get(save + "/save.ekr.damaged") == c.bytes);
        IniFile next("save.ekr");
        EXPECT_EQ(next.DamagedAtLine(), 0);
        EXPECT_STREQ(Value(&next, "options", "bright"), c.bright);
        EXPECT_STREQ(Value(&next, "options", "language"), "7");
    }
}

// What was read of a damaged file is what the next flush writes over it,
// with the changes made since, as over a whole file; the copy kept aside
// keeps the damaged bytes, and opening the file again before then keeps no
// second copy of the same bytes. A file with other bytes damaged later is
// kept under the next name.
TEST_F(IniFileOnDisk, TheNextFlushOfADamagedFileWritesWhatWasReadAndTheCopyStays) {
    const std::string cut = "[events]\r\n001=\"abcde\"\r\n[options]\r\nscale=\"2.000000\"\r\nvolume=\"0.8";
    Put(save + "/save.ekr", cut);
    testing::internal::CaptureStderr();
    { IniFile load("save.ekr"); }
    {
        IniFile quick("save.ekr");
        ASSERT_TRUE(quick.WasDamaged());
        quick.SetValue("options", "language", "7");
        MemoryManager_Free(quick.Flush());
    }
    std::string console = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Get(save + "/save.ekr.damaged"), cut);
    EXPECT_FALSE(Exists(save + "/save.ekr.damaged-2")) << "the same bytes are kept once";
    EXPECT_EQ(Get(save + "/save.ekr"),
              Whole("[options]\r\nlanguage=\"7\"\r\nvolume=\"0.8\"\r\nscale=\"2.000000\"\r\n[events]\r\n001=\"abcde\"\r\n"));
    EXPECT_EQ(console.find("not written"), std::string::npos) << console;

    // The file is whole now: it is read and written as any other.
    {
        IniFile next("save.ekr");
        EXPECT_FALSE(next.WasDamaged());
        EXPECT_STREQ(Value(&next, "events", "001"), "abcde");
    }
    const std::string stray = "volume=\"0.3\"\r\n[events]\r\n002=\"fghij\"\r\n";
    Put(save + "/save.ekr", stray);
    testing::internal::CaptureStderr();
    {
        IniFile doc("save.ekr");
        EXPECT_STREQ(Value(&doc, "events", "002"), "fghij");
        doc.SetValue("events", "003", "yes");
        MemoryManager_Free(doc.Flush());
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Get(save + "/save.ekr.damaged"), cut);
    EXPECT_EQ(Get(save + "/save.ekr.damaged-2"), stray);
    EXPECT_EQ(Get(save + "/save.ekr"), Whole("[events]\r\n003=\"yes\"\r\n002=\"fghij\"\r\n"));
}

// What stands in the save area where the save belongs decides whether a
// flush may replace it. The player's file is never replaced by a document
// that did not read it, nor written over against its permissions, nor cut
// short by a full disk or a file-size limit; the console says what happened
// and the document stays changed, so nothing claims it was saved.
TEST_F(IniFileOnDisk, ASaveThatCannotBeReadOrWrittenIsLeftWholeAndTheConsoleSaysWhy) {
    const std::string good = "[options]\r\nvolume=\"0.7\"\r\n[events]\r\n001=\"seen\"\r\n";
    struct Case {
        const char* what;
        void (*make)(const std::string& save, const std::string& good);
        const char* atOpen;   // the console line when it is read; null: none
        const char* atFlush;  // the console line when a change is flushed
        const char* volume;   // what the document read
        const char* kept;     // the path under the save folder that must be left as it was
    };
    const Case cases[] = {
        {"a folder of that name",
         [](const std::string& save, const std::string& good) { Put(save + "/save.ekr/inside", good); },
         "IniFile: 'save.ekr' cannot be read (it is a folder); it is not written over",
         "IniFile: 'save.ekr' is not written: it could not be read", nullptr, "/save.ekr/inside"},
        {"a file it may not read",
         [](const std::string& save, const std::string& good) {
             Put(save + "/save.ekr", good);
             ::chmod((save + "/save.ekr").c_str(), 0);
             ::chmod(save.c_str(), 0777);
         },
         "IniFile: 'save.ekr' cannot be read (Permission denied); it is not written over",
         "IniFile: 'save.ekr' is not written: it could not be read", nullptr, "/save.ekr"},
        {"a file in place of the save folder",
         [](const std::string& save, const std::string& good) { Put(save, good); },
         "IniFile: 'save.ekr' cannot be read (a file stands where its folder belongs); it is not written over",
         "IniFile: 'save.ekr' is not written: it could not be read", nullptr, ""},
        {"a link that leads out of the save folder",
         [](const std::string& save, const std::string& good) {
             Put(save + "/../theirs.ekr", good);
             std::filesystem::create_symlink(save + "/../theirs.ekr", save + "/save.ekr");
         },
         "IniFile: 'save.ekr' cannot be read (a link there leads out of the save folder); it is not written over",
         "IniFile: 'save.ekr' is not written: it could not be read", nullptr, "/../theirs.ekr"},
        {"a save folder it may not open",
         [](const std::string& save, const std::string& good) {
             Put(save + "/save.ekr", good);
             ::chmod(save.c_str(), 0);
         },
         "IniFile: 'save.ekr' cannot be read (its folder may not be opened); it is not written over",
         "IniFile: 'save.ekr' is not written: it could not be read", nullptr, "/save.ekr"},
        {"a read-only file",
         [](const std::string& save, const std::string& good) {
             Put(save + "/save.ekr", good);
             ::chmod((save + "/save.ekr").c_str(), 0444);
             ::chmod(save.c_str(), 0777);
         },
         nullptr, "IniFile: could not write 'save.ekr' (Permission denied); the file is left as it was", "0.7",
         "/save.ekr"},
        {"a read-only folder",
         [](const std::string& save, const std::string& good) {
             Put(save + "/save.ekr", good);
             ::chmod(save.c_str(), 0555);
         },
         nullptr, "IniFile: could not write 'save.ekr' (Permission denied)", "0.7", "/save.ekr"},
    };
    const bool superuser = ::geteuid() == 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(xdg);
        c.make(save, good);
        const std::string kept = save + c.kept;
        // Permissions hold for the superuser only through a file-system id of
        // another user; the tree above is opened to that user for the while.
        for (const std::string& d : {root, xdg}) ::chmod(d.c_str(), 0777);
        if (superuser) ::setfsuid(65534);
        testing::internal::CaptureStderr();
        bool changed;
        {
            IniFile doc("save.ekr");
            IniKey* volume = doc.Find("options", "volume");
            EXPECT_STREQ(volume ? volume->value : nullptr, c.volume);
            doc.SetValue("options", "volume", "0.1");
            MemoryManager_Free(doc.Flush());
            changed = doc.IsChanged();
        }
        std::string console = testing::internal::GetCapturedStderr();
        if (superuser) ::setfsuid(0);
        ::chmod(save.c_str(), 0755);
        ::chmod(kept.c_str(), 0644);
        if (c.atOpen) {
            EXPECT_NE(console.find(c.atOpen), std::string::npos) << console;
        }
        EXPECT_NE(console.find(c.atFlush), std::string::npos) << console;
        EXPECT_TRUE(changed) << "a document that was not written is still changed";
        EXPECT_EQ(Get(kept), good);
        if (std::filesystem::is_directory(save)) {
            for (const auto& entry : std::filesystem::directory_iterator(save))
                EXPECT_FALSE(FS_IsAtomicTemporaryName(entry.path().filename().c_str())) << entry.path();
        }
    }
}

// A pipe standing where the save belongs is no file to read or replace,
// and asking why it cannot be read must not wait for a writer: an open of
// it for reading waits until one comes, and the game with it. Should the
// read wait, a writer comes after a while, so the test fails rather than
// hangs.
TEST_F(IniFileOnDisk, ASaveThatIsAPipeIsNotWaitedForNorWrittenOver) {
    std::filesystem::create_directories(save);
    const std::string pipe = save + "/save.ekr";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0) << std::strerror(errno);
    std::atomic<bool> done{false}, waited{false};
    std::thread writer([&] {
        for (int i = 0; i < 300 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (done) return;
        // A reader waits: this open lets it go on.
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            waited = true;
            ::close(fd);
        }
    });
    testing::internal::CaptureStderr();
    bool changed;
    {
        IniFile doc("save.ekr");
        done = true;
        EXPECT_TRUE(doc.CouldNotBeRead());
        doc.SetValue("options", "volume", "0.1");
        MemoryManager_Free(doc.Flush());
        changed = doc.IsChanged();
    }
    const std::string console = testing::internal::GetCapturedStderr();
    writer.join();
    EXPECT_FALSE(waited) << "the read waited for a writer of the pipe";
    EXPECT_NE(console.find("IniFile: 'save.ekr' cannot be read (it is not a regular file); it is not written over"),
              std::string::npos)
        << console;
    EXPECT_TRUE(changed);
    struct stat st;
    ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was replaced";
}

// A document named by a path beside the game that lives in the save area
// (a mod's file, the event editor's) and cannot be written is named where
// it lies, at its read and at its flush alike, not by the script's name.
TEST_F(IniFileOnDisk, AFileInAFolderThatCannotBeWrittenIsNamedWhereItLies) {
    Put(save + "/custom/t1.ekr/inside", "kept");
    testing::internal::CaptureStderr();
    {
        IniFile doc((game + "\\custom\\t1.ekr").c_str());
        doc.SetValue("event", "name", "Lamps");
        MemoryManager_Free(doc.Flush());
    }
    const std::string console = testing::internal::GetCapturedStderr();
    const std::string where = "'" + save + "/custom/t1.ekr'";
    EXPECT_NE(console.find("IniFile: " + where + " cannot be read (it is a folder)"), std::string::npos) << console;
    EXPECT_NE(console.find("IniFile: " + where + " is not written: it could not be read"), std::string::npos) << console;
    EXPECT_EQ(console.find("\\custom"), std::string::npos) << console;
    EXPECT_EQ(Get(save + "/custom/t1.ekr/inside"), "kept");
}

// Over the process's file-size limit a write fails as any other does; the
// game is not ended by the limit's signal and the old file stays whole.
TEST_F(IniFileOnDisk, ASaveOverTheFileSizeLimitFailsAndLeavesTheOldFile) {
    const std::string good = "[options]\r\nvolume=\"0.7\"\r\n";
    Put(save + "/save.ekr", good);
    testing::internal::CaptureStderr();
    pid_t child = ::fork();
    if (child == 0) {
        // Room for the console's lines (captured in a file too), not the save.
        struct rlimit limit = {4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        IniFile doc("save.ekr");
        doc.SetValue("events", "long", std::string(8192, 'x').c_str());
        MemoryManager_Free(doc.Flush());
        ::_exit(doc.IsChanged() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    std::string console = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the document was not left changed";
    EXPECT_NE(console.find("IniFile: could not write 'save.ekr' (File too large)"), std::string::npos) << console;
    EXPECT_EQ(Get(save + "/save.ekr"), good);
}

// Whether a save could be written now is asked of the folder with the room
// the save would take (its present size and more): a save the limit or a
// folder in its place would refuse is refused, one that fits is not, and
// neither leaves a file behind or touches the save.
TEST_F(IniFileOnDisk, ASaveIsAskedWhetherItFitsBeforeItIsWritten) {
    const std::string good = "[options]\r\nvolume=\"0.7\"\r\n";
    Put(save + "/save.ekr", good);
    pid_t child = ::fork();
    if (child == 0) {
        struct rlimit limit = {4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const int fits = File_CanSaveToSaveArea("save.ekr", 4096 - (int32_t)good.size()) ? 1 : 0;
        const bool over = File_CanSaveToSaveArea("save.ekr", 4097 - (int32_t)good.size());
        ::_exit(fits | (over ? 2 : errno == EFBIG ? 0 : 4));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1) << "1: a save that fits the limit may be written, and one over it may not";
    std::filesystem::create_directories(save + "/folder.ekr");
    errno = 0;
    EXPECT_FALSE(File_CanSaveToSaveArea("folder.ekr", 0));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(Get(save + "/save.ekr"), good);
    for (const auto& entry : std::filesystem::directory_iterator(save))
        EXPECT_FALSE(FS_IsAtomicTemporaryName(entry.path().filename().c_str())) << entry.path();
}

namespace {
// A save of the game's shape as the writer leaves it: nine sections, 824
// keys, named and valued as the game's own (the saved run's families in
// [town], the settings in "%f", marks and names as texts).
struct SaveKey {
    std::string section, key, value;
};
std::vector<SaveKey> RealSaveKeys() {
    std::vector<SaveKey> keys;
    auto add = [&](const std::string& section, const std::string& key, const std::string& value) {
        keys.push_back({section, key, value});
    };
    auto grid = [](const char* family, int row, int column) {
        return std::string(family) + "[" + std::to_string(row) + "," + std::to_string(column) + "]";
    };
    auto three = [](int n) {
        char b[8];
        std::snprintf(b, sizeof b, "%03d", n);
        return std::string(b);
    };
    add("town", "status", "1.000000");
    for (int k = 0; k <= 30; ++k) add("town", grid("character", 0, k), k == 3 ? "Ada Vell" : std::to_string(k) + ".000000");
    for (int k = 0; k <= 9; ++k) add("town", grid("doom", 0, k), std::to_string(k * 3) + ".000000");
    for (int k = 0; k <= 4; ++k) add("town", grid("story", 1, k), std::to_string(k + 2) + ".000000");
    for (int k = 0; k <= 9; ++k) add("town", "slot[" + std::to_string(k) + "]", k < 4 ? "lantern" : "");
    for (int row = 0; row <= 3; ++row)
        for (int k = 1; k <= 63; ++k) add("town", grid("kyoto", row, k), row == 1 ? "" : "0.000000");
    for (int k = 0; k <= 6; ++k) add("town", "run[" + std::to_string(k) + "]", "1.000000");
    for (int k = 1; k <= 10; ++k) add("town", "threat[" + std::to_string(k) + "]", "2.000000");
    for (int k = 0; k <= 75; ++k) add("town", grid("card", 0, k), k % 3 ? "" : "the drowned choir");
    const char* const options[31] = {"wavy", "intro", "mysterytip", "filter", "ask", "volume", "sfxvolume", "ful",
                                     "fps", "scale", "trail", "palette", "bright", "bit", "language", "math",
                                     "uiplus", "border", "stretch", "askagain", "controller", "neighbor", "suitcase",
                                     "cardpack", "o25", "o26", "o27", "o28", "o29", "o30", "o31"};
    for (const char* o : options) add("options", o, "1.000000");
    for (int r = 0; r <= 5; ++r)
        for (int c = 1; c <= 4; ++c) add("city", std::to_string(r) + "," + std::to_string(c), "0.000000");
    for (int c = 1; c <= 3; ++c) add("city", "9," + std::to_string(c), "0.000000");
    add("translation", "cut", "0.000000");
    for (int r = 1; r <= 9; ++r)
        for (int c = 0; c <= 8; ++c) add("achievement", std::to_string(r) + "," + std::to_string(c), c % 2 ? "0417" : "");
    for (int n = 1; n <= 3; ++n) add("achievement", std::to_string(n), "8802");
    std::istringstream mysteries(
        "janitor_a janitor_b janitor_c janitor_d janitor_e forest_a forest_b forest_c abnormal_a abnormal_b abnormal_c "
        "coma_a coma_b coma_c household_a household_b household_c sailor_a sailor_b sailor_c school_a school_b school_c "
        "school_d hospital_a hospital_b hospital_c crimson_a crimson_b crimson_c festival_a festival_b festival_c "
        "painting_a painting_b painting_c eels_a eels_b eels_c seaside_a seaside_b seaside_c nails_a nails_b nails_c "
        "ramen_a ramen_b vek_a vek_b vek_c vek02_a vek02_b vek02_c vek03_a vek03_b vek03_c botany_a botany_b botany_c "
        "botany_d bulletin_a bulletin_b bulletin_c teacher_a teacher_b teacher_c orvik_a orvik_b orvik_c");
    for (std::string m; mysteries >> m;) add("mysteries", m, m == "bulletin_a" ? "yes" : "");
    for (int n = 1; n <= 16; ++n) add("pantheon", three(n), n % 4 ? "" : "yes");
    for (int n = 1; n <= 97; ++n) add("enemies", three(n), n % 5 ? "" : "qwert");
    for (int n = 1; n <= 97; ++n) add("events", three(n), n % 5 ? "" : "abcde");
    return keys;
}

// The save's text, written by the writer from a document holding its keys.
std::string RealSaveText(const std::vector<SaveKey>& keys) {
    IniFile doc;
    for (const SaveKey& k : keys) doc.SetValue(k.section.c_str(), k.key.c_str(), k.value.c_str());
    return Written(&doc);
}

// Every key of the document, by section and name.
std::map<std::pair<std::string, std::string>, std::string> KeysOf(const IniFile& doc) {
    std::map<std::pair<std::string, std::string>, std::string> keys;
    for (IniSection* s = doc.Sections(); s; s = s->next)
        for (IniKey* k = s->keys; k; k = k->next) keys[{s->name, k->name}] = k->value;
    return keys;
}

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The size limit of the save area's INI files, set for a test and set back.
struct SizeLimitFor {
    explicit SizeLimitFor(int64_t bytes) { IniFile_SetSizeLimit(bytes); }
    ~SizeLimitFor() { IniFile_SetSizeLimit(0); }
};
}  // namespace

// The real save damaged in one line, then saved 80 times by the settings
// save (read, one key changed, written): the damaged line is not written
// back as it stood, so the file is kept aside once (the console says so
// once), and it reads whole after the first save, with every key but the
// damaged line's. A name never runs over a line end, so none the reader
// reads is one the writer cannot write.
TEST_F(IniFileOnDisk, ASaveDamagedInALineIsKeptAsideOnceAndWrittenWhole) {
    struct Case {
        const char* name;
        std::string from, to;  // the first occurrence in the written save, damaged
        std::set<std::pair<std::string, std::string>> lost, gained;
        std::map<std::pair<std::string, std::string>, std::string> changed = {};  // read as the damaged line stands
    };
    const Case cases[] = {
        // The '=' lost before a quoted value: the key is read as it was.
        {"a key line that lost its '='", "\nbulletin_b=\"\"", "\nbulletin_b\"\"", {}, {}},
        {"a section line without its ']'", "\n[events]\r\n", "\n[events\r\n", {}, {}},
        {"a lone CR inside a line", "\nbulletin_b=\"\"", "\nbullet\rin_b=\"\"", {{"mysteries", "bulletin_b"}},
         {{"mysteries", "in_b"}}},
        {"a CR whose line feed became another byte", "\"\r\nbulletin_b=", "\"\rQbulletin_b=",
         {{"mysteries", "bulletin_b"}}, {{"mysteries", "Qbulletin_b"}}},
        {"a lone CR inside a value", "\nbulletin_a=\"yes\"", "\nbulletin_a=\"y\res\"", {}, {}, {{{"mysteries", "bulletin_a"}, "y"}}},
    };
    const std::vector<SaveKey> real = RealSaveKeys();
    ASSERT_EQ(real.size(), 824u);
    const std::string text = RealSaveText(real);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(save);
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        const std::string damaged = text.substr(0, at) + c.to + text.substr(at + c.from.size());
        const int line = (int)std::count(damaged.begin(), damaged.begin() + (ptrdiff_t)at + 1, '\n') + 1;
        Put(save + "/save.ekr", damaged);
        testing::internal::CaptureStderr();
        for (int i = 0; i < 80; ++i) {
            IniFile quick("save.ekr");
            if (i == 0) {
                EXPECT_EQ(quick.DamagedAtLine(), line);
                EXPECT_FALSE(quick.WasDamaged()) << "what it lacks is the damaged line's key alone";
            }
            ASSERT_TRUE(quick.SetValue("options", "language", std::to_string(i).c_str()));
            MemoryManager_Free(quick.Flush());
        }
        const std::string console = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Occurrences(console, "is damaged at line"), 1u) << console;
        EXPECT_NE(console.find("IniFile: 'save.ekr' is damaged at line " + std::to_string(line) + " ("), std::string::npos)
            << console;
        EXPECT_EQ(console.find("left out of what is written"), std::string::npos) << console;
        EXPECT_TRUE(Get(save + "/save.ekr.damaged") == damaged);
        EXPECT_FALSE(Exists(save + "/save.ekr.damaged-2"));
        const std::string after = Get(save + "/save.ekr");
        EXPECT_EQ(after.rfind(std::string(kIniHeadLine) + "\r\n", 0), 0u);
        IniFile back;
        back.ParseBytes(after.data(), after.size());
        EXPECT_EQ(back.DamagedAtLine(), 0) << "the file is whole after the first save";
        auto keys = KeysOf(back);
        EXPECT_EQ(keys.size(), real.size() - c.lost.size() + c.gained.size());
        for (const SaveKey& k : real) {
            auto found = keys.find({k.section, k.key});
            if (c.lost.count({k.section, k.key})) {
                EXPECT_EQ(found, keys.end()) << k.key;
            } else if (c.changed.count({k.section, k.key})) {
                EXPECT_EQ(found->second, c.changed.at({k.section, k.key}));
            } else if (k.key == "language") {
                EXPECT_EQ(found->second, "79");
            } else {
                ASSERT_NE(found, keys.end()) << k.section << " " << k.key;
                EXPECT_EQ(found->second, k.value) << k.section << " " << k.key;
            }
        }
        for (const auto& [name, value] : keys) EXPECT_EQ(name.second.find_first_of("\r\n"), std::string::npos);
    }
}

// A value holding quote characters reads back as it was set: every
// printable byte alone and among others, in the form each takes (between
// double quotes, between apostrophes for one holding '"', bare for one
// holding both). A value holding both that would not read back bare keeps
// its length and every other byte, its '"' written as apostrophes, and the
// console names it. Texts written before read as they always did.
TEST_F(IniFileOnDisk, AValueHoldingQuotesReadsBackAsItWasWritten) {
    struct Case {
        std::string value, line;  // the value set; its line as written ("" where only the read back matters)
        std::string back;         // what the next read gives
    };
    std::vector<Case> cases = {
        {"Per\"cival", "v='Per\"cival'", "Per\"cival"},
        {"Per'cival", "v=\"Per'cival\"", "Per'cival"},
        {"O'Hare \"Doc\"", "v=O'Hare \"Doc\"", "O'Hare \"Doc\""},
        {"\"Doc\" O'Hare", "v=\"'Doc' O'Hare\"", "'Doc' O'Hare"},
        {"it's \"x\"; y", "v=\"it's 'x'; y\"", "it's 'x'; y"},
        {"a'b\" ", "v=\"a'b' \"", "a'b' "},
        {"\"", "v='\"'", "\""},
        {"", "v=\"\"", ""},
    };
    std::string every;
    for (int c = 0x20; c <= 0x7E; ++c) {
        every += (char)c;
        cases.push_back({std::string(1, (char)c), "", std::string(1, (char)c)});
        cases.push_back({"a" + std::string(1, (char)c) + "b", "", "a" + std::string(1, (char)c) + "b"});
    }
    cases.push_back({every.substr(1), "", every.substr(1)});  // from '!': both quotes, a ';' and a '#'
    std::string noComment = every.substr(1);
    noComment.erase(std::remove_if(noComment.begin(), noComment.end(), [](char c) { return c == ';' || c == '#'; }),
                    noComment.end());
    cases.push_back({noComment, "v=" + noComment, noComment});
    // ' ', a quote alone, ';' and '#' alone read back only quoted: the
    // quoted forms keep them; one holding both quotes and a ';' does not.
    for (Case& c : cases)
        if (c.line.empty() && c.value.find('"') != std::string::npos && c.value.find('\'') != std::string::npos &&
            c.value.find_first_of(";#") != std::string::npos)
            std::replace(c.back.begin(), c.back.end(), '"', '\'');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::filesystem::remove_all(save);
        testing::internal::CaptureStderr();
        {
            IniFile doc("save.ekr");
            ASSERT_TRUE(doc.SetValue("town", "v", c.value.c_str()));
            ASSERT_TRUE(doc.SetValue("town", "w", "after"));
            MemoryManager_Free(doc.Flush());
        }
        const std::string text = Get(save + "/save.ekr");
        if (!c.line.empty()) {
            EXPECT_NE(text.find("\r\n" + c.line + "\r\n"), std::string::npos) << text;
        }
        // Read back and written again, ten times: the value stays.
        for (int i = 0; i < 10; ++i) {
            IniFile doc("save.ekr");
            ASSERT_STREQ(Value(&doc, "town", "v"), c.back.c_str()) << "read " << i;
            EXPECT_STREQ(Value(&doc, "town", "w"), "after");
            EXPECT_EQ(doc.DamagedAtLine(), 0) << text;
            ASSERT_TRUE(doc.SetValue("town", "w", "after"));
            MemoryManager_Free(doc.Flush());
        }
        const std::string console = testing::internal::GetCapturedStderr();
        EXPECT_EQ(console.find("damaged"), std::string::npos) << console;
        EXPECT_EQ(console.find("written with apostrophes") != std::string::npos, c.back != c.value) << console;
        EXPECT_FALSE(Exists(save + "/save.ekr.damaged"));
    }
    // Texts as they were written before.
    auto old = FromText("[town]\r\na=\"Per\"cival\"\r\nb='Per\"cival'\r\nc=Per\"cival\r\n");
    EXPECT_STREQ(Value(old.get(), "town", "a"), "Per");
    EXPECT_STREQ(Value(old.get(), "town", "b"), "Per\"cival");
    EXPECT_STREQ(Value(old.get(), "town", "c"), "Per\"cival");
}

// A bare value with a quote of one kind alone, in a text this writer
// wrote, lost its opening quote (the one-bit flip of '"' to '2' in
// osaka[2,24]="0.000000" gives 20.000000"): the line counts as damaged,
// the file is kept aside once, and the value read is written back in the
// form that reads back the same, so every later start reads what the first
// one read. In a text written by hand the same line is read as it stands.
TEST_F(IniFileOnDisk, AValueThatLostItsOpeningQuoteReadsTheSameAtEveryStart) {
    const std::string damaged = Whole("[town]\r\nstatus=\"1.000000\"\r\nosaka[2,24]=20.000000\"\r\nosaka[2,25]=\"0.000000\"\r\n");
    Put(save + "/save.ekr", damaged);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 80; ++i) {
        IniFile doc("save.ekr");
        EXPECT_STREQ(Value(&doc, "town", "osaka[2,24]"), "20.000000\"") << "start " << i;
        EXPECT_STREQ(Value(&doc, "town", "osaka[2,25]"), "0.000000");
        EXPECT_FALSE(doc.WasDamaged());
        EXPECT_EQ(doc.DamagedAtLine(), i == 0 ? 4 : 0) << "start " << i;
        ASSERT_TRUE(doc.SetValue("options", "language", std::to_string(i).c_str()));
        MemoryManager_Free(doc.Flush());
    }
    const std::string console = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Occurrences(console, "is damaged at line 4 (a value without its opening quote)"), 1u) << console;
    EXPECT_TRUE(Get(save + "/save.ekr.damaged") == damaged);
    EXPECT_FALSE(Exists(save + "/save.ekr.damaged-2"));
    EXPECT_NE(Get(save + "/save.ekr").find("\r\nosaka[2,24]='20.000000\"'\r\n"), std::string::npos);

    auto byHand = FromText("[mod]\r\nname=O'Hare\r\n");
    EXPECT_STREQ(Value(byHand.get(), "mod", "name"), "O'Hare");
    EXPECT_EQ(byHand->DamagedAtLine(), 0);
}

// [town]'s section line damaged where its ']' stood (a byte in its place,
// or the bracket lost), the saved run's first keys below it: the section
// is read as [town] with every key, the file is kept aside once, and after
// 80 settings saves it reads whole with every key of the real save. A key
// line of the run that lost its '=' before its value is read as that key.
TEST_F(IniFileOnDisk, ARunWhoseSectionLineOrKeyLineLostAByteIsReadWhole) {
    const std::vector<SaveKey> real = RealSaveKeys();
    const std::string text = RealSaveText(real);
    struct Case {
        const char* name;
        std::string from, to;
    };
    const Case cases[] = {
        {"a byte in place of the ']'", "\n[town]\r\n", "\n[townx\r\n"},
        {"'=' in place of the ']'", "\n[town]\r\n", "\n[town=\r\n"},
        {"'[' in place of the ']'", "\n[town]\r\n", "\n[town[\r\n"},
        {"'\"' in place of the ']'", "\n[town]\r\n", "\n[town\"\r\n"},
        {"the ']' lost", "\n[town]\r\n", "\n[town\r\n"},
        {"a key line that lost its '='", "\ncharacter[0,3]=\"Ada Vell\"", "\ncharacter[0,3]\"Ada Vell\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(save);
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        const std::string damaged = text.substr(0, at) + c.to + text.substr(at + c.from.size());
        Put(save + "/save.ekr", damaged);
        testing::internal::CaptureStderr();
        for (int i = 0; i < 80; ++i) {
            IniFile doc("save.ekr");
            EXPECT_FALSE(doc.WasDamaged()) << "start " << i;
            ASSERT_STREQ(Value(&doc, "town", "character[0,3]"), "Ada Vell") << "start " << i;
            ASSERT_STREQ(Value(&doc, "town", "status"), "1.000000");
            ASSERT_TRUE(doc.SetValue("options", "language", std::to_string(i).c_str()));
            MemoryManager_Free(doc.Flush());
        }
        const std::string console = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Occurrences(console, "is damaged at line"), 1u) << console;
        EXPECT_TRUE(Get(save + "/save.ekr.damaged") == damaged);
        const std::string after = Get(save + "/save.ekr");
        IniFile back;
        back.ParseBytes(after.data(), after.size());
        EXPECT_EQ(back.DamagedAtLine(), 0);
        auto keys = KeysOf(back);
        EXPECT_EQ(keys.size(), real.size());
        for (const SaveKey& k : real) {
            auto found = keys.find({k.section, k.key});
            ASSERT_NE(found, keys.end()) << k.section << " " << k.key;
            if (k.key != "language") {
                EXPECT_EQ(found->second, k.value) << k.section << " " << k.key;
            }
        }
    }
    // A later document of the file that asks for none of the section's keys
    // (a settings save) writes it under the name the game asked for before.
    {
        std::filesystem::remove_all(save);
        Put(save + "/save.ekr", Whole("[townx\r\nstatus=\"1.000000\"\r\n[options]\r\nlanguage=\"0\"\r\n"));
        testing::internal::CaptureStderr();
        {
            IniFile load("save.ekr");
            EXPECT_STREQ(Value(&load, "town", "status"), "1.000000");
        }
        {
            IniFile quick("save.ekr");
            ASSERT_TRUE(quick.SetValue("options", "language", "0"));
            MemoryManager_Free(quick.Flush());
        }
        testing::internal::GetCapturedStderr();
        const std::string after = Get(save + "/save.ekr");
        EXPECT_NE(after.find("\r\n[town]\r\nstatus=\"1.000000\"\r\n"), std::string::npos) << after;
        EXPECT_EQ(after.find("townx"), std::string::npos) << after;
    }
    // A section that lost its ']' keeps its whole name when that is the one
    // asked for, and a section read whole under the shorter name wins.
    auto both = FromText("[townx\r\na=\"1\"\r\n[town]\r\na=\"2\"\r\n");
    EXPECT_STREQ(Value(both.get(), "town", "a"), "2");
    EXPECT_STREQ(Value(both.get(), "townx", "a"), "1");
}

// A flush that has to leave out a key read from the file keeps the file
// aside first, as a second name of it: the key is in that copy. Once kept,
// later flushes of the same keys keep no further copy.
TEST_F(IniFileOnDisk, AKeyReadFromTheFileIsNeverLeftOutWithoutACopy) {
    SizeLimitFor scaled(4096);
    const std::string file = Whole("[town]\r\nosaka[2,35]=\"" + std::string(2000, 'o') + "\"\r\nstatus=\"1.000000\"\r\n");
    Put(save + "/save.ekr", file);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        IniFile doc("save.ekr");
        ASSERT_NE(doc.Find("town", "status"), nullptr);
        ASSERT_TRUE(doc.SetValue("notes", "n", std::string(2500 + i, 'n').c_str()));
        MemoryManager_Free(doc.Flush());
    }
    const std::string console = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Get(save + "/save.ekr").find("osaka[2,35]"), std::string::npos) << "left out: the file is over the limit";
    EXPECT_TRUE(Get(save + "/save.ekr.damaged") == file) << "the file as it was read is kept";
    EXPECT_FALSE(Exists(save + "/save.ekr.damaged-2"));
    EXPECT_EQ(Occurrences(console, "before keys read from it are left out of what is written"), 1u) << console;
}

// The real save with a section after it that takes it past the reader's
// limit (scaled down here: a limit of 64 KiB for the game's 64 MiB), of
// many keys or of one long value, saved 20 times by the settings save after
// the start-up load read every key the game knows: no save is larger than
// the reader reads whole, each reads back whole with every key of the real
// save, and the console counts and names what is left out. Of the keys the
// game never asked for, those that fit are kept.
TEST_F(IniFileOnDisk, ASaveIsNeverWrittenPastWhatItsReaderReadsWholeAndKeepsTheGamesKeys) {
    const int64_t limit = 64 << 10;
    SizeLimitFor scaled(limit);
    const std::vector<SaveKey> real = RealSaveKeys();
    const std::string text = RealSaveText(real);
    ASSERT_LT((int64_t)text.size(), limit / 2);
    const std::string body = text.substr(0, text.size() - std::strlen(kIniEndLine) - 2);
    std::string notes = "[notes]\r\n";
    for (int n = 0; notes.size() < (size_t)limit * 3 / 2; ++n) notes += "note" + std::to_string(n) + "=\"" + std::string(1000, 'n') + "\"\r\n";
    const std::string longValue = "[notes]\r\nlong=\"" + std::string((size_t)limit * 3 / 2, 'n') + "\"\r\n";
    for (const std::string& section : {notes, longValue}) {
        SCOPED_TRACE(section.substr(0, 20));
        std::filesystem::remove_all(save);
        const std::string file = body + section + kIniEndLine + "\r\n";
        Put(save + "/save.ekr", file);
        testing::internal::CaptureStderr();
        {
            // The start-up load asks for every key the game knows.
            IniFile load("save.ekr");
            EXPECT_TRUE(load.WasDamaged());
            for (const SaveKey& k : real) EXPECT_NE(load.Find(k.section.c_str(), k.key.c_str()), nullptr) << k.key;
        }
        for (int i = 0; i < 20; ++i) {
            {
                IniFile quick("save.ekr");
                ASSERT_TRUE(quick.SetValue("options", "language", std::to_string(i).c_str()));
                MemoryManager_Free(quick.Flush());
            }
            const std::string after = Get(save + "/save.ekr");
            ASSERT_LE((int64_t)after.size(), limit) << "save " << i;
            IniFile back;
            back.ParseBytes(after.data(), after.size());
            ASSERT_EQ(back.DamagedAtLine(), 0) << "save " << i;
            auto keys = KeysOf(back);
            for (const SaveKey& k : real) {
                auto found = keys.find({k.section, k.key});
                ASSERT_NE(found, keys.end()) << "save " << i << ": " << k.section << " " << k.key;
                EXPECT_EQ(found->second, k.key == "language" ? std::to_string(i) : k.value);
            }
            if (section == notes) {
                EXPECT_GT(keys.size(), real.size() + 20) << "the notes that fit are kept";
            }
        }
        const std::string console = testing::internal::GetCapturedStderr();
        EXPECT_NE(console.find(" left out of what is written, as the file would be larger than the " +
                               std::to_string(limit) + " bytes it is read whole up to"),
                  std::string::npos)
            << console.substr(0, 2000);
        EXPECT_NE(console.find(section == notes ? "[notes] \"note" : "[notes] \"long\""), std::string::npos)
            << console.substr(0, 2000);
        EXPECT_EQ(Occurrences(console, "is too large"), 2u) << "the load and the first save read it cut; no later one";
    }
}

// At the real limit: a value of 100 MB set beside the real save is left
// out of what is written, the console naming it, and the file written reads
// back whole with every key the game read.
TEST_F(IniFileOnDisk, AHundredMegabyteValueIsLeftOutAndNamed) {
    const std::vector<SaveKey> real = RealSaveKeys();
    Put(save + "/save.ekr", RealSaveText(real));
    testing::internal::CaptureStderr();
    {
        IniFile doc("save.ekr");
        for (const SaveKey& k : real) ASSERT_NE(doc.Find(k.section.c_str(), k.key.c_str()), nullptr);
        const std::string huge(100u << 20, 'n');
        ASSERT_TRUE(doc.SetValue("notes", "huge", huge.c_str()));
        ASSERT_TRUE(doc.SetValue("notes", "small", "kept"));
        MemoryManager_Free(doc.Flush());
    }
    const std::string console = testing::internal::GetCapturedStderr();
    EXPECT_NE(console.find("1 key is left out of what is written, as the file would be larger than the " +
                           std::to_string(INI_FILE_MAX) + " bytes it is read whole up to; the keys the game asked "
                           "for are kept first (left out: [notes] \"huge\")"),
              std::string::npos)
        << console.substr(0, 2000);
    const std::string after = Get(save + "/save.ekr");
    ASSERT_LT(after.size(), (size_t)(1 << 20));
    IniFile back("save.ekr");
    EXPECT_EQ(back.DamagedAtLine(), 0);
    EXPECT_EQ(KeysOf(back).size(), real.size() + 1);
    EXPECT_STREQ(Value(&back, "notes", "small"), "kept");
}

// Every cut of a save written now is noticed: each ends inside a line or
// at one's end before the end line, and the reader finds the end line
// missing, whatever byte the cut follows (a CR, a line feed, a closing
// quote, an '='). Only the cuts after the end line's last letter read
// whole, and they lack nothing. A save written before the end line was
// (none at its head) is read as it stands.
TEST(IniFile, EveryCutOfASaveWrittenNowIsNoticed) {
    IniFile doc;
    doc.SetValue("events", "001", "abcde");
    doc.SetValue("mysteries", "bulletin_b", "");
    doc.SetValue("options", "bit", "1.000000");
    doc.SetValue("town", "status", "1.000000");
    doc.SetValue("town", "slot[0]", "lantern");
    const std::string text = Written(&doc);
    const std::string whole = std::string(kIniEndLine) + "\r\n";
    ASSERT_EQ(text.substr(text.size() - whole.size()), whole);
    std::map<char, int> noticedAfter;
    for (size_t cut = 1; cut < text.size(); ++cut) {
        IniFile read;
        read.ParseBytes(text.data(), cut);
        if (cut >= text.size() - 2) {
            EXPECT_EQ(read.DamagedAtLine(), 0) << cut;
            EXPECT_EQ(KeysOf(read), KeysOf(doc)) << cut;
        } else {
            EXPECT_NE(read.DamagedAtLine(), 0) << "cut after byte " << cut << ": " << text.substr(0, cut);
            if (read.DamagedAtLine() != 0) ++noticedAfter[text[cut - 1]];
        }
    }
    for (char c : {'\r', '\n', '"', '='}) EXPECT_GT(noticedAfter[c], 0) << (int)c;

    // Written before the end line: a cut at a line end cannot be told.
    const std::string before = text.substr(text.find('\n') + 1, text.size() - text.find('\n') - 1 - whole.size());
    ASSERT_EQ(before.rfind("[town]\r\n", 0), 0u);
    IniFile earlier;
    earlier.ParseText(before.substr(0, before.find("[events]")).c_str());
    EXPECT_EQ(earlier.DamagedAtLine(), 0);
    EXPECT_STREQ(Value(&earlier, "town", "slot[0]"), "lantern");
    EXPECT_EQ(Value(&earlier, "events", "001"), nullptr);
    IniFile asItStands;
    asItStands.ParseText(before.c_str());
    EXPECT_EQ(asItStands.DamagedAtLine(), 0);
    EXPECT_EQ(KeysOf(asItStands), KeysOf(doc));
}

// The real save cut on the disk after a line feed, a CR, a closing quote
// and an '=': each is kept aside whole, the console names it, and the
// document counts as damaged (the game refuses a run read from it), as a
// save cut inside a value always was.
TEST_F(IniFileOnDisk, ACutSaveIsKeptAsideAndCountsAsDamaged) {
    const std::string text = RealSaveText(RealSaveKeys());
    for (char after : {'\n', '\r', '"', '='}) {
        SCOPED_TRACE((int)after);
        std::filesystem::remove_all(save);
        const std::string cut = text.substr(0, text.find(after, 969) + 1);
        Put(save + "/save.ekr", cut);
        testing::internal::CaptureStderr();
        {
            IniFile doc("save.ekr");
            EXPECT_TRUE(doc.WasDamaged());
            EXPECT_GT(KeysOf(doc).size(), 20u);
        }
        const std::string console = testing::internal::GetCapturedStderr();
        EXPECT_NE(console.find("IniFile: 'save.ekr' is damaged at line "), std::string::npos) << console;
        EXPECT_TRUE(Get(save + "/save.ekr.damaged") == cut);
    }
}

// Names that would not read back as themselves are refused; one a damaged
// text gives (a name cut at a zero byte after a blank) is left out of what
// is written, and the console names it.
TEST(IniFile, NamesThatWouldNotReadBackAreRefusedOrLeftOut) {
    IniFile doc;
    for (const char* key : {"a\nb", "a\rb", "a=b", "[a", " a", "a ", ";a", "a#", "\ta"})
        EXPECT_FALSE(doc.SetValue("s", key, "1")) << key;
    for (const char* section : {"a]b", "a\nb", "a\rb"}) EXPECT_FALSE(doc.SetValue(section, "k", "1")) << section;
    for (const char* key : {"", "a b", "slot[0]", "a\"b", "kyoto[1,70]"}) EXPECT_TRUE(doc.SetValue("s", key, "1")) << key;
    EXPECT_TRUE(doc.SetValue("", "k", "1"));
    IniFile back;
    back.ParseText(Written(&doc).c_str());
    EXPECT_EQ(back.DamagedAtLine(), 0);
    EXPECT_EQ(KeysOf(back), KeysOf(doc));

    const std::string zeroed = std::string("[s]\r\nab \0cd=\"1\"\r\nkept=\"2\"\r\n", 27);
    IniFile damaged;
    damaged.ParseBytes(zeroed.data(), zeroed.size());
    ASSERT_NE(damaged.Find("s", "ab "), nullptr);
    testing::internal::CaptureStderr();
    const std::string text = Written(&damaged);
    const std::string console = testing::internal::GetCapturedStderr();
    EXPECT_EQ(text, Whole("[s]\r\nkept=\"2\"\r\n"));
    EXPECT_NE(console.find("IniFile: 'an INI text': 1 name is left out of what is written, as it would not read back as "
                           "itself ([s] \"ab \")"),
              std::string::npos)
        << console;
}
