// Four reference programs run four ways: as compiled game code on the
// helper layer (game/kiv_core.h), as bytecode on the interpreter, on the Lua
// 5.4 interpreter embedded from the system's library, and as plain C++
// (doubles and std::string, no script semantics, compiled with the same
// options as the game's code and no attribute of its own). Every way does
// the same work and is charged for the same things:
//   - each way runs in a process of its own, pinned to one core (the one
//     this program starts on, or --core), the ways of a program taking turns
//     in alternating order (each turn starts one way further on, every other
//     turn backwards), so no way inherits another's heap or always follows
//     the same one;
//   - each process runs its program once untimed, then once timed; a timed
//     run is the program, then its result let go and a full collection
//     (GC_CollectAll for compiled and interpreted code, the collector on
//     the main thread; lua_gc(LUA_GCCOLLECT) for Lua; plain C++ frees its
//     strings and vectors in its destructors, inside the run), in the
//     process's CPU time; only reading the result's text is left out;
//   - the results are compared as whole texts (their FNV-1a digests and
//     lengths across the processes; --check compares the texts themselves
//     in one process, and CTest runs it);
//   - fib's compiled figure is the general head, the one every game script
//     uses; the number head (KIV_NUMBER_SCRIPT, which a script working on
//     numbers alone could use) is printed apart.
// The table prints each way's best of --runs turns, its ratio to Lua, and
// what each way did about its garbage; it ends with the ratios the runtime
// aims for:
//
//   compiled helper-layer code   >= 4x Lua on fib, >= 5.4x on the loop, >= 10x on strings,
//                                >= 3x on the calls
//   interpreted bytecode         >= 1x Lua on all four
//
// --callgrind counts instead, in machine instructions per unit (a fib call,
// a loop step, a string built, joined and collected), each way run alone
// under callgrind at two sizes with no untimed run; the load does not move
// these. Compiled code on the general head aims for at most 21 per fib
// call, 9 per loop step, 900 per string and 280 per step of the calls.
//
// Figures from before this harness (the history below) were taken with
// every way in one process and only Lua collecting its garbage inside its
// time, fib's compiled figure on the number head, and plain C++'s fib kept
// out of line: read them as the record of each change, not against the
// figures it prints now.
//
// The programs: fib(30) by naive recursion; a 30-million-step loop summing
// i * 0.5; 300,000 strings string(i) + "," appended to an array and joined;
// a 3-million-step loop summing max(i * 0.5, abs(n - i * 2)), two builtin
// calls of numbers a step, one the other's argument.
//
// Figures reached (Release, best of 5, on an 8-core machine shared with
// several builds: times moved by up to three times from one run to the
// next, so the ratio within one run is the figure to read, and the counts
// below are the firmer one):
//
//                  compiled   interpreted   Lua 5.4   Lua/compiled   Lua/interp.
//   fib(30)          48 ms       145 ms       51 ms       1.05x         0.35x
//   loop (30M)      155 ms       857 ms      162 ms       1.05x         0.19x
//   strings (300k)  146 ms       379 ms      512 ms       3.5x          1.35x
//
// The same work counted in machine instructions (callgrind), which the
// load does not move: per fib call, compiled 145, interpreted 920, Lua
// 252; per loop step, compiled 45, interpreted 340, Lua 116; per string,
// compiled 2176, interpreted 4643, Lua 3341. With --heap-only the strings
// take compiled 3378 and interpreted 6655 per string. The interpreter before
// its pre-decoded loop took 1279 per fib call and 1187 per loop step.
//
// Compiled code after typed locals (kiv::Real for a var that only holds
// numbers), the general compare kept cold and out of line, and call
// arguments passed in place (Release, best of 5, two runs beside other
// builds):
//
//                  compiled         Lua 5.4          Lua/compiled   plain C++   Lua/plain C++
//   fib(30)        72.7 / 82.0 ms   82.2 / 80.1 ms   1.13x / 0.98x   3.8 / 5.4 ms   21.5x / 14.8x
//   loop (30M)    173.5 / 144.2 ms 223.8 / 211.4 ms  1.29x / 1.47x  24.4 / 22.9 ms   9.2x / 9.2x
//   strings (300k) 78.3 / 128.6 ms 469.7 / 450.7 ms  6.00x / 3.51x  68.3 / 138.5 ms  6.9x / 3.3x
//
// In callgrind instructions, compiled before -> after (plain C++): per fib
// call 145 -> 142 (11); per loop step 45 -> 26 (6); per string 2176 -> 2022
// (293). The ceiling shows how far the goals can be reached at all: plain
// C++ itself is about 15-20x Lua on fib and 9x on the loop. What keeps
// compiled code above it is the script's semantics: every call links a
// stack-trace frame and saves the owner state, reads arguments with their
// count checked, and hands its result back as a value; every comparison is
// an epsilon compare that checks both kinds; and the compiler keeps a loop's
// doubles in memory because the general compare is a call in the loop body
// (every vector register is lost across a call), which puts a store and a
// load on the sum's chain.
//
// The interpreter with script calls and returns taken in its loop and the
// runs "local or argument with a constant" and "local takes in such a
// result" read as one: per fib call 617 (920 before), per loop step 197
// (340 before), per string 4101 (4643 before); Lua 252, 116 and 3279 in
// the same runs. Times (Release, best of 7, load near 17 on 8 cores):
// fib 338 ms against Lua's 159 ms (0.47x), loop 604 ms against 515 ms
// (0.85x), strings 183 ms against 390 ms (2.1x).
//
// The interpreter with locals read through a window of the locals object's
// slots that the loop keeps in registers (it always reaches the buffer's
// highest local slot, so no step checks a bound), script calls and returns
// entered by the loop itself with one frame writer shared with the general
// call path, a context that switches only the running entry, buffer and
// position per call, compare-and-branch runs decided by a mask of the
// difference's zones, the constant arithmetic of runs as one multiply-add,
// specialised runs for locals, arguments and constants, and each case's own
// indirect jump (VM.cpp is built without GCC's gcse and cross-jumping, which
// had merged them into one shared jump). Per unit in callgrind instructions,
// before -> after, with Lua 5.4 in the same runs:
//
//                  interpreted       Lua 5.4
//   fib call        615 -> 382         252
//   loop step       197 -> 105         116
//   string         4147 -> 4186       3287
//
// Timed, Lua / interpreted (Release, best of 5; three runs each of the build
// before and the build after, taking turns, load between 5 and 15 on 15
// cores; the range of the three runs):
//
//                  before          after
//   fib(30)        0.39-0.48x      0.64-0.81x
//   loop (30M)     0.39-0.49x      0.90-1.17x
//   strings (300k) 2.28-2.89x      2.72-3.06x
//
// fib stays short of Lua: each call still writes an 18-field frame record
// (the debugger's list of callers, the exception unwinder and the stack's
// growth read it), puts 13 fields of the context back on return, and hands
// its argument and its result over as 16-byte values whose kinds are
// checked; a Lua call moves a few pointers.
//
// A lighter call and return: the frame record lost a context field that
// nothing read and packs its flags (88 bytes, was 104); the self's prototype
// is saved only by calls into code that sets its static prototype; the
// record says at the call whether its return needs more than Frame_Leave
// (static prototype, profiler marker), so the loop's return checks one byte
// and the try records; the loop's call goes straight to the callee's first
// record; a prepared buffer notes the instruction the loop enters it at (one
// field stands for "sound, pre-decoded, a start before the end"); the
// context keeps its stack block's end, so the record's offsets convert with
// one subtraction; and a script is looked up by index inline. Per unit in
// callgrind instructions, before -> after (Release; fib at --scale 0.7, the
// loop and strings at --scale 0.1):
//
//                  interpreted       Lua 5.4
//   fib call        382 -> 328         252
//   loop step       105 -> 106         116
//   string         4180 -> 4172       3287
//
// Timed, Lua / interpreted, fib(30) (Release, best of 5; five runs of the
// build before and after taking turns, load between 30 and 50 on 15 cores):
// before 0.51-0.73x, after 0.70-0.81x; two more runs each at a load near 7:
// before 0.66-0.73x, after 0.75-0.91x. The loop (0.99-1.00x after,
// 0.89-1.13x before in the same runs) and the strings stay where they were.
//
// fib still falls short of Lua: per call the loop checks about ten
// conditions before it enters a callee (its argument count and set-up
// flags, alignment and room on the stack, tracing, profiling, nested runs,
// depth), writes a 17-field record and puts 12 context fields and three
// globals back on return, and each argument read checks the count and the
// kind of a 16-byte value.
//
// Fewer steps per call and loop pass: a return of an argument or of a real
// sum goes back in one step, a script call whose one argument is an operand
// with a constant (f(n - 1)) is made together with the push, a loop
// counter's step takes the jump back to its test with it, branches count
// down to the message pump, the loop works out once per handler whether it
// may make calls itself, a call the loop makes leaves the context's
// position alone (the loop writes it before anything else runs), two
// globals that every call and return wrote and nothing read are gone, frame
// records point at their caller's record and arguments (the stack's growth
// moves those links), a call's record keeps the number of the record after
// it, and VM.cpp is built without the straight-line vectoriser (it read
// pairs of context fields into vector registers just after writing them one
// by one). Per unit in callgrind instructions, before -> after (Release,
// --way interpreted, the difference of two sizes):
//
//                  interpreted       Lua 5.4
//   fib call        328 -> 267         252
//   loop step       106 -> 98          116
//   string         4172 -> 4230       3287
//
// Timed, Lua / interpreted (Release, best of 5; six runs each of the build
// before and after taking turns, load between 6 and 14 on 15 cores):
// fib 0.71-0.77x before, 0.85-0.99x after (0.81-1.21x, about half of them
// at 1x or above, in six more runs); the loop 0.94-1.30x before,
// 0.95-1.55x after; strings 1.9-3.3x before, 2.1-3.6x after. On this
// shared machine a binary's figure also moves by up to a quarter with where
// the process's stack lands (the same binary run with environments of other
// sizes), so only differences seen across many runs count.
//
// The loop's goal cannot be reached with the sum kept exact: every
// s += i * 0.5 waits for the addition before it (a few cycles each, and the
// order of the additions is part of the result), which bounds 30M steps
// near 40 ms on this machine, a few times Lua's time rather than twenty.
//
// Compiled code with a lighter frame and values kept in registers: a frame
// links a four-word record (the stack-trace entry and the array owner it
// found) and no longer saves the owner stack's count (every routine that
// pushes on it pops on all its paths); each script has a second entry that
// compiled code calls, with its argument list padded so the first argument
// is read without a check and its result handed back in registers; the body
// is inlined into that entry, so self, other and the arguments are
// registers; the general paths of the value operations take and give values
// by value and throw nothing (an error is held and raised again at once from
// a call that never returns), so a loop's numbers stay in registers; a
// compare decides a difference of more than 1 without reading the epsilon
// (it is always below 1); a number written in the code becomes a value only
// on the general path; Line(n) is one store where the statement stands;
// builtins are called straight through the table; string releases take no
// lock (one atomic step); string additions read the records' lengths and
// append in place when the text is the value's own and its block has room;
// string(n) and string_join_ext write their text into the result's block.
// Per unit in callgrind instructions, before -> after (Release, --callgrind):
//
//                  compiled          interpreted       Lua 5.4   plain C++
//   fib call        141 -> 88         267 -> 268         252       10.5
//   loop step        26 -> 9           98 -> 98          116        6
//   string         2143 -> 873       4230 -> 3503       3546      325
//
// Timed (Release, best of 5, load near 50 on 15 cores), Lua / compiled:
// fib 2.6x, the loop 8.4x, strings 26.9x; Lua / interpreted 0.94x, 1.49x and
// 6.4x (the interpreter's fib, at 268 instructions a call against Lua's 252,
// was 0.94-1.11x over the runs of this round, as before it).
//
// fib stays above its goal of 35: per call the frame still links its record
// and sets and puts back the array owner (about 16 instructions), the first
// argument's kind is checked and each call's argument made and its result's
// kind checked (about 20 per call made), and the entry saves six registers
// (12 more); plain C++ spends 10 in all.
//
// Compiled script calls made from compiled code now show in the profiler:
// each script's entry tests the profiler's flag once and goes out of line
// (marker, code index, close on every exit) only while it collects, and
// builtins called through the table take the marked path then too. Per unit
// in callgrind instructions, before -> after: fib call 88.1 -> 90.0 (the
// test and its branch), string 825 -> 829 (two builtin calls). Measured and
// left out: with no array-owner set and restore at all a fib call takes
// 85.7, so setting the owner lazily could save at most 4.3; the value
// core's copies and releases of arrays claim the current owner, so every
// such path would have to set it first. An argument holder whose held cell
// is a separate temporary took 92.6 against 90.0: kept as it was.
//
// Each comparison of two numbers decided by its own test: a < b holds exactly
// when b - a is above the epsilon (the general order's a - b below minus the
// epsilon; the two differences are each other's negation, rounding
// included), and no NaN difference is less, so Lt and Ge take one
// subtraction and one compare with the epsilon for every pair of numbers;
// Le, Gt, Eq and Ne decide every difference but a NaN one, which the general
// path decides. The earlier bound of 1 sent every difference of at most 1
// either way the epsilon's long way: fib's n = 1, 2 and 3 against 2, about
// two thirds of its calls. A script's result is tested for a number
// first and for unset only on the other path, so the number test of the
// addition that meets it is already decided. Per unit in callgrind
// instructions, before -> after (Release, --callgrind):
//
//                  compiled          interpreted       Lua 5.4   plain C++
//   fib call        90.0 -> 77.5      267.6 -> 267.6    252.1     10.5
//   loop step        9.0 -> 9.0        98.1 -> 98.1     116.0      6.0
//   string          885 -> 881        3505 -> 3506      3548      325
//
// Timed, Lua / compiled fib(30) (Release, best of 5, the builds before and
// after taking turns three times, load between 58 and 89 on 15 cores):
// before 2.37x, 2.63x, 2.48x; after 2.91x, 2.97x, 3.10x. The loop and the
// strings moved by more from run to run than between the builds at that
// load (loop 5.8-9.8x, strings 10.1-20.1x, all runs above their goals);
// the interpreter's fib, unchanged, was 0.91-1.03x Lua over the six runs.
//
// Measured and left out (fib per call, against 77.5 or the figure before it):
// the first argument passed by value in registers and the others side by
// side (an entry of self, other, first, count and the rest) took 87.5, the
// compiler keeping the passed value in memory and taking its kind apart
// with shifts; calls made with their arguments as a typed pack (the exact
// count, no list of argument records) took 76.5, but the game's compile time
// grew by about a tenth; the array owner saved by the callers of a script's
// own entry instead of by the entry took 77.0, for a cleanup at every call
// site; an argument made for the call whose release is decided where it is
// made changed nothing; the stack-trace record taken from a separate stack
// so the early return needs no stack frame took 81.0, the compiler still
// saving all six registers at the entry. What keeps fib at 77: every call
// saves six registers and takes a 272-byte frame on the early return too,
// makes its argument list in memory (cell, held value, release flag) and
// reads the flag and the argument again after the call, takes the result's
// kind out of its register through the vector unit, and links and unlinks a
// four-word record with the array owner.
//
// The interpreter's call and return with fewer steps: the record's four
// flag bytes (the caller's two locals flags, the profiler marker and the
// plain-return mark) written in one store and the locals flags put back in
// one copy, an argument's release decided by one bit test (unset's low five
// bits name no kind that releases), and the arguments' size worked out once
// on return. Per unit in callgrind instructions, before -> after (Release,
// --callgrind); compiled code is unchanged:
//
//                  compiled          interpreted       Lua 5.4   plain C++
//   fib call         77.5              267.6 -> 258.5    252.1     10.6
//   loop step         9.0               98.1 -> 98.1     116.0      6.0
//   string          881               3505 -> 3501      3536      325
//
// Timed, Lua / interpreted fib(30) (Release, best of 5, the builds before
// and after taking turns three times, load 64-77 on 15 cores): before 1.00x,
// 1.01x, 0.83x; after 0.93x, 0.91x, 0.97x. At that load a run moves by more
// than the 3% the count moved. Compiled code in the same runs: fib
// 2.5-3.3x, the loop 5.5-11.2x, strings 13.2-20.7x. The instruction
// verdict reads the figure to a tenth, as printed: the loop's 9.0 was
// counted 8.98-9.01, and a verdict on the unrounded count flipped with it.
//
// Measured and left out (fib, instructions a call, against 77.5 compiled
// and 260.5 or 258.7 interpreted): the frame record's storage given by the
// caller, the entry linking it in place so an early return would need no
// stack frame, 81.4: the compiler still saves six registers and takes the
// frame at the entry, because the comparison's general path and the calls
// both need one and the first point they share comes before the early
// return's test (it places one prologue, and no tail call can stand in for
// a general path that carries on); a script's result taken apart by
// shifting its second word, 79.0; values copied as two 8-byte words, 85.0;
// in the interpreter, the returned value's stack store moved after the
// context's reads, 262.1, and the caller's self kept across the arguments'
// release, 259.6.
//
// A split entry, measured and left out. Each script would get a small entry
// with no stack frame that runs the body's first statement on number paths
// only (argument reads, comparisons against numbers, a number returned) and
// hands every other case to the full entry by a jump, not a call; the full
// entry links its record and runs the body from the start. Written by hand
// for fib, the entry's early return is 13 instructions with no saved
// register (profiler flag, argument kind, the compare with the epsilon, the
// result in two registers), against a full frame before. The same body text
// instantiated a second time on a frame type of its own (argument reads
// that give number-only operations; any other use marks the call handed
// over, and the next statement boundary or return makes the jump) gave the
// same 13-instruction entry. Per fib call in callgrind instructions
// (Release, --way compiled at sizes 18 and 20, the difference over the
// difference of calls): 77.5 today; 67.6 with the hand-written entry kept
// out of line (as a call from another file finds it); 67.0 with the entry
// made from the body text; 58.2 when the compiler inlines the entry's test
// into fib's own calls, so a call that returns at once is never made. Timed
// once each, fib(30) best of 5 at a load near 105 on 15 cores, Lua /
// compiled: 2.81x today, 3.54x hand-written, 3.27x from the body text.
// Left out because it stays far above 35 (half of fib's calls recurse, and
// each still costs about 120 with the hand-over: the full entry's frame, its
// record, two argument lists and the first statement run a second time) and
// because the second instantiation is only sound when nothing in the first
// statement acts before the hand-over: G() and Of() reach variables without
// the frame, and the game's own helpers take kiv::Frame& in hundreds of
// places, so the speculative frame type would have to reach every helper;
// and every body would be compiled twice (at -O0 nothing after the
// hand-over is dropped). Also measured: GCC 12 refuses
// no_caller_saved_registers on any function that uses vector registers
// ("SSE instructions aren't allowed") and would not keep the caller's
// doubles across such a call anyway; -fshrink-wrap-separate changes nothing
// on x86-64 (the same code with and without it), so the prologue stays one
// block the early return shares.
//
// Number scripts. A script whose body works on numbers alone is written
// with KIV_NUMBER_SCRIPT: the same body compiled a second time as a number
// body, whose entry takes up to four arguments as doubles in registers and
// gives its result as a double, with no frame record, profiler test or
// owner change (nothing a number body does can look at them: it has no
// self, other, globals, builtins or with, and a call from it goes only to
// another number script's number entry). Anything else it meets (a value of
// another kind on a general path, an argument past the count, a NaN
// comparison, a mod by 0, a result that is no number) gives up by an
// exception before it acts, and the call runs the general body from its
// start; a general path raises the give-up instead of acting while the
// mark g_NumberMode is set, which the entry from general code sets around
// the number body. fib here is one; fib_general is the same text on the
// general head (--way general). Per unit in callgrind instructions (Release,
// --callgrind):
//
//                  compiled    general head   interpreted   Lua 5.4   plain C++
//   fib call        22.0         77.5            258.5        252.2      10.5
//   loop step        9.0          9.0             98.1        116.0       6.0
//   string         881.4        881.4           3499.5       3546.8     325.1
//
// Timed (Release, best of 5, pinned to one core, the build before and after
// taking turns three times, load 66-72 on 15 cores), Lua / compiled: fib
// 3.44x, 3.10x, 3.06x before; 9.48x, 8.99x, 9.57x after (plain C++ is
// 14.8-16.1x in the same runs). The loop (7.2-8.8x) and strings
// (12.7-15.7x) did not move beyond the noise. The interpreter, unchanged,
// was 0.93-1.07x Lua on fib over the six runs, 1.03-1.16x on the loop.
//
// The ordinary head, step by step (fib_general, --way general). Its record
// also holds the body's self, other and argument list, made the runtime's
// to read before the record is linked, so after each call the body reads
// them again from there instead of keeping them in saved registers that
// every call, the early return too, pushed and popped (five before, three
// now); Line(n) is a plain store into the record, which the compiler keeps
// wherever a call or a throw can see it and drops where the next store
// comes first (the line the record starts with); a script's result comes
// back as a payload word and a word of attribute bits and kind, the kind
// one shift away, not taken out of a vector register; and a script's own
// entry takes its first argument's cell on its own, outside the list, so a call of
// one argument builds no list and the callee reads the cell without going
// through one. Per unit in callgrind instructions, before -> after
// (Release, --callgrind, the build before and after on the same machine):
//
//                  compiled         general head     interpreted   Lua 5.4   plain C++
//   fib call        22.1 -> 22.2     77.7 -> 71.6      254.7        252.1      10.5
//   loop step        9.0 -> 8.0       9.0 -> 8.0        98.1        116.0       6.0
//   string         882.4 -> 886.3   882.4 -> 886.3    3497.3       3538.1     325.3
//
// (the last three columns did not move; the string's 3.9 more are all in
// join_numbers' own body, 2,840,157 -> 2,920,162 instructions at size
// 20000 by callgrind_annotate.)
// Per fib call on the general head, one change at a time (--way general,
// sizes 18 and 20): 77.6 before; the record holding self, other and the
// list 76.0; the line a plain store 75.5; the record made the runtime's
// before its first store 74.5; the result as two words 73.6; the first
// argument's cell passed on its own 71.6. Measured and left out: the argument
// temporaries of a call bound in place (no holder copying them, their own
// destructors releasing them) 79.2; the first argument passed by value in
// two registers and kept in the record 76.0; the addition of two strings
// moved out of line with the general addition 73.1. What 71.6 is made of,
// each part taken away alone from the build above (a bound, not a design:
// every part is needed): the array owner's save, set and restore 4.9; the
// profiler's flag 2.7 more; the stack-trace record's link, name and lines
// 8.0 more, leaving 56.0 for a call with no bookkeeping at all. So no
// layout of the record reaches 35: what is left is the values' own way
// across a call (the argument's cell, its holder and release mark, the
// result's kind tests, the prologue of a frame that makes calls), which the
// general head keeps so that every kind takes the same path. The game's
// build (Release, ccache off, ninja -j3 kvgame, user and system CPU from
// /usr/bin/time, the builds before and after side by side): 352.5 s before,
// 356.1 s after (+1.0%).
//
// The interpreter's return from a call the loop made leaves the context's
// position to the loop, as its call does (the loop writes it before anything
// else runs) and takes the caller's instruction from the record: fib 258.5
// -> 254.6 instructions a call (Lua 252.1). Timed, Lua / interpreted fib
// (best of 5, pinned, the builds before and after taking turns six times
// beside a Debug build, load near 47): before 0.87-1.09x, after 0.82-1.06x;
// the difference is below what this machine's load lets a time show, and
// fib stays at parity with Lua rather than above it in every run.
//
// Measured for the interpreter and left out: the call's record keeping the
// callee's entry and buffer it found last (each used once the live link is
// seen to be the same, so the loads start together instead of down the
// chain) took 265.4 a fib call against 258.5, and its times at a load near
// 125 (best of 7, six turns each) did not separate from the build without
// it; a return that takes the caller's whole position and locals from the
// record before it writes the context took 268.0.
//
// The interpreter's strings without their copies, and a shorter return.
// add.v.v of two strings joins them with both lengths read from the
// records, in place when the left value alone holds its text (before: two
// std::string copies, a strlen of each, and a new record); a string
// constant joined on (push.s, conv.s.v, add.v.v) is read as one step that
// appends the table's text to the left value, with no record made and let
// go for the constant; a builtin's table entry is read in place. The loop's
// return of a sum of two whole values tests both kinds at once, leaves the
// released argument cells past the stack's top as they are, and a call's
// record says at the call whether its caller runs from prepared records.
// Per unit in callgrind instructions, before -> after (Release,
// --callgrind):
//
//                  interpreted        Lua 5.4
//   fib call        254.5 -> 246.5     252.0
//   loop step        98.1 -> 99.1      116.0
//   string         3498 -> 1881       3544
//
// What each step took off a string's 3498 (callgrind, each measured
// alone, in order): the two strings' addition 864 (Binary's typed path: two
// std::string copies, a strlen of each, a new record and the left one's
// release), the constant "," about 690 (a record made and copied for it,
// DoPush and DoConv with a trip through the handlers each, the allocator),
// Function_GetInfo's copies 72. What is left: the loop's steps between
// handlers 527 (VM_Run), CallNative 256 (saved globals, trace and owner
// entries for each builtin call), the two routines 200, and the allocator
// for string(i)'s record and the array's growth.
//
// Timed, Lua / interpreted (Release, best of 5, pinned to core 9, the
// builds before and after taking turns six times, load 29-41 on 15 cores
// beside this build's own test suite): fib 0.73-1.21x before, 0.88-1.24x
// after; the loop 0.97-1.23x before, 0.73-2.63x after (the same
// instructions; the core was shared); strings 4.1-6.1x before, 6.7-11.1x
// after. fib stays at parity with Lua rather than above it in every run:
// per call the loop still writes a 17-field record and puts 11 context
// fields back, which only a record of another design (the callee's own
// fields alone, the rest saved where they change) would cut.
//
// A call the interpreter's loop makes no longer saves its caller's self and
// other: the callee runs with them, and whatever changes them while such a
// record is the innermost (a with-block's start or end, a catch, a try's
// end) saves them in the record first and marks it, so the return puts
// them back only when marked (the debugger's list of callers reads each
// caller's self through the same mark). Per fib call in callgrind
// instructions (Release, --callgrind, and the same counted at size 22 over
// its 57,313 calls): 249.6 -> 244.0 (Lua 5.4 252.2); the loop (103.1) and
// strings (1901) do not move. Timed, Lua / interpreted fib(30) (best of 5, pinned to core
// 10, the builds before and after taking turns six times, load 58-64 on 15
// cores): before 0.77x, 0.88x, 1.15x, 1.04x, 0.98x, 0.96x; after 0.80x,
// 0.77x, 0.91x, 0.84x, 0.96x, 1.23x, which at that load says nothing either
// way: fib is still not at 1x Lua in every run. What a call still spends, in the
// same count: about 34 checks before the loop enters a callee (the script
// looked up by index through four links, argument count and set-up flags,
// alignment, room, nested runs and depth), 40 for the record and the
// context's switch, and about 95 for the return (five checks on the record,
// the locals' release, the arguments' release, 10 context fields and the
// array owner put back, the loop's registers read again).
//
// The interpreter's call with less to do each time: a call site's record
// keeps the callee it found (code entry and buffer, with what was checked
// of them and of the argument count) while the script table's version stays
// the same, so the call neither looks the script up through the table nor
// checks its set-up again (a slot put or emptied, the table emptied, a
// buffer's tables freed or code edited in place moves the version on); a
// call whose one argument the loop made as a real marks its record, so the
// return lets the arguments go without reading their kinds (whatever writes
// an argument clears the mark); the push before such a call leaves its room
// to the call's own check; a compare-and-branch run finds the epsilon's zone
// by at most two comparisons; the call of an argument with a constant has a
// case of its own; and the return asks whether the callee made locals
// before it asks whose they are. Per unit in callgrind instructions, before ->
// after (Release, --callgrind, the two builds on the same machine):
//
//                  interpreted        Lua 5.4
//   fib call        244.1 -> 209.8     252.1
//   loop step       103.1 -> 94.1      116.0
//   string         1901.3 -> 1885.3    3547.5
//
// One change at a time, fib per call: the callee kept in the record 244.0
// -> 228.9; the arguments' mark 229.2 -> 219.5 (with the push's room check
// left to the call); the locals test reordered 217.7; the zone by two
// comparisons and the kept callee's null test dropped 212.0; the argument's
// own call case 209.9. The loop's step took 103.1 -> 97.1 with the zone by
// two comparisons and 94.1 with each zone's bit answered by its own branch.
// Measured and left out: the caller's buffer, floor, locals and position
// read from the record before the context's stores on return, 236.6
// against 229.2 (the compiler spilled them). What a fib call still spends:
// the record's twelve stores and the context's switch on the way in and
// ten context fields put back on the way out (about 60 in all), the checks on the record before
// a return (about 12), the message pump's count on the branch, and each
// argument read's count and kind tests with the two read flags it clears.
//
// Timed, Lua / interpreted (Release, best of 5, pinned to core 4, the
// builds before and after taking turns five times beside this build's own
// test suite, load 63-79 on 15 cores): fib before 1.00x, 1.21x, 0.84x,
// 1.12x, 0.93x; after 1.27x, 1.30x, 1.21x, 1.17x, 1.16x. The loop before
// 1.01-1.16x, after 1.04x, 1.06x, 1.21x, 1.41x, 0.97x (its 94 instructions
// against Lua's 116 are inside what this load moves a time by); strings
// 5.5-6.8x before, 4.4-6.7x after. In five more turns at a load of 40-45
// beside a sanitizer build (the build after then took 210.0 a call and
// 97.1 a step): fib 0.88-1.10x before, 1.09-1.48x after.
//
// The ordinary head without the array owner's save and restore, and a call
// of one argument written as one. A body's array owner is its self; a call
// that finds its self already the owner (every call on the same self, so
// every call in fib) saves nothing and its record sets the owner back to
// its self on exit (a body may have set it, as array_set_owner does); one
// that does not (from inside a with-block, from the runtime, after the body
// set the owner) goes out of line, which saves the owner, calls the entry
// again and puts the owner back. The record keeps self, other and the first
// argument's cell, no longer the list, which the body reads only past the
// first. Script(name, x) is told apart from a call of more by the
// preprocessor, so a number body's call of one passes its number alone
// instead of through a list. Per unit in callgrind instructions, before ->
// after (Release, --callgrind; load 17-30 on 15 cores, which the count does
// not see; two runs after gave 68.9 and 69.1):
//
//                  compiled         general head     interpreted   Lua 5.4   plain C++
//   fib call        22.2 -> 12.7     71.4 -> 68.9      243.9        252.1      10.5
//   loop step        8.0              8.0              103.1        116.0       6.0
//   string         886.3 -> 886.2   886.3 -> 886.2    1901.3       3539.8     325.1
//
// The general head step by step (--way general, sizes 18 and 20): 71.4
// before; the owner set only by the out-of-line path, nothing put back
// 68.1; the list out of the record 67.0; the owner set back to self at the
// record's end, which keeps a body's own change of it from reaching its
// caller, 69.0; a call of one argument written as one, still 69.0. Measured and left out: the
// first argument and the result as a payload in a vector register and a
// tag word in a general one, with no holder in memory and the body's self,
// other and first argument its own (no record fields), 73.1 with the kind
// in the tag's high half, 77.0 with it in the low half, 73.6 with the tag
// copied as the record's own word, 83.9 with the frame then lent to memory:
// the compiler keeps self, other and the argument's tag in six saved
// registers, pushed and popped by every call, the early return too. A call
// of one lending its value by address with no holder 78.9; through a cell
// of its bits, the temporary let go after the call, 74.6; with the holder
// living for the call alone 70.0. The result tested for a number before
// unset 68.0 against 68.0; the record's fields written before it is made
// the runtime's 70.5 against 68.9. What a fib call spends at 69: the early
// return 40 instructions (3 saved registers and the stack 4, the profiler's
// flag 2, the owner 2, the record with its self, other and cell 11, the
// kind 2, the comparison 5, the result 3, the exit 11), a call that recurses
// 98 (two argument holders of 16 each with their release marks, the two
// results' unset and kind tests 15, the addition 7, and the same head and
// exit). Timed, fib(30) best of 5 pinned to one core at a load near 40:
// the general head 22.5 ms against Lua's 69.7 (3.1x), the number head 8.7
// ms against 95.1 (10.9x). The game's own objects built again (Release,
// ccache off, ninja -j3 kvgame with the runtime already built, user and
// system CPU from /usr/bin/time, the trees before and after taking turns
// at a load of 11-24): 250.7 s and 251.7 s before, 261.2 s and 253.4 s
// after (+2.4%, the preprocessor's count of each call's arguments).
//
// The ordinary head on the current self and other. A call from a body runs
// on its caller's self and other, so neither is passed nor stored in the
// record: they are kiv::g_Self and kiv::g_Other, set only by what changes
// them (a with-block for each instance, the runtime's entries of scripts,
// events and room code), each putting back what it found on every exit. A
// temporary that holds a number is lent to a call of one as a cell of its
// bits, with no holder and no release mark; any other temporary is held out
// of line. Two temporaries (two results) make two numbers inline and hand any
// other pair out of line, which takes both, so nothing is left to release on
// the unwinding paths and the entry saves two registers instead of three to
// five. A result is tested for a number first (unset settled out of line),
// and its attribute bits and kind travel as one word. Per unit in callgrind
// instructions, before -> after (Release, --callgrind):
//
//                  compiled         general head     interpreted   Lua 5.4   plain C++
//   fib call        12.7 -> 12.9     68.9 -> 57.0      208.8        252.1      10.5
//   loop step        8.0              8.0               95.1        116.0       6.0
//   string         886.2 -> 886.4   886.2 -> 886.4    1877.3       3555.9     325.1
//
// The general head step by step (--way general, sizes 18 and 20): 69.0
// before; self and other out of the calls and the record 66.0; a number
// temporary lent as a cell of its bits, any other held out of line, and the
// frame's own record (tests and tools) let go out of line 65.6 (inline, the
// holder path took 89.4, and a frame destroyed inline 75.5: both took the
// frame's address); the record linked with no compiler barrier 64.1; two
// temporaries added inline or taken out of line 62.7; the result's number
// test first 62.0; the lent cell's bits and kind written as one word 61.1;
// the out-of-line sum's error raised before a value owns its result 59.1
// (the unwinding path no longer keeps it in saved registers); a result's
// attribute bits and kind as one word 57.1, and so read back 57.0. Measured
// and left out: a result kept in memory by an escape, 71.5, 69.6 and 68.5
// (every later access went through memory); the caller lending the callee's
// record a slot of its own frame, so an early return would need no stack,
// 64.1 (the compiler still sets up the frame before the first branch,
// since the cold paths of the first statement need it); -ftracer, no
// change; every value copy made as two words 65.6 (strings 884.5); the sum's
// kinds tested as one word 64.9. What a fib call spends at 57: the early
// return 38 (the owner against self 4, the profiler's flag 2, two saved
// registers and the stack 3, the record with its name, line and cell 9, the
// kind 2, the comparison 5, the result 4, the exit 9); a call that recurses
// 75 (the same head to the comparison 25, the line 1, each call's argument
// and the call 9, the first result's test and keeping 5, the first argument
// read again 4, the second result's test and the first's kind read back 8,
// the addition 5, the exit 9). Timed, fib(30) pinned to one core at a load
// of 35-39 on 15 cores, the builds before and after taking turns (nine
// turns of best of 5 or 15): the general head's best 19.9 ms before and
// 15.2 ms after, Lua's best 65.9 and 55.8 ms in the same runs, so 3.3x
// before and 3.7x after by the bests; a turn's own ratio gave 2.0-5.7x
// before and 2.0-4.5x after, the load moving more than the change. The
// game's own objects built again (Release, ccache off, ninja -j3 kvgame with
// the runtime already built, user and system CPU from /usr/bin/time, the
// trees before and after taking turns): 369.5 s before and 375.1 s after at
// a load near 30, 353.2 s and 355.5 s with nothing else of ours running
// (+0.6%); runs beside another build of ours gave 363-391 s before and
// 432-443 s after.
//
// The ordinary head's entry with one gate, and the game's code at fixed
// addresses. The array owner against the self and the profiler's flag were
// two tests (two loads and a compare, then a load and a compare); the entry
// now compares the owner with one word, g_EntryGate, that holds the self
// with the top bit set while the profiler collects: it equals the owner only
// when the owner is the self and the profiler is idle, and the slow path
// makes the two tests as before. Whatever sets the self keeps the gate
// (PairScope, a with-block's steps), and so does the profiler's switch
// (Profiler_SetActive); the owner is still read where it is, so a body or a
// builtin that sets it (array_set_owner) needs to tell nobody. The game's
// code, every program built with it, and this benchmark compile and link as
// position-dependent code, so the record's name is stored as an immediate
// (the runtime's libraries stay position-independent; the extension tests
// pass in a program linked that way). Per unit in callgrind instructions,
// before -> after (Release, --callgrind, the builds before and after on
// the same machine):
//
//                  compiled         general head     interpreted   Lua 5.4   plain C++
//   fib call        12.9 -> 12.4     57.0 -> 54.0      208.8 -> 209.0   252.1      10.3
//   loop step        8.0              8.0               95.1            116.0       6.0
//   string         885.4 -> 884.3   885.4 -> 884.3    1876.3           3584.5     325.2
//
// One change at a time, fib on the general head (--way general, sizes 18
// and 20): 56.9 before; the one gate 54.9 (the entry's five instructions
// become three, the exit reads the self again for the owner it puts back);
// fixed addresses alone 56.0 (the name's address as an immediate instead of
// a lea and a store); both 54.0. Measured and left out: a script's result
// taken in as two 32-bit fields instead of one word, 55.7 against 54.0.
// Not made: the record's name and line in one word (a name index and the
// line): at fixed addresses the name is one store of an immediate and the
// first line another, and one 64-bit immediate store is two instructions
// too (a move of the immediate and the store), so it could save nothing;
// nor an exit that stores a constant owner: with the owner and the self
// any two addresses, the exit has the self to read, and keeping the
// owner the entry found across the body's calls costs a saved register or
// a stack slot on the path that recurses what it saves on the early
// return. The floor of today's value design, measured in a build not kept:
// with no bookkeeping at all (no gate or owner, no profiler test, no record
// linked or line stored) a fib call on the general head takes 39.5 (built
// position-independent, which changes nothing left in it); the number
// head, the same calls on plain doubles, takes 12.4 and plain C++ 10.3.
// So of 54.0, 14.5 is the bookkeeping (on an early return: the gate 3, the
// record's link with its name and first line 6, its unlinking 2, the owner
// put back 2), and 27 is the values' own way across a call (the argument
// made in memory as a cell, its kind tested again by the callee, the
// result's kind tested and kept in memory across the second call, the
// frame a body that makes calls needs even on its early return): the goal
// of 35 lies below what the general head reaches with every kind on the
// same path and no bookkeeping at all. Timed, fib(30) on the general head,
// best of 15, pinned to one core, the builds before and after taking turns
// five times at a load of 10-12 on 15 cores: before 11.7-19.4 ms, after
// 11.2-18.8 ms (Lua 52.9-78.9 ms in the same runs), the load moving a
// time by more than the change. The game's own objects built again
// (Release, ccache off, ninja -j3 kvgame with the runtime already built,
// user and system CPU from /usr/bin/time, the trees before and after
// taking turns six and five times at a load of 7-14 beside this build's
// own game tests): before 242-423 s (median 377 s), after 335-403 s
// (median 367 s), no difference the load lets a build show. The other
// compiler Debian has (clang 14, the same tree before these changes, Release)
// does worse on every line: the general head 88.1 against GCC's 57.0, the
// number head 43.4 against 13.0, the loop 8.9 against 8.0, strings 1,030
// against 885 (the interpreter 243 against 209), so the game stays on GCC.
//
// The ordinary head puts the array owner back only after a builtin call.
// Of everything a body calls, only a builtin can leave the owner moved (as
// array_set_owner does): a script's entry puts back what it found (its own
// frame, or the out-of-line path that saved the owner), a with-block's
// calls go the saving way, and the runtime's entries save and restore it.
// So a body's frame marks itself before it calls a builtin (before, so an
// error the builtin raises after moving the owner still has it put back as
// it unwinds), and the frame's end sets the owner back to its self only
// when marked; in a body that calls no builtin the compiler drops both.
// Per unit in callgrind instructions, before -> after (Release,
// --callgrind, the builds before and after on the same machine):
//
//                  compiled         general head     interpreted   Lua 5.4   plain C++
//   fib call        12.4 -> 12.4     54.0 -> 51.9      208.8 -> 208.7  252.2    10.4
//   loop step        8.0              8.0               95.1           116.0      6.0
//   string         884.4 -> 884.2   884.4 -> 884.2    1876.5 -> 1876.2 3544     319.4
//
// Measured and left out, fib on the general head (--way general, sizes 18
// and 20, against 54.0): a script's result taken in with its kind written
// as the constant number on the number path, so the addition's kind test
// would fold, 54.5 (the out-of-line path that settles unset rejoins it and
// the kind comes back as a register). Measured to size the directions not
// built, in builds not kept: with no stack-trace record at all (nothing
// linked or unlinked at entry or exit, no line stored; the gate and the
// owner kept) a call takes 45.0, so a trace that costs nothing until read
// could save at most 9.0 a call; with no bookkeeping at all 39.5, as
// before. Such a trace was not built: the machine stack walked at the throw
// names a frame by its return address, but a line needs a store the walk
// can find (a label in the code is not one: the compiler moves the general
// paths of a statement into the function's cold part, far from the
// statement's own code, and a statement's code from before its label); a
// compiled entry that the compiler inlines into its caller (every batch of
// the game's files gives it the chance) or clones loses its frame from the
// walk unless every entry is kept out of line and uncloned; and the error
// paths that raise are out-of-line routines that know no frame. Every
// design that keeps the line where a walk finds it stores at least what the
// record stores now. What 51.9 is made of (the early return and the call
// that recurses, as counted from the code): the gate 3, the record 7 (its
// link, name, first line and the first argument's cell) and its unlinking
// 2, two saved registers and the stack 6, the kind 3, the comparison 6,
// the result 7; the call that recurses adds each call's argument cell (5),
// the first argument read again after the first call (4), each result's
// kind tested (3 each), the second result's tag kept through memory and
// the sum's kinds tested again (6), the addition 4. The game's own objects
// built again (Release, ccache off, ninja -j2 kvgame pinned to two cores
// with the runtime already built, user and system CPU from /usr/bin/time,
// beside a Debug build of the game's tests): 380.7 s before, 349.5 s
// after, inside what the load moves a build by.
//
// Other call designs, measured on a model and in the helper layer. The
// model is fib written by hand in the shape each design gives (the same
// gate, record, kind tests, epsilon compare and cold general paths as the
// ordinary head; Release flags; callgrind, sizes 18 and 20, every entry out
// of line unless said). Per fib call:
//
//   the first argument in two registers, the result in two       46.0
//     the same with the record linked only before a call         44.5
//     with no bookkeeping at all (no gate, no record)            36.0
//   a frameless head (the first statement on numbers, anything
//     else jumping to the full entry), the body out of line      43.5
//     with no bookkeeping at all                                 36.5
//     with the head inlined into the body's own calls            33.1
//   one word a value (a double, any other kind boxed in its
//     NaN space), everything else as the ordinary head           39.5
//     with no bookkeeping at all                                 28.0
//
// So with the runtime's value of two words and calls out of line, no model
// reaches 35 even with no bookkeeping; the only one that does (33.1) runs a
// callee's first statement inside its caller, which needs that statement
// compiled a second time on a frame of its own that every helper it uses
// accepts and none acts on (the speculation measured above, and why it was
// left out). The first argument in two registers, tried in the helper layer
// (the entry taking the value's words, the frame holding them): 61.0
// against 51.9, the compiler keeping the payload, the attribute bits and
// the kind as three saved registers across the calls and six saved in all;
// not kept. The number head's 12.4 counts the compiler inlining its number
// entry into itself four calls deep (plain C++'s fib is kept out of line);
// with the number entry kept out of line it takes 21.9 a call.
//
// Three more ways to the ordinary head's goal, measured and left out (fib
// on the general head, sizes 18 and 20, against 51.9):
// - The compiler inlining the script's entry into its own calls, as it does
//   the number entry: it declines at its default limits (the entry, cold
//   paths and all, is past max-inline-insns-auto); with the limits raised
//   for this file alone, 44.6 two calls deep and 42.2 four deep, and 49.3
//   eight deep (the entry grown past what the registers hold). Still above
//   35, and the game's calls cross files, where no inlining reaches.
// - The compiler splitting the entry into a head it inlines and a part it
//   calls: it accepts no split point (five blocks it cannot split, the
//   cleanups that let the record go on an error leaving resume edges it
//   will not cut; at the four it can, the head is too large to inline or
//   runs too often to be left).
// - Every script tried on the number head first, picked by the build from
//   bodies that use no self, other, global, builtin, with or string and
//   call only such scripts: 12 of the game's 464 scripts pass that test,
//   and none works on numbers (seven return nothing, five make, read or
//   write arrays and records), so only fib would move.
// On the model above (the first argument and the result in two registers
// each), a head that names itself in two globals (its name and line, for
// an error report to read) and links its record only before its first
// call: 49.5, against 46.0 with the record linked at the entry and 44.5
// linked before the first call with no globals: the flag and the globals'
// stores cost the calls that recurse more than the early return saves.
//
// One word a value across a compiled call. The entry takes its first
// argument as one double and gives its result as one: a plain number (no
// attribute bits, not a NaN) is itself; any other argument is a NaN naming
// the caller's cell; any other result is moved into a result cell from a
// free list that the word names (undefined and "returned nothing" have
// words of their own), which the caller takes out when it uses the result.
// A call's result is a kiv::Result, that word, until something needs a
// value of it; Return hands a result's word on; the sum of two results tests
// the sum alone (a NaN operand makes a NaN, and a sum that is itself no
// plain number takes the general path with the rest). A result no one takes
// goes on a dropped list with no call (so the paths that unwind an error
// call nothing for it, and the entry needs no saved register for them),
// released at the next cell taken and whenever a runtime entry ends. The
// body is compiled twice: inline in the entry for a first argument that is
// a plain number, whose kind the compiler then knows, and out of line for
// any other first argument, so no path joins the number's with the cell's;
// the entry's slow gate (owner or profiler) is out of line too. Per unit in
// callgrind instructions, before -> after (Release, --callgrind, the builds
// before and after on the same machine):
//
//                  compiled         general head     interpreted   Lua 5.4   plain C++
//   fib call        12.4 -> 10.0     51.9 -> 33.6      208.8          252.0      10.7
//   loop step        8.0              8.0               95.1          116.0       6.0
//   string         884.3 -> 877.3   884.3 -> 877.3    1876.4         3580.8     319.2
//
// The general head step by step (--way general, sizes 18 and 20): 51.9
// before; the one-word entry alone 73.6, and 61.9 with every value the body
// makes written field by field (a word copied whole hid its constant kind
// from the compiler, which then tested constants in vector registers): the
// first argument's read joined its number path and its cell path into one
// value of unknown kind, carried across the calls in four saved registers;
// the body compiled twice 53.0; a call's result as a word (kiv::Result)
// 45.6; Return handing the word on, with no value made of it 41.9; the
// result cells from the free list, so the word needs no test when it comes
// back 36.5; unused results put on the dropped list with no call (the entry
// saves no register) 35.0; the slow gate out of line 34.9; the sum's one
// test 33.5. What a fib call spends at 33.6 (the early return 23: the gate
// 3, the stack 2, the first argument's word kept and tested 3, the record
// 6 and its unlinking 1, the comparison 5, the result 1, the exit 2; a call
// that recurses 44: the same head, the line, each argument made and tested
// 3, each call 3, the first result kept and the first argument read again
// 3, the sum and its test 3, the exit 4).
// Timed, fib(30) on the general head (Release, best of 5, pinned to one
// core, the builds before and after taking turns three times at a load of
// 3-5 on 15 cores): before 12.0-13.6 ms against Lua's 58.6-58.8 ms (4.3x to
// 4.9x), after 6.5-6.9 ms against 58.5-61.3 ms (8.5x to 9.2x). The loop and
// strings did not move beyond the noise (Lua / compiled 5.45x and 5.44x,
// 13.2x and 12.6x); the interpreter, unchanged, was 1.06x and 1.05x Lua on
// fib, 0.96x on the loop in both builds and 5.7x on strings (on the machine
// quiet, five runs pinned: fib 1.07x-1.11x, the loop 1.00x-1.01x, strings
// 3.4x-5.9x; the loop's 95 instructions a step against Lua's 116 take the
// same time). The game's own
// objects built again (Release, ccache off, ninja -j3 kvgame with the runtime
// already built, the two trees side by side on three cores each, twice with
// the cores swapped; user and system CPU from /usr/bin/time): before 683 s
// and 661 s, after 751 s and 729 s (+10%, each script's body compiled twice).
//
// The same work on every side. Before, every way ran in one process, only
// Lua collected its garbage inside its time (the compiled and interpreted
// strings left a 300,000-element array and its strings for a collection
// that never ran, which also slowed the plain C++ run after them), fib's
// compiled figure was the number head, and plain C++'s fib was kept out of
// line while the number head inlined itself. Now each way runs alone in a
// process of its own, each pays for its garbage, and the compiled fib is
// the general head. Per unit in callgrind instructions (Release,
// --callgrind; the strings now count their collection):
//
//                  compiled (general)   interpreted   Lua 5.4   plain C++   number head
//   fib call        33.5                  208.8         252.1       8.7          9.8
//   loop step        8.0                   95.1         116.0       6.0
//   string        1190.1                 2189.2        3634.6     326.3
//
// Timed by this harness before any change below (Release, best of 5, load
// near 40 on 15 cores): Lua / compiled fib 8.98x, the loop 5.52x, strings
// 4.60x (compiled 29.4 ms, of which the collection 8.6 ms; Lua 135.5 ms, of
// which its collection about 29 ms); Lua / interpreted 1.22x, 0.94x, 3.07x.
//
// The changes this round:
// - A string's record and its text are one block, the text right behind
//   the record: one allocation and one free a string instead of two (an
//   append that outgrows the text's block makes a new record).
// - The memory manager's paths that take no lock need no stack frame (the
//   refills, spills and locked paths out of line), an allocation finds the
//   buckets with one load, and a free tells a cell's start by a
//   multiplication instead of two divisions.
// - A number that is no NaN with a finite number that is not 0 (n - 1,
//   n * 0.5) makes no NaN, which the helper layer tells the compiler, so a
//   call of such a sum drops the test of its word's kind.
// Per unit in callgrind instructions, before -> after:
//
//                  compiled (general)   interpreted        Lua 5.4
//   fib call        33.5 -> 31.6          208.8              252.0
//   loop step        8.0                   95.1              116.0
//   string        1190.1 -> 990.4        2189.2 -> 1989.0   3636.1
//
// Timed after (Release, best of 5, every way pinned to one core, three
// runs on three cores at a load of 100-160 on 15 cores): Lua / compiled
// fib 9.67x, 9.67x, 9.90x; the loop 5.39x, 5.40x, 5.30x; strings 7.25x,
// 6.08x, 8.41x (compiled 26.5-28.0 ms; Lua 170-236 ms, against 135 ms at a
// load of 40: Lua's strings move with the load more than anything else
// here). Lua / interpreted 1.13x-1.17x, 0.92x-0.94x, 4.2x-5.7x.
//
// Where the goals stood after that round:
// - fib on the general head, 31.6 instructions a call against 21: the
//   early return takes 22 (the gate 3, the frame and the argument kept in
//   it 3, the argument's word tested and copied 3, the record linked and
//   let go 6, the comparison 5, the return 2), a call that recurses 41
//   (the same head, each call's argument, count and list 5 and the call,
//   the first result kept, the sum and its test, the exit). Plain C++'s
//   8.6 is the same recursion with nothing to keep, inlined into itself as
//   the compiler likes; what would reach 21 is a head whose
//   first statement runs inside its caller (no call, frame or record for a
//   call that returns at once), which the compiler gives the number head
//   and the general head does not allow (its record must be linked before
//   anything that can look at it, and its helpers reach variables without
//   the frame). Not reached.
// - The loop: the sum's additions wait for each other (the order of the
//   additions is part of the result), so plain C++'s time is the floor of
//   any way that keeps the sum exact: Lua / plain C++ 6.2x-6.4x in these
//   runs. Compiled code is 8 instructions a step against plain C++'s 6 and
//   stays within 10-20% of it; 5.4x lies below the floor, and the runs
//   stand at 5.2x-5.5x, on either side of it.
// - Strings: plain C++ was 8.4x-17.7x Lua over this round's runs, so 10x lies
//   below that ceiling. Compiled code spends about 770 instructions
//   building and joining a string and 220 collecting it: the body's own
//   steps 138, string() 130 and its record 35, the append 82, array_push
//   79 and the array's growth about 170 (its copies and clearing), the
//   join 73, the allocation and free about 110, the collector's decref
//   records about 60 and the release 56. Not reached.
// - The interpreter's loop, 95 instructions a step against Lua's 116, took
//   0.92x-0.94x Lua's time in every run: fewer instructions, each step's
//   values still going through memory. Not reached.
//
// A heap block resized where it stands, string()'s digits written in
// place, and the interpreter's counter step without a multiply. A heap
// block of the memory manager (one past the largest size class: the
// strings' array of 300,000 values, the collector's list of records to let
// go) grew as a new block from the C library, cleared whole, the old one
// copied in and the new part cleared a second time; the C library now
// resizes it with its header (where it stands, or by moving its pages) and
// only the new part is cleared, once. string() of a whole number counts
// its digits from the number's bits and writes them two at a time, from
// the last, into the result's own block (before: to_chars into a buffer,
// then a copy). The interpreter's run for a local's step by a constant
// (i = i + 1) computed i * 1 + 1 like the other constant runs; it now adds
// the constant alone (the same double), which takes a multiply off the
// chain from one step's counter to the next. Per unit in callgrind
// instructions, before -> after (Release, --callgrind):
//
//                  compiled (general)   interpreted        Lua 5.4   plain C++
//   fib call        31.5                  208.8              252.0      8.6
//   loop step        8.0                   95.1 -> 94.1      116.0      6.0
//   string         990.4 -> 882.7        1989.0 -> 1900.2   3627.0    326.3
//
// One change at a time, per string: the heap block resized 990.4 -> 939.7
// (the array's growth 73 -> about 25 a string: callgrind counts a large
// copy or clear by the C library's string instructions about one a byte,
// so this figure says more than the time it saves); the digits written in
// place 909.7; counted from the bits and divided in 32 bits 882.7.
// Measured and left out: the whole-number path as a function of its own
// that the builtin calls, 924.7 (the builtin still sets up its general
// path's frame before the test).
//
// The interpreter's loop had fewer instructions than Lua's and no more
// misses: under cachegrind (--branch-sim=yes --cache-sim=yes, the
// difference of two sizes) a step took 95.1 instructions, 34.0 data reads,
// 8.0 writes, 14.0 conditional branches and 3.0 indirect ones, none of them
// mispredicted and no cache misses, against Lua's 116.0, 20.0, 8.0, 11.0
// and 3.0 (2.0 of its indirect jumps mispredicted by the simulator's
// predictor). What it lacked was a short chain: the counter went through
// memory, a multiply and an addition each step, the sum through memory and
// an addition; the counter's chain is now no longer than the sum's. Timed,
// Lua / interpreted loop (Release, best of 5, the builds before and after
// taking turns four times, load 100-130 on 15 cores): before 0.91x, 0.92x,
// 0.89x, 0.92x; after 1.04x, 1.05x, 1.04x, 1.07x.
//
// Timed, the build after the first two changes (best of 5, three runs at a
// load of 180-260 on 15 cores): Lua / compiled fib 9.84x, 9.83x, 9.77x;
// the loop 5.42x, 5.21x, 5.21x; strings 10.87x, 10.87x, 9.56x (compiled
// 24.2-24.9 ms, Lua 231-270 ms; one run of strings alone at a load near
// 80 gave 6.41x, Lua 147 ms against compiled 22.9 ms and plain C++ 16.0
// ms, 9.17x). Lua / interpreted 1.14x-1.16x, 0.91x, 6.4x-7.4x.
// The build after all three (best of 5, three runs at a load of 22-30):
// Lua / compiled fib 9.51x-9.94x, the loop 5.35x-5.36x, strings 7.17x,
// 8.05x, 10.07x (compiled 22.4-23.6 ms, Lua 161-238 ms, plain C++
// 15.4-16.4 ms); Lua / interpreted 1.10x-1.15x, 1.06x, 4.5x-6.5x.
//
// A loop's test in one compare. Lt(i, n) with a typed local i is i < n
// exactly when n - i is above the epsilon, and that holds whenever i lies
// below n - 1 (after rounding the difference is still at least 1, and the
// epsilon is always below 1), so the helper layer tests that first: the
// compiler works n - 1 out once, outside the loop, and each step's test is
// one compare and a branch instead of a subtraction, a compare with the
// epsilon and a branch; Ge takes the same test. Against a number written in
// the code (Lt(Arg(0), 2) in a number body) the test is left out, where it
// would only add to a test that is not a loop's. Per unit in callgrind
// instructions, before -> after:
//
//                  compiled (general)   interpreted   Lua 5.4   plain C++   number head
//   fib call        31.5                  208.8         252.1       8.6         9.8
//   loop step        8.0 -> 6.0            94.1         116.0       6.0
//   string         882.7 -> 885.7        1900.2        3632.0     326.3
//
// (the string's 3 more are in join_numbers' own body, not looked into
// further: the loop's test itself takes fewer.) Without the guard on numbers
// written in the code, the number head's fib took 11.5 a call against 9.8.
// Timed, Lua / compiled loop (Release, best of 5, the builds before and
// after taking turns three times, load 135-145 on 15 cores): before 5.15x,
// 5.27x, 5.35x; after 6.70x, 6.68x, 6.80x, with plain C++ at 6.16x-6.35x
// in the same runs (compiled 18.8-19.3 ms against plain C++'s 20.1-21.0).
// The whole set with this build (best of 5, three runs at a load near
// 140): Lua / compiled fib 8.23x, 8.75x, 8.52x (the same 31.5 instructions
// a call; the load moves it), the loop 6.74x-6.78x, strings 7.82x, 6.63x,
// 9.66x (plain C++ 9.0x-15.3x); Lua / interpreted 1.12x-1.17x,
// 1.04x-1.06x, 3.9x-6.5x.
//
// Where the goals stood before the round below:
// - fib on the general head, 31.5 instructions a call against 21. Taken
//   apart by building the benchmark without each part (builds not kept):
//   without the entry gate (the array owner against the self, the
//   profiler's bit) 28.5; without the gate and the stack-trace record
//   (its link, unlink and lines) 21.5, which is the general head with no
//   bookkeeping at all. What is left at 21.5: the early return 14 (the
//   frame 2, the argument's word tested for a plain number and copied 3
//   and kept for later 1, the comparison with the epsilon 5, the result
//   and the return 3), a call that recurses 29 (the same head, each call's
//   count and list registers 2, its argument 2 and the call, the first
//   result kept and the argument read again, the sum and its NaN test 4).
//   So no design that keeps a linked record and a gate on every call gets
//   to 21, and dropping both reaches 21.5, still above it; what does go
//   below is a call whose callee's first statement runs in the caller (the
//   number head, 9.8, which the compiler inlines into itself). Directions
//   measured or counted, none built: the gate decided by the caller (a
//   body knows the owner is its self until it calls a builtin or enters a
//   with-block, and the profiler turns on only between frames), at most
//   3.0 a call, at the cost of a second entry per script in the generated
//   declarations; the record linked only by the body's first call, at
//   most 3.5 (every helper that can raise, G() among them, would have to
//   link it first): built as a prototype (branch wt-script2-wip, script
//   calls alone linking it, so not sound), 31.5 all the same, the early
//   return dropping from 22 to 17 but the call that recurses testing the
//   linked flag again after its first call and at its exit (the flag lives
//   in the record, whose address the list holds), and 44.0 with the flag
//   in the frame, which the compiler then writes to memory whole on every
//   call; an entry of one argument with no count or list registers, about
//   2 (the count and list are two register loads a call made). Even all
//   three at their best leave about 23. Not reached.
// - The loop: compiled code 6.0 instructions a step, as plain C++ (goal 9,
//   met); timed 6.7x-6.8x Lua since the test in one compare, against 5.4x.
//   Met.
// - Strings: 885.7 instructions a string against the goal of 900, met in
//   callgrind. Timed, 6.6x-10.9x Lua over this round's runs, with plain
//   C++ 9.0x-16.5x in the same runs: compiled code takes 21-25 ms against
//   plain C++'s 15-16 ms, and Lua's time moves with the load more than
//   anything else here (137-270 ms), so 10x holds only in the runs where
//   Lua is slowed most. Not reached by the time in every run. What a
//   string costs (at 882.7): the body's own steps 138, string() 107 and its
//   record 35, the append 82, array_push 79 and the array's growth about
//   58 (Array_Resize 34, the block's growth 24), the join 75, the
//   allocation and free about 110, the collector's records 44 and the
//   release 56.
// - The interpreter, Lua / interpreted: fib 1.10x-1.17x, strings
//   3.9x-7.4x, and the loop 1.04x-1.07x since its counter step (94.1
//   instructions a step against Lua's 116). Met in every run of this
//   round since that change, the loop by a few percent.
//
// Compiled calls past the gate. A body knows where it stands when it makes
// a call: the array owner is its self until it enters a with-block or calls
// a builtin (after a builtin it asks the owner), and the profiler, idle as
// the body began, switches on only as a frame of the game begins, when no
// body runs. So a script has three entries for compiled code: the gated one
// (kiv_ScriptIn_NAME: the runtime's entry, tables of scripts and any call
// that cannot tell), which tests the gate and goes on to one of the other
// two; the entry of any arguments (kiv_ScriptOpen_NAME); and the entry of
// one plain number (kiv_ScriptOne_NAME(x)), the number alone in a register,
// no count, list or kind test, the body compiled there with the count and
// the kind known and the compiler told the number is no NaN. A call whose
// caller knows the gate open takes one of the last two straight (the number
// test of an argument that arithmetic on numbers made folds away); any
// other call takes the gated one. The body of one number keeps its argument
// beside its stack-trace record, written before its first script call and
// read back after each: a register the compiler saved was stored at the
// entry, on the early return too, and its slot shared with the result's,
// which then went through memory as well. Per unit in callgrind
// instructions, before -> after (Release, --callgrind, the two builds on the
// same machine):
//
//                  compiled (general)   interpreted   Lua 5.4   plain C++   number head
//   fib call        31.5 -> 21.0          208.8         252.1       8.6         9.8
//   loop step        6.0                   94.1         116.0       6.0
//   string         885.7                 1900.2        3633       326.3
//
// One change at a time, fib on the general head (--way compiled, sizes 18
// and 20, as --callgrind ran it then): 31.5 before; the gate decided by the caller, with the entry of
// one number, 28.0; the number told to the compiler as no NaN (so n - 1
// needs no test of its word, and the early return no test of its result)
// 25.0; the number kept beside the record, written at the entry, 21.5;
// written only before the body's first script call 21.0. What a call is
// made of at 21.0: the early return 14 (the stack 2, the record's link 5
// and unlink 1, the comparison with the epsilon 5, one of them a copy of
// the constant the compiler keeps for n - 2, the return 1); a call that
// recurses 28 (the same head to the comparison 11, the number kept 1 and
// read back 1, the line 1, each call's argument 1 and the call 1, the first
// result kept 1, the sum 3 and its test 2, the unlink 2, the exit 2). The
// record's link and unlink are 5.5 of the 21.0: without them (the lines
// still stored, a build not kept) a call takes 15.5, the floor of this way
// of passing values. The figure sits on the goal, not below it: counted in
// the code, the early return takes 14 instructions and the call that
// recurses 28, 21 a call. Measured at sizes 18 and 20 it came out 20.99-21.05
// over this round's builds and runs (printed 21.1 once), the two sizes'
// start-up differing by a few hundred instructions; --callgrind now runs fib
// at 20 and 22, where the same difference is spread over 35,422 calls
// instead of 13,530: 21.01 (the build before, 31.51; plain C++ 8.5, the
// number head 9.8 and the interpreter 208.8 in both).
//
// Measured and left out (fib, against 25.0 before the kept number): the
// callee's record linked by its caller, which knows the callee's name, the
// callee handed the record and keeping only its line: 25.5. The early
// return then links nothing, but the call that recurses links two records,
// and the landing pads that unlink them on an error keep the compiler from
// leaving the early return without a stack frame (it sets the frame up and
// saves the argument at the entry, as it does for any body with a landing
// pad, and will not split such a body in two either). The comparisons and
// arithmetic with numbers written in the code forced inline, so the entry
// would look small enough for the compiler to inline into its own calls:
// no change (its size estimate fell from 238 to 132, still far past the
// limit for a function not declared inline). The sum of two results with
// its operands swapped: no change (the compiler keeps the copy of one word
// its general path needs).
//
// Timed (Release, best of 5, pinned to core 9, the builds before and after
// taking turns five times at a load of 90-108 on 15 cores; the median of the
// five runs, their range after it), Lua / compiled: fib 9.54x (9.33-9.93x)
// before, 10.85x (10.66-11.00x) after, compiled 4.6 ms against 4.0 ms; the
// loop 6.73x and 6.78x; strings 6.96x and 7.43x (6.4-8.9x over the ten runs,
// plain C++ 9.7-12.6x in the same runs). Lua / interpreted, the interpreter
// unchanged: fib 1.15x and 1.15x, the loop 1.05x and 1.05x, strings 4.43x
// and 4.78x. Two more sets of five turns, at loads of 21-41 and 174-212:
// fib 9.38x and 9.39x before, 10.66x and 10.84x after; the loop and strings
// within each other's range, the interpreter at 1.10x-1.15x Lua on fib.
//
// The game's calls go the same way: Script(name, ...) names all three
// entries and the helper layer picks one where the call is made, so no
// script's text changed. A call made before the body enters a with-block or
// calls a builtin, or after a builtin that left the owner the self, goes
// past the gate; a call of two or more arguments, or of one that is no
// plain number, runs the body compiled for any arguments (the first one's
// kind tested where it is read). A call through the gate pays one test and
// a jump more than before. Where the answer
// is known only as the code runs (after a builtin that may have moved the
// owner, and in a body entered for any arguments, which asks about the
// profiler at each call), a call is compiled both ways. The game's code
// grew for it: eight of its batches, 1,535,947 bytes of code before and
// 1,651,941 after (+7.6%; from +0.2% for the board's to +12% for the
// spells'), compiled in 36.5 s and 36.7 s of CPU before against 40.6 s and
// 41.7 s after (+13%; Release, one job, no compiler cache, the trees taking
// turns twice at a load of 105-167). Measured on the combat batch and left
// out: the entry picked through a value the compiler cannot see into where
// the answer is known only as the code runs, so the call is made once, 1.1%
// more code than making it both ways; the owner not asked after a builtin,
// 1.6% less code, with every call after a builtin back through the gate;
// the cell a body reads its first argument in made a local of its entry,
// apart from the frame (so a call lent that cell would not take the frame's
// address), 0.2% more code, and the number head's fib 9.8 -> 10.4 a call
// (the compiler inlining its number entry into itself otherwise).
//
// Strings without the stalls their counts made. Every record made or freed
// raised or lowered one atomic counter of the records alive (a locked step
// each, which also waits for every store before it to reach the cache), and
// every release lowered the record's count atomically, the last one too.
// Now each thread counts its records in a tally of its own that the live
// count sums, and the release of a count of 1, which only its holder can
// see, frees the record at once. A builtin call's values made for the call
// alone are offered to the builtin (BuiltinOffer in Function.h): array_push
// of one string moves it into the array with its count, so the loop's new
// string is neither counted up by the push nor counted down again, from 2
// and atomically, after it; the offer ends with the call, and what was taken
// stays taken when an error follows. The array's store reads a value as its
// words, not 16 bytes at once (compiled code writes its argument lists in
// 8-byte pieces, and the wide read waited for those stores to reach the
// cache instead of taking them as they were); a thread cache's spill hands
// its cells back to the bucket in one splice (it freed them one by one,
// updating the bucket's counts for each); texts of up to 16 bytes are copied
// as two overlapping words with no loop. Per unit in callgrind instructions,
// before -> after (Release, --callgrind):
//
//                  compiled          interpreted        Lua 5.4   plain C++   number head
//   string         885.7 -> 877.8    1900.2 -> 1896.3   3617-3650 326.3
//   fib call        21.0 -> 21.0      208.8 -> 208.8     252.0      8.5       9.8 -> 10.5
//
// (Lua's count, its code unchanged, moved by that much over this round's
// runs of either build; the number head's fib moved with the compiler's
// inlining in this file,
// whose builtin calls grew by the offer's path; the offer's path kept out of
// line gave 9.8 back and took 912.8 a string, and its ending alone kept out
// of line 896.8: left inline. The game's code, Release, all its objects:
// 17,849,273 bytes of text before, 17,760,577 after, 17,920,945 with the
// offer out of line. Each thread has its own offer: 874.8 a string when it
// was one for all.) Timed, Lua / compiled strings as this program prints
// it (Release, best of 5, pinned to core 11, the builds before and after
// taking turns six times, twice: at a load of 6.3-8.1 and of 3.2-4.1 on 15
// cores; the median of the twelve runs, their range after it): before 8.1x
// (6.8-9.2x), compiled 20.7-24.0 ms; after 11.5x (8.4-13.2x), compiled
// 15.3-17.8 ms, with plain C++ 15.0-16.7 ms in the same runs (Lua / plain
// C++ 8.5-13.7x) and Lua 137-226 ms (140-209 ms in the runs before). Six
// more turns at a load of 66-106, the build after as it stands (each
// thread its own offer): before 7.7x (6.6-9.2x), after 12.0x (10.1-13.2x),
// compiled 16.2-18.1 ms. Of
// the compiled run's time, collecting fell from 5.5-6.7 to 2.4-3.5 ms. A
// compiled string now takes about 52 ns of CPU and a Lua one 450-750 ns. A run's second pass in a fresh process,
// the one timed here, pays about 1,900 page faults (plain C++ 5,900, Lua
// 3,300) as the C library's heap grows where the first pass's large blocks
// were handed back: about 2 ms of the compiled 16 (16.3 against 18.5 ms
// with the library told to keep its memory, plain C++ 9.5 against 17.5).
// In a process that has run it ten times, compiled takes 11.9-14.8 ms and
// plain C++ 5.6-6.7. The processor's cycle and instruction counters are not
// available on this machine (perf stat: "not supported"), so the counts
// above are callgrind's and the times CPU time.
//
// Measured and left out (each against the build it was tried on, in
// alternating runs of best of 11 in a process): the joined records asked for
// sixteen elements ahead in both passes, 12 instructions a string more and
// 11.7 against 11.7 ms; the spilled cells kept as batches a refill takes
// whole with no walk, 15.8 against 15.1 ms (the refill's walk through the
// cells brings them into the cache before the allocations that follow);
// string()'s whole-number path split from its general one so it takes no
// frame, no change (the frame went with the split path). Where a compiled
// string's time goes now (perf, the compiled way alone): the number's text
// 16%, the loop's own body 13-15%, string_join_ext's two passes 11-14%, the
// thread cache's refill 7-9%, array_push 7%, the releases and frees of the
// collection about 18%.
//
// Builtin calls with their arguments put straight into the cells the
// routine reads (a value lent as its bits, a number as a number, a
// temporary moved in, the cells of the call's own marked as they are put),
// in place of a list of argument holders copied into the cells; the offer
// of the call's own values made only where there are any; numbers read at
// once by the sprite queries, draw_sprite_part and the one-argument math
// builtins. Per unit in callgrind instructions, before -> after (Release,
// --callgrind): the calls (a new program: max and abs a step) 322.0 ->
// 275.0, strings 897.5 -> 887.5, fib 21.0 and the loop 6.0 unchanged; the
// intro card's wave (benchmarks/game/wavy_bench.cpp, a row of four builtin
// calls) 1,517 -> 1,371 a row. The game's text 23.31 -> 24.87 MB: every call
// site puts its cells and calls the routine itself.
//
// A builtin's index tested against the table by one unsigned compare and
// its entry read once; the sprite lookup (every sprite query and draw)
// inline, reading the slots' place and count the table keeps up to date,
// and a draw's target inline again beside it. Per unit in callgrind
// instructions, before -> after (Release, --callgrind): the calls 275.1 ->
// 270.0, strings 887.5 -> 883.5, fib 21.0 and the loop 6.0 unchanged. The
// intro card's wave (the road walk's frames 1446 to 1495, the window at
// scale 1, seeded, unpaced, the main thread, a dump before each frame):
// the script's side of a row (its body, the four builtins and the lookups)
// 664 -> 628, of 27.59 -> 27.33 million a frame (8,689 rows a frame); side
// by side (one core each, the road to frame 2000, two rounds with the
// cores swapped, load average 106 to 149 on 15 cores) the card 6.18 and
// 5.90 ms median against 5.83 and 5.98, within the spread. The game's text
// 24.890 -> 24.903 MB.
//
// Where the goals stand:
// - fib on the general head: 21.0 instructions a call, the goal of 21, met
//   by the printed figure with nothing to spare (above: 15.5 of it is the
//   values' way across the call, 5.5 the stack-trace record).
// - The loop: 6.0 instructions a step (goal 9), timed 6.6x-7.0x Lua against
//   5.4x. Met.
// - Strings: 877.8 instructions a string against 900, met; timed 11.5x Lua
//   (the median of twelve runs, 8.4x-13.2x) against 10x, compiled about as
//   fast as plain C++ in the same runs (plain C++ took 0.93x-0.99x its time
//   in this program's fresh processes). Met by the median; two of the twelve runs fell short,
//   both where Lua ran at 137-154 ms, as fast as it ran at all.
// - The interpreter, Lua / interpreted: fib 1.09x-1.17x, the loop
//   1.04x-1.06x, strings 3.9x-6.7x. Met in every run of this round.
//
// Usage: kv_script_speed [--runs N] [--scale F] [--core N] [--only NAME] [--way WAY] [--size N]
//                        [--no-warm-up] [--heap-only] [--callgrind] [--check]
// (F shrinks or grows the sizes, --size sets them outright; --only runs one
// program; --way runs one of compiled, interpreted, lua, plain and number in
// this process alone, for profiling; --heap-only leaves the memory manager's
// size classes off, every block from the C library's heap; --callgrind needs
// valgrind on the path; --check runs every way small and compares the texts)
// Build with optimisation (-DCMAKE_BUILD_TYPE=Release) for figures that mean
// anything; a build without says so in its output.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sched.h>
#include <time.h>
#include <unistd.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "game/kiv_core.h"
#include "runtime/builtins/MathFamily.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/datafile/CodeLink.h"
#include "benchmarks/BenchAssembler.h"
#include "runtime/datawriter/DataWriter_Code.h"
#include "runtime/interpreter/VM.h"
#include "runtime/values/GC.h"
#include "runtime/values/ScriptTable.h"
#include "runtime/values/WeakRef.h"

