// Arithmetic, logic, conversion and comparison instructions.
//
// Every member pops its operands (the right one on top, typed by the first
// data type; the left below it, typed by the second), computes and pushes
// one result where the operands were. Mode 0 is typed: the operand types in
// the word decide the computation and the result's width. The other modes
// follow the script semantics of the object protocol and push whole values.
#include <cmath>
#include <cstdarg>
#include <strings.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/values/Compare.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Exception.h"
#include "runtime/values/ObjectProtocol.h"
#include "runtime/values/ScriptSemantics.h"
#include "runtime/values/SharedString.h"
#include "runtime/interpreter/VMInternal.h"

namespace vm {

namespace {

enum Op { ADD, SUB, MUL, DIV, REM, MOD, AND, OR, XOR, SHL, SHR };

struct OpTexts {
    const char* name;        // "DoAdd"
    const char* right;       // prefix of right-operand texts
    const char* left;        // prefix of left-operand texts
    const char* exec;        // execution error
    const char* before;      // script semantics: unset left
    const char* after;       // unset right
    const char* convLeft;
    const char* convRight;
};

const OpTexts kTexts[] = {
    {"DoAdd", "DoAdd :1: ", "DoAdd :2: ", "DoAdd :: Execution Error", "could not find variable before '+' operator",
     "could not find variable after '+' operator", "Could not convert left-hand-side of add operator to a number",
     "Could not convert right-hand-side of add operator to a number"},
    {"DoSub", "DoSub :1: ", "DoSub :2: ", "DoSub:: Execution Error", "could not find variable before '-'",
     "could not find variable after '-'", "Could not convert left-hand-side of subtraction operator to a number",
     "Could not convert right-hand-side of subtraction operator to a number"},
    {"DoMul", "", "", "DoMul :: Execution Error", "could not find lhs variable on multiply",
     "could not find lhs variable on multiply", "Could not convert left-hand-side of '*' operator to a number",
     "Could not convert right-hand-side of '*' operator to a number"},
    {"DoDiv", "DoDiv :1: ", "DoDiv :2: ", "DoDiv :: Execution Error", "could not find lhs variable on div",
     "could not find lhs variable on div", "Could not convert left-hand-side of '*' operator to a number",
     "Could not convert right-hand-side of '*' operator to a number"},
    {"DoRem", "DoRem :1: ", "DoRem :2: ", "DoRem :: Execution Error", "", "", "", ""},
    {"DoMod", "DoMod :1: ", "DoMod :2: ", "DoMod :: Execution Error", "could not find lhs variable on mod",
     "could not find lhs variable on mod", "Could not convert left-hand-side of '%' operator to a number",
     "Could not convert right-hand-side of '%' operator to a number"},
    {"DoAnd", "DoAnd :1: ", "DoAnd :2: ", "DoAnd :: Execution Error", "could not find variable before '&'",
     "could not find variable after '&'", "DoAdd - could not convert lhs expr to a number",
     "DoAdd - could not convert rhs expr to a number"},
    {"DoOr", "DoOr :1: ", "DoOr :2: ", "DoOr :: Execution Error", "could not find variable before '|'",
     "could not find variable after '|'", "DoOr - could not convert lhs expr to a number",
     "DoOr - could not convert rhs expr to a number"},
    {"DoXor", "DoXor :1: ", "DoXor :2: ", "DoXor :: Execution Error", "could not find variable before '^'",
     "could not find variable after '^'", "DoXor - could not convert lhs expr to a number",
     "DoXor - could not convert rhs expr to a number"},
    {"DoShl", "DoShl :: ", "DoShl :2: ", "DoShl :: Execution Error", "could not find variable before '<<'",
     "could not find variable after '<<'", "DoOr - could not convert lhs expr to a number",
     "DoOr - could not convert rhs expr to a number"},
    {"DoShr", "DoShr :1: ", "DoShr :2: ", "DoShr :: Execution Error", "could not find variable before '>>'",
     "could not find variable after '>>'", "DoOr - could not convert lhs expr to a number #2",
     "DoOr - could not convert rhs expr to a number #2"},
};

// Reads one item into a value without taking references; integers become
// numbers. Returns the position past the item.
uint8_t* ReadItem(uint8_t* p, uint32_t type, RValue* out) {
    switch (type) {
        case T_D: *out = RValue_Real(Load<double>(p)); return p + 8;
        case T_F: *out = RValue_Real(Load<float>(p)); return p + 4;
        case T_I: *out = RValue_Real(Load<int32_t>(p)); return p + 4;
        case T_L: *out = RValue_Real((double)Load<int64_t>(p)); return p + 8;
        case T_B: {
            RValue v = RValue_Undefined();
            v.real = (double)Load<int32_t>(p);
            v.kind = VALUE_BOOL;
            *out = v;
            return p + 4;
        }
        case T_V: *out = LoadV(p); return p + 16;
        case T_S:
        case T_DS: {
            RValue v = RValue_Undefined();
            v.kind = VALUE_STRING;
            v.str = Load<SharedString*>(p);
            *out = v;
            return p + 8;
        }
        case T_U: *out = RValue_Undefined(); return p;
        default: *out = RValue_Undefined(); return p;
    }
}

// A typed operand after resolution.
struct Opnd {
    uint32_t type = 0xFF;  // T_D, T_I, T_L, T_B, T_S; 0xFF unresolved
    double d = 0;
    int64_t l = 0;
    int32_t i = 0;
    SharedString* s = nullptr;
    RValue held = RValue_Undefined();  // what the stack item held (released afterwards)
};

// Reads the item and resolves a ".v" by its kind. Errors name the side.
bool Resolve(uint8_t*& p, uint32_t type, Opnd* o, const char* prefix, InterpreterContext* ctx, bool mulTexts) {
    switch (type) {
        case T_D: o->type = T_D; o->d = Load<double>(p); p += 8; return true;
        case T_F: o->type = T_D; o->d = Load<float>(p); p += 4; return true;
        case T_I: o->type = T_I; o->i = Load<int32_t>(p); p += 4; return true;
        case T_L: o->type = T_L; o->l = Load<int64_t>(p); p += 8; return true;
        case T_B: o->type = T_B; o->i = Load<int32_t>(p); p += 4; return true;
        case T_S:
        case T_DS:
            o->type = T_S;
            o->s = Load<SharedString*>(p);
            o->held.kind = VALUE_STRING;
            o->held.str = o->s;
            p += 8;
            return true;
        case T_V: {
            RValue v = LoadV(p);
            p += 16;
            o->held = v;
            switch (RValue_Kind(v)) {
                case VALUE_REAL:
                case VALUE_BOOL: o->type = T_D; o->d = v.real; return true;
                case VALUE_STRING: o->type = T_S; o->s = v.str; return true;
                case VALUE_INT32: o->type = T_I; o->i = v.v32; return true;
                case VALUE_INT64: o->type = T_L; o->l = v.v64; return true;
                case VALUE_ARRAY: VM_Error(ctx, "%sillegal array use", prefix); return false;
                case VALUE_PTR: VM_Error(ctx, "%sillegal pointer use", prefix); return false;
                case VALUE_UNDEFINED: VM_Error(ctx, "%sundefined value", prefix); return false;
                default: VM_Error(ctx, "%s%s", prefix, mulTexts ? "Variable is malformed" : "Malformed variable"); return false;
            }
        }
        default: return false;
    }
}

// A string operand read as a number for the operators without string rules.
bool StringToReal(Opnd* o, const char* op, InterpreterContext* ctx) {
    const char* text = SharedString_Text(o->s);
    const char* end = nullptr;
    double d = Text_ParseDouble(text, &end);
    if (end == text) {
        Error_Raise("unable to convert string \"%s\" to float", text);
        if (!ctx->stopped) VM_Error(ctx, "%s :: Execution Engine - Cannot operate on string type", op);
        return false;
    }
    o->type = T_D;
    o->d = d;
    return true;
}

double AsReal(const Opnd& o) {
    switch (o.type) {
        case T_D: return o.d;
        case T_L: return (double)o.l;
        default: return (double)o.i;
    }
}
int64_t AsInt64(const Opnd& o) {
    switch (o.type) {
        case T_D: return Real_TruncToInt64(o.d);
        case T_L: return o.l;
        default: return (int64_t)o.i;
    }
}

// The result of a typed operation.
struct Result {
    uint32_t type = 0xFF;  // T_D, T_I, T_L, T_B, T_S
    double d = 0;
    int64_t l = 0;
    int32_t i = 0;
    SharedString* s = nullptr;
};

uint8_t* WriteResult(uint8_t* sp, const Result& r, bool asValue) {
    if (asValue) {
        RValue v = RValue_Undefined();
        switch (r.type) {
            case T_D: v = RValue_Real(r.d); break;
            case T_I: v = RValue_Int32(r.i); break;
            case T_L: v = RValue_Int64(r.l); break;
            case T_B: v = RValue_Bool(r.i != 0); break;
            case T_S:
                v.kind = VALUE_STRING;
                v.str = r.s;
                break;
            default: break;
        }
        sp -= 16;
        StoreV(sp, v);
        return sp;
    }
    switch (r.type) {
        case T_D: sp -= 8; Store<double>(sp, r.d); break;
        case T_L: sp -= 8; Store<int64_t>(sp, r.l); break;
        case T_S: sp -= 8; Store<SharedString*>(sp, r.s); break;
        default: sp -= 4; Store<int32_t>(sp, r.i); break;
    }
    return sp;
}

SharedString* NewString(const std::string& text) {
    RValue v = RValue_Undefined();
    RValue_InitStringCopyN(&v, text.data(), (uint32_t)text.size());
    return v.str;
}

bool IsNum(uint32_t t) { return t == T_D || t == T_I || t == T_L; }

// The numeric core: the result type of a pair.
uint32_t NumType(const Opnd& l, const Opnd& r) {
    if (l.type == T_D || r.type == T_D) return T_D;
    if (l.type == T_L || r.type == T_L) return T_L;
    return T_I;
}

// Computes a typed binary operation; false after an error (already reported).
bool Typed(Op op, Opnd& l, Opnd& r, Result* out, InterpreterContext* ctx, uint32_t word, bool rightWasValue) {
    const OpTexts& tx = kTexts[op];
    bool strings = op == ADD || op == MUL;
    if (!strings) {
        if (r.type == T_S) {
            if (op == DIV || op == REM) {
                const char* text = SharedString_Text(r.s);
                const char* end = nullptr;
                double d = Text_ParseDouble(text, &end);
                if (end == text) {
                    Error_Raise("unable to convert string \"%s\" to float", text);
                    if (!ctx->stopped)
                        VM_Error(ctx, "%s%s:: Execution Engine - Cannot operate on string type", tx.name,
                                 rightWasValue ? " :1: " : " ");
                    return false;
                }
                r.type = T_D;
                r.d = d;
            } else if (!StringToReal(&r, tx.name, ctx)) {
                return false;
            }
        }
        if (l.type == T_S && !StringToReal(&l, tx.name, ctx)) return false;
    }
    // String rules of add and mul.
    if (op == ADD) {
        if (l.type == T_S && r.type == T_S) {
            out->type = T_S;
            out->s = NewString(std::string(SharedString_Text(l.s)) + SharedString_Text(r.s));
            return true;
        }
        if (r.type == T_S && IsNum(l.type)) {
            const char* text = SharedString_Text(r.s);
            if (l.type == T_D) {
                const char* end = nullptr;
                double d = Text_ParseDouble(text, &end);
                if (end == text) {
                    Error_Raise("unable to convert string \"%s\" to float", text);
                    return false;
                }
                out->type = T_D;
                out->d = l.d + (double)Real_TruncToInt32(d);
                return true;
            }
            char* end = nullptr;
            long long v = std::strtoll(text, &end, 10);
            if (end == text) {
                Error_Raise("unable to convert string \"%s\" to int64", text);
                return false;
            }
            if (l.type == T_I) {
                out->type = T_I;
                out->i = (int32_t)((uint32_t)l.i + (uint32_t)v);
            } else {
                out->type = T_L;
                out->l = (int64_t)((uint64_t)l.l + (uint64_t)v);
            }
            return true;
        }
    }
    if (op == MUL && r.type == T_S && (l.type == T_D || l.type == T_I)) {
        int32_t count = l.type == T_D ? Real_TruncToInt32(l.d) : l.i;
        std::string text;
        const char* piece = SharedString_Text(r.s);
        for (int32_t k = 0; k < count; ++k) text += piece;
        out->type = T_S;
        out->s = NewString(text);
        return true;
    }
    // Booleans of the logic operators.
    if ((op == AND || op == OR || op == XOR) && l.type == T_B && r.type == T_B) {
        out->type = T_B;
        bool a = l.i != 0, b = r.i != 0;
        out->i = op == AND ? (a && b) : op == OR ? (a || b) : (a != b);
        return true;
    }
    if ((op == AND || op == OR) && ((l.type == T_B && r.type == T_D) || (l.type == T_D && r.type == T_B))) {
        const Opnd& bo = l.type == T_B ? l : r;
        const Opnd& dd = l.type == T_D ? l : r;
        int64_t bv = op == AND ? (int64_t)bo.i : (bo.i == 1 ? 1 : 0);
        int64_t dv = Real_TruncToInt64(dd.d);
        out->type = T_D;
        out->d = (double)(op == AND ? (bv & dv) : (bv | dv));
        return true;
    }
    if (!IsNum(l.type) || !IsNum(r.type)) {
        VM_Error(ctx, "%s", tx.exec);
        return false;
    }
    uint32_t t = NumType(l, r);
    switch (op) {
        case ADD:
        case SUB:
        case MUL: {
            if (t == T_D) {
                double a = AsReal(l), b = AsReal(r);
                out->type = T_D;
                out->d = op == ADD ? a + b : op == SUB ? a - b : a * b;
            } else if (t == T_L) {
                uint64_t a = (uint64_t)AsInt64(l), b = (uint64_t)AsInt64(r);
                out->type = T_L;
                out->l = (int64_t)(op == ADD ? a + b : op == SUB ? a - b : a * b);
            } else {
                uint32_t a = (uint32_t)l.i, b = (uint32_t)r.i;
                out->type = T_I;
                out->i = (int32_t)(op == ADD ? a + b : op == SUB ? a - b : a * b);
            }
            return true;
        }
        case DIV: {
            if (t == T_D) {
                out->type = T_D;
                out->d = AsReal(l) / AsReal(r);
                return true;
            }
            int64_t b = AsInt64(r), a = AsInt64(l);
            if (b == 0) {
                VM_Error(ctx, "DoDiv :: Divide by zero");
                return false;
            }
            if (t == T_L) {
                out->type = T_L;
                out->l = (b == -1) ? (int64_t)(0 - (uint64_t)a) : a / b;
            } else {
                out->type = T_I;
                out->i = (int32_t)((b == -1) ? (int64_t)(0 - (uint64_t)a) : a / b);
            }
            return true;
        }
        case REM: {
            // Integer division of the truncated operands.
            int64_t a = l.type == T_I ? (int64_t)l.i : AsInt64(l);
            int64_t b = r.type == T_D ? (l.type == T_I ? (int64_t)Real_TruncToInt32(r.d) : AsInt64(r)) : AsInt64(r);
            bool zero = r.type == T_D ? Real_TruncToInt32(std::fabs(r.d)) == 0 : b == 0;
            if (zero) {
                VM_Error(ctx, "DoRem :: Divide by zero");
                return false;
            }
            int64_t q = (b == -1) ? (int64_t)(0 - (uint64_t)a) : a / b;
            if (l.type == T_I && r.type == T_I) {
                out->type = T_I;
                out->i = (int32_t)q;
            } else if (r.type == T_L || (l.type == T_L && r.type == T_I)) {
                out->type = T_L;
                out->l = q;
            } else {
                out->type = T_D;
                out->d = (double)q;
            }
            return true;
        }
        case MOD: {
            if (t == T_D) {
                double b = AsReal(r);
                if (std::fabs(b) < 1e-10) {
                    VM_Error(ctx, "DoMod :: Divide by zero");
                    return false;
                }
                out->type = T_D;
                out->d = std::fmod(AsReal(l), b);
                return true;
            }
            int64_t a = AsInt64(l), b = AsInt64(r);
            if (b == 0) {
                VM_Error(ctx, "DoMod :: Divide by zero");
                return false;
            }
            int64_t m = b == -1 ? 0 : a % b;
            if (t == T_L) {
                out->type = T_L;
                out->l = m;
            } else {
                out->type = T_I;
                out->i = (int32_t)m;
            }
            return true;
        }
        case AND:
        case OR:
        case XOR: {
            int64_t a = AsInt64(l), b = AsInt64(r);
            int64_t v = op == AND ? (a & b) : op == OR ? (a | b) : (a ^ b);
            out->type = t;
            if (t == T_D) out->d = (double)v;
            else if (t == T_L) out->l = v;
            else out->i = (int32_t)v;
            return true;
        }
        case SHL:
        case SHR: {
            bool logical = op == SHR && (word & 0x8000u);
            if (l.type == T_I) {
                uint32_t n = (uint32_t)AsInt64(r) & 31;
                int32_t v = op == SHL ? (int32_t)((uint32_t)l.i << n) : (l.i >> n);
                if (logical) v &= 0x7FFFFFFF;
                out->type = T_I;
                out->i = v;
            } else {
                uint32_t n = (uint32_t)AsInt64(r) & 63;
                int64_t a = AsInt64(l);
                int64_t v = op == SHL ? (int64_t)((uint64_t)a << n) : (a >> n);
                if (logical) v &= 0x7FFFFFFFFFFFFFFFll;
                out->type = l.type == T_D ? T_D : T_L;
                if (l.type == T_D) out->d = (double)v;
                else out->l = v;
            }
            return true;
        }
    }
    return false;
}

void Release(const RValue& v) {
    RValue c = v;
    if (RValue_IsReleasable(RValue_Kind(c))) RValue_Free(&c);
}

// Releases what two operand items held on every exit, errors included (a
// raised error leaves the handler by an exception).
struct HeldPair {
    RValue* a;
    RValue* b;
    ~HeldPair() {
        Release(*a);
        Release(*b);
    }
};

// The script-semantics modes of a binary member.
uint8_t* Semantic(Op op, uint32_t w, uint8_t* sp, InterpreterContext*) {
    const OpTexts& tx = kTexts[op];
    uint32_t mode = Mode(w);
    RValue right, left;
    uint8_t* p = ReadItem(sp, Type1(w), &right);
    p = ReadItem(p, Type2(w), &left);
    HeldPair held{&left, &right};
    auto finish = [&](uint8_t* at) { return at; };
    if (left.kind == VALUE_UNSET) {
        Error_ThrowReference(op == ADD && mode == 2 ? "could not find variable before '+'" : tx.before);
        return finish(p);
    }
    if (right.kind == VALUE_UNSET) {
        Error_ThrowReference(op == ADD && mode == 2 ? "could not find variable after '+'" : tx.after);
        return finish(p);
    }
    RValue a = RValue_Undefined(), b = RValue_Undefined();
    auto cleanup = [&] {
        RValue_Free(&a);
        RValue_Free(&b);
    };
    RValue result = RValue_Undefined();
    if (op == ADD && mode == 1) {
        RValue pa = RValue_Undefined(), pb = RValue_Undefined();
        int ra = F_JS_ToPrimitive(&pa, &left, 0);
        if (ra == JS_UNWINDING) return finish(p);
        if (ra != JS_OK) {
            Error_Raise("Could not convert left-hand-side of add operator to a primitive");
            return finish(p);
        }
        int rb = F_JS_ToPrimitive(&pb, &right, 0);
        if (rb != JS_OK) {
            RValue_Free(&pa);
            if (rb == JS_FAIL) Error_Raise("Could not convert right-hand-side of add operator to a primitive");
            return finish(p);
        }
        if (RValue_Kind(pa) != VALUE_STRING && RValue_Kind(pb) != VALUE_STRING) {
            int x = RValue_ToNumber(&a, &pa), y = x == JS_OK ? RValue_ToNumber(&b, &pb) : x;
            RValue_Free(&pa);
            RValue_Free(&pb);
            if (x != JS_OK || y != JS_OK) {
                if (x == JS_FAIL) Error_Raise("%s", tx.convLeft);
                else if (y == JS_FAIL) Error_Raise("%s", tx.convRight);
                cleanup();
                return finish(p);
            }
            result = RValue_Real(a.real + b.real);
        } else {
            int x = JS_ToString(&a, &pa), y = x == JS_OK ? JS_ToString(&b, &pb) : x;
            RValue_Free(&pa);
            RValue_Free(&pb);
            if (x != JS_OK || y != JS_OK) {
                cleanup();
                return finish(p);
            }
            std::string text = std::string(RValue_Text(&a)) + RValue_Text(&b);
            result.kind = VALUE_STRING;
            result.str = NewString(text);
        }
        cleanup();
        p = finish(p);
        p -= 16;
        StoreV(p, result);
        return p;
    }
    bool ints = op == AND || op == OR || op == XOR || op == SHL || op == SHR;
    const char* convLeft = tx.convLeft;
    const char* convRight = tx.convRight;
    if (op == ADD) {
        convLeft = "Could not convert left-hand-side of add operator to a number # 2";
        convRight = "Could not convert right-hand-side of add operator to a number # 2";
    }
    if (op == SHR && (w & 0x8000u)) {
        convLeft = "DoOr - could not convert lhs expr to a number #1";
        convRight = "DoOr - could not convert rhs expr to a number #1";
    }
    int x, y;
    if (!ints) {
        x = RValue_ToNumber(&a, &left);
        y = x == JS_OK ? RValue_ToNumber(&b, &right) : x;
    } else if (op == SHR) {
        bool logical = (w & 0x8000u) != 0;
        x = logical ? JS_ToUint32(&a, &left) : JS_ToInt32(&a, &left);
        y = x == JS_OK ? JS_ToUint32(&b, &right) : x;
    } else {
        x = JS_ToInt32(&a, &left);
        y = x == JS_OK ? JS_ToInt32(&b, &right) : x;
    }
    if (x != JS_OK || y != JS_OK) {
        if (x == JS_FAIL) Error_Raise("%s", convLeft);
        else if (y == JS_FAIL) Error_Raise("%s", convRight);
        cleanup();
        return finish(p);
    }
    double l = RValue_ToReal(&a), r = RValue_ToReal(&b);
    double v = 0;
    switch (op) {
        case ADD: v = l + r; break;
        case SUB: v = l - r; break;
        case MUL: v = l * r; break;
        case DIV: v = l / r; break;
        case MOD:
            if (std::isnan(l) || std::isnan(r) || std::isinf(l) || r == 0) v = NAN;
            else if (std::isinf(r) || (l == 0 && r != 0)) v = l;
            else v = std::fmod(l, r);
            break;
        case AND: v = (double)((int32_t)l & (int32_t)r); break;
        case OR: v = (double)((int32_t)l | (int32_t)r); break;
        case XOR: v = (double)((int32_t)l ^ (int32_t)r); break;
        // The count is a 32-bit integer here (a negative one among them): its
        // low five bits count.
        case SHL: v = (double)(int32_t)((uint32_t)(int32_t)l << ((uint32_t)(int32_t)r & 31)); break;
        case SHR:
            if (w & 0x8000u) v = (double)((uint32_t)l >> ((uint32_t)r & 31));
            else v = (double)((int32_t)l >> ((uint32_t)r & 31));
            break;
        default: break;
    }
    cleanup();
    p = finish(p);
    p -= 16;
    StoreV(p, RValue_Real(v));
    return p;
}

uint8_t* Binary(Op op, uint32_t w, uint8_t* sp, InterpreterContext* ctx) {
    uint32_t t1 = Type1(w), t2 = Type2(w);
    uint32_t w1 = kStackWidth[t1], w2 = kStackWidth[t2];
    if (!Need(ctx, sp, w1 + w2)) return sp;
    uint32_t mode = Mode(w);
    if (mode == 0 && (op == ADD || op == SUB || op == MUL))
        if (uint8_t* done = NumberFastPath(op == ADD ? OP_ADD : op == SUB ? OP_SUB : OP_MUL, w, sp)) return done;
    if (op == ADD)
        if (uint8_t* done = StringAddFastPath(w, sp)) return done;
    if (SemanticBinary(w)) return Semantic(op, w, sp, ctx);
    const OpTexts& tx = kTexts[op];
    uint8_t* p = sp;
    Opnd r, l;
    HeldPair held{&l.held, &r.held};
    // Both items are held before either is resolved: an error on the right
    // one still releases the left.
    ReadItem(ReadItem(sp, t1, &r.held), t2, &l.held);
    bool mulTexts = op == MUL;
    bool ok = Resolve(p, t1, &r, tx.right, ctx, mulTexts);
    if (ok) ok = Resolve(p, t2, &l, tx.left, ctx, mulTexts);
    else p = sp + w1 + w2;
    Result res;
    if (ok) {
        ok = Typed(op, l, r, &res, ctx, w, t1 == T_V);
    } else if (!ctx->stopped) {
        VM_Error(ctx, "%s", tx.exec);
    }
    p = sp + w1 + w2;
    if (!ok) return p;
    return WriteResult(p, res, t1 == T_V || t2 == T_V);
}

}  // namespace

uint8_t* DoAdd(uint32_t w, uint8_t* sp, const uint8_t*, InterpreterContext* ctx) { return Binary(ADD, w, sp, ctx); }
uint8_t* DoSub(uint32_t w, uint8_t* sp, const uint8_t*, InterpreterContext* ctx) { return Binary(SUB, w, sp, ctx); }
uint8_t* DoMul(uint32_t w, uint8_t* sp, const uint8_t*, InterpreterContext* ctx) { return Binary(MUL, w, sp, ctx); }
uint8_t* DoDiv(uint32_t w, uint8_t* sp, const uint8_t*, InterpreterContext* ctx) { return Binary(DIV, w, sp, ctx); }
uint8_t* DoRem(uint32_t w, uint8_t* sp, const uint8_t*, InterpreterContext* ctx) { return Binary(REM, w, sp, ctx); }
uint8_t* DoMod(uint32_t w, uint8_t* sp, const uint8_t*, InterpreterContext* ctx) { return Binary(MOD, w, sp, ctx); }
uint8_t* DoAnd(uint32_t w, uint8_t* sp, const uint8_t*, InterpreterContext* ctx) { return Binary(AND, w, sp, ctx); }
uint8_t* DoOr(uint32_t w, uint8_t* sp, const uint8_t*, InterpreterContext* ctx) { return Binary(OR, w, sp, ctx); }
uint8_t* DoXor(uint32_t w, uint8_t* sp, const uint8_t*, InterpreterContext* ctx) { return Binary(XOR, w, sp, ctx); }
uint8_t* DoShl(uint32_t w, uint8_t* sp, const uint8_t*, InterpreterContext* ctx) { return Binary(SHL, w, sp, ctx); }
uint8_t* DoShr(uint32_t w, uint8_t* sp, const uint8_t*, InterpreterContext* ctx) { return Binary(SHR, w, sp, ctx); }

// ---- Unary members --------------------------------------------------------------------

namespace {

// The script-semantics forms of a unary member (modes 1 and 2) read the
// operand as a value: false, after the reference error `missing`, when the
// variable it names does not exist.
bool ReadUnaryOperand(uint8_t* sp, uint32_t type, RValue* v, const char* missing) {
    ReadItem(sp, type, v);
    if (v->kind != VALUE_UNSET) return true;
    Error_ThrowReference(missing);
    return false;
}

// Puts the operand's truth (inverted by `invert`) as a boolean item in the
// place of the operand item, `width` bytes.
uint8_t* PushTruth(uint8_t* sp, uint32_t width, const RValue& v, bool invert) {
    bool b = JS_ToBoolean(&v);
    Release(v);
    uint8_t* p = sp + width - 4;
    Store<int32_t>(p, b != invert ? 1 : 0);
    return p;
}

// Puts a number value in the place of the operand item: `convert` reads the
// operand as a number, `finish` makes the value pushed from it. A failed
// conversion raises `failure` (when it is not already an error) and drops
// the item.
template <class Convert, class Finish>
uint8_t* PushNumber(uint8_t* sp, uint32_t width, const RValue& v, Convert convert, const char* failure,
                    Finish finish) {
    RValue n = RValue_Undefined();
    int r = convert(&n, &v);
    Release(v);
    if (r != JS_OK) {
        if (r == JS_FAIL) Error_Raise("%s", failure);
        return sp + width;
    }
    uint8_t* p = sp + width - 16;
    StoreV(p, finish(n));
    return p;
}

// RValue_ToNumber without its 64-bit flag, as a conversion PushNumber takes.
int AsNumber(RValue* out, const RValue* v) { return RValue_ToNumber(out, v); }

// The number a string operand reads as; false when none leads its text.
bool ParseOperand(const char* text, double* out) {
    const char* end = nullptr;
    *out = Text_ParseDouble(text, &end);
    return end != text;
}

}  // namespace

uint8_t* DoNeg(uint32_t w, uint8_t* sp, const uint8_t*, InterpreterContext* ctx) {
    uint32_t t = Type1(w);
    uint32_t width = kStackWidth[t];
    if (!Need(ctx, sp, width)) return sp;
    uint32_t mode = Mode(w);
    if (mode == 1 || mode == 2) {
        RValue v;
        if (!ReadUnaryOperand(sp, t, &v,
                              mode == 1 ? "could not find lhs variable in unary-" : "could not find lhs variable in unary - #2"))
            return sp + width;
        return PushNumber(sp, width, v, AsNumber, "Unary - could not convert expr to a number",
                          [](const RValue& n) { return RValue_Real(-n.real); });
    }
    switch (t) {
        case T_D: Store<double>(sp, -Load<double>(sp)); return sp;
        case T_F: Store<float>(sp, -Load<float>(sp)); return sp;
        case T_I:
        case T_B: Store<int32_t>(sp, (int32_t)(0u - (uint32_t)Load<int32_t>(sp))); return sp;
        case T_L: Store<int64_t>(sp, (int64_t)(0ull - (uint64_t)Load<int64_t>(sp))); return sp;
        case T_S: {
            auto* s = Load<SharedString*>(sp);
            const char* text = SharedString_Text(s);
            double d;
            if (!ParseOperand(text, &d)) {
                Error_Raise("unable to convert string \"%s\" to float", text);
                if (!ctx->stopped) VM_Error(ctx, "DoNeg :: Execution Engine - Cannot operate on string type");
                return sp;
            }
            if (s) SharedString_Release(s);
            Store<double>(sp, -d);
            return sp;
        }
        case T_V: {
            RValue v = LoadV(sp);
            switch (RValue_Kind(v)) {
                case VALUE_REAL:
                case VALUE_BOOL: v.real = -v.real; break;
                case VALUE_INT32: v.v32 = (int32_t)(0u - (uint32_t)v.v32); break;
                case VALUE_INT64: v.v64 = (int64_t)(0ull - (uint64_t)v.v64); break;
                case VALUE_STRING: {
                    const char* text = RValue_Text(&v);
                    double d;
                    if (!ParseOperand(text, &d)) {
                        Error_Raise("unable to convert string \"%s\" to float", text);
                        if (!ctx->stopped) VM_Error(ctx, "DoNeg :: Execution Engine - Cannot operate on string type");
                        return sp;
                    }
                    RValue_Free(&v);
                    v = RValue_Real(-d);
                    break;
                }
                case VALUE_ARRAY: VM_Error(ctx, "DoNeg :1: illegal array use"); return sp;
                case VALUE_PTR: VM_Error(ctx, "DoNeg :1: illegal pointer use"); return sp;
                case VALUE_UNDEFINED: VM_Error(ctx, "DoNeg :1: undefined value"); return sp;
                default: VM_Error(ctx, "DoNeg :1: Malformed variable"); return sp;
            }
            StoreV(sp, v);
            return sp;
        }
        default: VM_Error(ctx, "DoNeg :: Execution Error"); return sp;
    }
}

uint8_t* DoNot(uint32_t w, uint8_t* sp, const uint8_t*, InterpreterContext* ctx) {
    uint32_t t = Type1(w);
    uint32_t width = kStackWidth[t];
    if (!Need(ctx, sp, width)) return sp;
    uint32_t mode = Mode(w);
    if (mode == 1 || mode == 2) {
        RValue v;
        if (!ReadUnaryOperand(sp, t, &v,
                              mode == 1 ? "could not find lhs variable in logical not"
                                        : "could not find lhs variable in binary not"))
            return sp + width;
        if (mode == 1) return PushTruth(sp, width, v, true);
        return PushNumber(sp, width, v, JS_ToInt32, "Unary ~ could not convert expr to a number",
                          [](const RValue& n) { return RValue_Real((double)~RValue_ToInt32(&n)); });
    }
    auto notReal = [](double d) { return (double)~Real_TruncToInt64(d); };
    switch (t) {
        case T_D: Store<double>(sp, notReal(Load<double>(sp))); return sp;
        case T_F: Store<float>(sp, (float)~Real_TruncToInt32(Load<float>(sp))); return sp;
        case T_I: Store<int32_t>(sp, ~Load<int32_t>(sp)); return sp;
        case T_L: Store<int64_t>(sp, ~Load<int64_t>(sp)); return sp;
        case T_B: Store<int32_t>(sp, Load<int32_t>(sp) == 0 ? 1 : 0); return sp;
        case T_S: {
            auto* s = Load<SharedString*>(sp);
            const char* text = SharedString_Text(s);
            double d;
            if (!ParseOperand(text, &d)) {
                VM_Error(ctx, "DoNot :: Execution Engine - Cannot operate on string type");
                return sp;
            }
            if (s) SharedString_Release(s);
            Store<double>(sp, notReal(d));
            return sp;
        }
        case T_V: {
            RValue v = LoadV(sp);
            switch (RValue_Kind(v)) {
                case VALUE_REAL:
                case VALUE_BOOL: v.real = notReal(v.real); break;
                case VALUE_INT32: v.v32 = ~v.v32; break;
                case VALUE_INT64: v.v64 = ~v.v64; break;
                case VALUE_STRING: {
                    const char* text = RValue_Text(&v);
                    double d;
                    if (!ParseOperand(text, &d)) {
                        VM_Error(ctx, "DoNot :: Execution Engine - Cannot operate on string type");
                        return sp;
                    }
                    RValue_Free(&v);
                    v = RValue_Real(notReal(d));
                    break;
                }
                case VALUE_ARRAY: VM_Error(ctx, "DoNot :: illegal array use"); return sp;
                default: VM_Error(ctx, "DoNot :: Malformed variable"); return sp;
            }
            StoreV(sp, v);
            return sp;
        }
        default: VM_Error(ctx, "DoNot :: Malformed variable"); return sp;
    }
}

// ---- Conversion ---------------------------------------------------------------------------

uint8_t* DoConvIntToVarFast(uint32_t, uint8_t* sp, const uint8_t*, InterpreterContext* ctx) {
    if (!Need(ctx, sp, 4)) return sp;
    int32_t i = Load<int32_t>(sp);
    sp -= 12;
    StoreV(sp, RValue_Real((double)i));
    return sp;
}

namespace {

bool StringToBool(const char* text, bool* out) {
    const char* end = nullptr;
    double d = Text_ParseDouble(text, &end);
    if (end != text) {
        *out = d > 0.5;
        return true;
    }
    if (strcasecmp(text, "true") == 0) {
        *out = true;
        return true;
    }
    if (strcasecmp(text, "false") == 0) {
        *out = false;
        return true;
    }
    Error_Raise("unable to convert string \"%s\" to bool", text);
    *out = false;
    return false;
}

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* fmt, ...) {
    char buf[64];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return buf;
}

}  // namespace

