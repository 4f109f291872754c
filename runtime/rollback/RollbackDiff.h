// RollbackDiff: prints the differences between two saved rollback states to
// the runner console, for a sync test whose replayed frame came out with
// another checksum.
//
// Both states are decoded into detached instances and compared field by
// field, then value by value along a path such as varMap.party[2].varMap.hp.
// Instances are matched by position. Value cells already compared are
// remembered, so shared and cyclic structures are walked once and a value
// that is shared in one state but not in the other shows up as a
// graph-structure difference. The base value always comes first.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

struct RValue;
class QVObjectBase;
struct RefDynamicArrayOfRValue;
class CInstance;

class RollbackDiff {
public:
    void Run(const uint8_t* base, int32_t baseLength, const uint8_t* rollback, int32_t rollbackLength);

    void CompareInstances(int32_t pos, CInstance* a, CInstance* b);
    void CompareValues(int32_t pos, const char* name, const std::string& path, const RValue* a, const RValue* b);
    void CompareObjects(int32_t pos, const char* name, const std::string& path, const RValue* a, const RValue* b);
    void CompareMembers(int32_t pos, const char* name, const std::string& path, QVObjectBase* a, QVObjectBase* b);
    void CompareArrays(int32_t pos, const char* name, const std::string& path, RefDynamicArrayOfRValue* a,
                       RefDynamicArrayOfRValue* b);
    void CompareCurves(int32_t pos, const char* name, const std::string& path, QVObjectBase* a, QVObjectBase* b);
    void CompareChannels(int32_t pos, const char* name, const std::string& path, QVObjectBase* a, QVObjectBase* b);
    void ComparePoints(int32_t pos, const char* name, const std::string& path, QVObjectBase* a, QVObjectBase* b);

    static void CompareTexts(int32_t pos, const char* name, const std::string& label, const char* a, const char* b);
    static void CompareInts(int32_t pos, const char* name, const std::string& label, int32_t a, int32_t b);
    static void CompareFloats(int32_t pos, const char* name, const std::string& label, float a, float b);
    static void CompareU64(int32_t pos, const char* name, const std::string& label, uint64_t a, uint64_t b);

private:
    std::unordered_set<const RValue*> seen_;
};