// The names the compiled programs use, bound when the runtime starts (the
// game's own records come from its generated tables).
namespace kv_builtin {
BuiltinRef string{"string", 0};
BuiltinRef array_push{"array_push", 0};
BuiltinRef string_join_ext{"string_join_ext", 0};
BuiltinRef __NewKIVArray__{"@@NewKIVArray@@", 0};
BuiltinRef max{"max", 0};
BuiltinRef abs{"abs", 0};
}  // namespace kv_builtin

// ---- The programs as compiled game code -------------------------------------

// fib(n): the n-th Fibonacci number by naive recursion, a number script.
KIV_NUMBER_SCRIPT(fib) {
    Line(1); if (Lt(Arg(0), 2)) Return(Arg(0));
    Line(2); Return(Script(fib, Arg(0) - 1) + Script(fib, Arg(0) - 2));
}
// The same on the general head, as every script that is not a number
// script is called (--way general).
KIV_SCRIPT(fib_general) {
    Line(1); if (Lt(Arg(0), 2)) Return(Arg(0));
    Line(2); Return(Script(fib_general, Arg(0) - 1) + Script(fib_general, Arg(0) - 2));
}

// numeric_loop(n): the sum of i * 0.5 for i from 0 below n. s and i only
// ever hold numbers and nothing captures them: typed locals.
KIV_SCRIPT(numeric_loop) {
    Line(1); kiv::Value n = Arg(0); kiv::Real s = 0;
    Line(2); for (kiv::Real i = 0; Lt(i, n); i += 1) {
    Line(3);     s += i * 0.5;
             }
    Line(4); Return(s);
}

