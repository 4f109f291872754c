#!/usr/bin/env bash
# Times CI as a new machine would run it: a fresh clone of a commit, pinned
# to a set of cores with taskset, KV_JOBS set to their count, the compiler
# cache off (CCACHE_DISABLE=1), and prints the wall time of each stage.
#
#   tools/ci-time.sh [--cores LIST] [--commit REV] [--keep] [--log FILE] [STAGE]
#
# LIST is a taskset core list (default 0,1); REV the commit to clone (default
# HEAD of this tree); STAGE, when given, is passed to tools/test.sh as
# KV_STAGE so only that stage runs (a tree whose test.sh knows stages).
# The clone goes to a temporary folder and is removed unless --keep.
#
# Stages are read from the "::stage NAME" lines tools/test.sh prints; for a
# tree from before those lines, from the output's landmarks (cmake's
# configure, ninja's first line, ctest's "Test project" and "Total Test
# time"). Each test program's line is the sum of its tests' own times (ctest
# runs them side by side, so the sum can exceed the stage's wall time).
#
# Figures (cores 0,1 of a 15-core machine that seven other sessions kept
# busy on its other cores, so a little slower than a quiet two-core machine;
# no compiler cache):
#
#   before (427c6dc: both suites ran every test, one process per test)
#     setup, configure debug   0:03    build sanitize          18:19
#     build debug             13:33    test sanitize           15:36
#     test debug               6:43    headless sanitize        0:14
#     configure sanitize       0:02    total                   54:30
#     (test debug: game tests 11:16 of test time, runtime 1:44; test
#     sanitize: game tests 21:44, runtime 8:26)
#
#   after (4696402: labels, the play scripts once on the sanitized program,
#   the game's unity batches on a precompiled helper core, test programs on
#   precompiled kits; the libFuzzer step, f4ba176, came on top: 4:26)
#     setup, configure debug   0:03    build sanitize          14:34
#     build debug              9:51    headless sanitize        0:13
#     test debug runtime       1:00    test sanitize runtime    3:25
#     test debug fuzz          0:00    test sanitize fuzz       0:01
#     test debug game          1:50    test sanitize play       4:50
#     configure sanitize       0:02    total                   35:48
#                                      with the libFuzzer step 40:14
#
#   the game tests from one booted game (tests/game/GameForkServer.h), the
#   label "game" alone, Debug, cores 0,1, 2 at a time, 193 tests:
#     before (b1ea951, a process per test, each booting and playing the
#     sixty start-up frames)                                      2:25
#     after (a process per test forked from the game booted once)  1:30
#   Of the after's 175 s of test time: 130 tests from the booted game 7.6 s
#   (59 ms each, fork and the test's own frames included), 57 tests that
#   boot on their own 50.9 s (0.89 s each: the start-up screens watched,
#   graphics devices, pads), 6 runs of the whole program (DemoRoads,
#   HeadlessSwitches) 117 s.
#
#   after (0d006da: the runtime's and its tests' files in unity batches,
#   -g1 in both builds, the runtime's tests in the sanitizer suite only,
#   the sanitizer build without the in-process game tests, the fuzz targets
#   linked with libFuzzer in the Debug build instead of a clang build; the
#   machine far busier than before, load average 45 to 167 on 15 cores):
#     setup, configure debug   0:03    build sanitize          10:54
#     build debug              4:07    headless sanitize        0:12
#     test debug fuzz          0:01    test sanitize runtime    4:26
#     test debug game          4:28    test sanitize fuzz       0:01
#     configure sanitize       0:02    test sanitize play       6:35
#                                      total                   30:48
#   Its game stage ran without the booted game: since 8d8f1f2 the texture
#   decoding thread kept the fork server from forking, so every game test
#   booted on its own. With the fork server serving again (e17dd43, the
#   Debug suite timed alone, same load): build debug 3:19, test debug game
#   3:45; the whole run then 29:19 (this Debug suite, 7:09, and the
#   sanitizer suite's 22:10 above).
#
#   Projection at 3,000 game functions and 3,000 game tests, measured by
#   tools/scale-game.py 3000 --test-every 1 (Debug and --sanitize, cores
#   2-14 shared with the other sessions, -j2, no compiler cache), added to
#   the figures above: the Debug build +5:27 (the 3,000 functions 268 s of
#   compiler time, the 3,000 tests' files 387 s, over two cores) and its
#   data and tables steps +0:10; the game stage +0:53 (3,000 tests from the
#   booted game in 52 s, 23 ms median each); the sanitizer build +8:33 (the
#   functions 1,026 s under the sanitizers) and its data and tables steps
#   +1:30; the play scripts do not grow with the functions. Taken as
#   measured on the busier cores (no load factor applied): about 46
#   minutes (29:19 + 16:33).
#
#   41f6bf8 (the above with the side menu's tabs, the town, the card grants,
#   the text tables, the save file, the INI library and the options screen
#   merged), one whole run, cores 0,1:
#     setup, configure debug   0:02    build sanitize          12:52
#     build debug              4:29    headless sanitize        0:14
#     test debug fuzz          0:02    test sanitize runtime    4:32
#     test debug game          5:16    test sanitize fuzz       0:03
#     configure sanitize       0:03    test sanitize play       6:51
#                                      total                   34:25
#
#   16910e4 (main of 18:47 merged: the game grown by this round's screens;
#   the sanitizer suite runs each runtime test program in a few processes,
#   KV_TEST_SHARDS; play scripts that walked one road once per picture walk
#   it once, pictured on each frame they check; the sanitizer suite's
#   runtime, fuzz and play tests in one CTest run), one whole run, cores
#   0,1, the other cores loaded (load average 39 to 60):
#     setup, configure debug   0:04    build sanitize          14:49
#     build debug              5:05    headless sanitize        0:14
#     test debug fuzz          0:03    test sanitize
#     test debug game          5:31      runtime|fuzz|play      6:45
#     configure sanitize       0:02    total                   32:32
#   The same suite's tests by label on 9e5fdf7 (the sanitizer suite alone,
#   before the merge): runtime 1:29 (4:32 before; test time 2:25, was
#   9:01), fuzz 0:02, play 5:10 (6:51 before; test time 10:15, was 12:51).
#
#   grown by seven more game issues (5021cf9), then with the runtime's test
#   files in batches, the visibility stops of one walk pictured in one run
#   and the town's two walks made one (801d1be, eight game issues more),
#   cores 0,1, the other cores loaded:
#                              5021cf9  801d1be
#     build debug                 5:09     5:12
#     test debug game             7:02     6:00
#     build sanitize             11:43    10:24
#     headless sanitize           0:13     0:12
#     test sanitize
#       runtime|fuzz|play         7:45     7:01
#     total                      32:02    28:55
#   Of the sanitizer build's 1,987 s of compiler and linker time, the
#   runtime's test files take 859 s: 95 files compiled alone (their
#   file-local names clash with a neighbour's) 583 s, the other 95 in 14
#   unity batches 216 s.
#
#   13b93b6 (cores 0,1): build debug 7:55, test debug game 9:33, build
#   sanitize 10:53, test sanitize runtime|fuzz|play 14:04, total 42:42.
#   Its game stage ran without the booted game again: the title menu's
#   music streams on a thread of its own (OggThread), so every game test
#   booted on its own. With the booted game's streams refilled by its main
#   thread (ddcb4d1; the game label alone, Debug, cores 11,12, KV_JOBS=2,
#   load average 50 to 67): 513 s before (1183 tests by then; the run was
#   ended from outside at 510 s), 396 s after (1230 tests, 1021 from the
#   booted game); the test time 1,003 s before, 775 s after. kv_game_tests
#   now fails when a thread keeps the booted game from forking.
#   kv_game_tests' files in unity batches of eight (bcb7014; 48 files apart,
#   see tests/CMakeLists.txt): the compiler time of its objects (-j4 on the
#   loaded machine, precompiled header included) in the Debug build 467 s
#   to 295 s, in the sanitizer build (the play scripts only) 480 s to 134 s;
#   one batch of eight alone on one core 19.0 s for the files one by one,
#   7.7 s as a batch (two batches measured).
#
#   The sanitizer suite's tests longest first on a fresh clone (5c342a3,
#   tests/sanitize_costs.txt: CTest's record of each test's time from a CI
#   run, put in place when the build folder has none), then every game test
#   file in a unity batch (269a0e0: the 48 files that compiled alone keep
#   their bodies in a namespace of their own), cores 0,1, the other cores
#   loaded (load average 16 to 44 in the first, 8 to 21 in the second):
#                              4774efa  5c342a3  269a0e0
#     build debug                 5:17     5:36     4:22
#     test debug game             5:37     5:56     5:12
#     build sanitize             10:11     9:51     10:17
#     headless sanitize           0:10     0:11     0:11
#     test sanitize
#       runtime|fuzz|play        12:42    12:52     12:53
#     total                      34:05    34:33     32:59
#   The longest-first order took the idle core off the stage's end: 772 s
#   for 1,565 s of test time (half of it 782 s); before, 762 s for 1,495 s
#   (747 s). The batches: kv_game_tests' objects in the Debug build (-j4 on
#   the loaded machine, no compiler cache) 278 s of compiler time to 183 s
#   (67 objects to 25), in the sanitizer build 96 s to 87 s.
#   Where the rest goes (the sanitizer suite's play scripts, 23:45 of test
#   time): a frame of a run costs (on cores 6,7 of the loaded machine) 4 ms
#   on the title, 10 ms on the new run's
#   pages and 23 ms in the town and on the map under the sanitizers; booting
#   the sanitized program takes 0.8 s, so forking play scripts from a booted
#   program would save little. 35 play scripts walk the same 1,100 frames
#   from the title through the circle (CircleWalk, ToTheBoard,
#   EndlessMapWalk) before their own part, about 12 s each: some 7 minutes
#   of the suite's test time, 3 to 4 of its wall time on two cores, is that
#   one walk played again. In a town walk's profile the sanitized program
#   is 55% of the time (the game's own functions 9%, the runtime 47%), the
#   software renderer 28%, the kernel 9%; one draw event, the rising
#   tentacles' wavy draw (a draw_sprite_part per row), is 11%.
#
#   1a0b2f3 (before) and 0eef7be (the game's test files in batches of
#   sixteen, the sanitizer suite's record of test times refreshed), cores
#   0,1, the other cores loaded (load average 9 to 36 in the first, 5 to 116
#   in the second):
#                              1a0b2f3  0eef7be
#     build debug                 4:37     3:56
#     test debug game             7:06     6:09
#     build sanitize              8:50     9:44
#     headless sanitize           0:10     0:11
#     test sanitize
#       runtime|fuzz|play        12:19    12:10
#     total                      33:08     32:15
#   kv_game_tests' objects in the Debug build: 164 s of compiler time in 26
#   objects before, 166 s in 14 after, while the game's own objects, not
#   changed, went from 140 s to 179 s on the busier machine; two batches of
#   eight alone on one core, 8.4 s and 8.9 s, took 12.5 s as one of sixteen.
#   Where the time goes, measured on 1a0b2f3:
#   - The Debug suite's game tests: 1,231 tests, 850 s of test time on two
#     jobs. 1,022 from the booted game, 434 s: of it the visibility walks,
#     which run the Debug program (Walk/VisibleScreen 20 runs 211 s,
#     VisibleHub, VisibleApartment, VisibleBoard and VisibleTutorial 109 s);
#     209 tests that boot on their own 394 s (the *Picture suites with a
#     graphics device, the six story fights' deaths 28 s).
#   - The walk the play scripts share, from the title to frame 915 (the new
#     run's pages and the character page, before the circle's first click),
#     costs the sanitized program 10.5 s of CPU (0.7 s of it the boot),
#     cores 12,13 of the loaded machine: about 340 s of the sanitizer suite's
#     test time for its 35 scripts, some 2:50 of its wall time on two cores.
#     Forking the scripts from a program paused there would need that
#     program to hold no thread but its main one: a play run holds 27 (13
#     job workers, the collector's, three music streams, the texture pages'
#     decoder, guesser and maker, two of the software renderer's and its
#     shader cache's), and a forked run would also need its own save
#     folder, input script, frame limit and picture switches taken anew.
#   - A play run's profile (perf, the circle's walk): the program 44%
#     (texture page decoding and cell masks 9% of the whole), the software
#     renderer 35% (its compiled shaders 28%), the kernel 12%, the
#     sanitizers' library 5%. LP_NUM_THREADS=0 (the renderer on the main
#     thread) changed nothing measurable: two play scripts side by side on
#     two cores 11.8 s and 11.7 s with its threads, 10.9 s and 11.6 s
#     without.
#   - The sanitizer build's compile is code generation: a game batch 2.4 s
#     without the sanitizers, 5.8 s with AddressSanitizer, 9.9 s with both
#     (95% of it optimisation and code generation, register allocation
#     17%). -O1 costs 2.7 times the compile time of -O0 (a runtime batch
#     3.5 s to 9.4 s, a game batch 9.9 s to 25.5 s), so it would not pay
#     back in the play scripts. Bigger batches elsewhere: two of
#     kv_graphics_tests' batches of eight as one 16.4 s to 13.9 s, two of
#     the game's batches of sixteen as one 18.5 s to 16.8 s; at those sizes
#     17 runtime test files and two game files clash with new neighbours.
#   Of the two runs' difference, only the Debug build's kv_game_tests
#   objects are this change's; the other stages moved with the machine's
#   load (the Debug suite's game tests, not changed, 7:06 and 6:09).
#
#   17bb978 (before) and df4651f (the runtime's pixel, glyph and quad files
#   compiled with -O1 in the sanitizer build, the sanitizer suite's record
#   of test times refreshed: the surface mapping's play script, unnamed, had
#   started last and run alone for 29 s), cores 0,1, the machine far busier
#   in the second (load average 15 to 21 in the first, 55 to 100 in the
#   second; stages not changed ran 8 to 70 % slower there):
#                              17bb978  df4651f
#     build debug                 5:02     5:25
#     test debug game             8:19     9:57
#     build sanitize             11:11    13:52
#     headless sanitize           0:11     0:11
#     test sanitize
#       runtime|fuzz|play        14:58    18:05
#     total                      39:48    47:38
#   The same sanitized program before and after, one core (12), runs taken
#   in turn: a shop's play script 27.1 and 28.5-28.7 s to 22.3-24.1 s, the
#   base-size script (two full-screen runs) 89.8 s to 79.7 s; the optimised
#   files' objects 14 s of compiler time.
#
#   The Debug build's pixel, glyph and quad files compiled with -O1 as in
#   the sanitizer build (1711787); the game tests' fork server starting its
#   tests longest first from a record of their times (tests/game_costs.txt,
#   50caf93: without it the twenty visibility walks, up to 45 s each, were
#   the last tests it started). The Debug game program on one core (14),
#   the walk from the title to the mystery board, 1,450 frames, runs taken
#   in turn: 8.2-8.9 s of CPU to 6.3-7.2 s (one run of 9.9 on the loaded
#   machine); the optimised objects 10 s of compiler time on one core. The
#   game tests on cores 12,13 (shared): 1,897 s of test time in 969 s
#   before, 984 s in 503 s after, the machine's load different in the two.
#   Fresh clones, cores 0,1, the machine far busier than for 4d2681b (load
#   average 35 to 107 in the first, 12 to 71 in the second; every stage
#   slower, the untouched sanitizer stages 2 to 4 minutes), both passing:
#                              4d2681b  1711787  50caf93
#     build debug                 4:05     5:04     4:48
#     test debug game             6:18     7:08     7:00
#     build sanitize              9:20    12:02    13:11
#     headless sanitize           0:10     0:11     0:11
#     test sanitize
#       runtime|fuzz|play        12:36    14:34    14:03
#     total                      32:36    39:07    39:19
#
#   ca34fde (before) and ff6c587 (the base-size quads drawn on our side,
#   runtime/graphics/QuadsOnCpu.cpp, among the pixel files compiled with
#   -O1), fresh clones, cores 0,1, the machine loaded (load average 15 to
#   127 in the first, 22 to 146 in the second). The first was ended 22
#   tests into its sanitized tests so the second, the sanitizer suite alone
#   (STAGE sanitize), could run in the time left:
#                              ca34fde  ff6c587
#     build debug                 7:56        -
#     test debug game             9:23        -
#     build sanitize             12:49    12:33
#     headless sanitize           0:11     0:11
#     test sanitize
#       runtime|fuzz|play            -    15:31 (play scripts 29:13 of test
#                                                time; 931 s for 1,862 s of
#                                                test time on two cores)
#   The 22 tests both finished 1,110 s before, 744 s after (the first run at
#   the higher load). The same sanitized program before and after, one core
#   (14), runs taken in turn: the shop's play script 33.0 and 44.0 s to 26.1
#   and 30.8 s (load 25), 24.4 and 25.0 s to 21.3 and 21.6 s (load 8); the
#   fight's 45.0 to 38.6 s (load 11), the hospital's night walk 52.2 to
#   41.3 s (load 46 to 60); QuadsOnCpu's loops were a quarter of its samples before (perf), a tenth
#   after. The Debug program, the title walk (benchmarks/frame_walk.sh,
#   1,500 frames, side by side on cores 13 and 14): 6.0-6.2 ms of CPU a
#   frame to 5.0. The object compiles in 1.4 s.
#   The sanitizer build's 9:20 (4d2681b) and 11:33 (3f48922e) were the
#   machine's: every object of the second took about a quarter longer, the
#   untouched ones alike (the data tool's +30 %); the grown BaseSizeDraw.cpp
#   compiled in turn with its old version on one core, 6.4-6.8 s against
#   6.0-6.5 s.
#
#   91f01855 (before) and 6f45fd3f (every program linked with lld, both
#   suites' records of test times refreshed), fresh clones, cores 0,1; the
#   second ran at a far higher load (load average 13 to 30 in the first,
#   16 to 130 in the second):
#                              91f01855  6f45fd3f
#     build debug                 6:19     5:19
#     test debug game             6:44    11:06
#     build sanitize             10:24    16:54
#     headless sanitize           0:10     0:11
#     test sanitize
#       runtime|fuzz|play        14:43    19:04
#     total                      38:29    52:49
#   Only the links are this change's: the Debug build's 40 links 65 s of
#   linker time with GNU ld, 16 s with lld; the sanitizer build's 25 links
#   47 s to 24 s (the sanitized game program 3.5 s to 1.4 s, the Debug
#   game tests 2.5 s to 0.6 s, one core). The test stages ended with no
#   idle core (the sanitizer suite 883 s for 1,767 s of test time, the
#   game tests 404 s for 788 s): their order cannot gain more. A sanitized
#   play script's profile (the hospital's night walk, perf, one core):
#   the game program 78 % (the rising tentacles' wavy draw 22 % of the
#   whole, the base-size quads drawn on our side 13 %), the sanitizers'
#   library 6 %, the kernel 5 %, the software renderer 5 %; 99 % of its
#   wall time on the CPU, none waiting. Some fifty of the play scripts'
#   runs walk the same frames from the title through the circle first.
#
#   224d4466 (before) and 480ed033 (play scripts that start with a walk
#   many share play on from a copy of the program paused at the walk's end,
#   tests/game/PlayCheckpoints.h), fresh clones, cores 0,1; the second at a
#   higher load (load average about 25 to 35 in the first, 58 to 100 in the
#   second; the first's sanitizer stage beside a play run of another build
#   on three other cores):
#                              224d4466  480ed033
#     build debug                 6:36     5:33
#     test debug game             6:07     6:12
#     build sanitize              7:22    12:58
#     headless sanitize           0:10     0:11
#     test sanitize
#       runtime|fuzz|play        23:15    19:22
#     total                      43:40    44:23
#   The builds moved with the load (their code is the same). The play
#   scripts' test time 44:49 to 36:47: 34 runs of 31 scripts played on from
#   a paused walk (17 from the board, 6 from the endless map, 5 from the
#   circle, 6 from the circle with the developer mode, four of them at the
#   full screen). Eleven of those scripts alone, cores 13,14, -j2, load 80
#   to 100, the checkpoints off and on: 119 s to 79 s of wall time, 226 s to
#   155 s of test time (the paused programs' own walks included). Of the
#   other runs, 44 start with no shared walk, 17 set a switch the program
#   reads at its start, 4 picture a frame of the walk.
#
#   e3408b9b alone on cores 0,1, the machine's load average rising from 13
#   to 150 during it (ended in its sanitizer tests, 14 of 123 done after
#   17 minutes): build debug 6:35, test debug game 5:42, build sanitize
#   16:09. Where the builds' time goes (its .ninja_log): the sanitizer
#   build 1,905 s of compiler and linker time in 957 s on two cores, no
#   core idle: the game's objects 691 s, the runtime's test programs 600 s
#   (kv_loop_tests 228 s, kv_rooms_tests 208 s, kv_graphics_tests 119 s,
#   kv_core_tests 46 s), the runtime 230 s, kv_game_tests' play script
#   files 122 s, the data file and its tables 46 s; the Debug build about
#   760 s in 395 s, some 15 s of one core idle.
#   A sanitized play script's profile (perf, the eels mystery's walk, 5,620
#   frames from the title, one core): the program 83 % (BaseSizeDraw.cpp
#   17 % and QuadsOnCpu.cpp 14 %, both at -O1; the game's helper core's
#   inline functions 6 %, the values' 3 %; the rest spread thin over
#   thousands of unoptimised functions), the sanitizers' library 6 %, the
#   software renderer 3 %, the kernel 2 %. With those two files at -O2
#   (0dda39cd), the same walk by the programs side by side, one core each
#   (load 75 to 135): all fourteen pixel files at -O2, two pairs, 93.8 and
#   89.3 s of CPU before, 89.5 and 85.4 s after; the three at once, 93.9 s
#   before, 89.9 s with the two files at -O2, 89.5 s with all fourteen (4 %
#   less). The fourteen at -O2 cost 37 s more of compiler time (86 s to
#   123 s, -j4 on the loaded machine), the two alone 14 s. Deeper
#   checkpoints would not take the mysteries' walks further: each mystery's
#   script plays with a seed and a save of its own (the board deals its
#   cases by the seed), and where two share a walk past the board (the
#   festival's two, seed 128, to frame 2140), one pictures frames of it.
#   e3408b9b (before) and 0dda39cd (the two base-size files at -O2), fresh
#   clones side by side from 23:06, cores 4,5 and 2,3, load average 150 to
#   190 in the Debug stages, 70 to 130 in the sanitizer build, 8 to 60 in
#   its tests; both ended 16 tests into the sanitizer tests (the session's
#   time), none failing:
#                              e3408b9b  0dda39cd
#     build debug                11:11    11:38
#     test debug game            10:16    10:01
#     build sanitize             17:27    17:46
#     headless sanitize           0:11     0:11
#     test sanitize, first 16   17:08 of  16:39 of wall time; their test
#       tests (longest first)   time 2,033 s, 1,981 s (2.5 % less: each
#                               mystery's script 1.5 to 4 % less, the
#                               full-screen base-size scripts the same)
#
#   33c6cc5a (before) and 0995cfd9 (the game's helper core linked from one
#   copy compiled at -O2, game/CMakeLists.txt; the values, rooms, frame
#   loop, graphics and sprites modules at -O1 in the sanitizer build; both
#   suites' records of test times refreshed), fresh clones one after the
#   other, cores 13,14 (kept for these runs), the other cores far busier in
#   the second's builds (load average 7 to 28 in the first's builds and
#   Debug tests, 82 to 127 in the second's; 21 to 106 and 10 to 144 in the
#   sanitizer tests), both passing:
#                              33c6cc5a  0995cfd9
#     build debug                 4:50     5:01
#     test debug game             5:23     5:15
#     build sanitize             11:47    12:20
#     headless sanitize           0:11     0:10
#     test sanitize
#       runtime|fuzz|play        33:39    26:46 (play scripts 64:27 to
#                                                51:01 of test time)
#     total                      55:56    49:39
#   The sanitizer build's modules at -O1 cost 138 s more of compiler time
#   (90 s to 228 s, -j3 on the loaded cores), the helper core's copy 13 s
#   in each build. Where it came from (perf, the eels mystery's walk, 5,620
#   frames, one core): each game batch compiled its own unoptimised copy of
#   the helper core's inline functions and the linker kept the first batch's
#   (kiv::CallBuiltin, the values' constructors and release, Var::get ...):
#   10.8 % of the samples; the modules above at -O0 some 20 %. The same walk
#   by the programs side by side, one core each, turns swapped: 96.5 and
#   92.3 s of CPU before, 72.7 and 69.9 s after (-24 %); the helper core
#   alone 85.1-86.6 s to 73.4-77.2 s, the modules on top of it 81.1-81.5 s
#   to 68.8-69.3 s. In the Debug build the helper core's copy took three
#   in-process picture tests from 37.2-38.4 s of CPU to 35.5-35.7 s.
#   The sanitizer stage ended with no idle core (4,036 s of test time in
#   2,019 s before); what is left of a play script's time is the base-size
#   drawing at -O2 (BaseSizeDraw.cpp 23 %, QuadsOnCpu.cpp 14 %: the
#   picture's colour mapping, LearnShown and the quads), the sanitizers'
#   library 8 % (malloc stacks 3 %), the software renderer 5 %.
#
#   26ae436d (before) and 3cc135d3 (the game's sounds tests in one process
#   of their own beside kv_loop_tests' three shards, which had each
#   rendered every sound's recipe again; the fuzz targets' driver compiled
#   once instead of once per target), fresh clones one after the other,
#   cores 13,14, both passing; load average 9 to 21 in the first's Debug
#   stages, 6 to 48 in its sanitizer build, 14 to 86 in its sanitizer
#   tests; 38 to 99, 9 to 52 and 9 to 69 in the second's:
#                              26ae436d  3cc135d3
#     build debug                 5:04     5:15
#     test debug game             4:49     5:01
#     build sanitize             12:23    12:59
#     headless sanitize           0:10     0:10
#     test sanitize
#       runtime|fuzz|play        24:55    24:31
#     total                      47:28    48:02
#   The stages moved with the load; what is this change's: kv_loop_tests'
#   test time in these runs 2:30 to 1:53 (its processes 131 s of CPU
#   before, 94 s after, 475 tests either way, run alone on cores 0-12), the
#   driver's 14 compiles (20.4 s under the sanitizers, 13.4 s in the Debug
#   build) one of 1.4 s and 1.0 s. Both test stages ended with no idle
#   core (the sanitizer suite's 3,000 s of test time in 1,495 s before,
#   2,939 s in 1,471 s after).
#   Where the rest goes, measured on 26ae436d:
#   - A sanitized play script's profile (perf, the eels mystery's walk,
#     5,620 frames, one core): the program's own code 71 % (CpuQuad_Draw
#     12 % at -O2, BaseSize_NoteClear 3 %, the rest spread thin), the
#     sanitizers' library 10 % (the allocation stacks' depot and unwinding
#     4 %), the C library 5 %, the software renderer 5 %, the kernel 2 %.
#     By the library that defines them: graphics 35 %, the game's own code
#     6 %, values 5 %, sprites 4 %, rooms 2 %; template and inline copies
#     compiled at -O0 in the game's batches, which the linker keeps over the
#     optimised modules' copies, 10 % (the helper core's, -O2 already,
#     about half; std::find over a vector<int> from the rooms' page frames
#     2 %, vector<uint8_t>::push_back from the input script's frames 2 %).
#     Linking the five optimised modules' archives whole before the game's
#     objects, so their copies are kept, took the walk from 51.2 and 49.9 s
#     of CPU to 49.9 and 49.0 s (2 %, side by side, cores swapped): not
#     taken, as it also changes the order of the static initialisers.
#   - The sanitizer build: 1,479 s of compiler time in 743 s, no core
#     idle: the game's objects 506 s, the runtime's test programs 348 s,
#     the runtime 306 s, the data file 41 s (22 s of it the sounds'
#     render: its cache is keyed by the synthesiser file's compile time, so
#     the Debug build's renders cannot serve it). Outlined address checks
#     (--param=asan-instrumentation-with-call-threshold=0, the same checks
#     through calls) compile a game batch 13 % and a test batch 7 % faster,
#     which the slower checks at run time would take back.
#   - The Debug suite's game tests: 566 s of test time in 289 s; 1,034
#     tests from the booted game 248 s (median 38 ms), the 222 that boot on
#     their own 318 s (median 0.95 s; the *Picture suites start a graphics
#     device before they boot, about half of each one's time the boot and
#     the start-up frames): a booted game with a graphics device to fork
#     from would serve them.
#
#   69284e0d (before) and 1f194f4b (a play script's frames made in place,
#   3,176 bytes each, not pushed a byte at a time; the room's kept pages and
#   objects marked by number, not searched for, every fifteen frames: both
#   ran through the standard library's unoptimised copies), fresh clones
#   one after the other, cores 13,14, both passing; the second's Debug
#   stages and build at a far higher load:
#                              69284e0d  1f194f4b
#     build debug                 5:06     5:30 (load 15-21; 43-87)
#     test debug game             4:43     5:21 (load 20-26; 54-103)
#     build sanitize             12:25    13:47 (load 14-21; 23-97)
#     headless sanitize           0:10     0:11
#     test sanitize
#       runtime|fuzz|play        27:45    26:24 (load 18-124; 20-61)
#     total                      50:16    51:20
#   Only the play scripts' frames are this change's: the eels walk (5,620
#   frames) by the two sanitized programs side by side, one core each,
#   turns swapped (load 16): 51.5 and 52.9 s of CPU before, 50.1 and 50.9 s
#   after (3 %); the sanitizer stage's play scripts 52:03 to 50:38 of test
#   time at the two runs' loads. Measured and not taken: ShownPicture.cpp,
#   BatchRows.cpp and Font_Class.cpp at -O2 (the walk 50.8-51.5 s either
#   way; Font_Class.cpp 7.6 s to compile). What is left of a play script's
#   time (perf, the same walk): CpuQuad_Draw 12 % (at -O2; a copy of rows
#   and the opaque test), ShownPicture::MapPixels 5 %, BaseSize_NoteClear
#   3 % (the picture's fill at memory speed), the sanitizers' library 10 %
#   (allocation stacks 3 %), the rest spread thin. The sanitizer build:
#   1,485 s of compiler time in 745 s, the game's objects 513 s, the
#   runtime's test programs 388 s, the play scripts' files 92 s, the data
#   file 41 s (its tool sanitized).
#
#   2c09347a (before) and 1b517aa7 (the row magnifier's two rows checked
#   once as whole ranges under the sanitizers, not at each pixel; the run
#   saved at home, which twelve continued play scripts start from, a walk
#   of the play checkpoints; the play tests named by their parameter given
#   their gtest names in CTest), fresh clones one after the other, cores
#   13,14, both passing; the second the sanitizer suite alone (STAGE
#   sanitize: nothing of the Debug suite changed), at a far higher load
#   (load average 6 to 45 in the first, 44 to 130 in the second's build,
#   9 to 104 in its tests):
#                              2c09347a  1b517aa7
#     build debug                 4:41        -
#     test debug game             4:08        -
#     build sanitize             12:21    13:42
#     headless sanitize           0:10     0:11
#     test sanitize
#       runtime|fuzz|play        31:04    30:10
#     total                      52:30
#   The sanitizer suite's play scripts' test time 59:54 to 58:14 (the
#   first's seven ending walks summed under "other", their names read to
#   the first space). The summary of the second was made from its log:
#   this file, edited while it timed the run, stopped it after its last
#   stage.
#   What is this change's, measured side by side (the sanitized program
#   before and after, one core each, turns swapped, load 40 to 130): a
#   full-screen walk (the coma ending's, 4,400 frames) 82.9 and 82.9 s of
#   CPU to 73.8 and 73.5 s (-11 %); the full-screen continued walk to the
#   board with its idle frames (5,560 frames, one bit) 68.4 and 65.6 s to
#   57.1 and 53.6 s (-17 %); Bitmap_MagnifyRow was 9.6 % of the first's
#   samples, 1.8 % after (perf). The saved run's checkpoint spares each of
#   the twelve 280 frames of the town (3.2 s of CPU each). CTest splits its
#   record of test times at spaces, so the seven ending walks, named
#   "... # GetParam() = NAME", were never given their times and started
#   last (the first run: from 1,443 s of its 1,864 s, two to three minutes
#   each). Measured and not taken: the base picture's fill
#   (BaseSize_NoteClear, 5 % of a full-screen walk) checked once as a
#   range the same way (31.9 s to 32.1 s, no gain); fewer idle frames in
#   the ending walks: what a place deals depends on the frame its click
#   comes on, and the coma's walk with its waits cut to 90 frames was dealt
#   another card at its first stage.
#
#   a8f80da3 (before) and 1216a6fb (the sanitizer build's code that had
#   compiled unoptimised at -Og), fresh clones one after the other, cores
#   13,14; the second the sanitizer suite alone (STAGE sanitize: nothing of
#   the Debug suite changed), at a far higher load (load average 7 to 45 in
#   the first's Debug stages and build, 45 to 120 in its tests; 100 to 150
#   in the second's build, 35 to 110 in its tests):
#                              a8f80da3  1216a6fb
#     build debug                 4:52        -
#     test debug game             4:07        -
#     build sanitize             13:23    14:59
#     headless sanitize           0:10     0:10
#     test sanitize
#       runtime|fuzz|play        33:40   (see below)
#     total                      56:18
#   The second's tests were still running when this was written; the first
#   eight it finished took 494 s of test time against the first's 480 s for
#   the same eight. Neither run's stage times show the change under loads
#   this far apart; side by side they do (one core each, turns swapped):
#   the eels mystery's walk (5,620 frames) 52.4 and 53.6 s of CPU at -O0,
#   41.8 and 43.2 s at -Og (load 100 to 160); again at load 35 to 65, 48.7
#   and 48.1 s to 38.8 and 39.1 s (-19 %; wall 52.6 and 50.8 s to 42.2 and
#   42.4 s). A game batch (the run's decks) compiles in 26.7 s at -O0, 23.1
#   s at -Og, 59.4 s at -O1 (one core); its object 28 MB, 6.4 MB, 10 MB;
#   the game program 565 MB to 199 MB. At -O0 every local lives in the
#   frame and each of its loads and stores is checked, which -Og leaves to
#   the memory the code addresses; a heap overflow, a use after scope and
#   a signed overflow report the same, with the same files and lines.
#   Where a8f80da3's sanitized walk goes (perf, the eels walk, one core):
#   the program 73 % (CpuQuad_Draw 9.5 % and its copies' checked memmove
#   1.3 %, BaseSize_NoteClear 3.7 %, the wavy draw 2 %, the rest under 1.7 %
#   each), the sanitizers' library 11 % (allocation stacks 2.5 %), the C
#   library 4 %, the kernel 4 %, the software renderer 4 %. Measured and not
#   taken: malloc_context_size=10 (allocation stacks of ten frames, not
#   thirty) 45.8 and 44.9 s to 44.7 and 44.7 s (1.5 %, for shorter stacks
#   in the reports); QuadsOnCpu.cpp without the sanitizers altogether, the
#   most a checked-once fast path of its loops could give, 46.9 and 47.2 s
#   to 43.2 and 44.8 s (6 %): GCC inlines no checked function, the standard
#   library's templates among them, into one marked no_sanitize, so such a
#   path needs the loops in a translation unit of their own.
#
#   2b812f06 (before) and 8dde3265 (address checks as calls in the
#   sanitized test programs' files and the game's batches; the values,
#   rooms, loop, graphics and sprites modules at -O1 in CI's Debug build),
#   fresh clones one after the other, cores 11,12, the Debug suite and the
#   sanitizer build only (its tests are another change's); the second at a
#   far higher load (load average 4 to 36 in the first's Debug stages, 25 to
#   104 in its sanitizer build; 68 to 155 in the second's, where every
#   object neither change touched compiled some 50 % slower):
#                              2b812f06  8dde3265
#     build debug                 6:13     9:04
#     test debug game             6:16     5:36
#     build sanitize             15:43    16:56
#   The sanitizer build's compiler time 1,880 s before (the game's batches
#   676 s, the runtime 339 s, its test programs 511 s, the play scripts'
#   files 174 s, the data tool and the data file 80 s); after, the runtime
#   1.59 times its time before and the data tool and file 1.40 times (the
#   load), the game's batches 1.06 times, the test programs 0.90 and the
#   play scripts' files 0.64 times. What each change does, measured side by
#   side or one object on one core (CPU time):
#   - A game batch (the run's fights) at -Og: 4.8 s without the sanitizers,
#     13.7 s with the address sanitizer, 8.0 s with the undefined-behaviour
#     one, 18.3 s with both; its use-after-scope checks alone 8.2 s of that
#     (kept: a check). With the checks as calls 12.7 s (-31 %); a batch of
#     kv_loop_tests 39.2 s to 33.3 s, one of the play scripts' files 25.8 s
#     to 23.1 s. The reports are the same (the access's own function, file
#     and line on top of the stack). The game's code is a small share of a
#     play script's time: a mystery's walk (3,000 frames) 10.00 ms of CPU a
#     frame before, 10.24 ms after; the fight's walk 8.85 to 9.09 ms (the
#     two programs side by side, one core each, turns swapped).
#   - The Debug build's modules at -O1: 35 of the longest in-process game
#     tests, side by side one core each, turns swapped, 55.4 s of CPU before
#     (51.5+3.9, 51.1+4.0) and 44.6 s after (40.4+3.8, 41.0+4.0); those
#     modules' compile 93 s before, about 105 s after (scaled by the load).
#   Measured and not taken: the Debug build spends a game test batch's time
#   reading its files and instantiating templates (a batch of sixteen: 56 %
#   parsing, 33 % templates, 11 % code), not in its headers (145 beyond the
#   precompiled ones); starting the sanitizer build while the Debug suite's
#   tests run gains nothing on two cores, every stage keeping both busy
#   (idle 0 to 4 %); the sanitizer build builds nothing its suite does not
#   run (the game program, the data tool, the four runtime test programs,
#   the play scripts' files, the fuzz targets and their seeds); taking the
#   Debug build's data file would spare 37 s of compiler and tool time but
#   run the data tool outside the sanitizers; -fno-sanitize-address-use-
#   after-scope, half of a game batch's time, drops a check; the stack's
#   use-after-return instrumentation (off at run time) costs nothing to
#   compile (--param=asan-use-after-return=0 changes nothing measurable).
#
#   73f38777 (before) and c8c77f90 (the address checks as calls and the
#   Debug build's modules at -O1 above; seven new play scripts, the run
#   save's and the purge's among them), fresh clones, cores 13,14, both
#   passing (load average 7 to 62 in the first's builds and 3 to 37 in its
#   tests; 6 to 31 and 4 to 37 in the second's):
#                              73f38777  c8c77f90
#     build debug                 5:16     5:26
#     test debug game             4:34     3:18
#     build sanitize             14:31    11:55
#     headless sanitize           0:10     0:10
#     test sanitize
#       runtime|fuzz|play        28:15    29:44 (163 tests, 156 before)
#     total                      52:51    50:38
#
#   78d184fd (the runtime programs' shards started first among the play
#   scripts: CTest starts the tests another waits for before the rest, and
#   the play scripts' cleanup waited for them alone, so the shards, COST
#   1000 or not, had started after the last play script), fresh clone,
#   cores 0,1, passing; load average 3 to 19 in the builds (the Debug suite
#   of this tree on cores 2-14 beside its first two stages), 6 to 124 in
#   the sanitizer tests:
#     build debug                 3:49    build sanitize           8:39
#     test debug fuzz             0:02    headless sanitize        0:10
#     test debug game             2:55    test sanitize
#                                           runtime|fuzz|play     21:02
#                                         total                   36:39
#   The sanitizer stage ran 2,524 s of test time (the play scripts 2,391 s,
#   the shards 129 s, the fuzz replays 4 s) in 1,262 s: both cores busy to
#   its last second, idle 2 %, its last test (a fuzz replay) ending within
#   a second of the one before. What is left is the work itself: the
#   thirteen continued endings at the full screen (4,400 to 6,600 frames
#   each from the title, 44 to 61 s each, 652 s) over a quarter of the play
#   scripts' time, the base-size scripts (every frame pictured from frame
#   100 on, and each walk run again at the surface's own size) 270 s. No
#   sample of the load showed the machine stalled on memory or the disk,
#   nor a gap in the samples.
#   The stall of an earlier run (two short play scripts, 2 s and 5 s alone,
#   started 4 s apart near the end of the play scripts, both passing after
#   about 605 s, both of the stage's two slots held by them): not in the
#   scripts' own waits. A paused checkpoint program's ten minutes idle do
#   not reach a run that takes no checkpoint, as the start-up run does; the
#   headless game connects to no display server (strace: no connect but
#   the C library's name service socket, absent); its one lock, the save
#   folder's, is taken without waiting; its waits are on the monotonic clock;
#   the hang guard is 900 s; the play scripts' CTest timeout is 2,400 s (the
#   --timeout 600 is for tests without their own) and a test past it fails.
#   What holds both slots for the same ten minutes is the machine or CTest
#   standing still: this machine (a VM of 24 GB, no swap, shared by eight
#   sessions) had 511 s in which every task stood stalled on memory before
#   this run began (/proc/pressure/memory), which is why the load samples
#   now carry those totals: a stage that stands still says so.
#
#   2b40feb8 (the play scripts' programs drawing on their main thread,
#   LP_NUM_THREADS=0; the continued endings closing the case, going home
#   and saving with 40 frames between the clicks, 210 frames fewer each),
#   fresh clone, cores 0,1, passing; load average 41 to 162 in the builds,
#   8 to 88 in the sanitizer tests (6 to 124 in 78d184fd's above):
#     build debug                 3:43    build sanitize           7:54
#     test debug fuzz             0:02    headless sanitize        0:10
#     test debug game             2:56    test sanitize
#                                           runtime|fuzz|play     17:35
#                                         total                   32:23
#   The sanitizer stage 2,109 s of test time (2,524 s in 78d184fd's): the
#   thirteen continued endings 652 s to 526 s, the two janitor endings 77 s
#   to 68 s, the other 140 play scripts 1,662 s to 1,383 s, which neither
#   change touches but for the first: most of that is the lighter load.
#   Side by side each change is smaller: the coma ending (one core, no
#   checkpoint, its frame log) 9.9 s of CPU from the closing card to its
#   end before, 6.1 s after, some 50 s of the suite's test time for the
#   thirteen; two endings side by side on two cores, three runs each way,
#   38.0 and 42.5 s of CPU with the renderer's threads, 36.8 and 41.7 s
#   without (2 to 3 %, a second of it system time).
#   Where a continued ending's time goes (the coma's, 4,400 frames, 36.5 s
#   of CPU): 6 ms a frame through the mystery, 19 to 50 ms a frame in the
#   town after the closing card (the town's waves and the news card drawn
#   on our side at the surface's full size); on our side 5.8 billion pixels
#   drawn over the run (1.3 million a frame), 93 % of them from texels clear
#   or partly clear, blended over the picture, about 1 ns each under the
#   sanitizers (CpuQuad_Draw, 16 % of the program's samples). Measured and
#   not taken: a texel row's later rows copied from its first where its
#   texels are all opaque (only 7 % of those pixels qualify: no change in
#   the walk's CPU time).
#
#   1512e176 (the base-size clear filled by doubling copies, Bitmap_Fill, in
#   place of a store a pixel: 5 % of a sanitized play script's samples),
#   fresh clone, cores 0,1, passing, the machine quiet (load 2 to 30):
#     build debug                 3:19    build sanitize           7:20
#     test debug fuzz             0:02    headless sanitize        0:10
#     test debug game             2:30    test sanitize
#                                           runtime|fuzz|play     16:24
#                                         total                   29:47
#   The same tree but for pictures with the other cores busy (load 3 to
#   79): 32:52, every stage 6 to 10 % slower. Measured and not taken: the
#   base-size quads' row loops unchecked under the sanitizers after a check
#   of each row's ranges (the checks cost what the loops saved); the two
#   base-size files uninstrumented altogether (14 % of a continued ending's
#   CPU, 40.2 s to 34.4 s, and no sanitizer in them); fewer frames of the
#   allocators' stacks kept (no change).
#
#   e975a255 (some hundred pictures redrawn since, and fourteen more fight
#   grounds in the fight picture check), fresh clone, cores 0,1, passing,
#   the other cores partly busy (load 5 to 39):
#     build debug                 3:20    build sanitize           7:24
#     test debug fuzz             0:02    headless sanitize        0:10
#     test debug game             2:32    test sanitize
#                                           runtime|fuzz|play     16:12
#                                         total                   29:42
#   abbcbace (some three hundred pictures redrawn since, many as pixel
#   maps; the state warmer on a renderer instance of its own), fresh
#   clone, cores 0,1, passing; the other cores busy with builds and test
#   runs through the build stages (load 2 to 22), quiet in the sanitizer
#   tests (load 2 to 5):
#     build debug                 3:54    build sanitize           8:22
#     test debug fuzz             0:02    headless sanitize        0:10
#     test debug game             2:41    test sanitize
#                                           runtime|fuzz|play     17:37
#                                         total                   32:49
#   eec314ac (sanitized runs keeping ten frames of each allocation's
#   stack: a continued ending's two walks 96.9 s to 88.4 s, two runs each,
#   alternating, on the same two cores), fresh clone, cores 0,1, passing,
#   the other cores busy with five drawing sessions' builds and tests
#   throughout (load 3 to 42):
#     build debug                 3:35    build sanitize           7:50
#     test debug fuzz             0:02    headless sanitize        0:10
#     test debug game             2:38    test sanitize
#                                           runtime|fuzz|play     17:09
#                                         total                   31:27
#   Of the sanitizer build, the data file takes 40 s on two cores (the
#   data tool under the sanitizers; 18 s unsanitized). Of a full-screen
#   base-size walk, the software renderer's own shaders take half the
#   samples; of a continued ending's walk, the base-size quads drawn on our
#   side 14 %, the sanitizer's allocator and stack records 6 %.
#   ad9841c8 (before) and 44d8817f (the test programs' own files under the
#   sanitizers without the undefined-behaviour checks; both suites'
#   records of test times refreshed), fresh clones one after the other,
#   cores 0,1, both passing; the first with the other cores idle (load 2 to
#   16), the second beside a Release build and its game tests in its first
#   minutes (load 2 to 20):
#                              ad9841c8  44d8817f
#     build debug                 3:39     3:47
#     test debug game             2:33     2:35
#     build sanitize              8:09     7:04
#     headless sanitize           0:10     0:10
#     test sanitize
#       runtime|fuzz|play        17:43    17:12
#     total                      32:19    30:53
#   One runtime test batch, one core: 30.6 s with both sets of checks,
#   18.8 s with the address checks alone (again 33.5 s and 23.3 s); without
#   only the vptr check, 34.2 s. The idle machine did not make the first
#   run faster than eec314ac's loaded one.
#   06c2d27b (about a hundred pictures redrawn since 44d8817f, two
#   timing-bound tests given room), fresh clone, cores 0,1, passing, the
#   other cores quiet (load 2 to 6):
#     build debug                 4:21    build sanitize           8:28
#     test debug fuzz             0:02    headless sanitize        0:10
#     test debug game             3:00    test sanitize
#                                           runtime|fuzz|play     20:22
#                                         total                   36:27
#   The sanitized play scripts' test time, 37:54, against 41:29 on a busy
#   run of 67646fd2: the stage is over its earlier 17 minutes on this
#   machine with no test added to it; not yet explained.
#   44d8817f (the landed tree of the 17:12) and 5b29e5ba (06c2d27b with
#   its notes), fresh clones timed side by side on the same machine, cores
#   0,1 and 2,3, drawing sessions' builds on the other cores (load 3 to 20):
#                              44d8817f  5b29e5ba
#     build debug                 4:23     4:39
#     test debug game             2:57     3:05
#     build sanitize              9:23     9:08
#     headless sanitize           0:10     0:10
#     test sanitize
#       runtime|fuzz|play        21:18    21:33
#     total                      38:17    38:40
#   The older tree is as slow as the newer one on today's machine (its
#   sanitizer tests 21:18 against the 17:12 they took when it landed), so
#   the three minutes came with the machine, not with the tree. The older
#   run failed one test (RoomPages' page-thread wait, five seconds then,
#   since given a minute). Where a continued ending's sanitized walk goes
#   now (perf, one core): the program 61 % (CpuQuad_Draw 15 %), the
#   sanitizers' library 13 %, the C library 7 %, the kernel 7 %, the
#   software renderer 7 %.
#   a39d0626 (about two hundred pictures redrawn since 5b29e5ba), fresh
#   clone, cores 0,1, passing, beside drawing sessions' builds and this
#   tree's own Debug, Release and sanitizer suites on the other cores
#   (load 3 to 42):
#     build debug                 5:27    build sanitize           9:04
#     test debug fuzz             0:02    headless sanitize        0:10
#     test debug game             3:53    test sanitize
#                                           runtime|fuzz|play     22:47
#                                         total                   41:26
#   Every stage moved with the load (the two trees side by side above, at
#   load 3 to 20, took 38:17 and 38:40).
#   7b4fc6f8 (24 pictures on from a39d0626), fresh clone, cores 0,1,
#   passing, beside eight drawing sessions' builds on the other cores
#   (load 1 to 13):
#     build debug                 4:48    build sanitize          10:54
#     test debug fuzz             0:02    headless sanitize        0:10
#     test debug game             3:24    test sanitize
#                                           runtime|fuzz|play     22:37
#                                         total                   41:58
#   (the sanitized game tests sum to 41:55 over the two cores, the loop
#   tests 2:40, the rest under a minute).
#   a746844f (the last art of 2027-01-04 evening), fresh clone, cores 0,1,
#   passing, beside eight drawing sessions' builds on the other cores
#   (load 0 to 29):
#     build debug                 3:27    build sanitize           6:42
#     test debug fuzz             0:01    headless sanitize        0:10
#     test debug game             2:32    test sanitize
#                                           runtime|fuzz|play     17:03
#                                         total                   29:57
#   (the sanitized game tests sum to 31:27 over the two cores, the loop
#   tests 2:07, the rest under a minute).
# Bash reads a script as it runs: do not edit this file while it times a run.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cores="0,1"; commit="HEAD"; keep=0; log=""; stage=""
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores="$2"; shift 2 ;;
    --commit) commit="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    --log) log="$2"; shift 2 ;;
    -*) echo "ci-time: unknown option $1" >&2; exit 2 ;;
    *) stage="$1"; shift ;;
  esac
