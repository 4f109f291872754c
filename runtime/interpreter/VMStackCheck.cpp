// The stack check of a debugger expression: one walk over the code that
// follows the type of every stack item from the instruction that pushes it
// to the one that takes it.
//
// The interpreter trusts the types its instructions name: an add of two
// values reads two 16-byte records off the stack whatever was pushed there,
// so code whose instructions disagree about an item (a real pushed and a
// value taken, a text's pointer read as a number) makes it read a number's
// bytes as a pointer. The game's own code comes from its compiler; an
// expression comes from the debugging host as bytes, so it is checked here
// before it runs.
//
// The walk keeps the stack as a list of item kinds. Each instruction takes
// the kinds it names and pushes the kinds it makes (the handlers' own
// effects, in VMPush.cpp, VMArith.cpp and VMCall.cpp). A branch carries the
// stack to its target, and every path into an instruction must bring the
// same kinds; branches only go forward (an expression has no loops), so
// every path into an instruction is known when the walk reaches it. Where a
// single walk cannot know the kinds (a with block, a swap of raw stack
// bytes, an instance computed at run time that may name the stack's own
// records), the expression is refused, never guessed at. A run ends with nothing on
// the stack or with one value, its result.
#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "runtime/interpreter/Opcodes.h"
#include "runtime/interpreter/VMDebugger.h"
#include "runtime/interpreter/VMInternal.h"

namespace vm {
namespace {

// What a stack item holds: the interpreter's types that carry items. A
// ".ds" text is a text item like ".s".
enum Kind : uint8_t { K_REAL, K_FLOAT, K_INT, K_INT64, K_BOOL, K_VALUE, K_TEXT };

const char* KindName(uint8_t k) {
    static const char* const names[] = {"a real (.d)",   "a float (.f)", "an int32 (.i)", "an int64 (.l)",
                                        "a bool (.b)",   "a value (.v)", "a text (.s)"};
    return k <= K_TEXT ? names[k] : "nothing";
}

// The kind of the item a type names; false for the types no item has.
bool KindOf(uint32_t type, uint8_t* kind) {
    switch (type) {
        case T_D: *kind = K_REAL; return true;
        case T_F: *kind = K_FLOAT; return true;
        case T_I: *kind = K_INT; return true;
        case T_L: *kind = K_INT64; return true;
        case T_B: *kind = K_BOOL; return true;
        case T_V: *kind = K_VALUE; return true;
        case T_S:
        case T_DS: *kind = K_TEXT; return true;
        default: return false;
    }
}

// Items that hold no reference: copying or dropping their bytes is harmless.
bool Plain(uint8_t k) { return k != K_VALUE && k != K_TEXT; }

uint32_t Width(uint8_t k) {
    switch (k) {
        case K_REAL:
        case K_INT64:
        case K_TEXT: return 8;
        case K_VALUE: return 16;
        default: return 4;
    }
}

struct Item {
    uint8_t kind;
    bool known;     // an int32 whose value the code fixes (a constant push)
    int32_t value;
};
using Stack = std::vector<Item>;

bool SameKinds(const Stack& a, const Stack& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind) return false;
    return true;
}

// Two paths meet: a constant both bring stays known.
void Meet(Stack* into, const Stack& other) {
    for (size_t i = 0; i < into->size(); ++i) {
        Item& a = (*into)[i];
        const Item& b = other[i];
        if (a.known && (!b.known || b.value != a.value)) a.known = false;
    }
}

class Checker {
public:
    Checker(const uint8_t* code, int32_t length, std::string* why) : code_(code), length_(length), why_(why) {}

    bool Run() {
        if (!Structure()) return false;
        reachable_ = true;
        for (int32_t o = 0; o < length_; o = Next(o)) {
            at_ = o;
            auto carried = pending_.find(o);
            if (carried != pending_.end()) {
                if (!reachable_) {
                    stack_ = carried->second;
                    reachable_ = true;
                } else if (!SameKinds(stack_, carried->second)) {
                    return Fail("a path brings %s where another brings %s", Describe(stack_).c_str(),
                                Describe(carried->second).c_str());
                } else {
                    Meet(&stack_, carried->second);
                }
                pending_.erase(carried);
            }
            if (!reachable_) continue;  // no path runs it
            if (!Step(Word(o), o + 4)) return false;
        }
        at_ = length_;
        return !reachable_ || End();
    }

private:
    uint32_t Word(int32_t o) const { return Load<uint32_t>(code_ + o); }
    static uint32_t OperandWidth(uint32_t w) { return (w & 0x40000000u) ? kOperandWidth[Type1(w)] : 0; }
    int32_t Next(int32_t o) const { return o + 4 + (int32_t)OperandWidth(Word(o)); }