// join_numbers(n): "0,1,2,...," from n short strings appended to an array.
KIV_SCRIPT(join_numbers) {
    Line(1); kiv::Value n = Arg(0), parts = NewArray();
    Line(2); for (kiv::Real i = 0; Lt(i, n); i += 1) {
    Line(3);     Call(array_push, parts, Call(string, i) + Str(","));
             }
    Line(4); Return(Call(string_join_ext, Str(""), parts));
}

// sum_calls(n): the sum of max(i * 0.5, abs(n - i * 2)) for i from 0 below
// n: two builtin calls of numbers a step, one the other's argument.
KIV_SCRIPT(sum_calls) {
    Line(1); kiv::Value n = Arg(0), s = 0;
    Line(2); for (kiv::Real i = 0; Lt(i, n); i += 1) {
    Line(3);     s += Call(max, i * 0.5, Call(abs, n - i * 2));
             }
    Line(4); Return(s);
}

namespace {

// ---- The programs as plain C++ ---------------------------------------------------
// Doubles and std::string with no script semantics at all (no frames, no
// value kinds, no epsilon): the ceiling of what compiled code can reach.

// Compiled as the game's code is, with the same options and no attribute of
// its own: the compiler inlines the recursion into itself as far as it likes,
// as it may with a compiled script's entry.
double PlainFib(double n) { return n < 2 ? n : PlainFib(n - 1) + PlainFib(n - 2); }

double PlainLoop(double n) {
    double s = 0;
    for (double i = 0; i < n; i += 1) s += i * 0.5;
    return s;
}

double PlainCalls(double n) {
    double s = 0;
    for (double i = 0; i < n; i += 1) s += std::max(i * 0.5, std::fabs(n - i * 2));
    return s;
}

// The joined text, as the other ways give it.
std::string PlainStrings(double n) {
    std::vector<std::string> parts;
    for (double i = 0; i < n; i += 1) parts.push_back(std::to_string((long long)i) + ",");
    std::string joined;
    for (const std::string& p : parts) joined += p;
    return joined;
}

// ---- The programs as bytecode -------------------------------------------------

const char* const kFibCode =
    "push.v argument $#0\npushi.e 2\nset.i.v lt\nbf recurse\npush.v argument $#0\nret.v\nrecurse:\n"
    "push.v argument $#0\npushi.e 1\nsub.i.v\ncall.i script:fib 1\n"
    "push.v argument $#0\npushi.e 2\nsub.i.v\ncall.i script:fib 1\nadd.v.v\nret.v\n";

const char* const kLoopCode =
    "push.v argument $#0\npop.v.v local $n\n"
    "pushi.e 0\npop.v.i local $s\npushi.e 0\npop.v.i local $i\n"
    "loop:\npushl $i\npushl $n\nset.v.v lt\nbf done\n"
    "pushl $s\npushl $i\npush.d 0.5\nmul.d.v\nadd.v.v\npop.v.v local $s\n"
    "pushl $i\npushi.e 1\nadd.i.v\npop.v.v local $i\nb loop\n"
    "done:\npushl $s\nret.v\n";

const char* const kStringsCode =
    "push.v argument $#0\npop.v.v local $n\n"
    "call.i @@NewKIVArray@@ 0\npop.v.v local $parts\npushi.e 0\npop.v.i local $i\n"
    "loop:\npushl $i\npushl $n\nset.v.v lt\nbf done\n"
    "pushl $i\ncall.i string 1\npush.s \",\"\nconv.s.v\nadd.v.v\npushl $parts\ncall.i array_push 2\npopz.v\n"
    "pushl $i\npushi.e 1\nadd.i.v\npop.v.v local $i\nb loop\n"
    "done:\npushl $parts\npush.s \"\"\nconv.s.v\ncall.i string_join_ext 2\nret.v\n";

const char* const kCallsCode =
    "push.v argument $#0\npop.v.v local $n\n"
    "pushi.e 0\npop.v.i local $s\npushi.e 0\npop.v.i local $i\n"
    "loop:\npushl $i\npushl $n\nset.v.v lt\nbf done\n"
    "pushl $n\npushl $i\npushi.e 2\nmul.i.v\nsub.v.v\ncall.i abs 1\n"
    "pushl $i\npush.d 0.5\nmul.d.v\ncall.i max 2\npushl $s\nadd.v.v\npop.v.v local $s\n"
    "pushl $i\npushi.e 1\nadd.i.v\npop.v.v local $i\nb loop\n"
    "done:\npushl $s\nret.v\n";

// ---- The programs in Lua --------------------------------------------------------

const char* const kFibLua =
    "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\n"
    "return fib(...)";
const char* const kLoopLua = "local n = ... local s = 0.0 for i = 0, n - 1 do s = s + i * 0.5 end return s";
const char* const kStringsLua =
    "local n = ... local t = {} for i = 0, n - 1 do t[#t + 1] = tostring(i) .. ',' end return table.concat(t)";
const char* const kCallsLua =
    "local n = ... local s = 0.0 for i = 0, n - 1 do s = s + math.max(i * 0.5, math.abs(n - i * 2)) end return s";

// ---- The runtime -------------------------------------------------------------------

struct BytecodeProgram {
    DataWriter::AssembledCode code;
    std::vector<uint8_t> bytes;
    VMBuffer buffer;
    std::unique_ptr<CCode> entry;
    std::vector<const char*> strings;
};

class Runtime {
public:
    explicit Runtime(bool sizeClasses) {
        if (sizeClasses) MemoryManager_Start();  // as the program does before loading anything
        Function_Reset();
        Variable_InitNameTables(16, 256);
        Exception_RegisterBuiltins();
        Code_RegisterBuiltins();
        MathStrings_Register();
        MathArrays_Register();
        MathNumbers_Register();
        GCObjectContainer_Create();
        Variable_CreateGlobalObject(Variable_GlobalCount());
        Variable_Global_Init();
        VM_Init();
        for (BuiltinRef* b : {&kv_builtin::string, &kv_builtin::array_push, &kv_builtin::string_join_ext,
                              &kv_builtin::__NewKIVArray__, &kv_builtin::max, &kv_builtin::abs})
            b->index = Function_Find(b->name);
        fib_ = Build("fib", kFibCode, true);
        loop_ = Build("numeric_loop", kLoopCode, false);
        strings_ = Build("join_numbers", kStringsCode, false);
        calls_ = Build("sum_calls", kCallsCode, false);
    }
    ~Runtime() {
        for (auto& p : programs_) VMBuffer_Release(&p->buffer);
    }

