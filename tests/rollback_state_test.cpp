// The saved rollback state: its checksum, the byte layout the writer
// produces, a save and restore of values with shared and cyclic structure,
// and damaged streams that the restore must consume without harm.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/buffers/IBuffer.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/rollback/RollbackCore.h"
#include "runtime/rollback/RollbackInstances.h"
#include "runtime/rollback/RollbackManager.h"
#include "runtime/rollback/RollbackReader.h"
#include "runtime/rollback/RollbackWriter.h"
#include "runtime/rooms/InstanceLifetime.h"
#include "runtime/values/Array.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/values/Variable.h"
#include "support/ErrorCapture.h"
#include "support/LoopGameFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Le32(int32_t v) {
    Bytes b(4);
    std::memcpy(b.data(), &v, 4);
    return b;
}
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
Bytes Contents(const IBuffer& b) { return Bytes(b.data, b.data + b.usedSize); }

RValue StructValue(QVObjectBase* o) {
    RValue v = RValue_Undefined();
    v.kind = VALUE_OBJECT;
    v.obj = o;
    return v;
}

TEST(RollbackChecksum, FletcherOverSignedWords) {
    struct Case {
        Bytes bytes;
        uint32_t sum;
    };
    const Case cases[] = {
        {{}, 0xFFFFFFFFu},
        {{0x01}, 0x00000001u},
        {{0x01, 0x00}, 0x00010001u},
        {{0xFF, 0xFF}, 0xFFFEFFFEu},
        {{'a', 'b', 'c'}, 0xC52562C4u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rollback_Checksum(c.bytes.data(), (int32_t)c.bytes.size()), c.sum) << c.bytes.size() << " bytes";
}

TEST(RollbackChecksum, LongInputsFoldEveryBlockAndStaySensitiveToEachWord) {
    Bytes data(4000, 0x5A);
    uint32_t base = Rollback_Checksum(data.data(), (int32_t)data.size());
    data[3001] ^= 1;
    EXPECT_NE(Rollback_Checksum(data.data(), (int32_t)data.size()), base);
}

class RollbackState : public LoopGameTest {
protected:
    void SetUp() override {
        LoopGameTest::SetUp();
        DataWriter::DataFile f;
        DataWriter::Object managed;
        managed.name = "o_managed";
        managed.managed = true;
        DataWriter::Object plain;
        plain.name = "o_plain";
        f.objects = {managed, plain};
        DataWriter::Room r;
        r.name = "rm";
        r.width = 100;
        r.height = 100;
        f.rooms = {r};
        f.header.roomOrder = {0};
        f.header.lastInstanceId = 100100;
        ASSERT_TRUE(Start(f));
    }
    static Bytes WriteLone(RollbackWriter& w, const RValue& v) {
        IBuffer b;
        w.WriteValue(&b, nullptr, &v);
        return Contents(b);
    }
    // Reads one lone value back from bytes.
    static RValue ReadLone(const Bytes& bytes) {
        IBuffer b((int32_t)bytes.size(), BUFFER_FIXED, 1);
        if (!bytes.empty()) std::memcpy(b.data, bytes.data(), bytes.size());
        RollbackReader reader({});
        RValue out = RValue_Undefined();
        reader.ReadValue(&b, nullptr, nullptr, &out);
        EXPECT_LE(b.position, b.size);
        return out;
    }
};

TEST_F(RollbackState, AStructIsWrittenInFullOnceAndAsAnExistingReferenceAfter) {
    QVObjectBase* s = Struct_New();
    ObjectBase_SetMemberReal(s, "hp", 1);
    int32_t id = Variable_SlotIdForName("hp");
    RollbackWriter w({});
    RValue v = StructValue(s);
    Bytes first = WriteLone(w, v);
    Bytes expected = Cat({{6, 0, 0, 0}, Le32(0), Le32(0), {0}, Le32(0), Le32(1), Le32(id), {0, 0, 0, 0},
                          {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}});
    ASSERT_EQ(first.size(), 37u);
    EXPECT_EQ(first, expected);
    EXPECT_EQ(WriteLone(w, v), Cat({{6, 0, 0, 0}, Le32(0), Le32(0), {1}, Le32(0)}));
}

TEST_F(RollbackState, ValueLayoutsByKind) {
    ErrorCapture errors;
    struct Case {
        const char* what;
        RValue value;
        Bytes bytes;
    };
    RValue nullArray = RValue_Undefined();
    nullArray.kind = VALUE_ARRAY;
    nullArray.arr = nullptr;
    RValue noText = RValue_Undefined();
    noText.kind = VALUE_STRING;
    noText.str = nullptr;
    RValue vec3 = RValue_Undefined();
    vec3.kind = VALUE_VEC3;
    const Case cases[] = {
        {"null array", nullArray, Cat({{2, 0, 0, 0}, {3}, Le32(0)})},
        {"string without text", noText, {1, 0, 0, 0, 0}},
        {"int32", RValue_Int32(-2), Cat({{7, 0, 0, 0}, Le32(-2)})},
        {"undefined", RValue_Undefined(), {5, 0, 0, 0}},
        {"vec3 keeps only its kind word", vec3, {4, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        RollbackWriter w({});
        EXPECT_EQ(WriteLone(w, c.value), c.bytes) << c.what;
    }
    ASSERT_EQ(errors.messages().size(), 1u);
    EXPECT_NE(errors.last().find("Can't serialize RValue with kind=4"), std::string::npos) << errors.last();
}

TEST_F(RollbackState, SharedAndCyclicStructuresComeBackSharedAndCyclic) {
    QVObjectBase* inner = Struct_New();
    RValue innerValue = StructValue(inner);
    ObjectBase_SetMemberValue(inner, "loop", &innerValue);
    ObjectBase_SetMemberReal(inner, "hp", 7);
    QVObjectBase* outer = Struct_New();
    ObjectBase_SetMemberValue(outer, "a", &innerValue);
    ObjectBase_SetMemberValue(outer, "b", &innerValue);
    RollbackWriter w({});
    RValue back = ReadLone(WriteLone(w, StructValue(outer)));
    ASSERT_EQ(RValue_Kind(back), (uint32_t)VALUE_OBJECT);
    ASSERT_NE(back.obj, outer);
    RValue* a = ObjectBase_FindMember(back.obj, "a");
    RValue* b = ObjectBase_FindMember(back.obj, "b");
    ASSERT_TRUE(a && b);
    ASSERT_EQ(RValue_Kind(*a), (uint32_t)VALUE_OBJECT);
    EXPECT_EQ(a->obj, b->obj);
    EXPECT_NE(a->obj, inner);
    RValue* loop = ObjectBase_FindMember(a->obj, "loop");
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop->obj, a->obj);
    EXPECT_STREQ(a->obj->className, "___struct___");
    // A change through one holder is seen through the other.
    ObjectBase_SetMemberReal(a->obj, "hp", 9);
    EXPECT_EQ(ObjectBase_FindMember(b->obj, "hp")->real, 9);
}

TEST_F(RollbackState, DamagedStreamsAreConsumedAndRefusedWithAMessage) {
    int32_t hp = Variable_SlotIdForName("hp");
    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;  // a part of the first error
        uint32_t kind;        // of the value read back
    };
    const Case cases[] = {
        {"uncreatable object kind with members",
         Cat({{6, 0, 0, 0}, Le32(0), Le32(7), {0}, Le32(0), Le32(1), Le32(hp), {0, 0, 0, 0}, Bytes(8, 0)}),
         "No idea how to create OBJECT_KIND=7", VALUE_UNDEFINED},
        {"method whose function is gone",
         Cat({{6, 0, 0, 0}, Le32(0), Le32(3), {0}, Le32(0), Le32(-1), Le32(1), {5, 0, 0, 0}, Le32(1), Le32(hp),
              {0, 0, 0, 0}, Bytes(8, 0)}),
         "function -1", VALUE_UNDEFINED},
        {"reference to an id not yet read", Cat({{6, 0, 0, 0}, Le32(0), Le32(0), {1}, Le32(4)}),
         "RefID 4 has no object", VALUE_UNDEFINED},
        {"unknown reference kind", Cat({{2, 0, 0, 0}, {9}}), "Invalid ReferenceKind 9", VALUE_ARRAY},
        {"kind that cannot be read", {8, 0, 0, 0}, "Invalid RValue in deserialisation.", VALUE_UNDEFINED},
        {"array longer than the data", Cat({{2, 0, 0, 0}, {0}, Le32(0), Le32(0x7FFFFFFF)}), "malformed input",
         VALUE_ARRAY},
        {"member count longer than the data", Cat({{6, 0, 0, 0}, Le32(0), Le32(0), {0}, Le32(0), Le32(1000000)}),
         "malformed input", VALUE_OBJECT},
        {"cut short inside the header", {6, 0, 0, 0, 0, 0}, "", VALUE_UNDEFINED},
    };
    for (const Case& c : cases) {
        ErrorCapture errors;
        RValue back = ReadLone(c.bytes);
        EXPECT_EQ(RValue_Kind(back), c.kind) << c.what;
        if (*c.message) {
            ASSERT_FALSE(errors.messages().empty()) << c.what;
            EXPECT_NE(errors.messages()[0].find(c.message), std::string::npos) << c.what << ": " << errors.messages()[0];
        }
        if (RValue_Kind(back) == VALUE_ARRAY && back.arr) {
            EXPECT_EQ(back.arr->length, 0) << c.what;
        }
    }
}

TEST_F(RollbackState, AFreshArrayComesBackEmptyAndATruncatedArrayStops) {
    RValue fresh = ReadLone(Cat({{2, 0, 0, 0}, {3}, Le32(0)}));
    ASSERT_EQ(RValue_Kind(fresh), (uint32_t)VALUE_ARRAY);
    ASSERT_NE(fresh.arr, nullptr);
    EXPECT_EQ(fresh.arr->length, 0);
    // Two elements promised, one present: the second reads past the end.
    ErrorCapture errors;
    RValue cut = ReadLone(Cat({{2, 0, 0, 0}, {0}, Le32(0), Le32(2), {7, 0, 0, 0}, Le32(5)}));
    ASSERT_EQ(RValue_Kind(cut), (uint32_t)VALUE_ARRAY);
    ASSERT_EQ(cut.arr->length, 2);
    EXPECT_EQ(cut.arr->elements[0].v32, 5);
    EXPECT_EQ(RValue_Kind(cut.arr->elements[1]), (uint32_t)VALUE_UNDEFINED);
    EXPECT_EQ(errors.last(), "Invalid RValue in deserialisation.");
}

TEST_F(RollbackState, WithoutManagedInstancesTheSectionIsACountOfZero) {
    Room_CreateInstance(g_RunRoom, 1, 1, 1);  // o_plain: not saved
    IBuffer b;
    int32_t* ids = nullptr;
    int32_t idsBytes = 0, count = -1;
    ASSERT_TRUE(RollbackInstances_Write(&b, &ids, &idsBytes, &count));
    EXPECT_EQ(Contents(b), Le32(0));
    EXPECT_EQ(count, 0);
    ASSERT_EQ(idsBytes, 4);
    EXPECT_EQ(ids[0], 0);
    MemoryManager_Free(ids);
}

TEST_F(RollbackState, InstancesRestoreTheirFieldsVariablesAndReferences) {
    CInstance* a = Room_CreateInstance(g_RunRoom, 5, 6, 0);
    CInstance* b = Room_CreateInstance(g_RunRoom, 7, 8, 0);
    CInstance* plain = Room_CreateInstance(g_RunRoom, 0, 0, 1);
    ASSERT_TRUE(a && b && plain);
    ASSERT_TRUE(a->instanceFlags & INSTANCE_MANAGED);
    QVObjectBase* shared = Struct_New();
    ObjectBase_SetMemberReal(shared, "hp", 3);
    RValue sharedValue = StructValue(shared);
    ObjectBase_SetMemberValue(a, "party", &sharedValue);
    ObjectBase_SetMemberValue(b, "party", &sharedValue);
    RValue refToB = RValue_Ref(b->id, 0x7FF8000000000000ull);
    ObjectBase_SetMemberValue(a, "buddy", &refToB);
    RValue refToPlain = RValue_Ref(plain->id, 0x7FF8000000000000ull);
    ObjectBase_SetMemberValue(a, "stranger", &refToPlain);
    a->alarms[3] = 12;

    IBuffer state;
    int32_t* ids = nullptr;
    int32_t idsBytes = 0, count = 0;
    ASSERT_TRUE(RollbackInstances_Write(&state, &ids, &idsBytes, &count));
    EXPECT_EQ(count, 2);

    a->x = 50;
    a->alarms[3] = 0;
    ObjectBase_SetMemberReal(shared, "hp", 99);
    ObjectBase_SetMemberReal(a, "party", 0);

    IBuffer in(state.usedSize, BUFFER_FIXED, 1);
    std::memcpy(in.data, state.data, (size_t)state.usedSize);
    ASSERT_TRUE(RollbackInstances_Restore(&in, ids));
    EXPECT_EQ(a->x, 5);
    EXPECT_EQ(a->alarms[3], 12);
    RValue* partyA = ObjectBase_FindMember(a, "party");
    RValue* partyB = ObjectBase_FindMember(b, "party");
    ASSERT_EQ(RValue_Kind(*partyA), (uint32_t)VALUE_OBJECT);
    EXPECT_EQ(partyA->obj, partyB->obj);
    EXPECT_EQ(ObjectBase_FindMember(partyA->obj, "hp")->real, 3);
    RValue* buddy = ObjectBase_FindMember(a, "buddy");
    EXPECT_EQ(RValue_Kind(*buddy), (uint32_t)VALUE_REF);
    EXPECT_EQ((int32_t)buddy->v64, b->id);
    // A reference to an instance that is not saved comes back undefined.
    EXPECT_EQ(RValue_Kind(*ObjectBase_FindMember(a, "stranger")), (uint32_t)VALUE_UNDEFINED);
    MemoryManager_Free(ids);
}

TEST_F(RollbackState, RestoringWithoutAnIdListReplacesTheManagedInstances) {
    CInstance* a = Room_CreateInstance(g_RunRoom, 5, 6, 0);
    ASSERT_TRUE(a);
    int32_t oldId = a->id;
    IBuffer state;
    int32_t* ids = nullptr;
    int32_t idsBytes = 0, count = 0;
    ASSERT_TRUE(RollbackInstances_Write(&state, &ids, &idsBytes, &count));
    MemoryManager_Free(ids);
    IBuffer in(state.usedSize, BUFFER_FIXED, 1);
    std::memcpy(in.data, state.data, (size_t)state.usedSize);
    ASSERT_TRUE(RollbackInstances_Restore(&in, nullptr));
    EXPECT_TRUE(a->instanceFlags & INSTANCE_MARKED);
    std::vector<CInstance*> live = RollbackInstances_Collect();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_NE(live[0]->id, oldId);
    EXPECT_EQ(live[0]->objectIndex, 0);
    EXPECT_EQ(live[0]->x, 5);
}

TEST_F(RollbackState, PreferencesRoundTripAndOversizedOnesAreRefused) {
    QVObjectBase* prefs = Struct_New();
    ObjectBase_SetMemberReal(prefs, "volume", 0.25);
    ObjectBase_SetMemberString(prefs, "colour", "teal");
    PlayerPrefsRecord record;
    RValue value = StructValue(prefs);
    ASSERT_TRUE(PlayerPrefs_FromValue(&record, &value));
    EXPECT_TRUE(record.set);
    RValue back = PlayerPrefs_ToValue(record);
    ASSERT_EQ(RValue_Kind(back), (uint32_t)VALUE_OBJECT);
    EXPECT_EQ(ObjectBase_FindMember(back.obj, "volume")->real, 0.25);
    EXPECT_STREQ(RValue_Text(ObjectBase_FindMember(back.obj, "colour")), "teal");

    ErrorCapture errors;
    RValue big = RValue_Undefined();
    RValue_InitStringCopy(&big, std::string(900, 'x').c_str());
    PlayerPrefsRecord untouched;
    EXPECT_FALSE(PlayerPrefs_FromValue(&untouched, &big));
    EXPECT_FALSE(untouched.set);
    EXPECT_NE(errors.last().find("more than the 800"), std::string::npos) << errors.last();
    RValue_Free(&big);
}

TEST_F(RollbackState, PersistentInstancesWarnAboutReferencesOutsideTheRoom) {
    CInstance* keeper = Room_CreateInstance(g_RunRoom, 0, 0, 0);
    CInstance* other = Room_CreateInstance(g_RunRoom, 0, 0, 0);
    keeper->instanceFlags |= INSTANCE_PERSISTENT;
    RValue targets = RValue_Undefined();
    RValue_SetNewArray(&targets, 3);
    targets.arr->elements[0] = RValue_Ref(999, 0x7FF8000000000000ull);
    targets.arr->elements[1] = RValue_Ref(other->id, 0x7FF8000000000000ull);
    targets.arr->elements[2] = RValue_Ref(998, 0x7FF8000000000000ull);
    ObjectBase_SetMemberValue(keeper, "targets", &targets);
    // Held by a non-persistent instance: never checked.
    ObjectBase_SetMemberValue(other, "targets_too", &targets);
    RValue_Free(&targets);
    testing::internal::CaptureStdout();
    RollbackInstances_CheckReferences();
    std::string out = testing::internal::GetCapturedStdout();
    const std::string warning = "Warning! Object referenced in variable 'targets' does not exist in the current room.";
    size_t first = out.find(warning);
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_NE(out.find(warning, first + 1), std::string::npos) << out;
    EXPECT_EQ(out.find("targets_too"), std::string::npos);
}

}  // namespace