done
ncores="$(taskset -c "$cores" nproc)"
rev="$(git -C "$here" rev-parse "$commit")"
work="$(mktemp -d /tmp/ci-time.XXXXXX)"
[ -n "$log" ] || log="$work.log"
git clone -q --no-hardlinks "$here" "$work/src"
git -C "$work/src" checkout -q "$rev"
echo "ci-time: commit $rev on cores $cores ($ncores), log $log"

# The machine's load beside the run: every five seconds the load average and
# each core's idle and total time (/proc/stat), so each stage's line can say
# how loaded the machine was and how much of the pinned cores stood idle;
# and the time every task of the machine stood stalled on memory and on the
# disk (the kernel's pressure record, /proc/pressure, "full" totals), so a
# stage that stood still while its cores idled says whether the machine
# stood with it. A gap between two samples far over five seconds is the
# machine (or the sampler) standing still.
samples="$log.load"
# (A kernel without the pressure record gives none: its totals read 0.)
pressure=""
for f in /proc/pressure/memory /proc/pressure/io; do [ -r "$f" ] && pressure="$pressure $f"; done
sample() {
  while :; do
    awk -v t="$(date +%s.%N)" -v load="$(cut -d' ' -f1 /proc/loadavg)" '
      BEGIN { printf "%s %s", t, load }
      /^cpu[0-9]/ { total = 0; for (i = 2; i <= NF; i++) total += $i; printf " %s:%d:%d", substr($1, 4), $5 + $6, total }
      END { printf " psi:%s:%s\n", full["memory"] + 0, full["io"] + 0 }
      FILENAME ~ /pressure/ && $1 == "full" { kind = FILENAME; sub(".*/", "", kind); sub(".*total=", "", $5); full[kind] = $5 }
      ' /proc/stat $pressure
    sleep 5
  done
}
sample > "$samples" &
sampler=$!
trap 'kill "$sampler" 2>/dev/null || true' EXIT