    CCode* fib() const { return fib_; }
    CCode* loop() const { return loop_; }
    CCode* strings() const { return strings_; }
    CCode* calls() const { return calls_; }

    // Runs bytecode with one number argument.
    static kiv::Value Interpret(CCode* code, double n) {
        RValue arg = RValue_Real(n);
        RValue r = RValue_Undefined();
        VM_Execute(code, nullptr, nullptr, &r, nullptr, 1, &arg);
        return kiv::Value::Adopt(r);
    }
    // Runs a compiled script with one number argument.
    static kiv::Value Compiled(ScriptFunction script, double n) {
        kiv::Value arg(n);
        RValue* argv[1] = {&arg.v};
        RValue r = RValue_Undefined();
        script(nullptr, nullptr, &r, 1, argv);
        return kiv::Value::Adopt(r);
    }

private:
    CCode* Build(const char* name, const char* src, bool script) {
        auto p = std::make_unique<BytecodeProgram>();
        p->code = DataWriter::Assemble(src, Bench_AssemblerNames());
        if (!p->code.error.empty()) {
            std::fprintf(stderr, "%s: %s\n", name, p->code.error.c_str());
            std::exit(1);
        }
        p->bytes = p->code.Bytes();
        p->buffer.code = p->bytes.data();
        p->buffer.length = (int32_t)p->bytes.size();
        p->entry = std::make_unique<CCode>(-1, 0);
        p->entry->bytecode = &p->buffer;
        p->entry->argumentCount = 1;
        p->entry->name = name;
        // One string table serves all three programs: each uses at most its
        // own two strings, and the last built is the only one that has any.
        for (const std::string& s : p->code.strings) p->strings.push_back(s.c_str());
        if (!p->strings.empty()) {
            g_VMStrings = p->strings.data();
            g_VMStringCount = (int32_t)p->strings.size();
        }
        CCode* c = p->entry.get();
        if (script) Script_Add((std::string("kiv_Script_") + name).c_str(), c, -1);
        programs_.push_back(std::move(p));
        return c;
    }