uint8_t* DoConv(uint32_t w, uint8_t* sp, const uint8_t*, InterpreterContext* ctx) {
    uint32_t from = Type1(w), to = Type2(w);
    uint32_t width = kStackWidth[from];
    if (!Need(ctx, sp, width)) return sp;
    uint32_t mode = Mode(w);
    bool toBool = (mode & 1) != 0;
    bool toNumber = !toBool && (mode & 2) != 0;
    if (toBool || toNumber) {
        RValue v;
        if (!ReadUnaryOperand(sp, from, &v, "could not find lhs variable on conv")) return sp + width;
        if (toBool) return PushTruth(sp, width, v, false);
        return PushNumber(sp, width, v, AsNumber, "DoConv - could not convert expr to a number",
                          [](const RValue& n) { return n; });
    }
    // Typed: the source resolved to a typed operand.
    uint8_t* past = sp + width;
    double d = 0;
    int64_t l = 0;
    bool b = false;
    uint32_t src = from;
    SharedString* s = nullptr;
    RValue v = RValue_Undefined();
    switch (from) {
        case T_D: d = Load<double>(sp); break;
        case T_F: d = Load<float>(sp); break;
        case T_I: l = Load<int32_t>(sp); break;
        case T_L: l = Load<int64_t>(sp); break;
        case T_B: l = Load<int32_t>(sp) != 0; break;
        case T_S:
        case T_DS: s = Load<SharedString*>(sp); src = T_S; break;
        case T_V: v = LoadV(sp); break;
        default: VM_Error(ctx, "DoConv :: Execution Error"); return past;
    }
    auto result = [&](uint32_t type, const Result& r) {
        return WriteResult(past, r, type == T_V);
    };
    Result r;
    if (src == T_V) {
        if (to == T_V) {
            VM_Error(ctx, "DoConv :: Execution Error");
            return past;
        }
        uint32_t k = RValue_Kind(v);
        if (v.kind == VALUE_UNSET) {
            VM_Error(ctx, "DoConv :1: Could not find variable");
            return past;
        }
        if (k == VALUE_ARRAY) {
            VM_Error(ctx, "DoConv :1: illegal array use");
            return past;
        }
        if ((k == VALUE_UNDEFINED || k == VALUE_NULL) && to != T_B) {
            VM_Error(ctx, "DoConv :1: illegal undefined/null use");
            return past;
        }
        switch (to) {
            case T_D: r.type = T_D; r.d = Arg_GetReal(&v, 0); break;
            case T_F: r.type = T_D; r.d = Arg_GetFloat(&v, 0); {
                    Result f;
                    float fv = (float)r.d;
                    Release(v);
                    uint8_t* p = past - 4;
                    Store<float>(p, fv);
                    (void)f;
                    return p;
                }
            case T_I: r.type = T_I; r.i = Arg_GetInt32(&v, 0); break;
            case T_L: r.type = T_L; r.l = Arg_GetInt64(&v, 0); break;
            case T_B:
                r.type = T_B;
                if (k == VALUE_STRING) {
                    bool bb = false;
                    StringToBool(RValue_Text(&v), &bb);
                    r.i = bb;
                } else if (k == VALUE_UNDEFINED || k == VALUE_NULL) {
                    r.i = 0;
                } else {
                    r.i = Arg_GetBool(&v, 0);
                }
                break;
            case T_S:
                r.type = T_S;
                if (k == VALUE_STRING) {
                    r.s = v.str;
                    v = RValue_Undefined();
                } else {
                    r.s = NewString(RValue_ToText(&v));
                }
                break;
            default: VM_Error(ctx, "DoConv :: Execution Error"); return past;
        }
        Release(v);
        return result(to, r);
    }
    if (src == T_S) {
        const char* text = SharedString_Text(s);
        const char* end = nullptr;
        switch (to) {
            case T_D:
            case T_F: {
                double x = Text_ParseDouble(text, &end);
                if (end == text) {
                    Error_Raise("unable to convert string \"%s\" to float", text);
                    if (s) SharedString_Release(s);  // taken off the stack with nothing in its place
                    return past;
                }
                if (s) SharedString_Release(s);
                if (to == T_F) {
                    Store<float>(past - 4, (float)x);
                    return past - 4;
                }
                r.type = T_D;
                r.d = x;
                return result(to, r);
            }
            case T_I:
            case T_L: {
                char* e = nullptr;
                long long x = std::strtoll(text, &e, 10);
                if (e == text) {
                    Error_Raise("unable to convert string \"%s\" to int64", text);
                    if (s) SharedString_Release(s);  // taken off the stack with nothing in its place
                    return past;
                }
                if (s) SharedString_Release(s);
                if (to == T_I) {
                    r.type = T_I;
                    r.i = (int32_t)(uint32_t)(uint64_t)x;
                } else {
                    r.type = T_L;
                    r.l = x;
                }
                return result(to, r);
            }
            case T_B: {
                bool bb = false;
                StringToBool(text, &bb);
                if (s) SharedString_Release(s);
                r.type = T_B;
                r.i = bb;
                return result(to, r);
            }
            case T_V:
                r.type = T_S;
                r.s = s;
                return result(to, r);
            case T_S: return sp;
            default: VM_Error(ctx, "DoConv :: Execution Error"); return past;
        }
    }
    // Numbers and booleans.
    bool isReal = from == T_D || from == T_F;
    double asReal = isReal ? d : (double)l;
    switch (to) {
        case T_D: r.type = T_D; r.d = asReal; break;
        case T_F: Store<float>(past - 4, (float)asReal); return past - 4;
        case T_I: r.type = T_I; r.i = isReal ? Real_TruncToInt32(d) : (int32_t)(uint32_t)(uint64_t)l; break;
        case T_L: r.type = T_L; r.l = isReal ? Real_TruncToInt64(d) : l; break;
        case T_B:
            r.type = T_B;
            r.i = isReal ? (d > 0.5) : (from == T_B ? (l != 0) : (l > 0));
            break;
        case T_V:
            if (from == T_L) {
                r.type = T_L;
                r.l = l;
            } else if (from == T_B) {
                r.type = T_B;
                r.i = (int32_t)l;
            } else {
                r.type = T_D;
                r.d = asReal;
            }
            break;
        case T_S: {
            r.type = T_S;
            if (from == T_B) r.s = NewString(l ? "true" : "false");
            else if (from == T_L) r.s = NewString(Format("%lld", (long long)l));
            else if (from == T_I) r.s = NewString(Format("%d", (int)l));
            else r.s = NewString(Format("%g", d));
            break;
        }
        default: VM_Error(ctx, "DoConv :: Execution Error"); return past;
    }
    (void)b;
    return result(to, r);
}