start=$(date +%s.%N)
status=0
(cd "$work/src" && CI=true KV_JOBS="$ncores" CCACHE_DISABLE=1 KV_STAGE="$stage" \
   taskset -c "$cores" bash .ci/run < /dev/null 2>&1) |
  while IFS= read -r line; do
    printf '%s %s\n' "$(date +%s.%N)" "$line"
  done > "$log" || status=$?
end=$(date +%s.%N)
kill "$sampler" 2>/dev/null || true

python3 - "$log" "$start" "$end" "$work/src" "$samples" "$cores" <<'PY'
import re, sys, os, glob
log, start, end, src = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), sys.argv[4]
samples_file, core_list = sys.argv[5], sys.argv[6]
# The pinned cores (a taskset list: "0,1", "2-5,7").
pinned = set()
for part in core_list.split(","):
    a, _, b = part.partition("-")
    pinned.update(range(int(a), int(b or a) + 1))
samples = []  # (time, load average, idle of the pinned cores, their total, memory stall µs, disk stall µs)
for raw in open(samples_file, errors="replace") if os.path.exists(samples_file) else []:
    words = raw.split()
    try:
        idle = total = 0
        memory = disk = None
        for w in words[2:]:
            if w.startswith("psi:"):
                memory, disk = (int(x) for x in w[4:].split(":"))
                continue
            n, i, t = (int(x) for x in w.split(":"))
            if n in pinned: idle, total = idle + i, total + t
        samples.append((float(words[0]), float(words[1]), idle, total, memory, disk))
    except (ValueError, IndexError):
        pass