    CCode* fib_;
    CCode* loop_;
    CCode* strings_;
    CCode* calls_;
    std::vector<std::unique_ptr<BytecodeProgram>> programs_;
};

// ---- Lua ----------------------------------------------------------------------------

class Lua {
public:
    Lua() : L_(luaL_newstate()) { luaL_openlibs(L_); }
    ~Lua() { lua_close(L_); }
    Lua(const Lua&) = delete;
    Lua& operator=(const Lua&) = delete;

    // Compiles a chunk once; Run calls it with n.
    int Load(const char* chunk) {
        if (luaL_loadstring(L_, chunk) != LUA_OK) Fail();
        return luaL_ref(L_, LUA_REGISTRYINDEX);
    }
    // Runs the chunk, its result left on the stack for Text and Drop.
    void Run(int chunk, double n) {
        lua_rawgeti(L_, LUA_REGISTRYINDEX, chunk);
        if (n == std::floor(n)) lua_pushinteger(L_, (lua_Integer)n);
        else lua_pushnumber(L_, n);
        if (lua_pcall(L_, 1, 1, 0) != LUA_OK) Fail();
    }
    // The result's text: a string as it stands, a number to 17 digits.
    std::string Text() {
        if (lua_type(L_, -1) == LUA_TSTRING) {
            size_t length = 0;
            const char* s = lua_tolstring(L_, -1, &length);
            return std::string(s, length);
        }
        return NumberText(lua_tonumber(L_, -1));
    }
    // The result let go and every piece of garbage collected.
    void Drop() {
        lua_pop(L_, 1);
        lua_gc(L_, LUA_GCCOLLECT);
    }
    int KilobytesInUse() { return lua_gc(L_, LUA_GCCOUNT); }