// ---- Comparison ---------------------------------------------------------------------------

namespace {

enum CmpType { C_NUM, C_STR, C_ID, C_UNDEF, C_F, C_BAD };

struct CmpOpnd {
    CmpType type = C_BAD;
    uint32_t t = 0;  // T_D, T_I, T_L, T_B for numbers
    double d = 0;
    int64_t l = 0;
    const char* text = nullptr;
    int64_t id = 0;
    uint32_t payload32 = 0;
    RValue held = RValue_Undefined();
    bool isArray = false;
};

bool ResolveCmp(uint8_t*& p, uint32_t type, CmpOpnd* o, const char* side, InterpreterContext* ctx) {
    switch (type) {
        case T_D: o->type = C_NUM; o->t = T_D; o->d = Load<double>(p); p += 8; return true;
        case T_F: o->type = C_F; o->d = Load<float>(p); p += 4; return true;
        case T_I: o->type = C_NUM; o->t = T_I; o->l = Load<int32_t>(p); p += 4; return true;
        case T_L: o->type = C_NUM; o->t = T_L; o->l = Load<int64_t>(p); p += 8; return true;
        case T_B: o->type = C_NUM; o->t = T_B; o->l = Load<int32_t>(p); p += 4; return true;
        case T_S:
        case T_DS: {
            auto* s = Load<SharedString*>(p);
            o->type = C_STR;
            o->text = s ? s->text : nullptr;
            o->held.kind = VALUE_STRING;
            o->held.str = s;
            p += 8;
            return true;
        }
        case T_V: {
            RValue v = LoadV(p);
            p += 16;
            o->held = v;
            switch (RValue_Kind(v)) {
                case VALUE_REAL:
                case VALUE_BOOL: o->type = C_NUM; o->t = T_D; o->d = v.real; return true;
                case VALUE_STRING: o->type = C_STR; o->text = v.str ? v.str->text : nullptr; return true;
                case VALUE_INT32:
                case VALUE_REF: o->type = C_NUM; o->t = T_I; o->l = v.v32; return true;
                case VALUE_INT64: o->type = C_NUM; o->t = T_L; o->l = v.v64; return true;
                case VALUE_PTR:
                case VALUE_OBJECT: o->type = C_ID; o->id = v.v64; return true;
                case VALUE_ARRAY: o->type = C_ID; o->id = v.v64; o->isArray = true; return true;
                case VALUE_UNDEFINED: o->type = C_UNDEF; o->payload32 = (uint32_t)v.v32; return true;
                default: VM_Error(ctx, "DoSet :%s: Malformed variable", side); return false;
            }
        }
        default: o->type = C_BAD; return true;
    }
}

double NumOf(const CmpOpnd& o) { return o.t == T_D ? o.d : (double)o.l; }

// Parses a text by the type of the number it meets; false when it does not parse.
bool ParseFor(const CmpOpnd& num, const char* text, double* out, bool report) {
    const char* t = text ? text : "";
    if (num.type == C_F || num.t == T_D) {
        const char* end = nullptr;
        double d = Text_ParseDouble(t, &end);
        if (end == t) {
            if (report) Error_Raise("unable to convert string \"%s\" to float", t);
            return false;
        }
        *out = d;
        return true;
    }
    if (num.t == T_B) {
        const char* end = nullptr;
        double d = Text_ParseDouble(t, &end);
        if (end != t) {
            *out = d > 0.5;
            return true;
        }
        if (strcasecmp(t, "true") == 0 || strcasecmp(t, "false") == 0) {
            *out = strcasecmp(t, "true") == 0;
            return true;
        }
        if (report) Error_Raise("unable to convert string \"%s\" to bool", t);
        return false;
    }
    char* end = nullptr;
    long long v = std::strtoll(t, &end, 10);
    if (end == t) {
        if (report) Error_Raise("unable to convert string \"%s\" to int64", t);
        return false;
    }
    *out = (double)v;
    return true;
}

}  // namespace

