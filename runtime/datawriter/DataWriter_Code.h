// Bytecode for data files: a small assembler and the debug side file writer.
//
// The assembler turns a text program, one instruction per line, into the
// instruction words of a code entry. Syntax:
//
//   label:                    a branch target
//   push.d 2.5                push a constant (.d .f .i .l .b .s .e);
//                             push.i @label pushes the label's byte offset
//   push.v self $name         read a variable (scopes: self other all noone
//                             global builtin local stack or a number;
//                             flags after the name: idx, ref, grow;
//                             $#5 is the literal id 5)
//   pushl $n  pushg $n  pushb $n   locals, globals, builtin variables
//   pushi.e 7                 the short integer push
//   pop.v.i self $name        store (value type second), same scopes
//   popz.v   dup.v 1   dup.i swap 1 2
//   add.i.i [mode=1]          add sub mul div rem mod and or xor shl shr
//   neg.d  not.b  conv.i.v [mode=2]
//   set.d.d lt                lt le eq ne ge gt (or a number 1-15)
//   b L  bt L  bf L  pushenv L  popenv L  popenv.break  pushenv.struct L
//   call.i name argc          a builtin, or script:name (100000 + index)
//   callv.v argc  ret.v  exit.i
//   chkindex pushaf popaf pushac setowner isstaticok setstatic savearef
//   restorearef isnullish break
//   .word 0x12345678          a raw word (malformed code in tests)
//
// Variable and function names are resolved through callbacks; each use is
// recorded as a site so the same program can go into a data file whose VARI
// and FUNC chains patch the ids in at load.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "runtime/datawriter/DataWriter.h"

namespace DataWriter {

struct AssembledCode {
    std::vector<uint32_t> words;
    std::vector<std::string> strings;                  // the program's string table
    std::map<std::string, std::vector<int32_t>> variableSites;  // instruction word of each use
    std::map<std::string, std::vector<int32_t>> functionSites;  // operand word of each call
    std::string error;                                 // empty when assembled
    // Bytes of the code, little-endian.
    std::vector<uint8_t> Bytes() const;
};

struct AssemblerNames {
    // Variable name -> id (ids go into the operand's low 27 bits).
    std::function<int32_t(const std::string&)> variable;
    // Function name -> index (builtin index, or 100000 + script index).
    std::function<int32_t(const std::string&)> function;
};

AssembledCode Assemble(const std::string& program, const AssemblerNames& names);

// Debug side file: per code index a line table ({code offset, source
// position} pairs) and a source text.
struct DebugCode {
    std::vector<std::pair<int32_t, int32_t>> lines;
    std::string source;
};
std::vector<uint8_t> BuildDebugSideFile(const std::vector<DebugCode>& code);

}  // namespace DataWriter