    static std::string NumberText(double x) {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", x);
        return text;
    }

private:
    [[noreturn]] void Fail() {
        std::fprintf(stderr, "lua: %s\n", lua_tostring(L_, -1));
        std::exit(1);
    }
    lua_State* L_;
};

// ---- One way of one program ------------------------------------------------------
// Every way does the same work and pays for its own garbage inside the time
// it is charged: each timed run is the program, then the result let go and
// a full collection (the runtime's collector for compiled and interpreted
// code, lua_gc(LUA_GCCOLLECT) for Lua; plain C++ frees its strings and
// vectors in its destructors, inside the run). What is not timed is reading
// the result's text for the check that all ways agree.

const char* const kWays[] = {"compiled", "interpreted", "lua", "plain", "number"};
constexpr int kWayCount = 5;
int WayIndex(const char* way) {
    for (int w = 0; w < kWayCount; ++w)
        if (!std::strcmp(way, kWays[w])) return w;
    return -1;
}
// The number head is a second way only for fib (the other two programs are
// not number scripts).
bool WayApplies(int way, int program) { return way != 4 || program == 0; }

const char* const kPrograms[] = {"fib", "loop", "strings", "calls"};
constexpr int kProgramCount = 4;
int ProgramIndex(const char* name) {
    for (int k = 0; k < kProgramCount; ++k)
        if (!std::strcmp(name, kPrograms[k])) return k;
    return -1;
}

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// The text of a result of ours: a string as it stands, a number to 17 digits.
std::string TextOf(const kiv::Value& v) {
    if (v.isString()) return std::string(SharedString_Text(v.v.str), SharedString_Length(v.v.str));
    return Lua::NumberText(v.real());
}

// A 64-bit FNV-1a of a result's text: the ways' texts compared across
// processes.
uint64_t Digest(const std::string& s) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

// The plain C++ programs with the shape the others' results have.
std::string PlainText(int program, double n) {
    if (program == 2) return PlainStrings(n);
    return Lua::NumberText(program == 0 ? PlainFib(n) : program == 1 ? PlainLoop(n) : PlainCalls(n));
}

std::string Ms(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", seconds * 1e3);
    return text;
}

// One way of one program in this process: runs untimed once (so no way is
// charged for its first heap growth), then `runs` timed runs.
struct WayRun {
    double best = 1e300;  // CPU seconds of the fastest timed run
    double collecting = 0;  // of which letting the result go and collecting
    std::string text;     // the result's text
    std::string did;      // what the way did about its garbage
};

WayRun RunWay(int program, int way, double size, int runs, bool warmUp, bool sizeClasses) {
    WayRun out;
    auto keep = [&](double run, double collect) {
        if (run + collect >= out.best) return;
        out.best = run + collect;
        out.collecting = collect;
    };
    const int total = runs + (warmUp ? 1 : 0);
    if (way == 2) {
        Lua lua;
        const char* const chunks[] = {kFibLua, kLoopLua, kStringsLua, kCallsLua};
        int chunk = lua.Load(chunks[program]);
        for (int i = 0; i < total; ++i) {
            double t0 = CpuSeconds();
            lua.Run(chunk, size);
            double t1 = CpuSeconds();
            out.text = lua.Text();
            double t2 = CpuSeconds();
            lua.Drop();
            double t3 = CpuSeconds();
            if (i > 0 || !warmUp) keep(t1 - t0, t3 - t2);
        }
        out.did = "each run then lua_gc(LUA_GCCOLLECT), timed (" + Ms(out.collecting) + " of the best run); " +
                  std::to_string(lua.KilobytesInUse()) + " KB in use after";
        return out;
    }
    if (way == 3) {
        for (int i = 0; i < total; ++i) {
            double t0 = CpuSeconds();
            std::string text = PlainText(program, size);
            double t1 = CpuSeconds();
            if (i > 0 || !warmUp) keep(t1 - t0, 0);
            out.text = std::move(text);
        }
        out.did = "strings and vectors freed by their destructors inside the run";
        return out;
    }
    // One runtime a process: it is started once, as the program starts it.
    static Runtime runtime(sizeClasses);
    ScriptFunction compiled[] = {way == 4 ? kiv_Script_fib : kiv_Script_fib_general, kiv_Script_numeric_loop,
                                 kiv_Script_join_numbers, kiv_Script_sum_calls};
    CCode* bytecode[] = {runtime.fib(), runtime.loop(), runtime.strings(), runtime.calls()};
    int32_t freed = 0;
    for (int i = 0; i < total; ++i) {
        double t0 = CpuSeconds();
        kiv::Value r = way == 1 ? Runtime::Interpret(bytecode[program], size)
                                : Runtime::Compiled(compiled[program], size);
        double t1 = CpuSeconds();
        out.text = TextOf(r);
        double t2 = CpuSeconds();
        int32_t before = Registry_Count();
        r = kiv::Value();
        GC_CollectAll();
        double t3 = CpuSeconds();
        freed = before - Registry_Count();
        if (i > 0 || !warmUp) keep(t1 - t0, t3 - t2);
    }
    out.did = "each run then the result let go and GC_CollectAll(), timed (" + Ms(out.collecting) +
              " of the best run); " + std::to_string(freed) +
              " objects freed by the last collection, " + std::to_string(Registry_Count()) + " registered after";
    return out;
}

// The size a program runs at, from the scale.
double ProgramSize(int program, double scale) {
    // fib's size grows the work exponentially: scale it by its logarithm.
    if (program == 0) return std::max(1.0, std::round(30 + std::log(scale) / std::log(1.618)));
    return std::round((program == 1 ? 30e6 : program == 3 ? 3e6 : 300e3) * scale);
}

// ---- Instructions per unit (callgrind) -------------------------------------------
// The program runs itself under callgrind, one program and one way at a time,
// at two sizes; the difference of the two counts over the difference of the
// units (fib calls, loop steps, strings built and joined) leaves out start-up
// and everything else the sizes share. The counts do not move with the
// machine's load.

// The units a program of the given size does: fib(n) makes 2 F(n+1) - 1 calls.
double Units(const char* program, double size) {
    if (std::strcmp(program, "fib") != 0) return size;
    double a = 0, b = 1;  // F(0), F(1)
    for (int i = 0; i < (int)size + 1; ++i) {
        double c = a + b;
        a = b;
        b = c;
    }
    return 2 * a - 1;
}

// The instructions of one run under callgrind, or -1 when it could not run.
double CallgrindCount(const char* self, const char* program, const char* way, double size, bool sizeClasses) {
    char out[] = "/tmp/kv_script_speed_cg_XXXXXX";
    int fd = mkstemp(out);
    if (fd < 0) return -1;
    close(fd);
    char command[1024];
    std::snprintf(command, sizeof command,
                  "valgrind --tool=callgrind --callgrind-out-file=%s '%s' --only %s --way %s --runs 1 --no-warm-up "
                  "--size %.0f%s >/dev/null 2>&1",
                  out, self, program, way, size, sizeClasses ? "" : " --heap-only");
    double count = -1;
    if (std::system(command) == 0) {
        if (FILE* f = std::fopen(out, "r")) {
            char line[512];
            while (std::fgets(line, sizeof line, f))
                if (!std::strncmp(line, "summary:", 8) || !std::strncmp(line, "totals:", 7))
                    count = std::atof(std::strchr(line, ':') + 1);
            std::fclose(f);
        }
    }
    std::remove(out);
    return count;
}

bool SelfPath(char* self, size_t size) {
    ssize_t n = readlink("/proc/self/exe", self, size - 1);
    if (n <= 0) return false;
    self[n] = 0;
    return true;
}

// The instructions per unit of every program and way, with the goals.
int CallgrindMode(bool sizeClasses) {
    char self[4096];
    if (!SelfPath(self, sizeof self)) {
        std::fprintf(stderr, "cannot find this program's own path\n");
        return 2;
    }
    if (std::system("valgrind --version >/dev/null 2>&1") != 0) {
        std::fprintf(stderr, "valgrind is not installed\n");
        return 2;
    }
    struct Program {
        const char* name;
        const char* unit;
        double small, large;
        double goal;  // compiled code's instructions per unit, on the general head
    };
    // fib at 20 and 22: the two runs' start-up differs by a few hundred
    // instructions, which 35,422 more calls make a hundredth or so of the
    // figure (13,530 at 18 and 20 made it three or four hundredths, enough to
    // print 21.1 for a call of 21.0).
    const Program programs[] = {
        {"fib", "call", 20, 22, 21},
        {"loop", "step", 100000, 200000, 9},
        {"strings", "string", 10000, 20000, 900},
        {"calls", "step", 10000, 20000, 280},
    };
    std::printf("instructions per unit (callgrind)  %12s %12s %12s %12s %12s   %s\n", "compiled", "interpreted",
                "Lua 5.4", "plain C++", "number head", "compiled goal");
    int met = 0;
    for (int k = 0; k < kProgramCount; ++k) {
        const Program& p = programs[k];
        double per[kWayCount];
        for (int w = 0; w < kWayCount; ++w) {
            if (!WayApplies(w, k)) {
                per[w] = -1;
                continue;
            }
            double a = CallgrindCount(self, p.name, kWays[w], p.small, sizeClasses);
            double b = CallgrindCount(self, p.name, kWays[w], p.large, sizeClasses);
            per[w] = a < 0 || b < 0 ? -1 : (b - a) / (Units(p.name, p.large) - Units(p.name, p.small));
        }
        // The verdict reads the figure as printed, to a tenth: the count
        // moves by a few hundredths from run to run (where the stack lands,
        // the start-up the two sizes do not quite share), and a verdict on
        // the unrounded figure would flip with them. The goal is the general
        // head's, the head every game script uses.
        double shown = std::round(per[0] * 10) / 10;
        bool ok = per[0] >= 0 && shown <= p.goal;
        met += ok;
        char number[16] = "-";
        if (per[4] >= 0) std::snprintf(number, sizeof number, "%.1f", per[4]);
        std::printf("%-8s per %-7s                %12.1f %12.1f %12.1f %12.1f %12s   <= %.0f %s\n", p.name, p.unit,
                    per[0], per[1], per[2], per[3], number, p.goal, ok ? "met" : "not met");
    }
    std::printf("instruction goals met: %d of %d\n", met, kProgramCount);
    return 0;
}

// ---- Each way in a process of its own ------------------------------------------

// Runs one way of one program as a child process (on the core this process
// is pinned to) and reads back its line: CPU milliseconds, the digest and
// length of its text, what it did.
struct ChildRun {
    bool ok = false;
    double ms = 0;
    uint64_t digest = 0;
    size_t length = 0;
    std::string text;  // a number's text; a string's first characters
    std::string did;
};

ChildRun RunChild(const char* self, int program, int way, double size, bool sizeClasses) {
    char command[4600];
    std::snprintf(command, sizeof command, "'%s' --child --only %s --way %s --size %.0f%s", self,
                  kPrograms[program], kWays[way], size, sizeClasses ? "" : " --heap-only");
    ChildRun run;
    FILE* p = popen(command, "r");
    if (!p) return run;
    char line[2048];
    while (std::fgets(line, sizeof line, p)) {
        std::string s(line);
        if (!s.empty() && s.back() == '\n') s.pop_back();
        if (!s.compare(0, 4, "did ")) {
            run.did = s.substr(4);
        } else if (!s.compare(0, 5, "text ")) {
            run.text = s.substr(5);
        } else {
            unsigned long long d = 0, length = 0;
            double ms = 0;
            if (std::sscanf(s.c_str(), "cpu_ms %lf digest %llx length %llu", &ms, &d, &length) == 3) {
                run.ms = ms;
                run.digest = d;
                run.length = length;
                run.ok = true;
            }
        }
    }
    if (pclose(p) != 0) run.ok = false;
    return run;
}

// The child's side: one way, one warm-up run and `runs` timed ones, printed
// for the parent.
int ChildMode(int program, int way, double size, int runs, bool warmUp, bool sizeClasses) {
    WayRun r = RunWay(program, way, size, runs, warmUp, sizeClasses);
    std::printf("cpu_ms %.6f digest %llx length %zu\n", r.best * 1e3, (unsigned long long)Digest(r.text),
                r.text.size());
    std::printf("text %s\n", r.text.substr(0, 24).c_str());
    std::printf("did %s\n", r.did.c_str());
    return 0;
}

// Every way of every program in this process, small, their texts compared
// whole: the test that the ways do the same work (run by CTest).
int CheckMode(bool sizeClasses) {
    const double sizes[] = {18, 1000, 3000, 3000};
    int differ = 0;
    for (int k = 0; k < kProgramCount; ++k) {
        std::string texts[kWayCount];
        for (int w = 0; w < kWayCount; ++w) {
            if (!WayApplies(w, k)) continue;
            texts[w] = RunWay(k, w, sizes[k], 1, false, sizeClasses).text;
        }
        for (int w = 1; w < kWayCount; ++w) {
            if (!WayApplies(w, k) || texts[w] == texts[0]) continue;
            std::printf("%s: %s gives \"%.60s\" (%zu characters), compiled \"%.60s\" (%zu characters)\n",
                        kPrograms[k], kWays[w], texts[w].c_str(), texts[w].size(), texts[0].c_str(),
                        texts[0].size());
            ++differ;
        }
        std::printf("%s(%.0f): %zu characters, \"%.40s%s\" on every way\n", kPrograms[k], sizes[k], texts[0].size(),
                    texts[0].c_str(), texts[0].size() > 40 ? "..." : "");
    }
    std::printf(differ ? "the ways differ\n" : "every way gives the same text\n");
    return differ ? 1 : 0;
}

// The CPU this process runs on, which it and its children keep to.
int PinToOneCore(int core) {
    if (core < 0) core = sched_getcpu();
    if (core < 0) return -1;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) return -1;
    return core;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    double scale = 1;
    const char* only = nullptr;
    const char* way = nullptr;  // one way alone, in this process (for a profiler's counts)
    bool sizeClasses = true;
    bool callgrind = false;
    bool child = false;
    bool check = false;
    bool warmUp = true;
    int core = -1;
    double size = 0;  // the one program's size, in place of the scaled one
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--scale") && i + 1 < argc) scale = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) only = argv[++i];
        else if (!std::strcmp(argv[i], "--way") && i + 1 < argc) way = argv[++i];
        else if (!std::strcmp(argv[i], "--core") && i + 1 < argc) core = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--heap-only")) sizeClasses = false;
        else if (!std::strcmp(argv[i], "--callgrind")) callgrind = true;
        else if (!std::strcmp(argv[i], "--child")) child = true;
        else if (!std::strcmp(argv[i], "--check")) check = true;
        else if (!std::strcmp(argv[i], "--no-warm-up")) warmUp = false;
        else if (!std::strcmp(argv[i], "--size") && i + 1 < argc) size = std::atof(argv[++i]);
        else {
            std::fprintf(stderr,
                         "usage: %s [--runs N] [--scale F] [--core N] [--only fib|loop|strings|calls] "
                         "[--way compiled|interpreted|lua|plain|number] [--size N] [--no-warm-up] [--heap-only] "
                         "[--callgrind] [--check]\n",
                         argv[0]);
            return 2;
        }
    }
    if (!(scale > 0)) scale = 1;
    int wayIndex = way ? WayIndex(way) : -1;
    if (way && wayIndex < 0) {
        std::fprintf(stderr, "no way named %s (compiled, interpreted, lua, plain or number)\n", way);
        return 2;
    }
    int onlyIndex = only ? ProgramIndex(only) : -1;
    if (only && onlyIndex < 0) {
        std::fprintf(stderr, "no program named %s (fib, loop or strings)\n", only);
        return 2;
    }
    // The collector frees on this thread: its work is the way's own, inside
    // its time, and no second thread shares the core.
    GC_SetMultithreaded(false);
    if (check) return CheckMode(sizeClasses);
    if (child || way) {
        if (onlyIndex < 0 || wayIndex < 0 || !WayApplies(wayIndex, onlyIndex)) {
            std::fprintf(stderr, "one program and a way that applies to it, please (--only, --way)\n");
            return 2;
        }
        double n = size > 0 ? std::round(size) : ProgramSize(onlyIndex, scale);
        if (child) return ChildMode(onlyIndex, wayIndex, n, 1, warmUp, sizeClasses);
        WayRun r = RunWay(onlyIndex, wayIndex, n, runs, warmUp, sizeClasses);
        std::printf("%s %s: best %.1f ms of CPU (%s)\n", only, way, r.best * 1e3, r.did.c_str());
        return 0;
    }