def machine(t0, t1):
    """The load average's range over [t0, t1] and the share of the pinned
    cores' time that stood idle, from the samples nearest its ends."""
    inside = [s for s in samples if t0 <= s[0] <= t1]
    if not samples: return ""
    first = min(samples, key=lambda s: abs(s[0] - t0))
    last = min(samples, key=lambda s: abs(s[0] - t1))
    loads = [s[1] for s in inside] or [first[1]]
    text = "load %.0f-%.0f" % (min(loads), max(loads))
    if last[3] > first[3]:
        text += ", cores idle %.0f %%" % (100.0 * (last[2] - first[2]) / (last[3] - first[3]))
    # Every task stalled on memory or on the disk, and the sampler's longest
    # gap: only where they stand out.
    if first[4] is not None and last[4] is not None:
        for name, k in (("memory", 4), ("disk", 5)):
            stalled = (last[k] - first[k]) / 1e6
            if stalled >= 5: text += ", the machine stalled on %s %.0f s" % (name, stalled)
    times = [first[0]] + [s[0] for s in inside] + [last[0]]
    gap = max((b - a for a, b in zip(times, times[1:])), default=0)
    if gap > 30: text += ", no sample for %.0f s" % gap
    return text
lines = []
for raw in open(log, errors="replace"):
    t, _, text = raw.rstrip("\n").partition(" ")
    try: lines.append((float(t), text))
    except ValueError: pass
