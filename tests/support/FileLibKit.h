// A fixture for the buffer, file, INI, JSON and secure map tests: a temporary
// save area and game folder (XDG_DATA_HOME points into it), the families
// registered, script errors and console lines captured, and every buffer,
// data structure, open file, INI document and asynchronous request dropped
// again afterwards.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/core/FileConsole.h"
#include "runtime/builtins/Function_Data_Structures.h"
#include "runtime/builtins/Function_File.h"
#include "runtime/builtins/Function_Ini.h"
#include "runtime/files/AsyncRequest.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "ValueCall.h"
#include "tests/io_temp_tree.h"

inline void FileLib_RegisterAll() {
    if (Function_Find("buffer_create") < 0) Buffer_RegisterBuiltins();
    if (Function_Find("file_exists") < 0) File_RegisterBuiltins();
    if (Function_Find("ds_map_create") < 0) DS_RegisterBuiltins();
}

// Calls a builtin by name through the path compiled code uses.
inline Val LibCall(const char* name, std::initializer_list<Val> args = {}) {
    FileLib_RegisterAll();
    int32_t index = Function_Find(name);
    EXPECT_GE(index, 0) << name;
    std::vector<RValue*> pointers;
    for (const Val& a : args) pointers.push_back(const_cast<RValue*>(&a.v));
    Val result;
    Function_CallBuiltin(nullptr, nullptr, &result.v, (int)pointers.size(), index, pointers.data());
    return result;
}

// Script errors and console lines of the families, recorded.
class FileLibCapture {
public:
    FileLibCapture() {
        Errors().clear();
        Lines().clear();
        previousReporter_ = Error_SetReporter([](const char* m) { Errors().push_back(m); });
        previousSink_ = FileConsole_SetSink([](const char* l) { Lines().push_back(l); });
    }
    ~FileLibCapture() {
        Error_SetReporter(previousReporter_);
        FileConsole_SetSink(previousSink_);
    }
    static std::vector<std::string>& Errors() {
        static std::vector<std::string> e;
        return e;
    }
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> l;
        return l;
    }
    static std::string LastError() { return Errors().empty() ? std::string() : Errors().back(); }
    static bool HasLine(const std::string& line) {
        for (const std::string& l : Lines())
            if (l == line) return true;
        return false;
    }

private:
    ErrorReporter previousReporter_;
    FileConsoleSink previousSink_;
};

inline void FileLib_DropState() {
    Ini_CloseOpen();
    File_CloseAllText();
    File_CloseAllBinary();
    AsyncBuffer_Reset();
    AsyncRequest_Clear();
    Buffer_DeleteAll();
    DsAll_ResetTables();
}

class FileLibTest : public IoTempTree {
protected:
    void SetUp() override {
        IoTempTree::SetUp();
        FileLib_RegisterAll();
        FileLib_DropState();
        capture_ = new FileLibCapture();
    }
    void TearDown() override {
        FileLib_DropState();
        delete capture_;
        IoTempTree::TearDown();
    }

    static std::vector<std::string>& Errors() { return FileLibCapture::Errors(); }
    static std::string LastError() { return FileLibCapture::LastError(); }
    static std::vector<std::string>& Lines() { return FileLibCapture::Lines(); }
    static bool HasLine(const std::string& line) { return FileLibCapture::HasLine(line); }

    // The bytes of the buffer at index, up to its size.
    static std::string Bytes(double index) {
        IBuffer* b = Buffer_GetByIndex((int32_t)index);
        return b && b->data ? std::string((const char*)b->data, (size_t)b->size) : std::string();
    }

private:
    FileLibCapture* capture_ = nullptr;
};
