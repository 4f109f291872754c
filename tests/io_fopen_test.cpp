// Buffered file handles: modes, byte-order marks, line ends and the number reader.
#include "runtime/files/LoadSaveFOpen.h"
#include "io_temp_tree.h"

using IoFOpen = IoTempTree;

TEST_F(IoFOpen, TextModeSkipsTheByteOrderMark) {
    Put(save + "/bom.txt", "\xEF\xBB\xBFhi");
    LoadSaveFile* text = LoadSave_fopen("bom.txt", "rt");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(LoadSave_fgetc(text), 'h');
    LoadSave_fclose(text);

    LoadSaveFile* binary = LoadSave_fopen("bom.txt", "rb");
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(LoadSave_fgetc(binary), 0xEF);
    LoadSave_fclose(binary);
}

TEST_F(IoFOpen, ModesDecideWhatTheCloseWrites) {
    const std::string ten = "0123456789";
    struct Case {
        const char* mode;
        const char* write;  // via fputs, null for none
        std::string expected;
    } cases[] = {
        {"a+", "abc", ten + "abc"},
        {"rw", "X", "X123456789"},
        {"rw", nullptr, ten},
        {"w", nullptr, ""},
        {"wb+", "new", "new"},
    };
    for (const Case& c : cases) {
        Put(save + "/f.txt", ten);
        LoadSaveFile* f = LoadSave_fopen("f.txt", c.mode);
        ASSERT_NE(f, nullptr) << c.mode;
        if (c.write) LoadSave_fputs(f, c.write);
        EXPECT_EQ(Get(save + "/f.txt"), ten) << "nothing reaches the disk before the close";
        EXPECT_TRUE(LoadSave_fclose(f));
        EXPECT_EQ(Get(save + "/f.txt"), c.expected) << c.mode;
    }
}

TEST_F(IoFOpen, ReadOnlyHandlesNeverWriteAndMissingFilesNeedAWritingMode) {
    Put(game + "/shipped.txt", "data");
    LoadSaveFile* f = LoadSave_fopen("shipped.txt", "r");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(LoadSave_fclose(f));
    EXPECT_FALSE(Exists(save + "/shipped.txt"));

    EXPECT_EQ(LoadSave_fopen("missing.txt", "rt"), nullptr);
    EXPECT_EQ(LoadSave_fopen("missing.txt", "rb"), nullptr);
    f = LoadSave_fopen("missing.txt", "a");
    ASSERT_NE(f, nullptr);
    LoadSave_fputs(f, "created");
    LoadSave_fclose(f);
    EXPECT_EQ(Get(save + "/missing.txt"), "created");
}

TEST_F(IoFOpen, PutsWritesLoneLineFeedsAsCrLf) {
    LoadSaveFile* f = LoadSave_fopen("lines.txt", "w");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(LoadSave_fputs(f, "\nA\r\nB\nC"), 9);
    EXPECT_EQ(LoadSave_fputs(f, ""), 0);
    LoadSave_fclose(f);
    EXPECT_EQ(Get(save + "/lines.txt"), "\r\nA\r\nB\r\nC");
}

TEST_F(IoFOpen, ReadingPastTheEnd) {
    Put(save + "/two.bin", "ab");
    LoadSaveFile* f = LoadSave_fopen("two.bin", "rb");
    ASSERT_NE(f, nullptr);
    char buffer[8] = {};
    EXPECT_EQ(LoadSave_fread(buffer, 1, 8, f), 2u);
    EXPECT_TRUE(LoadSave_feof(f));
    EXPECT_TRUE(LoadSave_feoln(f));
    EXPECT_EQ(LoadSave_fgetc(f), 255);
    EXPECT_EQ(LoadSave_fgetc(f), 255);
    EXPECT_EQ(LoadSave_ftell(f), 4);
    EXPECT_EQ(LoadSave_fread(buffer, 1, 8, f), 0u);

    EXPECT_EQ(LoadSave_fseek(f, -1, 2), 1);
    EXPECT_EQ(LoadSave_fgetc(f), 'b');
    EXPECT_EQ(LoadSave_fseek(f, -100, 1), 0);  // never before the start
    EXPECT_EQ(LoadSave_fseek(f, 1, 7), 0);     // unknown origin leaves the cursor
    EXPECT_FALSE(LoadSave_feof(f));
    LoadSave_fclose(f);
}

TEST_F(IoFOpen, NumberReader) {
    struct Case {
        const char* text;
        int32_t used;
        double number;
        int next;  // byte after the number, -1 at the end
    } cases[] = {
        {"  12.5x", 4, 12.5, 'x'},
        {"\r\n-3e2\n", 4, -300.0, '\n'},
        {"abc", 0, 0.0, 'a'},
        {"   ", 0, 0.0, -1},
        {"42", 2, 42.0, -1},  // a number that runs to the end of the data ends there
        {"7.", 2, 7.0, -1},
    };
    for (const Case& c : cases) {
        Put(save + "/n.txt", c.text);
        LoadSaveFile* f = LoadSave_fopen("n.txt", "r");
        ASSERT_NE(f, nullptr);
        double number = -1;
        EXPECT_EQ(LoadSave_freadReal(f, &number), c.used) << c.text;
        EXPECT_EQ(number, c.number) << c.text;
        int next = LoadSave_feof(f) ? -1 : LoadSave_fgetc(f);
        EXPECT_EQ(next, c.next) << c.text;
        LoadSave_fclose(f);
    }
}

TEST_F(IoFOpen, BinaryWritesGrowTheFile) {
    LoadSaveFile* f = LoadSave_fopen("grow.bin", "wb");
    ASSERT_NE(f, nullptr);
    std::string block(5000, 'z');
    EXPECT_EQ(LoadSave_fwrite(block.data(), 1, block.size(), f), block.size());
    LoadSave_fseek(f, 10, 0);
    EXPECT_EQ(LoadSave_fwrite("AB", 2, 1, f), 2u);
    EXPECT_EQ(LoadSave_fwrite("AB", 0, 1, f), 0u);
    EXPECT_EQ(LoadSave_fwrite("AB", SIZE_MAX, 2, f), 0u);  // size overflow
    LoadSave_fclose(f);
    std::string expected = block;
    expected.replace(10, 2, "AB");
    EXPECT_EQ(Get(save + "/grow.bin"), expected);
}