# Which program each ctest test belongs to, from the discovered test lists.
owner = {}
for f in glob.glob(os.path.join(src, "build", "*", "tests", "*_tests.cmake")):
    prog = os.path.basename(f).split("[")[0]
    for m in re.finditer(r'add_test\(\s*\[=\[(.*?)\]=\]', open(f, errors="replace").read()):
        owner.setdefault(m.group(1), prog)
stages = []  # [name, t0, t1]
def begin(name, t):
    if stages and stages[-1][2] is None: stages[-1][2] = t
    stages.append([name, t, None])
marked = any(text.startswith("::stage ") for _, text in lines)
suite = 0; names = ["debug", "sanitize", "tsan"]
progs = {}
for t, text in lines:
    if marked:
        if text.startswith("::stage "):
            begin(text[8:].strip(), t)
    else:
        # test.sh then sent cmake's configure output to /dev/null: the
        # configure step is the time before the build's first line.
        if not stages: begin("setup, configure debug", start)
        if re.match(r"\[1/\d+\] ", text):
            begin("build " + names[min(suite, 2)], t)
        elif text.startswith("Test project"):
            begin("test " + names[min(suite, 2)], t)
        elif text.startswith("Total Test time"):
            suite += 1
            begin("configure " + names[min(suite, 2)] if suite < 2 else "headless sanitize", t)
    m = re.match(r"\s*\d+/\d+ Test\s+#\d+: (\S+) .*?(Passed|Failed|\*\*\*\S+|Not Run).*?([\d.]+) sec", text)
    if m and stages:
        # A shard ("PROGRAM.I", KV_TEST_SHARDS) belongs to its program.
        shard = re.match(r"(kv_\w+_tests)\.(\d+|together)$", m.group(1))
        key = (stages[-1][0], owner.get(m.group(1), shard.group(1) if shard else "other"))
        progs[key] = progs.get(key, 0.0) + float(m.group(3))