    bool Fail(const char* format, ...) {
        char text[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        char where[48];
        std::snprintf(where, sizeof where, "at byte %d: ", at_);
        *why_ = std::string(where) + text;
        return false;
    }

    // The items from the top down: "a value (.v) over a real (.d)".
    static std::string Describe(const Stack& s) {
        if (s.empty()) return "nothing";
        std::string out;
        for (size_t i = s.size(); i-- > 0;) {
            if (!out.empty()) out += " over ";
            out += KindName(s[i].kind);
        }
        return out;
    }

    // Instructions lie whole inside the code with known opcodes, and
    // branches land on an instruction or at the end.
    bool Structure() {
        at_ = 0;
        if (length_ % 4 != 0) return Fail("the code is %d bytes, not a whole number of words", length_);
        starts_.assign((size_t)length_ / 4 + 1, false);
        for (int32_t o = 0; o < length_; o = Next(o)) {
            at_ = o;
            uint32_t w = Word(o);
            if (!KnownOpcode(w)) return Fail("unknown opcode 0x%02X", (unsigned)(w >> 24));
            if ((int64_t)o + 4 + OperandWidth(w) > length_) return Fail("the instruction's operand runs past the end");
            starts_[(size_t)o / 4] = true;
        }
        for (int32_t o = 0; o < length_; o = Next(o)) {
            at_ = o;
            uint32_t op = OpIndex(Word(o));
            if (op != OP_BRANCH && op != OP_BRANCH_TRUE && op != OP_BRANCH_FALSE) continue;
            int64_t target = (int64_t)o + BranchOffset(Word(o));
            if (target < 0 || target > length_) return Fail("a branch to byte %lld, outside the code", (long long)target);
            if (target < length_ && !starts_[(size_t)target / 4])
                return Fail("a branch to byte %lld, inside an instruction", (long long)target);
        }
        return true;
    }

    bool Pop(uint8_t kind, Item* out = nullptr) {
        if (stack_.empty()) return Fail("stack underflow: the instruction takes %s from an empty stack", KindName(kind));
        const Item& top = stack_.back();
        if (top.kind != kind) return Fail("the instruction takes %s but the stack holds %s", KindName(kind), KindName(top.kind));
        if (out) *out = top;
        stack_.pop_back();
        return true;
    }
    bool PopType(uint32_t type) {
        uint8_t kind = 0;
        if (!KindOf(type, &kind)) return Fail("type %u names no stack item", (unsigned)type);
        return Pop(kind);
    }
    // A branch's condition: an int32 or a bool.
    bool PopCondition() {
        if (stack_.empty()) return Fail("stack underflow: the branch takes its condition from an empty stack");
        uint8_t k = stack_.back().kind;
        if (k != K_INT && k != K_BOOL) return Fail("the branch takes an int32 or a bool but the stack holds %s", KindName(k));
        stack_.pop_back();
        return true;
    }
    bool Push(uint8_t kind, bool known = false, int32_t value = 0) {
        if (stack_.size() >= DEPTH_MAX) return Fail("the expression's stack grows past %zu items", DEPTH_MAX);
        stack_.push_back(Item{kind, known, value});
        return true;
    }

    // The stack a branch carries to its target. What branches carry is
    // bounded, so a long code of many branches over a deep stack costs the
    // check no more than a few megabytes and milliseconds.
    bool Carry(int32_t target) {
        carried_ += stack_.size();
        if (carried_ > CARRIED_MAX) return Fail("the expression's branches carry more than %zu stack items", CARRIED_MAX);
        if (target == length_) return End();
        // An expression has no loops, and one would hold the game for as
        // long as it ran.
        if (target <= at_) return Fail("a branch back to byte %d: an expression has no loops", target);
        auto it = pending_.find(target);
        if (it == pending_.end()) {
            pending_[target] = stack_;
            return true;
        }
        if (!SameKinds(it->second, stack_))
            return Fail("a branch to byte %d brings %s where another path brings %s", target, Describe(stack_).c_str(),
                        Describe(it->second).c_str());
        Meet(&it->second, stack_);
        return true;
    }

    // Where a run ends: nothing left, or one value that is its result.
    bool End() {
        if (stack_.empty() || (stack_.size() == 1 && stack_[0].kind == K_VALUE)) return true;
        return Fail("the program ends with %s; it must end with one value or nothing", Describe(stack_).c_str());
    }

    // The index, instance and records a variable reference takes off the
    // stack (push.v and pop).
    bool Reference(uint32_t w, const uint8_t* operand) {
        int32_t scope = Imm(w);
        if (!(w & 0x40000000u)) return true;
        uint32_t ref = Load<uint32_t>(operand);
        bool reference = (ref & 0x10000000u) != 0;
        bool popScope = !(ref & 0x20000000u);
        bool popIndex = !(ref & 0x80000000u) || reference;
        if (ref & 0x40000000u) scope += 100000;
        if (popIndex && !Pop(K_INT)) return false;
        if (popScope) {
            Item instance{};
            if (!Pop(K_INT, &instance)) return false;
            if (!instance.known)
                return Fail("the variable's instance is computed at run time, and could name the stack's own records");
            scope = instance.value;
        }
        if (scope == -9) return Pop(K_VALUE);
        if (scope == -10) return Pop(K_VALUE) && Pop(K_VALUE);
        return true;
    }

    bool Push_(uint32_t w, const uint8_t* operand) {
        uint32_t t = Type1(w);
        bool hasOperand = (w & 0x40000000u) != 0;
        switch (t) {
            case T_E: return Push(K_INT, true, Imm(w));
            case T_V:
                if (!Reference(w, operand)) return false;
                return Push(K_VALUE);
            default: break;
        }
        uint8_t kind = 0;
        if (!KindOf(t, &kind)) return Fail("a push of type %u pushes nothing", (unsigned)t);
        if (!hasOperand) return Fail("a push of %s without its operand pushes nothing", KindName(kind));
        if (kind == K_INT) return Push(K_INT, true, Load<int32_t>(operand));
        return Push(kind);
    }

    bool PopTo(uint32_t w, const uint8_t* operand) {
        uint32_t t1 = Type1(w), t2 = Type2(w);
        if (t1 == T_E) return Fail("a swap of raw stack bytes (pop.e) cannot be checked");
        if (t1 != T_I && t1 != T_V) return Fail("a pop must name .i or .v as its first type");
        bool deleting = t2 == T_DEL;
        bool none = deleting || t2 == T_U;
        uint8_t kind = K_VALUE;
        if (!none && (!KindOf(t2, &kind) || kind == K_FLOAT)) return Fail("a pop cannot store type %u", (unsigned)t2);
        if (t1 == T_I && !none && !Pop(kind)) return false;
        if (!Reference(w, operand)) return false;
        if (t1 == T_V && !none && !Pop(kind)) return false;
        if (deleting) return Push(K_VALUE);
        return true;
    }

    bool Dup(uint32_t w) {
        uint32_t t = Type1(w);
        if (w & 0x8000u) return Fail("a swap of raw stack bytes (dup with its swap flag) cannot be checked");
        uint64_t n = (w & 0x7FFF) + 1;
        uint8_t kind = 0;
        if (!KindOf(t, &kind)) return Fail("a dup of type %u copies nothing", (unsigned)t);
        size_t count = 0;
        if (kind == K_VALUE || kind == K_TEXT) {
            // Each copy takes a reference: every item copied is of the kind named.
            if (n > stack_.size()) return Fail("stack underflow: the dup copies %llu items of %zu", (unsigned long long)n, stack_.size());
            count = (size_t)n;
            for (size_t i = stack_.size() - count; i < stack_.size(); ++i)
                if (stack_[i].kind != kind)
                    return Fail("the dup copies %s but the stack holds %s", KindName(kind), KindName(stack_[i].kind));
        } else {
            // Plain bytes copied as they are: the items they cover must be
            // plain and whole.
            uint64_t bytes = n * Width(kind), covered = 0;
            while (covered < bytes) {
                if (count == stack_.size()) return Fail("stack underflow: the dup copies %llu bytes", (unsigned long long)bytes);
                const Item& item = stack_[stack_.size() - 1 - count];
                if (!Plain(item.kind)) return Fail("the dup copies %s as plain bytes", KindName(item.kind));
                covered += Width(item.kind);
                ++count;
            }
            if (covered != bytes) return Fail("the dup's %llu bytes end inside a stack item", (unsigned long long)bytes);
        }
        if (stack_.size() + count > DEPTH_MAX) return Fail("the expression's stack grows past %zu items", DEPTH_MAX);
        Stack copies(stack_.end() - (ptrdiff_t)count, stack_.end());
        stack_.insert(stack_.end(), copies.begin(), copies.end());
        return true;
    }

    bool Conv(uint32_t w) {
        uint32_t from = Type1(w), to = Type2(w);
        uint32_t mode = Mode(w);
        if (!PopType(from)) return false;
        if (mode & 1) {
            return Push(K_BOOL);
        }
        if (mode & 2) {
            return Push(K_VALUE);
        }
        uint8_t result = 0;
        if (!KindOf(to, &result) || to == T_DS) return Fail("a conversion to type %u makes nothing", (unsigned)to);
        if (from == T_V && to == T_V) return Fail("a conversion of a value to a value makes nothing");
        return Push(result);
    }

    // The kind a typed binary operation makes (Typed in VMArith.cpp), with
    // its operands' kinds as resolved there: floats are reals.
    bool BinaryResult(uint32_t op, uint8_t l, uint8_t r, uint8_t* out) {
        auto real = [](uint8_t k) { return k == K_FLOAT ? (uint8_t)K_REAL : k; };
        l = real(l);
        r = real(r);
        auto num = [](uint8_t k) { return k == K_REAL || k == K_INT || k == K_INT64; };
        bool strings = op == OP_ADD || op == OP_MUL;
        if (!strings) {
            if (r == K_TEXT) r = K_REAL;
            if (l == K_TEXT) l = K_REAL;
        }
        if (op == OP_ADD) {
            if (l == K_TEXT && r == K_TEXT) return *out = K_TEXT, true;
            if (r == K_TEXT && num(l)) return *out = l, true;
        }
        if (op == OP_MUL && r == K_TEXT && (l == K_REAL || l == K_INT)) return *out = K_TEXT, true;
        if ((op == OP_AND || op == OP_OR || op == OP_XOR) && l == K_BOOL && r == K_BOOL) return *out = K_BOOL, true;
        if ((op == OP_AND || op == OP_OR) && ((l == K_BOOL && r == K_REAL) || (l == K_REAL && r == K_BOOL)))
            return *out = K_REAL, true;
        if (!num(l) || !num(r)) return Fail("the operation has no result for %s and %s", KindName(l), KindName(r));
        uint8_t t = (l == K_REAL || r == K_REAL) ? K_REAL : (l == K_INT64 || r == K_INT64) ? K_INT64 : K_INT;
        switch (op) {
            case OP_REM:
                *out = (l == K_INT && r == K_INT) ? K_INT : (r == K_INT64 || (l == K_INT64 && r == K_INT)) ? K_INT64 : K_REAL;
                return true;
            case OP_SHL:
            case OP_SHR: *out = l == K_INT ? K_INT : l == K_REAL ? K_REAL : K_INT64; return true;
            default: *out = t; return true;
        }
    }

    bool Binary(uint32_t w) {
        uint32_t op = OpIndex(w), t1 = Type1(w), t2 = Type2(w);
        uint8_t right = 0, left = 0;
        if (!KindOf(t1, &right) || !KindOf(t2, &left)) return Fail("an operation on a type that names no stack item");
        if (!Pop(right) || !Pop(left)) return false;
        if (SemanticBinary(w) || left == K_VALUE || right == K_VALUE) return Push(K_VALUE);
        uint8_t result = 0;
        if (!BinaryResult(op, left, right, &result)) return false;
        return Push(result);
    }

    bool Unary(uint32_t w) {
        uint32_t op = OpIndex(w), mode = Mode(w);
        uint8_t kind = 0;
        if (!KindOf(Type1(w), &kind)) return Fail("an operation on a type that names no stack item");
        if (!Pop(kind)) return false;
        if (mode == 1 || mode == 2) return Push(op == OP_NOT && mode == 1 ? K_BOOL : K_VALUE);
        return Push(kind == K_TEXT ? (uint8_t)K_REAL : kind);
    }

    bool Call(uint32_t w) {
        uint32_t n = w & 0xFFFF;
        if (Type1(w) == T_I) {
            if (!(w & 0x40000000u)) return Fail("a call without its function");
        } else if (Type1(w) == T_V) {
            if (!Pop(K_VALUE) || !Pop(K_VALUE)) return false;  // the callee, then its self
        } else {
            return Fail("a call must name .i or .v");
        }
        for (uint32_t i = 0; i < n; ++i)
            if (!Pop(K_VALUE)) return false;
        return Push(K_VALUE);
    }

    bool Return(uint32_t w) {
        uint32_t t = Type1(w);
        if (t != T_E && !PopType(t)) return false;
        stack_.push_back(Item{K_VALUE, false, 0});  // in the place of what it took
        reachable_ = false;
        return End();
    }

    bool PopNull(uint32_t w) {
        uint8_t kind = 0;
        if (!KindOf(Type1(w), &kind)) return true;  // pops nothing
        return Pop(kind);
    }

    // The array and static operations of the break word.
    bool BreakWord(uint32_t w) {
        switch (Imm(w)) {
            case -1:  // the index is checked where it stands
                if (stack_.empty() || stack_.back().kind != K_INT)
                    return Fail("the index check needs an int32 on top, and the stack holds %s", Describe(stack_).c_str());
                return true;
            case -2:  // pushaf
            case -4:  // pushac
                if (!Pop(K_INT) || !Pop(K_VALUE)) return false;
                return Push(K_VALUE);
            case -3: return Pop(K_INT) && Pop(K_VALUE) && Pop(K_VALUE);  // popaf
            case -5: return Pop(K_INT);                                   // setowner
            case -6: return Push(K_BOOL);                            // isstaticok
            case -7:
            case -8:
            case -9: return true;
            case -10:  // the nullish test reads the value where it stands
                if (stack_.empty() || stack_.back().kind != K_VALUE)
                    return Fail("the nullish test needs a value on top, and the stack holds %s", Describe(stack_).c_str());
                return Push(K_BOOL);
            default: return Fail("the break word %d cannot stand in an expression", (int)Imm(w));
        }
    }

    bool Step(uint32_t w, int32_t operandAt) {
        const uint8_t* operand = code_ + operandAt;
        if (w >= 0xFF000000u) return BreakWord(w);
        switch (OpIndex(w)) {
            case OP_PUSH: return Push_(w, operand);
            case OP_PUSH_LOCAL:
            case OP_PUSH_GLOBAL:
            case OP_PUSH_BUILTIN:
                if (!(w & 0x40000000u)) return Fail("a variable push without its variable");
                return Push(K_VALUE);
            case OP_PUSH_INT16: return Push(K_INT, true, Imm(w));
            case OP_POP: return PopTo(w, operand);
            case OP_DUP: return Dup(w);
            case OP_CONV: return Conv(w);
            case OP_MUL: case OP_DIV: case OP_REM: case OP_MOD: case OP_ADD: case OP_SUB:
            case OP_AND: case OP_OR: case OP_XOR: case OP_SHL: case OP_SHR:
                return Binary(w);
            case OP_NEG:
            case OP_NOT: return Unary(w);
            case OP_SET: {
                uint8_t right = 0, left = 0;
                if (!KindOf(Type1(w), &right) || !KindOf(Type2(w), &left))
                    return Fail("a comparison of a type that names no stack item");
                if (!Pop(right) || !Pop(left)) return false;
                return Push(K_BOOL);
            }
            case OP_BRANCH:
                if (!Carry(at_ + BranchOffset(w))) return false;
                reachable_ = false;
                return true;
            case OP_BRANCH_TRUE:
            case OP_BRANCH_FALSE: return PopCondition() && Carry(at_ + BranchOffset(w));
            case OP_CALL: return Call(w);
            case OP_PUSH_ENV:
            case OP_POP_ENV: return Fail("a with block cannot stand in an expression");
            case OP_RET: return Return(w);
            case OP_EXIT:
                reachable_ = false;
                return End();
            case OP_POP_NULL: return PopNull(w);
            default: return Fail("unknown opcode 0x%02X", (unsigned)(w >> 24));
        }
    }

    static constexpr size_t DEPTH_MAX = 4096;
    static constexpr size_t CARRIED_MAX = size_t(1) << 20;

    const uint8_t* code_;
    int32_t length_;
    std::string* why_;
    int32_t at_ = 0;
    bool reachable_ = true;
    size_t carried_ = 0;
    Stack stack_;
    std::vector<bool> starts_;
    std::map<int32_t, Stack> pending_;  // stacks forward branches carry, by target
};

}  // namespace
}  // namespace vm

bool VM_CheckExpression(const uint8_t* code, int32_t length, std::string* why) {
    why->clear();
    if (!code && length != 0) {
        *why = "no code";
        return false;
    }
    return vm::Checker(code, length, why).Run();
}
