// The object model: members and prototypes, accessors, variables and
// globals by id, methods, weak references and the keep-alive container.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "runtime/core/RobinHoodMap.h"
#include "runtime/values/Array.h"
#include "runtime/values/MemberMap.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Method.h"
#include "runtime/values/ObjectProtocol.h"
#include "runtime/values/SharedString.h"
#include "support/RuntimeFixture.h"

namespace {

class ObjectModel : public RuntimeTest {};

RValue Number(double d) { return RValue_Real(d); }

double ReadNumber(QVObjectBase* o, int32_t id) {
    RValue out;
    EXPECT_TRUE(Variable_GetFromObject(o, id, ARRAY_INDEX_WHOLE, &out, false, false));
    double d = RValue_Kind(out) == VALUE_REAL ? out.real : -999;
    RValue_Free(&out);
    return d;
}

}  // namespace

TEST_F(ObjectModel, NamesGetIdsInOrderAndKeepThem) {
    int32_t a = Id("zz_first"), b = Id("zz_second");
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(Id("zz_first"), a);
    EXPECT_STREQ(Variable_GetName(-1, a), "zz_first");
    EXPECT_EQ(Variable_FindSlotIdForName("zz_never"), -1);
    EXPECT_EQ(GlobalId("doom"), VARIABLE_ID_BASE + 0);
    EXPECT_EQ(GlobalId("deck"), VARIABLE_ID_BASE + 2);
    EXPECT_STREQ(Variable_GetName(-1, 12345678), "<unknown variable>");
}

