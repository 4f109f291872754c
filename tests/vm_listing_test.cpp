// The instruction listing, line tables of the debug side file and source-line maps.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/values/Function.h"
#include "runtime/core/Console.h"
#include "runtime/datawriter/DataWriter_Code.h"
#include "runtime/datafile/DebugLineTables.h"
#include "runtime/datafile/GameImage.h"
#include "runtime/interpreter/VM.h"
#include "runtime/interpreter/VMDebugInfo.h"

namespace {

void F_VmListSum(RValue*, CInstance*, CInstance*, int, RValue*) {}

// The listing without the "[address] " prefix of each line.
std::vector<std::string> ListingLines(const std::vector<uint8_t>& bytes) {
    TErrStreamConsole console;
    VM_DisassembleCode(bytes.data(), (int32_t)bytes.size(), &console);
    std::vector<std::string> lines;
    std::istringstream in(console.Text());
    std::string line;
    while (std::getline(in, line)) lines.push_back(line.size() > 11 ? line.substr(11) : line);
    return lines;
}

TEST(VmListing, ListsASmallProgram) {
    Function_Reset();
    Function_Add("vm_list_sum", F_VmListSum, -1, 0);
    DataWriter::AssemblerNames names;
    names.function = [](const std::string& n) { return Function_Find(n.c_str()); };
    auto code = DataWriter::Assemble(
        "top:\npush.d 2.5\nconv.d.v\nb top\ncall.i vm_list_sum 2\npushi.e -7\npush.b true\n.word 0xFFFFFFFD\n", names);
    ASSERT_EQ(code.error, "");
    std::vector<std::string> lines = ListingLines(code.Bytes());
    std::vector<std::string> expect = {
        "00000000 : 000000c00000000000000440 push.d    2.500000",
        "0000000c : 00005007                 conv.d.v  ",
        "00000010 : fcff7fb6                 b         0x00000000",
        "00000014 : 020022d900000000         call.i    vm_list_sum",
        "0000001c : f9ffff84                 push.i.e  -7",
        "00000020 : 000044c001000000         push.b    true",
        "00000028 : fdffffff                 popaf     -3",
    };
    EXPECT_EQ(lines, expect);
    Function_Reset();
}

TEST(VmListing, OpcodeNamesAndSuffixes) {
    EXPECT_STREQ(VM_OpcodeName(255, 0xFF000000u), "break");
    EXPECT_STREQ(VM_OpcodeName(255, 0xFF00FFFDu), "popaf");
    EXPECT_STREQ(VM_OpcodeName(42, 0), "unknown");
    EXPECT_STREQ(VM_TypeSuffix(7), ".ds");
    EXPECT_STREQ(VM_TypeSuffix(12), "");
    EXPECT_EQ(VM_OperandSize(3), 8u);
    EXPECT_EQ(VM_OperandSize(15), 0u);
}

TEST(VmListing, ATruncatedInstructionDoesNotReadPastTheCode) {
    std::vector<uint8_t> bytes = {0x00, 0x00, 0x00, 0xC0, 0x01};  // push.d without its operand
    std::vector<std::string> lines = ListingLines(bytes);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("push.d"), std::string::npos);
}

// ---- Source lines ---------------------------------------------------------------------

TEST(VmDebugInfo, LineDirectivesRenumberAndNameTheFile) {
    static const char* text = "a\nb\n #line foo.kiv 40\nc\n#line bar 9\nd";
    std::string file;
    DebugLineEntry e{0, 0};
    struct Row {
        int32_t position;
        int32_t line;
        const char* file;
    } rows[] = {
        {0, 1, ""}, {2, 2, ""}, {6, 40, "foo.kiv"}, {22, 41, "foo.kiv"}, {26, 42, "foo.kiv"}, {36, 43, "foo.kiv"},
    };
    for (const Row& r : rows) {
        e.position = r.position;
        EXPECT_EQ(DebugInfo_GetSourceLine(&e, text, &file), r.line) << r.position;
        EXPECT_EQ(file, r.file) << r.position;
    }
    static const char* single = "no breaks here";
    e.position = 9;
    EXPECT_EQ(DebugInfo_GetSourceLine(&e, single, nullptr), 1);
    EXPECT_EQ(DebugInfo_GetSourceLine(nullptr, single, nullptr), -1);
}

TEST(VmDebugInfo, SourceTextOfALineIsClampedToTheText) {
    static const char* text = "first line\nsecond line";
    DebugLineEntry e{0, 3};
    EXPECT_STREQ(DebugInfo_GetSourceText(&e, text), "first line");
    e.position = 500;
    EXPECT_STREQ(DebugInfo_GetSourceText(&e, text), "second line");
    EXPECT_STREQ(DebugInfo_GetSourceText(nullptr, text), "<unknown source line>");
    std::string longLine(400, 'q');
    EXPECT_EQ(std::strlen(DebugInfo_GetSourceText(&e, longLine.c_str())), 255u);
}

TEST(VmDebugInfo, LineTablesComeFromTheSideFile) {
    std::vector<DataWriter::DebugCode> code(2);
    code[0].lines = {{0, 0}, {12, 5}, {20, 9}};
    code[0].source = "x = 1\ny = 2\n";
    code[1].lines = {};
    std::vector<uint8_t> file = DataWriter::BuildDebugSideFile(code);
    GameImage image;
    image.base = file.data();
    image.size = (uint32_t)file.size();
    uint32_t size = 0;
    std::memcpy(&size, file.data() + 12, 4);
    DebugInfo_Load(&image, 16, size);
    const DebugLineTable* t = DebugInfo_GetCodeLineTable(0);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->count, 3);
    EXPECT_EQ(DebugInfo_FindLineEntry(t, 15)->position, 5);
    EXPECT_EQ(DebugInfo_FindLineEntry(t, 0)->offset, 0);
    EXPECT_EQ(DebugInfo_FindLineEntry(t, 400)->offset, 20);
    EXPECT_EQ(DebugInfo_GetCodeLineTable(1), nullptr);
    EXPECT_EQ(DebugInfo_GetCodeLineTable(2), nullptr);
    EXPECT_EQ(DebugInfo_GetCodeLineTable(-1), nullptr);
    // A table whose size runs past the chunk is refused, not read.
    DebugInfo_Load(&image, 16, 8);
    EXPECT_EQ(DebugInfo_GetCodeLineTable(0), nullptr);
    DebugInfo_Free();
}

}  // namespace