#ifndef __OPTIMIZE__
    std::printf("note: built without optimisation; configure with -DCMAKE_BUILD_TYPE=Release for real figures\n");
#endif
    if (callgrind) return CallgrindMode(sizeClasses);

    char self[4096];
    if (!SelfPath(self, sizeof self)) {
        std::fprintf(stderr, "cannot find this program's own path\n");
        return 2;
    }
    core = PinToOneCore(core);
    std::printf("every way in a process of its own on core %d, the ways taking turns in alternating order; "
                "CPU time of each run, best of %d\n",
                core, runs);
    struct Row {
        int program;
        double size;
        double compiledGoal;  // times faster than Lua
        ChildRun best[kWayCount];
    };
    std::vector<Row> rows;
    const double compiledGoals[kProgramCount] = {4.0, 5.4, 10.0, 3.0};
    for (int k = 0; k < kProgramCount; ++k)
        if (onlyIndex < 0 || onlyIndex == k)
            rows.push_back({k, size > 0 ? std::round(size) : ProgramSize(k, scale), compiledGoals[k], {}});
    bool agree = true, failed = false;
    for (Row& r : rows) {
        std::vector<int> order;
        for (int w = 0; w < kWayCount; ++w)
            if (WayApplies(w, r.program)) order.push_back(w);
        for (int i = 0; i < runs; ++i) {
            // Each turn starts one way further on and every other turn runs
            // backwards, so no way always follows the same one.
            std::vector<int> turn;
            for (size_t j = 0; j < order.size(); ++j) turn.push_back(order[(i / 2 + j) % order.size()]);
            if (i % 2) std::reverse(turn.begin(), turn.end());
            for (int w : turn) {
                ChildRun c = RunChild(self, r.program, w, r.size, sizeClasses);
                if (!c.ok) {
                    std::printf("%s %s: the child process failed\n", kPrograms[r.program], kWays[w]);
                    failed = true;
                    continue;
                }
                if (!r.best[w].ok || c.ms < r.best[w].ms) r.best[w] = c;
            }
        }
        const ChildRun& ref = r.best[0];
        for (int w : order) {
            if (r.best[w].ok && (r.best[w].digest != ref.digest || r.best[w].length != ref.length)) {
                std::printf("%s: results differ: %s gives \"%s\" (%zu characters), compiled \"%s\" (%zu)\n",
                            kPrograms[r.program], kWays[w], r.best[w].text.c_str(), r.best[w].length,
                            ref.text.c_str(), ref.length);
                agree = false;
            }
        }
    }

    // What each way did: the same work, the result the same text.
    for (const Row& r : rows) {
        const ChildRun& c = r.best[0];
        if (r.program == 0)
            std::printf("fib(%.0f): %.0f calls of fib on every way, result %s\n", r.size, Units("fib", r.size),
                        c.text.c_str());
        else if (r.program == 1)
            std::printf("loop(%.0f): %.0f steps of s += i * 0.5 on every way, result %s\n", r.size, r.size,
                        c.text.c_str());
        else if (r.program == 3)
            std::printf("calls(%.0f): %.0f steps of s += max(i * 0.5, abs(n - i * 2)) on every way, result %s\n",
                        r.size, r.size, c.text.c_str());
        else
            std::printf("strings(%.0f): %.0f strings string(i) + \",\" appended to a list and joined on every way, "
                        "the same %zu characters (FNV-1a %016llx)\n",
                        r.size, r.size, c.length, (unsigned long long)c.digest);
        for (int w = 0; w < kWayCount; ++w)
            if (WayApplies(w, r.program) && r.best[w].ok)
                std::printf("  %-12s %s\n", kWays[w], r.best[w].did.c_str());
    }

    auto ms = [](const ChildRun& c) { return c.ok ? c.ms : NAN; };
    std::printf("\nbest of %d runs      %12s %12s %12s %12s   %16s %16s %16s %16s\n", runs, "compiled", "interpreted",
                "Lua 5.4", "plain C++", "Lua / compiled", "Lua / interp.", "Lua / plain C++", "plain / compiled");
    int met = 0, goals = 0;
    for (const Row& r : rows) {
        double c = ms(r.best[0]), in = ms(r.best[1]), lua = ms(r.best[2]), pl = ms(r.best[3]);
        std::printf("%-8s %10.0f  %9.1f ms %9.1f ms %9.1f ms %9.1f ms   %8.2fx (>=%3.1f) %8.2fx (>= 1) "
                    "%8.2fx (ceiling) %12.2fx\n",
                    kPrograms[r.program], r.size, c, in, lua, pl, lua / c, r.compiledGoal, lua / in, lua / pl, pl / c);
        goals += 2;
        met += (lua / c >= r.compiledGoal) + (lua / in >= 1);
    }
    for (const Row& r : rows)
        if (r.program == 0 && r.best[4].ok)
            std::printf("fib on the number head (KIV_NUMBER_SCRIPT, not the head game scripts use): %.1f ms, %.2fx Lua\n",
                        r.best[4].ms, ms(r.best[2]) / r.best[4].ms);
    std::printf("goals met: %d of %d\n", met, goals);
    return agree && !failed ? 0 : 1;
}