uint8_t* DoSet(uint32_t w, uint8_t* sp, const uint8_t*, InterpreterContext* ctx) {
    uint32_t t1 = Type1(w), t2 = Type2(w);
    uint32_t w1 = kStackWidth[t1], w2 = kStackWidth[t2];
    if (!Need(ctx, sp, w1 + w2)) return sp;
    uint32_t kind = Mode(w);
    uint8_t* past = sp + w1 + w2;
    auto push = [&](bool b) {
        Store<int32_t>(past - 4, b ? 1 : 0);
        return past - 4;
    };
    if (kind >= 7) {
        RValue right, left;
        uint8_t* p = ReadItem(sp, t1, &right);
        ReadItem(p, t2, &left);
        HeldPair held{&left, &right};
        auto done = [&]() {};
        const char* before = "could not find lhs variable on assignment";
        const char* after = before;
        if (kind == 11) {
            before = "could not find variable before 'in'";
            after = "could not find variable after 'in'";
        } else if (kind == 12 || kind == 13) {
            before = "could not find variable before comparison";
            after = "could not find variable after comparison";
        } else if (kind == 14 || kind == 15) {
            before = "could not find variable before '==='/'!=='";
            after = "could not find variable after '==='/'!=='";
        }
        if (left.kind == VALUE_UNSET || right.kind == VALUE_UNSET) {
            Error_ThrowReference(left.kind == VALUE_UNSET ? before : after);
            done();
            return past;
        }
        bool result = false;
        if (kind >= 7 && kind <= 10) {
            RValue out = RValue_Undefined();
            int r = (kind == 7 || kind == 10) ? JS_LessThan(&out, &left, &right, true)
                                              : JS_LessThan(&out, &right, &left, false);
            if (r != JS_OK) {
                RValue_Free(&out);
                done();
                return past;
            }
            if (RValue_Kind(out) == VALUE_UNDEFINED) result = false;
            else if (kind == 7 || kind == 8) result = JS_ToBoolean(&out);
            else result = !JS_ToBoolean(&out);
            RValue_Free(&out);
        } else if (kind == 11) {
            if (RValue_Kind(right) != VALUE_OBJECT || !right.obj) {
                Error_Raise("right-hand side of in operator must be an object");
                done();
                return past;
            }
            RValue name = RValue_Undefined();
            if (JS_ToString(&name, &left) != JS_OK) {
                RValue_Free(&name);
                Error_Raise("could not convert left-hand side of in operator to a string");
                done();
                return past;
            }
            RValue member = RValue_Unset();
            Object_GetMember(right.obj, &member, RValue_Text(&name));
            result = member.kind != VALUE_UNSET;
            RValue_Free(&member);
            RValue_Free(&name);
        } else if (kind == 12 || kind == 13) {
            double eq = 0;
            int r = JS_Equals(&eq, &left, &right);
            if (r != JS_OK) {
                done();
                return past;
            }
            result = kind == 12 ? eq != 0 : eq == 0;
        } else if (kind == 14 || kind == 15) {
            bool eq = JS_StrictEquals(&left, &right);
            result = kind == 14 ? eq : !eq;
        }
        done();
        return push(result);
    }
    // Two plain numbers: their difference against the epsilon, as below. A
    // difference that is not a number, and every other pair, goes the long way.
    if (uint8_t* done = CompareFastPath(w, sp)) return done;
    uint8_t* p = sp;
    CmpOpnd r, l;
    HeldPair held{&l.held, &r.held};
    ReadItem(ReadItem(sp, t1, &r.held), t2, &l.held);  // released even when the right one is refused
    if (!ResolveCmp(p, t1, &r, "1", ctx) || !ResolveCmp(p, t2, &l, "2", ctx)) return past;
    bool ordering = kind == 1 || kind == 2 || kind == 5 || kind == 6;
    if (ordering && (r.isArray || (l.isArray && !(r.isArray || r.type == C_UNDEF)))) {
        VM_Error(ctx, "illegal array use");
        return past;
    }
    double d = 0;
    bool have = false, exact = false;
    bool numL = l.type == C_NUM || l.type == C_F, numR = r.type == C_NUM || r.type == C_F;
    if (l.type == C_NUM && r.type == C_NUM) {
        have = true;
        if (l.t == T_D || r.t == T_D) {
            d = NumOf(l) - NumOf(r);
            if ((l.t == T_D && r.t == T_B) || (l.t == T_B && r.t == T_D)) d = (double)Real_TruncToInt32(d);
            if (std::isnan(d) && l.t == T_D && r.t == T_D) {
                if (std::isinf(l.d) && std::isinf(r.d)) d = 0;
                else if (std::isnan(l.d) && std::isnan(r.d)) d = 2 * g_CompareEpsilon;
            }
        } else {
            d = (double)(int64_t)((uint64_t)l.l - (uint64_t)r.l);
        }
    } else if ((numL && r.type == C_STR) || (l.type == C_STR && numR)) {
        const CmpOpnd& num = numL ? l : r;
        const char* text = numL ? r.text : l.text;
        double parsed = 0;
        bool report = ordering;
        if (!ParseFor(num, text, &parsed, report)) {
            if (kind == 3) return push(false);
            if (kind == 4) return push(true);
            return past;
        }
        double nv = num.type == C_F ? num.d : NumOf(num);
        d = numL ? nv - parsed : parsed - nv;
        if (std::isnan(d) && std::isinf(nv) && std::isinf(parsed)) d = 0;
        have = true;
    } else if (l.type == C_STR && r.type == C_STR) {
        const unsigned char* a = (const unsigned char*)(l.text ? l.text : "");
        const unsigned char* b = (const unsigned char*)(r.text ? r.text : "");
        int c = std::strcmp((const char*)a, (const char*)b);
        d = c < 0 ? -1 : c > 0 ? 1 : 0;
        have = exact = true;
    } else if (l.type == C_ID && r.type == C_ID) {
        int64_t diff = (int64_t)((uint64_t)l.id - (uint64_t)r.id);
        d = diff < 0 ? -1 : diff > 0 ? 1 : 0;
        have = exact = true;
    } else if (l.type == C_UNDEF && r.type == C_UNDEF) {
        d = (double)((int64_t)l.payload32 - (int64_t)r.payload32);
        have = true;
    } else if (l.isArray && r.type == C_UNDEF) {
        d = 1;
        have = exact = true;
    }
    if (!have) return push(kind == 4);
    return push(ApplyCompareKind(kind, d, exact));
}

}  // namespace vm