if stages and stages[-1][2] is None: stages[-1][2] = end
def mmss(s):
    t = round(s, 1)  # 419.96 s is 7:00.0, not 6:60.0
    return "%d:%04.1f" % (t // 60, t % 60)
print("ci-time: stage wall times")
for name, t0, t1 in stages:
    print("  %-34s %9s  %s" % (name, mmss(t1 - t0), machine(t0, t1)))
    for (st, prog), total in sorted(progs.items()):
        if st == name: print("    %-32s %9s (sum of test times)" % (prog, mmss(total)))
print("  %-34s %9s  %s" % ("total", mmss(end - start), machine(start, end)))
PY
echo "ci-time: .ci/run exit status $status"
# The run's records of its tests' times, beside the log: copied over
# tests/sanitize_costs.txt and tests/game_costs.txt they bring those up to date.
for kept in sanitize/Testing/Temporary/CTestCostData.txt:sanitize_costs.txt test/game_test_costs.txt:game_costs.txt; do
  if [ -f "$work/src/build/${kept%%:*}" ]; then cp "$work/src/build/${kept%%:*}" "$log.${kept#*:}"; fi
done
if [ "$keep" = 0 ]; then rm -rf "$work"; else echo "ci-time: clone kept in $work/src"; fi
exit "$status"