// A member map against the runner's Robin-Hood map run through the same
// adds, removes and overwrites (ids as given; '+' adds, '-' removes, '='
// writes a member again): after every step the members come out in the
// same order, each with the value last written, in the cell it was given
// when it was added; and each member taken out, and nothing else, moves
// the count of cells given back by one, as does the map's end. The cases
// cross the map's own four cells and eight buckets both ways.
TEST(MemberMapTable, KeepsTheRobinHoodOrderAndItsCellsInPlace) {
    struct Op {
        char what;
        int32_t id;
    };
    auto range = [](char what, int32_t from, int32_t to, int32_t step = 1) {
        std::vector<Op> ops;
        for (int32_t id = from; step > 0 ? id <= to : id >= to; id += step) ops.push_back({what, id});
        return ops;
    };
    auto join = [](std::initializer_list<std::vector<Op>> parts) {
        std::vector<Op> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    std::vector<Op> churn;
    std::mt19937 rng(7);
    for (int i = 0; i < 3000; ++i) churn.push_back({rng() % 3 ? '+' : '-', (int32_t)(rng() % 97) * 37 - 500});
    struct Case {
        const char* name;
        std::vector<Op> ops;
    } cases[] = {
        {"up to the room and down", join({range('+', 100000, 100004), range('-', 100004, 100000, -1)})},
        {"across the growth and back to empty", join({range('+', 1, 60), range('=', 1, 60, 7), range('-', 1, 60, 2),
                                                      range('-', 60, 2, -2), range('+', 61, 70)})},
        {"the sixth member in and out", join({range('+', 8, 12), {{'+', 13}, {'-', 13}, {'+', 13}, {'-', 8}, {'+', 14}}})},
        {"negative and colliding ids", join({range('+', -64, 64, 8), range('-', -64, 0, 16), range('+', -63, 65, 16)})},
        {"churn", churn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t givenAtStart = MemberMap::CellsGivenBack();
        uint64_t givenBack = 0;
        {
            MemberMap map;
            RobinHoodMap<int32_t, double, IntKeyHash> reference;
            std::map<int32_t, RValue*> cellOf;
            double written = 0;
            int bad = 0;
            for (size_t step = 0; step < c.ops.size() && bad < 3; ++step) {
                const Op& op = c.ops[step];
                bool present = map.Lookup(op.id) != nullptr;
                ASSERT_EQ(present, reference.Lookup(op.id) != nullptr) << "step " << step;
                const uint64_t given = MemberMap::CellsGivenBack();
                if (op.what == '-') {
                    EXPECT_EQ(map.Remove(op.id), present) << "step " << step;
                    ASSERT_EQ(MemberMap::CellsGivenBack() - given, present ? 1u : 0u) << "step " << step;
                    if (!present) continue;
                    ++givenBack;
                    reference.Remove(op.id);
                    cellOf.erase(op.id);
                } else {
                    if (op.what == '=' && !present) continue;
                    RValue* cell = present ? map.Lookup(op.id) : map.Add(op.id);
                    if (!present) cellOf[op.id] = cell;
                    *cell = RValue_Real(++written);
                    // Members are only ever inserted when absent (an insertion
                    // of a present key may grow the reference).
                    if (present) *reference.Lookup(op.id) = written;
                    else reference.Insert(op.id, written);
                    ASSERT_EQ(MemberMap::CellsGivenBack(), given) << "step " << step << ": nothing was given back";
                }
                std::vector<std::pair<int32_t, double>> got, want;
                map.ForEach([&](int32_t id, RValue* cell) {
                    got.push_back({id, cell->real});
                    if (cellOf[id] != cell) ++bad;
                });
                reference.ForEach([&](int32_t id, double v) { want.push_back({id, v}); });
                if (got != want || map.Count() != reference.Count()) {
                    ADD_FAILURE() << "step " << step << " (" << op.what << op.id << "): order or values differ";
                    ++bad;
                }
            }
            EXPECT_EQ(bad, 0) << "members in a cell they were not given";
        }
        // The map's end gives back every cell it made.
        EXPECT_EQ(MemberMap::CellsGivenBack() - givenAtStart, givenBack + 1);
    }
    // A map that never made a cell gives none back.
    const uint64_t given = MemberMap::CellsGivenBack();
    { MemberMap empty; }
    EXPECT_EQ(MemberMap::CellsGivenBack(), given);
}

TEST_F(ObjectModel, PrototypeReadsAndWritesOneLevelDeep) {
    QVObjectBase* grand = Struct_New();
    QVObjectBase* proto = Struct_New();
    QVObjectBase* obj = Struct_New();
    proto->prototype = grand;
    obj->prototype = proto;
    int32_t hp = Id("hp"), deep = Id("deep");
    RValue ten = Number(10), seven = Number(7);
    Variable_SetOnObject(proto, hp, ARRAY_INDEX_WHOLE, &ten);
    Variable_SetOnObject(grand, deep, ARRAY_INDEX_WHOLE, &ten);

    EXPECT_EQ(obj->GetSlotRef(hp)->real, 10);  // found on the prototype
    EXPECT_EQ(obj->GetSlotRef(deep)->kind, (uint32_t)VALUE_UNSET);  // two levels up: not found, created unset
    EXPECT_FALSE(ObjectBase_HasMember(obj, "deep"));

    RValue* own = obj->GetSlotRefForWrite(hp);  // starts as a copy of the prototype's value
    EXPECT_EQ(own->real, 10);
    Variable_SetOnObject(obj, hp, ARRAY_INDEX_WHOLE, &seven);
    EXPECT_EQ(ReadNumber(obj, hp), 7);
    EXPECT_EQ(ReadNumber(proto, hp), 10);
}

namespace {
int g_getterCalls = 0;
int64_t g_lastIndex = 0;
double g_stored = 0;
RValue* Getter(QVObjectBase*, QVObjectBase*, RValue* result, int argc, RValue** args) {
    ++g_getterCalls;
    g_lastIndex = argc == 1 ? args[0]->v64 : -1;
    *result = RValue_Real(42);
    return result;
}
RValue* Setter(QVObjectBase*, QVObjectBase*, RValue* result, int argc, RValue** args) {
    g_stored = argc == 1 ? args[0]->real : -1;
    g_lastIndex = *(int64_t*)args[1];
    return result;
}
}  // namespace

TEST_F(ObjectModel, AccessorPropertiesCallTheirRoutines) {
    QVObjectBase* o = Struct_New();
    int32_t id = Id("speed");
    RValue* cell = ObjectBase_GetCell(o, id);
    cell->obj = Property_Create(nullptr, Getter, Setter);
    cell->kind = VALUE_OBJECT;

    g_getterCalls = 0;
    EXPECT_EQ(ReadNumber(o, id), 42);
    EXPECT_EQ(g_getterCalls, 1);
    EXPECT_EQ(g_lastIndex, (int64_t)(int32_t)0x80000000);  // whole-value read
    EXPECT_EQ(o->GetSlotRef(id)->real, 42);  // a read through the slot gives the getter's result

    RValue five = Number(5);
    Variable_SetOnObject(o, id, 3, &five);
    EXPECT_EQ(g_stored, 5);
    EXPECT_EQ(g_lastIndex, 3);

    RValue* bare = ObjectBase_GetCell(o, Id("readonly"));
    bare->obj = Property_Create(nullptr, Getter, nullptr);
    bare->kind = VALUE_OBJECT;
    EXPECT_THROW(Variable_SetOnObject(o, Id("readonly"), ARRAY_INDEX_WHOLE, &five), QVKIVException);
}

TEST_F(ObjectModel, ReadSlotTable) {
    QVObjectBase* o = Struct_New();
    int32_t x = Id("x");
    RValue s;
    RValue_InitStringCopy(&s, "old");
    Variable_SetOnObject(o, x, ARRAY_INDEX_WHOLE, &s);
    RValue_Free(&s);

    // x[3] = 1 over a string: the string goes, x becomes a 4-element array.
    RValue one = Number(1);
    Variable_SetOnObject(o, x, 3, &one);
    RValue* cell = ObjectBase_FindSlot(o, x);
    ASSERT_EQ(RValue_Kind(*cell), (uint32_t)VALUE_ARRAY);
    EXPECT_EQ(cell->arr->length, 4);
    EXPECT_EQ(cell->arr->elements[0].real, 0);

    RValue out;
    g_ArrayIndexError = {};
    EXPECT_FALSE(Variable_GetFromObject(o, x, 5, &out, false, false));
    EXPECT_EQ(out.real, 0);
    EXPECT_EQ(g_ArrayIndexError.index, 5);
    EXPECT_EQ(g_ArrayIndexError.length, 4);

    int32_t n = Id("n");
    Variable_SetOnObject(o, n, ARRAY_INDEX_WHOLE, &one);
    EXPECT_THROW(Variable_GetFromObject(o, n, 3, &out, false, false), QVKIVException);
}

// A whole read of a variable gives what reading its cell does, for every
// kind a cell holds: numbers and strings copied (a string shared once
// more), an array shared, a property read through its getter, a value found
// on the prototype, an unset one as unset.
namespace {
// An object with a prototype, and a text and a list to put in their cells.
struct Holders {
    QVObjectBase* proto = Struct_New();
    QVObjectBase* o = Struct_New();
    RValue text, list = RValue_Unset();
    Holders() {
        o->prototype = proto;
        RValue_InitStringCopy(&text, "lantern");
        list.arr = Array_Create();
        list.kind = VALUE_ARRAY;
    }
    ~Holders() {
        RValue_Free(&text);
        RValue_Free(&list);
    }
};
}  // namespace

TEST_F(ObjectModel, WholeReadsGiveWhatTheCellsHold) {
    Holders h;
    QVObjectBase *proto = h.proto, *o = h.o;
    RValue &text = h.text, &list = h.list;
    struct Case {
        const char* name;
        RValue value;
        QVObjectBase* holder;
    };
    const Case cases[] = {
        {"wr_real", Number(2.5), o},       {"wr_bool", RValue_Bool(true), o}, {"wr_text", text, o},
        {"wr_list", list, o},              {"wr_undefined", RValue_Undefined(), o},
        {"wr_inherited", Number(9), proto}, {"wr_unset", RValue_Unset(), o},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t id = Id(c.name);
        RValue* cell = ObjectBase_GetCell(c.holder, id);
        RValue_Copy(cell, &c.value);
        const int32_t textShares = text.str->refcount;
        RValue read = RValue_Unset(), plain = RValue_Unset();
        ASSERT_TRUE(Variable_GetFromObject(o, id, ARRAY_INDEX_WHOLE, &read, false, false));
        ASSERT_TRUE(Variable_ReadSlot(&plain, cell, o, ARRAY_INDEX_WHOLE, false, false));
        EXPECT_EQ(read.kind, plain.kind);
        EXPECT_EQ(read.flags, plain.flags);
        EXPECT_EQ(read.v64, plain.v64);
        if (c.value.kind == VALUE_STRING) {
            EXPECT_EQ(text.str->refcount, textShares + 2);
        }
        RValue_Free(&read);
        RValue_Free(&plain);
    }
    g_getterCalls = 0;
    const int32_t speed = Id("wr_speed");
    RValue* cell = ObjectBase_GetCell(o, speed);
    cell->obj = Property_Create(nullptr, Getter, Setter);
    cell->kind = VALUE_OBJECT;
    RValue read = RValue_Unset();
    ASSERT_TRUE(Variable_GetFromObject(o, speed, ARRAY_INDEX_WHOLE, &read, false, false));
    EXPECT_EQ(read.kind, (uint32_t)VALUE_REAL);
    EXPECT_EQ(read.real, 42);
    EXPECT_EQ(g_getterCalls, 1);
}

// The plain own-cell read and write take a cell only where the full way
// copies it as it is, and then give what the full way gives, bit for bit;
// everything else (a reference held, a getter or setter, an inherited or
// missing cell, a watched write) is left to the full way, untouched.
TEST_F(ObjectModel, PlainOwnReadsAndWritesTakeOnlyWhatTheFullWayCopies) {
    Holders h;
    QVObjectBase *proto = h.proto, *o = h.o;
    RValue &text = h.text, &list = h.list;
    RValue flagged = Number(4.5);
    flagged.flags = 7;
    RValue property = RValue_Unset();
    property.obj = Property_Create(nullptr, Getter, Setter);
    property.kind = VALUE_OBJECT;
    struct Case {
        const char* name;
        RValue value;
        QVObjectBase* holder;  // whose cell holds it
        bool plain;            // taken by the plain read and write
    };
    const Case cases[] = {
        {"po_real", Number(2.5), o, true},           {"po_flags", flagged, o, true},
        {"po_bool", RValue_Bool(true), o, true},     {"po_int32", RValue_Int32(-3), o, true},
        {"po_int64", RValue_Int64(1ll << 40), o, true}, {"po_undefined", RValue_Undefined(), o, true},
        {"po_text", text, o, false},                 {"po_list", list, o, false},
        {"po_property", property, o, false},         {"po_ptr", RValue_Ptr(o), o, false},
        {"po_inherited", Number(9), proto, false},   {"po_unset", RValue_Unset(), o, false},
        {"po_missing", Number(1), nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t id = Id(c.name);
        if (c.holder) RValue_Copy(ObjectBase_GetCell(c.holder, id), &c.value);
        RValue fast = Number(-1);
        ASSERT_EQ(Variable_ReadPlainOwn(o, id, &fast), c.plain);
        if (c.plain) {
            RValue full = RValue_Unset();
            ASSERT_TRUE(Variable_GetFromObject(o, id, ARRAY_INDEX_WHOLE, &full, false, false));
            EXPECT_TRUE(fast.kind == full.kind && fast.flags == full.flags && fast.v64 == full.v64);
            RValue_Free(&full);
        } else {
            EXPECT_TRUE(fast.kind == VALUE_REAL && fast.real == -1);  // untouched
        }
        // A plain write over it: where taken, the cell comes out as the
        // full way's write leaves a cell holding the same.
        RValue seven = Number(7);
        seven.flags = 2;
        RValue* before = c.holder == o ? ObjectBase_GetCell(o, id) : nullptr;
        const RValue kept = before ? *before : RValue_Unset();
        ASSERT_EQ(Variable_WritePlainOwn(o, id, &seven), c.plain);
        if (c.plain) {
            QVObjectBase* other = Struct_New();
            const int32_t twin = Id("po_twin");
            RValue_Copy(ObjectBase_GetCell(other, twin), &c.value);
            ASSERT_TRUE(Variable_SetOnObject(other, twin, ARRAY_INDEX_WHOLE, &seven));
            const RValue* mine = ObjectBase_GetCell(o, id);
            const RValue* theirs = ObjectBase_GetCell(other, twin);
            EXPECT_TRUE(mine->kind == theirs->kind && mine->flags == theirs->flags && mine->v64 == theirs->v64);
        } else if (before) {
            EXPECT_TRUE(before->kind == kept.kind && before->v64 == kept.v64);  // nothing written
        }
    }
    // A plain value over a reference, and any write while writes are watched,
    // go the full way.
    const int32_t real = Id("po_real");
    EXPECT_FALSE(Variable_WritePlainOwn(o, real, &text));
    g_RollbackWriteCheck = [](QVObjectBase*, int32_t, const RValue*) { return false; };
    RValue eight = Number(8);
    EXPECT_FALSE(Variable_WritePlainOwn(o, real, &eight));
    g_RollbackWriteCheck = nullptr;
    // The global object's cells by their ids, as the full way finds them.
    RValue three = Number(3);
    Variable_SetGlobal(1, ARRAY_INDEX_WHOLE, &three);
    RValue global = RValue_Unset();
    ASSERT_TRUE(Variable_ReadPlainOwn(g_GlobalObject, VARIABLE_ID_BASE + 1, &global));
    EXPECT_EQ(global.real, 3);
    EXPECT_EQ(global.flags, g_GlobalObject->slots[1].flags);
}

TEST_F(ObjectModel, GlobalsLiveInSlotsOfTheGlobalObject) {
    RValue three = Number(3);
    Variable_SetGlobal(1, ARRAY_INDEX_WHOLE, &three);
    EXPECT_EQ(g_GlobalObject->slots[1].real, 3);
    EXPECT_EQ(g_GlobalObject->slots[1].flags, 7u);  // a global created by a write
    RValue out;
    EXPECT_TRUE(Variable_GetGlobal(1, ARRAY_INDEX_WHOLE, &out, false, false));
    EXPECT_EQ(out.real, 3);
    EXPECT_EQ(ReadNumber(g_GlobalObject, VARIABLE_ID_BASE + 1), 3);  // the same global by id
    EXPECT_FALSE(Variable_GetGlobal(99, ARRAY_INDEX_WHOLE, &out, false, false));
    Variable_SetGlobalSaved(VARIABLE_ID_BASE + 1, true);
    EXPECT_TRUE(Variable_GlobalIsSaved(VARIABLE_ID_BASE + 1));
    EXPECT_FALSE(Variable_GlobalIsSaved(VARIABLE_ID_BASE + 2));
}

namespace {
RValue* WhoAmI(QVObjectBase* self, QVObjectBase*, RValue* result, int, RValue**) {
    result->obj = self;
    result->kind = VALUE_OBJECT;
    return result;
}
}  // namespace

TEST_F(ObjectModel, MethodsRunWithTheirBoundSelf) {
    QVObjectBase* bound = Struct_New();
    QVObjectBase* caller = Struct_New();
    RValue m = RValue_Undefined();
    Method_Create(&m, WhoAmI, bound);
    RValue result = RValue_Undefined();
    Method_Call(caller, caller, &result, 0, &m, nullptr);
    EXPECT_EQ(result.obj, bound);

    RValue unbound = RValue_Undefined();
    Method_Create(&unbound, WhoAmI, nullptr);
    EXPECT_EQ(static_cast<CScriptRef*>(unbound.obj)->boundSelf.kind, (uint32_t)VALUE_UNSET);
    Method_Call(caller, caller, &result, 0, &unbound, nullptr);
    EXPECT_EQ(result.obj, caller);

    RValue notMethod = Number(99999);
    EXPECT_THROW(Method_Call(caller, caller, &result, 0, &notMethod, nullptr), QVKIVException);
    EXPECT_TRUE(Method_IsCallable(&m));
    RValue zero = Number(0);  // builtin index 0
    EXPECT_TRUE(Method_IsCallable(&zero));
}

TEST_F(ObjectModel, WeakReferencesAndTheContainer) {
    QVObjectBase* target = Struct_New();
    CWeakRef* w = WeakRef_Create(target);
    int32_t ref = Id("ref");
    RValue out;
    Variable_GetFromObject(w, ref, ARRAY_INDEX_WHOLE, &out, false, false);
    EXPECT_EQ(out.obj, target);
    EXPECT_THROW(Variable_GetFromObject(w, ref, 0, &out, false, false), QVKIVException);
    target->Detach();  // what the collector does before freeing the target
    Variable_GetFromObject(w, ref, ARRAY_INDEX_WHOLE, &out, false, false);
    EXPECT_EQ(RValue_Kind(out), (uint32_t)VALUE_UNDEFINED);

    QVObjectBase* a = Struct_New();
    GCObjectContainer_Add(a);
    GCObjectContainer_Add(a);
    GCObjectContainer_Remove(a);
    EXPECT_FALSE(GCObjectContainer_Contains(a));

    // Two weak referrers; removing one keeps the other.
    QVObjectBase* t2 = Struct_New();
    CWeakRef* w1 = WeakRef_Create(t2);
    CWeakRef* w2 = WeakRef_Create(t2);
    CWeakRef* w3 = WeakRef_Create(t2);
    w2->Detach();
    ASSERT_EQ(t2->weakReferrerCount, 2u);
    EXPECT_EQ(t2->weakReferrers[0], w1);
    EXPECT_EQ(t2->weakReferrers[1], w3);
}

TEST_F(ObjectModel, StructTextForms) {
    QVObjectBase* o = Struct_New();
    ObjectBase_SetMemberReal(o, "a", 1);
    RValue self = RValue_Undefined();
    self.obj = o;
    self.kind = VALUE_OBJECT;
    ObjectBase_SetMemberValue(o, "me", &self);
    RValue text = RValue_Undefined();
    Struct_ToText(&text, o);
    EXPECT_STREQ(RValue_Text(&text), "{ a : 1, me : \"Warning: recursive struct found\" }");
    QVObjectBase* empty = Struct_New();
    Struct_ToText(&text, empty);
    EXPECT_STREQ(RValue_Text(&text), "{  }");
    RValue_Free(&text);

    // A struct's value text calls its toString.
    QVObjectBase* named = Struct_New();
    ObjectBase_SetMemberObject(named, "toString", NativeFunction_Create(NativeStruct_ToText, 0, false));
    ObjectBase_SetMemberReal(named, "b", 2);
    RValue v = RValue_Undefined();
    v.obj = named;
    v.kind = VALUE_OBJECT;
    std::string t = RValue_ToText(&v);
    EXPECT_NE(t.find("b : 2"), std::string::npos);
}

TEST_F(ObjectModel, ObjectProtocolDefineAndDelete) {
    QVObjectBase* o = Struct_New();
    RValue d = Number(5);
    d.flags = MEMBER_WRITABLE;  // not configurable
    EXPECT_EQ(Object_DefineOwnMember(o, "fixed", &d, false), 1);
    RValue out;
    Object_DeleteMember(o, &out, "fixed", false);
    EXPECT_EQ(out.real, 0);
    EXPECT_THROW(Object_DeleteMember(o, &out, "fixed", true), QVKIVException);
    Object_DeleteMember(o, &out, "never_defined_name", false);
    EXPECT_EQ(out.real, 1);

    o->flags &= ~OBJECT_FLAG_EXTENSIBLE;
    RValue n = Number(1);
    n.flags = 7;
    EXPECT_EQ(Object_DefineOwnMember(o, "fresh", &n, true), 2);
    ObjectBase_SetMemberReal(o, "fresh", 3);
    EXPECT_FALSE(ObjectBase_HasMember(o, "fresh"));
}

namespace {

QVObjectBase* g_nativeProto = nullptr;

// A native class made again after a full collection gets a fresh prototype
// (the old one was freed with every other managed object).
TEST_F(ObjectModel, NativeClassPrototypesAreMadeAgainAfterAFullCollection) {
    static const NativeProperty members[] = {{"speed", (void*)Getter, (void*)Setter}};
    QVObjectBase* first = Struct_New();
    ObjectBase_InitNativeClass(first, &g_nativeProto, "Gadget", "GadgetPrototype", members, 1);
    ASSERT_NE(g_nativeProto, nullptr);
    EXPECT_EQ(first->prototype, g_nativeProto);

    GC_FreeAll();
    EXPECT_EQ(g_nativeProto, nullptr);
    GCObjectContainer_Create();
    Variable_CreateGlobalObject(Variable_GlobalCount());

    QVObjectBase* second = Struct_New();
    ObjectBase_InitNativeClass(second, &g_nativeProto, "Gadget", "GadgetPrototype", members, 1);
    ASSERT_NE(g_nativeProto, nullptr);
    g_getterCalls = 0;
    EXPECT_EQ(ReadNumber(second, Id("speed")), 42);  // through the new prototype's property
    EXPECT_EQ(g_getterCalls, 1);
}

}  // namespace

// An arguments object: "length" is the count passed, the backing store holds
// at least the callee's declared count, "callee" is left out for accessors;
// the interpreter's key reads find its elements and members.
TEST_F(ObjectModel, ArgumentsObjectsAndReadsByKey) {
    QVObjectBase* method = Struct_New();
    ObjectBase_SetMemberInt(method, "length", 3, 0);
    RValue args[2] = {Number(10), Number(20)};
    for (bool accessor : {false, true}) {
        SCOPED_TRACE(accessor ? "accessor" : "method");
        RValue a = RValue_Undefined();
        Arguments_Create(&a, method, 2, args, accessor);
        ASSERT_EQ(RValue_Kind(a), VALUE_OBJECT);
        EXPECT_STREQ(a.obj->className, "Arguments");
        RValue out = RValue_Undefined();
        RValue key = RValue_Undefined();
        RValue_InitStringCopy(&key, "length");
        ASSERT_TRUE(Object_GetByKey(&a, &key, &out));
        EXPECT_EQ(RValue_ToReal(&out), 2);
        RValue_Free(&key);
        key = Number(1);
        ASSERT_TRUE(Object_GetByKey(&a, &key, &out));
        EXPECT_EQ(RValue_ToReal(&out), 20);
        key = Number(2);  // declared but not passed: there, undefined
        ASSERT_TRUE(Object_GetByKey(&a, &key, &out));
        EXPECT_EQ(RValue_Kind(out), VALUE_UNDEFINED);
        RValue_InitStringCopy(&key, "callee");
        EXPECT_EQ(Object_GetByKey(&a, &key, &out), !accessor);
        RValue_Free(&key);
    }
    // Not a struct: nothing to read.
    RValue n = Number(4), key = Number(0), out = RValue_Undefined();
    EXPECT_FALSE(Object_GetByKey(&n, &key, &out));
}

// A parked object is linked into its kind's free list through the word that
// holds its class name: whatever was parked after it, it comes back with no
// class name and no hooks (a plain struct with its own) and its members work.
TEST_F(ObjectModel, ParkedObjectsComeBackWithoutTheirFreeListLink) {
    for (bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain struct" : "bare object");
        std::vector<QVObjectBase*> parked;
        for (int i = 0; i < 3; ++i) {
            QVObjectBase* o = plain ? Struct_New() : ObjectBase_Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT, false);
            ObjectBase_SetMemberReal(o, "before", i);
            parked.push_back(o);
        }
        for (QVObjectBase* o : parked) ObjectBase_ParkForReuse(o);
        for (int i = 2; i >= 0; --i) {
            QVObjectBase* o = plain ? Struct_New() : ObjectBase_Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT, false);
            ASSERT_EQ(o, parked[(size_t)i]) << "the last parked comes back first";
            EXPECT_EQ(o->hookSet, plain ? OBJECT_HOOKS_PLAIN : OBJECT_HOOKS_NONE);
            EXPECT_STREQ(o->className, plain ? "Object" : nullptr);
            EXPECT_FALSE(ObjectBase_HasMember(o, "before"));
            ObjectBase_SetMemberReal(o, "after", i);
            RValue out = RValue_Unset();
            Object_GetMember(o, &out, "after");
            if (plain) EXPECT_EQ(RValue_ToReal(&out), i);
            else EXPECT_EQ(out.kind, (uint32_t)VALUE_UNSET) << "no hooks: the protocol reads nothing";
        }
    }
}

// A read of a missing member creates it with the object's kind for new
// members, kept in a byte: each kind comes back whole, unset included.
TEST_F(ObjectModel, ReadsCreateMembersOfTheObjectsNewMemberKind) {
    for (uint32_t kind : {(uint32_t)VALUE_UNSET, (uint32_t)VALUE_UNDEFINED, (uint32_t)VALUE_PTR, (uint32_t)VALUE_REAL,
                          (uint32_t)VALUE_REF}) {
        SCOPED_TRACE(kind);
        QVObjectBase* o = ObjectBase_Alloc(0, kind, OBJECT_KIND_STRUCT, false);
        EXPECT_EQ((uint32_t)o->newMemberKind, kind);
        EXPECT_EQ(o->GetSlotRef(Id("made_by_a_read"))->kind, kind);
        EXPECT_EQ(ObjectBase_HasMember(o, "made_by_a_read"), kind != VALUE_UNSET);
    }
}
