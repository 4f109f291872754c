// Bytecode carried by a data file: the VARI and FUNC chains patch the ids
// into the code in place, and the interpreter runs it from the image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "runtime/values/Conversion.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/datawriter/DataWriter_Code.h"
#include "runtime/interpreter/VM.h"
#include "runtime/datafile/VMCodeTable.h"
#include "support/GameDataFixture.h"

namespace {

void F_VmFileDouble(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
    *result = RValue_Real(argc > 0 ? 2 * RValue_ToReal(&args[0]) : 0);
}

class VmDataFileTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        VM_RegisterCodeChunkReader();
    }
    void TearDown() override {
        GameData_UnregisterChunkReader(ChunkTag("CODE"), CHUNK_FIRST_PASS);
        VM_FreeCodeBuffers();
        GameDataTest::TearDown();
    }
};

TEST_F(VmDataFileTest, ReferenceChainsPatchTheBytecodeAndItRuns) {
    Function_Add("vm_file_double", F_VmFileDouble, 1, 0);
    // Ids are unknown when the file is written: the chains fill them in.
    DataWriter::AssemblerNames names;
    names.variable = [](const std::string&) { return 0; };
    names.function = [](const std::string&) { return 0; };
    DataWriter::AssembledCode code = DataWriter::Assemble(
        "push.d 5\nconv.d.v\npop.v.v self $hp\npush.v self $hp\ncall.i vm_file_double 1\n"
        "push.v self $hp\nadd.v.v\nret.v\n",
        names);
    ASSERT_EQ(code.error, "");
    DataWriter::DataFile file;
    Compiled({"kiv_Script_probe"});
    file.code.push_back({"kiv_Script_probe", code.words, 0, 0});
    DataWriter::VariableReference hp{"hp", -1, 0, {}};
    for (int32_t w : code.variableSites["hp"]) hp.sites.push_back({0, w});
    file.variables.push_back(hp);
    DataWriter::FunctionReference fn{"vm_file_double", {}};
    for (int32_t w : code.functionSites["vm_file_double"]) fn.sites.push_back({0, w});
    file.functions.push_back(fn);
    AddVariable("hp");
    ASSERT_TRUE(Load(file));

    VMBuffer* buffer = VM_CodeBuffer(0);
    ASSERT_TRUE(buffer);
    ASSERT_EQ(buffer->length, (int32_t)code.words.size() * 4);
    uint32_t patched = 0;
    std::memcpy(&patched, buffer->code + (code.functionSites["vm_file_double"][0]) * 4, 4);
    EXPECT_EQ((int32_t)patched, Function_Find("vm_file_double"));

    CCode entry(-1, 0);
    entry.bytecode = buffer;
    entry.name = "probe";
    QVObjectBase* self = Struct_New();
    RValue r = RValue_Undefined();
    VM_Execute(&entry, self, nullptr, &r, nullptr, 0, nullptr);
    EXPECT_EQ(RValue_ToReal(&r), 15.0);  // double(5) + 5
    EXPECT_TRUE(errors().messages().empty());
}

TEST_F(VmDataFileTest, BytecodeOutsideTheFileIsRefused) {
    DataWriter::DataFile file;
    Compiled({"kiv_Script_probe"});
    file.code.push_back({"kiv_Script_probe", {0x9D020000u}, 0, 0});
    std::vector<uint8_t> bytes = DataWriter::Build(file);
    // Point the record's bytecode far past the end of the image.
    const char tag[] = "CODE";
    auto it = std::search(bytes.begin(), bytes.end(), tag, tag + 4);
    ASSERT_NE(it, bytes.end());
    size_t payload = (size_t)(it - bytes.begin()) + 8;
    uint32_t record = 0;
    std::memcpy(&record, bytes.data() + payload + 4, 4);
    int32_t far = 0x7FFFFFF0;
    std::memcpy(bytes.data() + record + 12, &far, 4);
    EXPECT_FALSE(LoadBytes(bytes));
    EXPECT_EQ(VM_CodeBuffer(0), nullptr);
}

TEST_F(VmDataFileTest, InterpreterStartUpTakesTheStringTableAndTheLocalsCount) {
    DataWriter::DataFile file;
    file.strings = {"ghost story"};
    Compiled({"kiv_Script_probe"});
    file.code.push_back({"kiv_Script_probe", {0x9D020000u}, 0, 0});
    file.variables.push_back({"hp", -1, 0, {}});
    AddVariable("hp");
    std::vector<uint8_t> bytes = DataWriter::Build(file);
    // The VARI header's third word: the most locals any code entry uses.
    const char tag[] = "VARI";
    auto it = std::search(bytes.begin(), bytes.end(), tag, tag + 4);
    ASSERT_NE(it, bytes.end());
    uint32_t maxLocals = 300;
    std::memcpy(bytes.data() + (it - bytes.begin()) + 8 + 8, &maxLocals, 4);
    ASSERT_TRUE(LoadBytes(bytes));
    int32_t savedLocals = g_VMMaxLocals;
    VM_Init();
    EXPECT_EQ(g_VMMaxLocals, 300);
    ASSERT_GE(g_VMStringCount, 1);
    EXPECT_STREQ(g_VMStrings[0], "ghost story");

    DataWriter::AssemblerNames names;
    DataWriter::AssembledCode code = DataWriter::Assemble("push.s 0\nconv.s.v\nret.v\n", names);
    VMBuffer buffer;
    buffer.code = (const uint8_t*)code.words.data();
    buffer.length = (int32_t)code.words.size() * 4;
    CCode entry(-1, 0);
    entry.bytecode = &buffer;
    entry.name = "probe";
    RValue r = RValue_Undefined();
    VM_Execute(&entry, nullptr, nullptr, &r, nullptr, 0, nullptr);
    EXPECT_STREQ(RValue_Text(&r), "ghost story");
    RValue_Free(&r);
    VMBuffer_Release(&buffer);
    g_VMMaxLocals = savedLocals;
    g_VMStrings = nullptr;
    g_VMStringCount = 0;
}

}  // namespace
