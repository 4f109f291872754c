// The instruction set's names.
//
// An instruction begins with a 32-bit word whose top byte is the opcode. Bit
// 6 of the opcode (0x40) says an operand follows the word; the low five bits
// are the operation, which indexes the handler table. Several opcode bytes
// share one operation (push and pushv, pop and popv, both calls).
#pragma once

#include <cstdint>

namespace vm {

// The operation of an opcode: its low five bits, the handler table's index.
enum Operation : uint32_t {
    OP_PUSH = 0,
    OP_PUSH_LOCAL = 1,
    OP_PUSH_GLOBAL = 2,
    OP_PUSH_BUILTIN = 3,
    OP_PUSH_INT16 = 4,
    OP_POP = 5,
    OP_DUP = 6,
    OP_CONV = 7,
    OP_MUL = 8,
    OP_DIV = 9,
    OP_REM = 10,
    OP_MOD = 11,
    OP_ADD = 12,
    OP_SUB = 13,
    OP_AND = 14,
    OP_OR = 15,
    OP_XOR = 16,
    OP_NEG = 17,
    OP_NOT = 18,
    OP_SHL = 19,
    OP_SHR = 20,
    OP_SET = 21,  // comparison
    OP_BRANCH = 22,
    OP_BRANCH_TRUE = 23,
    OP_BRANCH_FALSE = 24,
    OP_CALL = 25,
    OP_PUSH_ENV = 26,
    OP_POP_ENV = 27,
    OP_RET = 28,
    OP_EXIT = 29,
    OP_POP_NULL = 30,
    OP_BREAK_RANGE = 31,  // words from 0xFF000000 up are breaks
    OPERATION_COUNT = 32
};

// Every opcode byte the interpreter knows; any other byte is malformed code.
enum Opcode : uint8_t {
    OPCODE_POPV = 0x05,
    OPCODE_CONV = 0x07,
    OPCODE_MUL = 0x08,
    OPCODE_DIV = 0x09,
    OPCODE_REM = 0x0A,
    OPCODE_MOD = 0x0B,
    OPCODE_ADD = 0x0C,
    OPCODE_SUB = 0x0D,
    OPCODE_AND = 0x0E,
    OPCODE_OR = 0x0F,
    OPCODE_XOR = 0x10,
    OPCODE_NEG = 0x11,
    OPCODE_NOT = 0x12,
    OPCODE_SHL = 0x13,
    OPCODE_SHR = 0x14,
    OPCODE_SET = 0x15,
    OPCODE_POP = 0x45,
    OPCODE_PUSHV = 0x80,
    OPCODE_PUSH_INT16 = 0x84,
    OPCODE_DUP = 0x86,
    OPCODE_CALLV = 0x99,
    OPCODE_RET = 0x9C,
    OPCODE_EXIT = 0x9D,
    OPCODE_POP_NULL = 0x9E,
    OPCODE_BRANCH = 0xB6,
    OPCODE_BRANCH_TRUE = 0xB7,
    OPCODE_BRANCH_FALSE = 0xB8,
    OPCODE_PUSH_ENV = 0xBA,
    OPCODE_POP_ENV = 0xBB,
    OPCODE_PUSH = 0xC0,
    OPCODE_PUSH_LOCAL = 0xC1,
    OPCODE_PUSH_GLOBAL = 0xC2,
    OPCODE_PUSH_BUILTIN = 0xC3,
    OPCODE_CALL = 0xD9,
    OPCODE_BREAK = 0xFF
};

constexpr uint32_t OPCODE_HAS_OPERAND = 0x40;

}  // namespace vm
