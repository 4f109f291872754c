#!/usr/bin/env bash
# Frame times of the real game over a scripted walk through its built
# screens (start-up, title menu, the run set-up pages, the newspaper, the
# intro pages, the character and the old god selections), headless on Mesa's
# software renderer, each run pinned to its own core. Prints per room the
# frames, the CPU time of a frame (median, 95th percentile; the whole
# process, the renderer's threads with it), the longest frame interval after
# the room's first two frames (with its frame), and the room change: its
# first two intervals together (the largest over the room's visits), since
# a room's first frame is logged before its first draw, which lands in the
# second; then the texture pages the main thread decoded itself and its longest
# time in a frame on page setups (decoding or waiting for a page decoded
# ahead, and uploading; frame log columns 5 and 6, 0 from builds that do not
# log them); fps is the rate of the median interval (the game paces itself at
# its own rate, 30 frames a second, when it keeps up). With an anchor build given, both run at once, side by side, and
# the ratio of their median CPU times is printed.
#
# With --walk road the walk goes on through the whole road the play scripts
# take, with the endless mode unlocked: the run set-up pages with the packs
# and the seed wheel, the game intro and character pages, the summoning
# circle and the god card, the town, the apartment's board and the endless
# intro card, the town map, the hospital and its doctor, the general store
# with a purchase and the map's storage page, and then stays on the map; its
# frames default to 18000 (ten minutes). The longest interval of each room
# is given with its frame, so a hitch can be told apart from a room change.
#
# --walk screens takes the ordinary run (endless mode locked) to the town
# and on through the screens the other play scripts reach there: the
# lighthouse and its "leave" back to the town (the walk stopped at the
# lighthouse before, its later clicks landing on that screen), home, the
# mailbox, the apartment, its drawer, the bath taken warm and the bath
# refused; it then stays in the apartment. --walk end holds Q on the old god's card until the run is given
# up, and the end-of-run screen's "continue" leads back to the start-up
# screens and the title menu, whose options screen opens with its gameplay
# and display pages; it then stays there. --walk school takes the road to
# the map and then the school: its library, the study's result page and the
# map again, the school's gossip yard, its rooftop and the yard again. Road,
# school, screens and end together reach every screen a play script reaches
# on the way through the full game; three walks take the other play scripts'
# screens: --walk cards the town's side menu tabs and the developer mode's
# item and event cards with an outcome, --walk mysteries a mystery from the
# case board through its intro card, the map's stages and their places'
# cards to its own place (seeded as its play script is), --walk extras the
# title menu's extras pages (achievements, the endings gallery, the
# credits, both codices, the mystery endings) with every entry recorded, the
# options pages, the mods tab and its event editor. Each walk names its
# screens by their frames (benchmarks/walk_screens.sh).
#
# Figures (Release, 1,600 to 2,600 frames of each walk, one core each, side
# by side with the build before pages went up in strips and rooms guessed
# their successors' pages; load average 33 to 47 on 15 cores, so stalls of
# 0.1 to 30 s with a few ms of CPU are the machine's and are left out): the
# room changes (first + second frame) of the title menu and the game room
# 57-72 and 86-90 ms (before 74-84 and 127-129 ms: the game room's second
# frame decoded a page in place); the run set-up's 90-93 ms (before 71-78
# ms: the game room's pages, guessed at its start, decode on the same core
# during its first frames); the main thread's longest time on page setups
# in a frame 3.1-3.2 ms (before 51-54 ms, and 15-23 ms for each upload);
# the longest interval past a room's first two frames 46-60 ms, frames of
# the screens' own CPU (the title menu's first seconds, the run set-up's
# first frames, the summoning circle after its "continue"), before 50-72 ms.
#
# Figures of the CPU a frame (Release, scale 1, one core each, side by side
# with the build before: precise sleeps that waited out their margin by
# spinning, white batches under the palette shader drawn through the
# shader itself, and the shader rounding and clamping its column; load
# average 37 to 70 on 15 cores), median, build before in brackets: the run
# set-up room 9.0-10.0 ms (12.5-12.6) on the title walk (11.1, and 11.6
# before, at a load average of 90), 7.6 (9.4) on the
# road, 7.6 (10.5) on the school walk, 8.7 (9.5) on the screens walk and 8.9
# (10.2) on the end walk; the title menu room 6.7-8.6 ms (8.6-10.4); the game
# room 8.3-9.4 ms (9.3-10.6). The frame intervals keep their spread: median
# 33.3 ms, 5th percentile 31.4-31.6 ms (31.0-31.8), 95th 35.3-36.1 ms
# (34.9-38.1).
#
# After them every room visit is listed with its change and its longest
# frame past it, and every interval above 50 ms past a room's first two
# frames, as a stall (under half of it the process's CPU: the machine's
# load) or our own CPU; with builds that log the main thread's own CPU and
# its time waiting for its core (frame log columns 8 and 9, shown), our
# CPU is told apart from our other threads' (the main thread under half). Those frames of our own CPU were the making of a
# page's device texture (the system fills a 2048 x 2048 page's storage on
# first touch, 14-17 ms on the main thread, which the page time did not
# count) on top of the screen's own frame, and the decode thread sharing
# the core. Figures (Release, the road's ten minutes and 3,000 frames each
# of screens, school and end, side by side with the build before guesses
# were held and device textures went up in idle time, one core each; load
# average 42 to 90 on 15 cores): the run set-up's change 73-83 ms (before
# 80-95 ms: its second frame's CPU 15-18 ms, before 30-63 ms), the game
# room's 45-133 ms (before 86-110 ms), the title menu's 69-80 ms (210 ms in
# the most loaded run; before 64-80 ms, 416 ms once); the summoning
# circle's most CPU in a frame 38-48 ms (before 52-53 ms); intervals of our
# own CPU above 50 ms 2-15 a walk (before 3-9), each with a device texture
# made at a frame boundary; 200-1,650 stalls of the machine in each, one of
# 40 s in both builds at once, 720 s into the road.
#
# With page textures made on a thread of their own (a context sharing the
# main one's objects; the main thread puts up strips only once a texture is
# made and fenced, and a draw that cannot wait takes one of two spares made
# ahead), the frames of the title menu's first second carry 0 to 8 ms of
# page setups (before 16 to 35 ms every other frame, from the making of a
# texture). Figures (Release, all five walks of 18,000 frames side by side
# with the build before, one core each; load average 25 to 60 on 15
# cores): intervals above 50 ms of our own CPU past a room's first two
# frames none in any walk (before 6 on the title walk, 6 on the road, 8 on
# screens, 2 on school, 15 on end); room changes of the title menu 55 to 62
# ms where the page threads had time (before 68 to 395 ms), the run set-up's
# 72 to 86 ms (before 74 to 77), the game room's 72 to 108 ms (before 72
# to 264); the longest frames left past a room's start are the machine's
# (the main thread waiting for its core up to 1.7 s, in both builds). Under
# a load average near 60 the title menu's first draw still decoded two or
# three pages in place in two of the walks (0.77 and 1.1 s, most of it the
# main thread waiting for its core; before 0.26 s, two pages), where the
# page threads, at the lowest priority, had had no time on the busy core;
# a bind that waits for a page being decoded now raises that thread to the
# normal priority meanwhile. Again with that, on a quieter machine (load
# average 13; the title walk and 3,000 frames each of screens and end, side
# by side): no interval above 50 ms past a room's first two frames but two
# stalls of the machine (61 and 50 ms, the main thread waiting 21 and 9 ms
# for its core); the main thread's own CPU in a title menu frame past its
# change at most 19 ms; room changes of the title menu 54 to 63 ms (before
# 60 to 140), the run set-up's 74 to 80 ms (before 71 to 75), the game
# room's 71 to 80 ms (before 69 to 72); the program's first two frames 104
# to 117 ms (before 89 to 112).
#
# With a page's making cheaper where a first draw meets it not made ahead
# (the decode on the packed pixel, the cell mask a whole cell at once, a
# four-bit page packed on our side in the layout the renderer keeps), the
# title walk (Release, 1,500 frames, two runs side by side with the build
# before, one core each; load average 25 to 30 on 15 cores): the main
# thread's longest time on page setups in a frame 13.9-14.2 ms in the title
# menu (before 20.3-20.5), 10.3-13.7 in the run set-up (14.3-24.1), 6.9-8.5
# in the game room (14.8-15.6); the frames still above 50 ms past a room's
# first two are the same three, each shorter: title frame 70 69-70 ms
# (before 72-75; its main thread 37-40 ms, before 43-46), frame 80 51-54
# ms (57-58), the run set-up's "continue" at frame 262 56-68 ms (59-78).
#
# With --windowed each run has a window on a virtual display of its own
# (Xvfb, pinned with the run) instead of running headless: the frames are
# presented through the window's context as on a desktop. Figures of the
# title walk windowed (Release, 1,500 frames, three runs side by side with
# the build before the window's context gave the texture maker a shared
# one, one core each, swapped between runs): the title menu's longest page
# setup time in a frame 7.5-8.7 ms (before 30.0-32.9 ms, a texture made on
# the main thread every other frame), its frames past the first four with
# over 20 ms of the main thread's CPU 3-5 (before 16-19), its change 53-62
# ms (before 65-92); the game room's longest page setup 5.5-10.8 ms (before
# 14.9-19.7), the main thread's longest frame past its change 19-20 ms
# (before 28-33 ms), its change 58-78 ms (before 63-69: on one core the
# maker makes its textures in the change's second frame); the run set-up
# sets up no pages (change 62-91 ms, before 73-79, most of it waiting on
# the display rather than CPU). The main thread's longest frame is the
# program's first (100-117 ms, before 55-83: the shared context is made
# there), then the title menu's first draw in both builds (68-80 ms, before
# 63-76).
#
# With the first room's pages put on the device while the program starts,
# the texture maker's context made with the device, the window's blit
# programs built with the swap chain, and a room change asked for decoding
# the next room's shown pages at the normal priority from the request on
# (Release, the title walk of 2,400 frames and the road and screens walks
# of 3,000, side by side with the build before, one core each; load average
# 8 to 13 on 15 cores): the program's first two frames 42 to 46 ms headless
# (before 100 to 104) and 43 to 47 ms windowed (before 148 to 266); the
# title menu's change 57 to 66 ms (before 58 to 104), the run set-up's 72 to
# 85 (before 63 to 78), the game room's 66 to 75 (before 66 to 83); no
# interval of our own CPU above 50 ms past a room's first two frames
# headless; windowed, the title menu's third frame (the game scales the
# window, and the first scaled blit built its program: 78 to 92 ms before)
# is gone, and the frame that resizes the swap chain to the window, the
# title menu's thirteenth, stays the longest past a change (76 to 87 ms,
# before 64 to 83, 25 to 45 ms of it building the blit for a buffer of the
# new size). Under a busy loop on each run's core (the title and road walks):
# the title menu's change 102 to 110 ms with one page decoded on the main
# thread (before 379 to 386 ms, nine), the game room's 136 to 152 ms (before
# 207 to 210), the program's first two frames 62 to 70 ms (before 143 to
# 175).
#
# Windowed, the frame that resizes the swap chain to the scaled window (the
# title menu's thirteenth, frame 51) spent on the main thread: the blit
# program for a buffer whose sides are no longer a power of two 15 to 23
# ms, the buffer made twice 1.5, the screen target 1.6, the depth buffer
# 0.8, the window's centring 0.8 (0.2 of CPU), clears 0.3, the frame's
# draw 3.9 (2.5 in the frames after), its present 2.9 (probes with the
# renderer finished at each step, one run alone). With the coming size's
# buffer and its blit made in the wait of a frame of the countdown before
# the reset (the second's: 20 to 23 ms of a 24 to 27 ms wait) and the
# buffer asked for again kept, that frame's display reset takes 4.0 to 4.8
# ms. Figures (Release, the title walk of 2,400 frames three times and the
# screens walk of 3,000 twice, windowed, side by side with the build
# before, one core each; load average 4 to 9 on 15 cores): frame 51 37 to
# 47 ms, 12 to 16 ms of the main thread's CPU (before 62 to 72 ms, 27 to 45
# ms), the countdown frame that makes the buffer 32 to 37 ms (31 to 32 ms
# of the main thread's CPU; before 29 to 36), no interval of our own CPU
# above 50 ms past a room's first two frames (before frame 51 in every
# run); the room changes windowed the title menu's 52 to 57 ms (before 54
# to 57), the run set-up's 73 to 78 (74 to 76), the next room's 67 to 79
# (71 to 75), the program's first two frames 41 to 44 (41 to 45), and
# headless (the title walk twice, screens once) 51 to 57 (51 to 53), 75 to
# 78 (74 to 76), 71 to 75 (73 to 76), 40 to 44 (41 to 44). The scaled
# blit of the new buffer's kind (45 ms) fits no wait at 30 frames a
# second, and a later change of scale shows that buffer scaled while its
# resize counts down: it is made with the chain's first buffer, before the
# first frame, from a scratch texture of that kind (once more, the title
# walk windowed beside the build before: frame 51 48.1 ms, 20.6 of the main
# thread, against 76.1 and 41.5).
#
# The first lines give the time from the program's start to the end of its
# first frame.
#
# With the frame's wait slept on a fine timer to within its measured
# overshoot (a median of 20 to 40 us here) and only that spun, where it
# spun what the slowest wake-up seen had been (up to 2 ms), and FFmpeg's
# libraries loaded at the first video instead of at the start (175 libraries
# that ldd lists for the program before, 92 after; with libcurl loaded at
# the first web request too, 69). Figures (Release, scale 1, one core
# each, side by side with the build before; load average 55 to 170 on 15
# cores, so the spread is wide): the process's CPU a frame over a whole walk
# 10.6 ms on the title walk (12.2 before), 12.0 and 11.3 ms on the road's
# first 2,400 frames (13.3 and 12.2), 10.5 windowed on the title walk's first
# 600 (10.8); medians of the screens on the road, in the two runs: the title
# menu 9.3 ms (8.6 and 12.9), the run set-up 9.0-10.2 (10.8-12.0), the
# intro pages 7.1-9.2 (8.8-8.9), the character selection 8.2-9.4 (8.6), the
# old god selection 9.8-10.4 (10.7-11.2), the town 10.1-11.7 (14.1-15.1), the
# map's first frames 11.2 (11.3) and its frames after the store 10.8-10.9
# (8.8-12.0); the title menu idle (frames 100 to 300, three runs each in
# turn) 5.9-7.0 ms headless (6.2-8.6), 6.7-8.4 windowed (7.9-9.3). In a
# profile of the idle title menu the clock reads fell from 9.7 % of the
# samples to 0.4 %. On the map the software renderer's code is 78 % of the
# frame (about 11.5 of 14.6 ms, 19 draws and some 770,000 fragments a frame,
# 3.2 times the 668 x 356 screen, a whole-screen pass of them the game's
# palette shader over the application surface), over the budget by itself.
# A program that ends at once (no game file) runs 30-50 ms (60-120 ms
# before; at a load average of 190, 40-80 ms against 110-150 with libcurl
# late too); the dynamic loader's own start 2.8-3.4 ms (5.1-5.5), 2.0-3.0
# with libcurl late (10-17 at that load). The first frame's end, 1.3 to 2.2
# s after the start in both builds on this machine, is mostly the wait for
# the first room's texture pages. Frames of more than 50 ms past a room's
# first two of our own CPU: none in either build in these runs but the title
# menu's frame 50 (the page threads', the main thread 15-17 ms). On a
# machine's first run, with the renderer's shader cache empty, the title
# menu's frames 40 to 42 and 80 take 100 to 230 ms of the main thread (85 %
# of it compiling the renderer's shader variants for new draw states; 20 ms
# with the cache filled): the hitches seen once.
#
# With an animation's pages read ahead as it plays (a page's first draw
# names the next pages the way the animation turns to the decode thread:
# the title menu's animations of a page a frame, 683 x 336 each, decoded
# one in place every third frame before). Figures (Release, the title walk
# of 600 frames four times and the road's first 3,000 frames twice, side by
# side with the build before, one core each; load average 9 to 20 on 15
# cores): pages the main thread decoded itself in the title menu room 15 to
# 16 (before 33), in the run set-up's 10 to 12 (9 to 14), in the game room
# on the road 103 (124 to 125); the title menu's frames 43 to 69 and 82 to
# 96 decode none (before one every second or third frame). Still over 50 ms
# past a room's first two frames, of our own CPU, in both builds: the title
# menu's frame 70 (64 to 78 ms, 36 to 51 ms of the main thread; before 67
# to 71 ms) and 80 (51 to 73 ms; before 54 to 61), the run set-up's
# "continue" (frame 230 or 262: 54 to 76 ms; before 61 to 89) and the game
# room's screens opened by a click (frames 790, 1081, 1141, 1641, 1881, 2057:
# 51 to 99 ms; before 53 to 133). Each is a frame where a click makes
# objects whose code draws sprites at frames of its own choosing (the title
# menu's 53-frame picture drawn at frames 1, 2, 3, 19, 26 and 32) on 3 to
# 10 pages no screen drew before (or let go long before): the main thread
# decodes and puts them up (4 to 6 ms a 683 x 336 page: decode, cell mask,
# the renderer's texture storage), beside the renderer's compiling of the
# new screen's draw states (6 ms of frame 80) and the screen's own first
# draw; on one core no thread can have them ready sooner, as no list names
# them before the click (the objects made by it name them in the same frame).
#
# With the frames an object's code draws by number named in the data file's
# drawn-sprite lists (a draw of a numbered or the instance's own sprite at a
# numbered frame, a script given both by number that draws them, and the
# first frame of each object the code names, which an instance made of it
# shows at once; the sources of a screen's draw split over files of no
# function of their own read with the header they implement), their pages
# decoded at the room's start right behind what it shows and kept while the
# objects that draw them have instances in the room (looked at every fifteen
# frames), within twelve title pictures' worth. Figures (Release, the title
# walk of 450 frames three times side by side with the build before, one
# core each; load average 110 to 210 on 15 cores, so the intervals are the
# machine's and the main thread's CPU is the figure): the title menu's frame
# 70 decodes 3 pages in place (before 5 to 6), its main thread 17.8 to 23.0
# ms (before 25.2 to 31.4); frame 80 2 pages (2 to 3), 21.4 to 29.7 ms (23.7
# to 25.6); the run set-up's "continue" (frame 262) 2 pages (6), 19.9 to
# 26.8 ms (30.0 to 38.2); pages decoded in place in the title menu room 12
# to 13 (15 to 17), in the run set-up's 5 to 6 (10 to 12). What is left in
# those frames is a picture drawn at a frame a variable holds, the renderer's
# compiling of the new screen's draw states and the screen's own first draw.
# Alone on its core the title menu's frame 70 decodes 3 pages in place in
# every run; beside the build before under that load the page threads get
# too little of the core and it takes back 5 or 6, as that build does. The
# map's first opening (the road, frame 1641) decodes 8 pages in place
# (before 9), its main thread 21.6 ms (25.9): the map card draws its pages
# at frames its variables hold.
#
# The frame log's tenth column is the main thread's CPU time inside the
# device's draw calls, where the software renderer shades a draw's vertices
# and builds the code of a draw state new to it (its pixels are shaded at
# the flush); each room's most in a frame is its draw_max. The last line of
# the visits gives the most CPU of a frame past a room's first two frames,
# the whole process's with all its threads: on a core of its own a frame
# takes that much at least, so it is the frame the machine's load leaves
# alone, with the frames over 50 ms by it. With --cold-shaders each run
# starts with an empty shader cache of its own, as on a machine's first run.
# Figures (Release, the title walk of 450 frames, one core each; load
# average 36 to 150 on 13 cores, so the intervals are the machine's): the
# most CPU of a frame past a room's first two 24.2 to 33.6 ms in eight runs
# (frame 70, 80 or 262; frame 80 has 8 to 9 ms of it in draw calls), none
# over 50 ms; the road to the map (2,300 frames) 28.8 ms at most, none over
# 50 ms, the map's frames 9.3 ms of CPU a frame (median; 7.5 after the
# store). With the shader cache empty, the title menu's frames 41, 42, 70
# and 80 take 53 to 167 ms of CPU, 41 to 145 ms of it in draw calls (the
# code of each new draw state built from nothing, 10 to 35 ms apiece), the
# first frame ends 369 to 610 ms after the start (252 to 270 with the cache
# filled; 2.5 and 1.6 s at a load average of 150). With the cache filled,
# what the title menu's frames 0, 40, 41 and 80 still build is the code that
# sets up a program's triangles (3 to 6 ms each), which the renderer keeps
# in no cache and builds in each process at a program's first triangle under
# each draw state. Drawing with each program the device makes in the
# start-up screen's idle time (a triangle of no area builds none of it; one
# into a pixel of its own builds it for that pixel's state, not the
# screens') built other states' code and none of the title's, and for some
# programs code no cache held, 160 to 240 ms a frame: it is not done. The
# intervals past a room's first two frames follow from the pacer: it sleeps
# before a frame's work for the period less the frame before's, so a frame
# of W ms of work after one of V ms ends 33.3 + W - V ms after it (the title
# menu's frame 70, 15 to 19 ms after one of 4, comes 45 to 48 ms after it on
# a quiet core).
#
# With the sleep's wait moved from a frame's start to just before its
# present (each picture shown a period after the last, whatever the work of
# the frame before; the idle work moves with the wait), the title walk
# (Release, 1,500 frames, side by side with the build before, cores 9 and 10
# shared with a load average near 40): intervals above 50 ms past a room's
# first two frames 4 (before 12), every one a stall of the machine; the
# title menu's longest 49.1 ms (before 58.7 ms at frame 80, where a frame of
# 20 ms of work after a light one came 33 + 20 - 4 ms after it), its change
# 43.4 ms (before 85.8); CPU a frame unchanged (ratio 0.98-1.01).
#
# With the draw states the game's screens use built ahead (a list recorded
# over the title and road walks by benchmarks/record_draw_states.sh, 20
# states: four programs, two texture formats, blending on and off, each
# texture's making and shape; built from the first frame's end on a thread
# of its own, in a shared context, into a small target, so the renderer's
# shader cache holds their code) and the built-in programs but each pair's
# full variant compiled at their first draw (4 of 24 before the first
# frame). The renderer keeps no code across contexts but through its cache:
# a state built in the warmer's context costs the main thread 0.3 to 5.6 ms
# at its first draw (22 to 95 ms built there from nothing). Figures (Release,
# --cold-shaders, the title walk of 450 frames, one core each, side by side
# with the build before, KV_DRAW_STATES=0 for it; every core of the machine
# busy with other builds, so the intervals are the machine's and the
# process's CPU is the figure), six runs: the title menu's frames 41, 70
# and the newspaper's first frame 363 no longer above 50 ms of our CPU where
# the warmer had the core (before 86-102, 42-68 and 35-52 ms); frames 42 and
# 80 still 54-103 ms in draw calls (before 64-127 and 96-141): a later draw
# of a state already met builds 24 to 47 ms of code the warmer's draws do
# not (its cache entry is there with the cache filled, so it is code of the
# draw's own that the list's fields do not tell apart); where the core was
# taken by other processes the warmer (nice 5) finished late and frame 41
# stayed (92-119 ms). The process's CPU from its start to the end of a
# one-frame run with the cache empty 0.32-0.34 s (before 0.37-0.40 s, three
# runs each), with it filled 0.18-0.21 s in both; of the cold start's extra
# CPU, the programs' compiling was about 85 ms (34 programs, 108 ms against
# 25 with the cache filled; 20 of them now wait for their first draw) and
# the first screen's one state 45-80 ms (7-10 ms with the cache filled),
# which the first frame must build itself on a core of its own.
#
# What frames 42 and 80 built (the renderer's code for each draw named as
# it was made, each draw's CPU and its whole GL state logged): two things
# the list did not tell apart. The renderer's GL front end lays a vertex
# array object's attributes out in one shared vertex buffer while it is
# new and in one buffer each from its fifth changed draw on, and builds a
# program's vertex code for each layout apart: the device's object turned
# over in frame 41, so each program drawn after it built its vertex code
# again (23 to 43 ms a program, two in frame 42), while the warmer's object
# never turned over. Both objects now take their lasting layout before
# their first draw (changed with draws of nothing). And the palette page's
# sides had changed with the art (512 x 497 now, neither a power of two
# when the list was recorded), so every palette state of the title menu
# was missing from it (frames 41 and 80); the list is recorded again, and
# DrawStatesProgram checks that the first screens draw with no state it
# lacks. The first draws of the title menu's states, with the cache empty
# (Release, headless, one core): 5.0 to 6.5 ms each (before 41 to 67 ms
# for frame 41's, 23 to 56 ms for each of frame 42's two, 47 to 90 ms for
# frame 80's), which is finding the code in the cache and building the
# triangles' set-up. Figures (Release, --cold-shaders, the title walk of
# 450 frames, one core each, side by side with the build before; load
# average 35 to 62 on 15 cores, so the intervals are the machine's): the
# most CPU of a frame past a room's first two 31.7 and 27.7 ms headless
# (before 105.3 and 95.8 ms, frames 42 and 80 in every run, 50 to 99 ms of
# it in draw calls), 76.4 ms in a third run at frame 41, where the warmer
# (nice 5) had not had the core yet (before 140.2); windowed 38.2, 50.0 and
# 55.5 ms (the last frame 49's, the warmer's with 8.1 ms of the main
# thread; before 146.6, 97.7 and 104.8 ms at frames 42 and 80); the road's
# first 2,400 frames 44.7 ms (frame 962, 36.6 ms of it in draw calls), no
# frame over 50 ms of CPU (before 115.0 ms at frame 42, four over 50 ms:
# frames 41, 42, 80 and the map's opening at 1641).
#
# The warmer's context is now on a renderer instance of its own (the
# renderer's own device as a display apart, GLContext_CreateApart): an
# instance's check, at each upload or draw, of whether a texture or buffer
# is still in use walks the pending work of all its contexts without their
# threads' locks, and read the records of the warmer's draws after the
# warmer had freed them (with freed memory overwritten, MALLOC_PERTURB_=165,
# the tzo title walk died in that walk in 50 to 90% of its runs, in none
# with KV_DRAW_STATES=0). The code still reaches the device through the
# cache's files: headless title walks, paced, each with a cache of its own
# from empty (Debug, two runs each): with the warmer frames 0 and 41 over
# 40 ms (27 and 4 ms of draw calls), without it frames 0, 40, 41, 43 and 80
# (27-30, 59-64, 36, 0.2 and 49-53 ms); the peak resident size 187 MB
# against 185.
#
# Windowed, the chain's first buffer made its scaled present blit and the
# one for buffers of a later scale before the first frame (the window is
# the buffer's size then): with the cache empty 30 to 40 ms each. Made
# after the second present instead, the process's CPU from its start to its
# first present with the cache empty is 296 to 397 ms (before 359 to 424;
# the same build, three runs each, load average near 60), and the second
# frame carries them (77 ms of the main thread, before 2.4; the room
# change's two frames); with the cache filled the first frame's main thread
# takes 11.9 ms (17.5) and the second 3.8 (2.9). Headless the CPU to the
# first present is unchanged: 247 to 302 ms with the cache empty, 163 to
# 168 with it filled. What the cold start spends on top of a filled
# cache's, on one core: 32 ms compiling the 16 programs made before the
# first frame (46 ms against 14; the first one 16 ms, the compiler's own
# start), 45 to 60 ms building the first screen's one draw state, a few ms
# its vertex code and set-up; the rest of the start (the dynamic loader
# about 45 ms, page faults, the data file) is the same with the cache
# filled. The renderer's start moves the main thread over every core of the
# machine once (15 affinity changes, which on a loaded machine wait up to
# 12 ms each for the core). No wall-clock figure of the first frame could
# be taken on quiet cores this time (600 to 960 ms for both builds under
# that load); from the CPU above, a quiet core's cold start is about 85 to
# 130 ms over its start with the cache filled (238 ms wall), so about 320
# to 370 ms headless, and windowed no more than that plus the one-to-one
# blit's 30 to 40 ms.
#
# The screen the game opens on: with --screen full the runs start as a new
# player's game does, full screen at scale 2 (the settings' defaults "ful" 1
# and "scale" 2), on the headless run's 1920 x 1080 monitor (the application
# surface 1920 x 1080, the view 960 x 540 from (-142.5, -102)); the walk's
# clicks are placed on the same room positions there. --screen window (the
# default) is the 668 x 356 window at --scale; --screen both runs the window
# and then the full screen, one report each. --walk fight takes the ordinary
# run to the town, whose developer key deals the vent crawler, and plays its
# fight (the enemy card's play script's walk) until the player falls. The
# game room's screens are told apart by the walk's frames: after the rooms
# each walk that reaches the game room gives its god card, town, map and
# fight (those it reaches) with the median and the mean CPU of a frame, past
# each screen's first two frames.
#
# Where the default full screen's pixels go (--census; Release, the fight
# walk seeded, the game drawing at the application surface's own size,
# KV_BASE_SIZE=0): every screen draws about 9.2 to 10.3 million pixels a
# frame on 1920 x 1080 targets, three passes over a whole target among them:
# the clear of the application surface, the clear of the screen target and
# the application surface drawn onto the screen target one to one (the one
# copy of it on the way to the screen; headless, presenting copies nothing
# more, windowed the flip into the window is one more); the rest is the
# room's own draws, 1.5 to 2.5 million pixels blended and 1 to 2.5 million
# opaque. Every draw but a handful goes through the palette-swap shader,
# and with the two-bit palette ("bit" 2, as these walks set it) its palette
# maps each colour index to its own grey (identity, the census says), the
# surface's drawing onto the screen target included. A whole pass on this
# renderer, one core (benchmarks/gfx_bench.cpp, BM_FullSurfacePass; load
# average near 80): a clear 0.45-0.54 ms at 1920 x 1080, a copy texel for
# pixel 0.72-0.94 ms, the cheapest program drawing an opaque 1920 x 1080
# texture texel for pixel 10.9-11.3 ms, a 961 x 540 one magnified twice over
# it 8.2 ms, the same 961 x 540 texture one to one 1.5-2.8 ms (668 x 356: 0.7
# ms): a frame that shades the whole screen once is 8 ms of the 16 ms goal.
#
# With the room's one view drawn at its base size where the screen allows it
# (runtime/graphics/BaseSizeDraw.h; Release, the fight walk seeded, side by
# side with the build before, one core each, load average 80 to 160 on 15
# cores; the main thread's CPU a frame, median, frame log column 8, since
# the process's CPU counts the page threads filling the time a faster frame
# leaves): the run set-up 18.2 ms (27.2 before), the intro pages 16.0 ms
# (27.6), the god card 27.7 (29.4), the title menu 26.5 (26.5), the town 29.7
# (30.0), the fight 39.3 (39.7); on the road, the map after the store 16.6 ms
# (27.8), its first opening 20.5 (33.9), the town 26.8 (29.0), the god card
# 27.2 (29.3); the window at scale 1 unchanged (title 5.2,
# god card 6.2, town 6.5, fight 9.0 ms). Unpaced, the first 780 frames (the
# title menu, the run set-up, the intro) take 18.6 s of CPU (23.3 s before).
# The title menu, the town and the fight keep most of their frames at the
# surface's size: their draws put whole blocks of pixels off the base size's
# grid (text at fractional positions, cards turned or scaled, a picture
# drawn row by row with sub-pixel shifts, a texel stretched with linear
# filtering, the cursor trail's dither on the surface's own pixels), which
# only the full size draws as it is; a frame whose such draws reach more
# than a sixty-fourth of the screen goes back to the full size (30 views).
# The pictures are the same pixel for pixel (BaseSizeProgram, and the walk's
# --pictures at 12 frames compared with KV_BASE_SIZE=0: only the log's clock
# stamps differ between two runs).
#
# With the quads of a batch that fall off the blocks patched alone (the
# wavy pictures' rows half a block off, the turned cards), patches up to a
# third of the surface, and the base picture shown through the frame's
# program at its own size and magnified on our side (read back, each pixel
# its block's, put up on the screen target: no shaded pass over the 1920 x
# 1080 screen), the default full screen (Release, the fight and screens
# walks seeded with KV_SEED=1, side by side with the build before, one core
# each; load average 30 to 70 on 15 cores), main thread CPU a frame, median
# (mean), build before in brackets: the title menu 12.1 ms (23.8), the run
# set-up 16.8 (29.1 to 32.1; mean 24.0: its heaviest frames), the god card
# 15.8 to 17.8 (28.7 to 30.3), the town 17.8 (27.8; 24.0 on the screens
# walk, against 29.8, where its frames with the pointer's hover come to 28
# to 30 ms), the fight 33.0 (36.8 to 39.0), the lighthouse 26.8 (33.7), the
# mailbox 12.3 (16.6), the apartment 12.8 (18.5), the bath 19.1 (32.9). The
# census, a frame: shaded pixels 1.7 to 3.1 million (5.2 to 6.9 million
# before), of them at 1920 x 1080 0.25 to 1.6 million (5.3 to 6.9), passes
# over a whole target 2.0 to 2.3 (3.0 to 3.1: the shaded copy of the
# surface onto the screen target is gone; the upload of the magnified
# picture, 2.1 million pixels, is a copy on our side), draw calls 49 to 99
# (29 to 52: the batches drawn again over patches). What is left: the
# cheapest shaded pass costs 4.0 ns a pixel on this renderer (a 961 x 540
# texture one to one, 2.1 ms), so the god card's 1.7 million shaded pixels
# are 6.7 ms at the least, the magnify and upload 1.3, the two clears 0.6,
# the game's own work about 3 (the window's frame less its pixels); the
# rest is the renderer's flushes, one at each change of target (a patch, a
# batch drawn again). The window at scale 1 is as before (the god card
# 6.1 to 6.3 ms, the town 6.8, the fight 8.5, the bath 8.3): its shaded
# pixels, 0.66 to 1.05 million a frame in 27 to 49 draws (the copy onto
# the screen target among them), at the 668 x 356 target's cheapest pass
# (0.69 ms, 2.9 ns a pixel) come to 1.9 to 3.0 ms, the game's own work and
# the draws' set-up to the rest: no goal of 5 ms there without fewer
# pixels or draws than the screens ask for.
# The pictures are the same pixel for pixel but the log's clock stamps
# (BaseSizeProgram, and --pictures at 15 frames of the fight walk).
#
# Where the town's frame goes at the default full screen (Release, the
# fight walk seeded, perf at 2,000 samples a second over the town's frames
# 1120 to 1189, one core, LP_NUM_THREADS=0; load average near 140 on 15
# cores): the renderer's generated code (the draws' shading and blending)
# 52 % of the samples, the renderer's own code 28 %, of it 12.6 % in two
# loops that fill rows with one 32-bit value (the clears: the screen
# target's 2.07 million pixels, which the magnified upload then covers
# whole, and the base texture's 0.52 million), the game and runtime 7.8 %,
# libc 7.1 % (the read back and the upload's copies 2.8 %), the kernel 4.4.
# The census of a town frame (1150): 12 patch pieces put on the surface
# (147,000 pixels), 11 batches drawn again over patches (205,000), 36 draws
# into the base texture (747,000), the base picture through the frame's
# program (518,000), so about 50 changes of target a frame. The flushes
# they cause are inside the renderer's own code less its fills (15 % of
# the frame, about 3 ms, with every draw's triangle set-up and binning in
# it too): they are not the whole gap to 16 ms, the shading is. Medians
# (means) of the CPU a frame in that run (load average 52 to 75): the
# title menu 14.4 ms (19.0), the god card 19.6 (20.3), the town 20.9
# (21.2), the fight 33.8 (32.4).
# On the screens walk (1,320 frames, seeded, one core; load average 50 to
# 75) the town's frames are 16.5 to 19.8 ms of the main thread on both its
# visits (median 18.9, mean 18.8), the pointer's hover over it included;
# the frames of 26 to 35 ms there are the lighthouse's (frames 1200 to
# 1260, median 29.3): 0.39 of its frames a whole opaque pass at 1920 x
# 1080, where its draws leave the base size. The census, a town frame:
# 2.0 million shaded pixels (the floor, at 4.0 ns a pixel, 8 ms), 2.7
# million cleared, 2.0 million put up from our side.
#
# What the frames over 50 ms past a room's first two do at the default full
# screen (Release, KV_SEED=1, one core each; the census with every draw
# finished and timed, perf on the frame log's clock): (1) the title menu's
# frames 70 to 89 (38 to 45 ms of the main thread, 50 to 60 ms at 70, 80, 82
# and 84) and the run set-up's display page (frames 230 to 330, 31 to 39
# ms, 50 to 62 at 230 to 243 and 330), with the page's slide after its
# "continue" (262 to 264): pictures of 683 x 336 (two on the title, one on
# the page) drawn row by row, 336 rows each at a fractional x (a wave), so
# that every row falls off the blocks: each picture is drawn at the base
# size (4.7 to 5.4 ms, a row one pixel high shaded in stamps four rows
# high) and again over 12 patches at 1920 x 1080 (0.57 ms each), 23 ms of a
# title frame, or, past a third of the surface, at the full size (14 ms a
# picture); (2) the frames that leave the base size part way (the run
# set-up's white flash from frame 474, its "continue", the lighthouse's first
# frame, the fight's first frame at the full size, 1352, the title menu's
# frames 41 to 50): the base picture put on the surface by shaded stretches,
# 8 to 12.5 ms for the whole surface in 1 to 110 pieces; (3) draw states of
# the full screen missing from the list built ahead (the title's buttons
# at frame 80 built one, 6 ms with the census); (4) the lighthouse's first
# frame (1200 on the screens walk): five pages decoded in place (4 to 10 ms;
# they come last of the 217 frames the town's code draws by number, past the
# 11 MB a room keeps) and the frame drawn at the full size. With stretches
# of 1,024 texels or more read back and magnified on our side (a piece in
# the surface's bounds: a base picture's blocks reach a pixel past its
# edges) and the full screen's states in the list (Release, the screens and
# fight walks twice and the title walk twice, side by side with the build
# before, one core each; load average 35 to 80 on 15 cores, so intervals
# spread by 10 ms and the main thread's CPU is the figure), before -> after:
# the white flash's first frame (475) 39 to 50 -> 30 to 36 ms, the fight's
# 1352 50 to 52 -> 42 to 44, the lighthouse's 1200 58 to 59 -> 51 to 52 (its
# interval 60 to 61 -> 53 to 56 ms: still over), the title menu's frames
# 42 to 49 24 to 27 -> 10 to 15 (the menu walk), the set-up's "continue"
# (frame 264) 59 to 66 -> 57 to 60 ms (with pieces read back from 16,384
# texels on, four runs: 50 to 74 -> 45 to 48 over frames 262 to 264); the
# wave's frames as before (title 70 to 89 38 to 45 ms, the display page 31
# to 39). Pictures the same pixel for pixel (--pictures of those frames
# against the build before; BaseSizeProgram). Memory at the title 197.0 to
# 197.3 MB (before 196.8 to 198.9), on the map walk 228.1 (227.0).
#
# With the window's clear left out where the application surface is then
# drawn over the whole window unblended (it waits for the first Post Draw
# event, and with none only depth and stencil are cleared), the pieces of
# the patches stretched in one draw, and up to 64 patches (the lighthouse's
# wavy rows, cut into pieces by an earlier wavy picture's patches, took 33
# and put the whole picture on the surface, so that 0.39 of its frames were
# drawn at 1920 x 1080), the census of a frame of the default full screen
# (screens walk, seeded; before in brackets): passes over a whole target
# 1.0 (2.0 to 2.4), cleared pixels 0.52 million (2.6 to 3.2), shaded pixels
# 1.1 to 1.8 million on the screens (the same; the lighthouse 2.6, against
# 3.9), stretch draws 1.5 to 5.6 (1.5 to 12.4); the title menu 1.08 passes
# (2.11), the run set-up 1.29 (2.29). The main thread's CPU a frame
# (Release, one core each, side by side with the build before, two rounds,
# load average 17 to 37 on 15 cores; median (mean), the build before in
# brackets): the title menu 11.9 to 12.7 ms (13.8 to 14.1), the run set-up
# 14.7 to 16.4 (17.3 to 17.8; means 22.8 to 24.3 against 25.3 to 25.6), the
# god card 15.9 to 17.0 (17.1 to 19.2), the town 17.3 to 18.2 (17.4 to
# 19.5), the lighthouse 26.6 to 27.0 (26.9 to 30.0), the mailbox 11.9 to
# 12.1 (12.0 to 13.7), the apartment 12.4 to 13.0 (12.9 to 14.4), the bath
# 18.2 to 18.3 (18.6 to 19.1); the window at scale 1 as before within the
# runs' spread (the town 6.5 and 7.1, against 7.3 and 6.2; the god card 7.0
# and 8.3, against 6.8 and 8.9): its one change is the clear of 0.24 million
# pixels left out.
# The lighthouse at the base size is 55 % the renderer's generated code
# (perf): its wavy rows are drawn again at 1920 x 1080 over their patches
# (0.8 million pixels) besides the base texture's 0.94 million.
# Tried and left out: the frame's program (the palette swap, which here
# maps each colour of the picture to its own) told from a row of the
# picture's few colours, so that the base picture goes up with each texel
# as that row shows it drawn and the window's surface is copied, with no
# shaded pass over either (0.52 million pixels less at 1920 x 1080, about
# 2 ms; 0.24 million in the window, about 0.7 ms): against the program's
# own pass a few blocks of some frames came out one grey off (BaseSizeProgram
# saw 4 to 32 pixels differ at frames 300, 1150, 1240 and 1290, not in every
# run), the palette being read with linear filtering, which the row does not
# reproduce exactly even with its minified and magnified reads agreeing.
#
# Where the fight's frame goes at the default full screen (Release, the
# fight walk seeded, one core; the main thread's CPU a frame, load average
# near 60): its wavy pictures (the background, 290 rows each its own quad,
# the banner strips of 40) put the rows half a block off into patches, and
# every layer drawn over the panel after them is drawn again over those
# patches at the surface's size. With the draws over patches left out (a
# wrong picture, for the figure) the wavy frames (1252 to 1350) go from 28.9
# to 22.2 ms and the plain ones (1410 on) from 19.9 to 16.6; with the
# patches' stretches and their drawing onto the screen target left out too,
# 15.3 and 13.0. The changes of target they bring are not the cost: 64
# draws on one target and then the other 0.34 ms, turn about 0.75 ms
# (BM_TargetChangesHeadlessMesa), 6.5 us a change, about 0.4 ms for a
# fight frame's 60; their pixels are (the panel's layers shaded again over
# the patches, 1.4 to 2 million a wavy frame with the texels the alpha test
# drops, which the census does not count). A row half a block off shows
# both of a block's pixels different texels, so whatever is drawn over it
# must be shaded at the surface's full width there: twice the base size's
# pixels over those rows at the least (patches of 1 x 2 blocks; not built).
# With the rows of a wavy picture that take the same pixels and texels
# joined into one quad (runtime/graphics/BatchRows.h: the background's 288
# rows 20 quads, the same pixels drawn), side by side with the build before
# (load average 30 to 40), median (mean) CPU a frame: the fight 29.1 ms
# (27.4) against 30.8 (29.3), its wavy frames 30.3 against 35.0 ms of the
# main thread, the plain ones as before (20.7), 2 intervals above 50 ms
# past a room's first two frames (the run set-up's frame 330, the fight's
# 1352, where its patches ran out), 3 before; with the screens' branch of
# the same round merged (the deferred clear left out, the base picture's
# colours mapped on our side, 64 patches) 24.3 (23.9) against 32.5 (30.1),
# and no interval above 50 ms past a room's first two frames on the fight
# walk (the build before 11: the title menu's frame 80, the run set-up's
# frames 230 to 298). The window at scale 1 is as before (the fight 9.8 ms,
# 9.6 before, a debug build beside it). The pictures are the same pixel for
# pixel but the log's clock stamps (--pictures at 11 frames of the fight).
#
# Where the window's frame goes at scale 1 (Release, the fight walk, one
# core a run; medians of the main thread's CPU a frame, the rest of the
# process beside it): the title menu 5.1 to 5.6 ms, the run set-up 5.0 to
# 6.0, the god card 6.3 to 7.8, the town 6.6 to 7.3, the fight 8.7 to 9.0.
# Each draw left out (no draw call at all) leaves the game's own work and
# the runtime's batching: 1.3 to 1.5 ms on the title and the set-up, 2.1 to
# 2.5 on the god card and the town, 2.5 to 3.0 in the fight. Each draw made
# with every pixel cut away by the scissor (states, uniforms, textures and
# vertices set up and the triangles set up and dropped, 30 to 60 draws a
# frame) adds 0.2 to 0.6 ms, 0.4 to 0.8 ms of it inside the draw calls. The
# rest, 3.5 to 6 ms, is the renderer putting pixels down: 0.75 to 1.15
# million shaded a frame (the census) through the game's palette program,
# about 4 ns a pixel against 2.4 ns for the cheapest pass
# (BM_FullSurfacePassHeadlessMesa at 668 x 356: 0.63 ms with its clear, the
# clear alone 0.05 ms). Under callgrind the title menu's frame is 63 % the
# rasterising of the application surface (done when the frame's program
# first reads it), 18 % the palette pass of the surface onto the screen
# target (rasterised at the present: about 1 ms a frame; a pass that only
# copied would miss the palette's rounding of blended greys) and 10 % the
# draw events. Before this the null audio device's thread woke every
# millisecond to find no period due: 0.4 to 0.6 ms of CPU a frame; sleeping
# until its next period it takes 0.09 (the process's other threads 0.36 to
# 0.65 -> 0.14 to 0.26 ms a frame past the god card's page loads, the map
# 0.66 -> 0.26).
#
# With the window's surface put on it on our side (read back, its few
# distinct texels drawn through the palette program in a row of their own,
# each pixel its texel's result put up; Release, the fight walk seeded and
# the title walk, side by side with the build before, one core each, load
# average 30 to 65 on 15 cores with a Debug suite beside; main thread's CPU a
# frame, median, before in brackets, three rounds): the title menu 4.2 to
# 4.7 ms (5.0 to 5.3; 4.0 against 4.8 on the title walk), the run set-up
# 5.0 to 5.4 (5.7 to 6.4), the god card 6.0 to 6.7 (6.8 to 7.9), the town
# 5.7 to 5.9 (6.2 to 7.2), the fight 7.4 to 8.4 (8.6 to 9.3); under
# callgrind 400 frames of the title 16.7 -> 14.1 billion instructions. The
# census, a frame: shaded pixels 0.66 to 1.04 -> 0.42 to 0.80 million (the
# pass onto the window, 0.24 million, is a row of at most a few hundred),
# 0.24 million more put up from our side. The full screen does not take
# this path (its surface is drawn at the base size, or is over a million
# pixels) and measured the same within the spread (room ratios 0.94 to
# 1.10 over three rounds). LP_NUM_THREADS unset against 0 on one core: the
# same (ratios 0.97 to 1.01). Tried and left out: opaque pictures copied
# where the program, asked with a row of their texels, keeps them (the
# backgrounds of the game room's screens): no gain told apart from the
# spread (ratios 0.90 to 1.06) and 0.8 million instructions a title frame
# more, where nothing is copied.
#
# With the base-size quads drawn on our side (KV_BASE_ON_CPU=1) the window
# at scale 1 is drawn at the base size too, the base its own size: its
# quads are drawn in our memory and the picture is put on the window as it
# is where the frame's program maps each of its colours to itself (its
# colours followed as it is drawn, not found by a walk over it). Figures
# (Release, KV_BASE_ON_CPU=1 in both, side by side with the build before,
# one core each, cores swapped between rounds, load average 16 to 144 on
# 15 cores with play suites beside; the main thread's CPU a frame past each
# screen's first two, median (mean), before in brackets): the fight 4.4 to
# 5.0 ms (8.3 to 9.2), means 4.9 to 5.4 (9.0 to 9.5); the god card 4.1 to
# 5.5 (6.1 to 8.7); the town 3.6 to 5.0 (5.9 to 7.9); the map 4.0 (5.1),
# means 4.4 (5.5); the title walk's title menu 2.8 (4.4), run set-up 3.1
# (6.0), game room 2.8 (5.1); the screens walk's lighthouse 3.9 (6.1),
# mailbox 3.3 (4.6), apartment 4.3 (5.6), bath 5.6 (6.8). The census of a
# fight frame: shaded pixels 0.81 -> 0.01 million, draws 49 -> 53 (about
# 40 of them the rows of texels a batch's program is asked to shade, 256 x
# 8 at most), uploads 0.33 -> 0.61 million pixels (the picture put on the
# window, 0.24 million). What is left of a fight frame, sampled: the quads
# drawn on our side about 10 %, the renderer's own code 14 % and its
# generated code 7 to 8 % (the programs' rows of texels: set up, drawn and
# read back one batch at a time), the system 13 %, the game's scripts and
# the rest. Off (as shipped) the window is as before (room ratios 0.96 to
# 1.03 with the cores swapped).
#
# With the quads drawn on our side cheaper a pixel (QuadsOnCpu.cpp: packed
# texels read a byte at a time, a whole byte's unrolled; a quad's few
# colours told once as all opaque (stored as they are), each opaque or
# clear (chosen by the alpha's top bit, no branch) or any; a byte of clear
# texels skipped where they are blended over) and a whole read of a
# variable holding no array or property copied
# at once, under callgrind (the window at scale 1, seeded, unpaced, one
# core, a dump a frame of the main thread): the fight's frames 1260 to 1389
# 33.0 -> 27.2 million instructions a frame (the quads drawn on our side
# 15.1 -> 11.1 of them), the screens walk's god card (1042 to 1099) 15.1 ->
# 12.0 (7.5 -> 4.4); the runs under valgrind do not repeat each other
# exactly (code the change leaves alone differs by up to 15 % between them),
# so these are near figures. Tried and left out: two channels blended in
# one word (the four-channel blend, which the compiler vectorises, is
# faster: BM_BaseDrawsOnOurSide on the window's fight frames 1300 and 1350,
# 8-bit texels blended, 0.74 and 0.79 ms against 0.66 and 0.69). Side by side (Release, one core each, two rounds with the cores
# swapped, load average 150 in the first, 9 to 25 in the second; the
# process's CPU a frame, median, before in brackets): the fight 4.98 and
# 4.32 ms (5.38 and 4.59), the god card 4.88 and 4.46 (5.13 and 4.37), the
# town 4.01 and 3.59 (4.37 and 3.83); on the road the town 5.60 and 4.94
# (5.98 and 5.11), the intro card 9.35 and 8.49 (9.98 and 8.88), the
# apartment 4.25 and 3.38 (4.58 and 4.07); on the screens walk the bath 6.89
# and 5.42 (6.90 and 5.51), the lighthouse 4.40 and 3.59 (4.71 and 3.82).
# Still over 5 ms: the intro card of the endless run and of every mystery
# (the tentacle wave, some 8,600 rows a frame, each a draw of its own: the
# script and its builtins, the row's joining to the one above and the
# batch's check for our side take about half its instructions, the quads'
# pixels a fifth), the bath, and the road's town and the event cards under
# load. Under valgrind a run can reach a screen at another frame than
# natively (the intro card did), so the figures above are of walks whose
# pictures at the measured frames were the same in both builds.
#
# With the patches over rows off the blocks in x alone (a wavy picture's
# rows half a block off) held by a texture of the surface's width and the
# base's rows (1920 x 540: each pixel a column of a block), so that the
# layers drawn over them are drawn again at half the surface's pixels and
# put up on our side with the base picture, and a batch drawn again over a
# patch drawing only the runs of its quads that reach it (Release, the
# fight walk seeded, one core each, side by side with the build before,
# three rounds with the cores swapped, load average 12 to 15 on 15 cores;
# the main thread's CPU a frame, median (mean), before in brackets): the
# fight 20.5 to 22.4 ms (23.7 to 24.2), means 20.3 to 21.8 (22.9 to 23.2);
# the run set-up's wavy display page (frames 240 to 330) 19.8 to 21.7
# (24.1 to 26.1). The title walk (the process's CPU): the run set-up 21.5
# (25.5), the title menu 13.2 (12.4, within the spread: its wavy frames 60
# to 100 14.8 to 20.0 against 17.4 to 19.6), no interval above 50 ms past
# a room's first two frames on the title and fight walks in either build
# (the most CPU of a frame past them 34.6 to 48.6 ms). The census of a
# fight frame: pixels shaded at 1920 x 1080 0.96 -> 0.13 million and at
# 1920 x 540 0.45 million; draws at 1920 x 1080 52 -> 12 a frame, at
# 1920 x 540 28 (43 without the runs). What is left
# of the fight's gap to 16 ms: with its draws into the wide patches left
# out (a wrong picture, for the figure) 16.2 ms against 22.9; with them
# drawn but shading nothing (a one-pixel scissor) 21.0: the draws' own
# cost (the renderer's set-up of each, 81 a frame before the runs, a change
# of target before and after each batch) weighs more than their pixels.
# Measured again later in both core orders (the fight 19.2 to 19.9 ms):
# with those draws left out 15.0 against 19.4, drawn but shading nothing
# 13 to 17 % faster than drawn, so their set-up and changes of target are
# 0.6 to 1.4 ms and their pixels 3 to 3.6 ms; with every draw shading
# nothing the fight takes 6.0 ms and the lighthouse 4.3 (14.3 to 15.9
# drawn): shading is 10 to 14 ms of these frames (the renderer's generated
# code 60 % of a fight frame's samples, its own code 22 %, ours 9 %).
#
# Every walk at the default full screen (Release, one core each, the
# base-size quads drawn on our side, KV_BASE_ON_CPU=1, beside the same build
# as it ships; load average 17 to 28 on 15 cores, so both sides run slow
# against a quiet machine), median CPU of a frame past each screen's first
# two, ours / as shipped: over 16 ms on our side the town 15.0-20.7 (19.1-
# 22.3), the lighthouse 18.2 (24.6), the fight 18.6 (29.6), the event cards
# 17.5-23.5 (27.3-27.9; each draws about 1 M pixels at the full size, the
# other screens 0.0-0.2 M) and the intro card of every mystery and of the
# endless run 50.2-50.4 (48.8-49.4: the tentacle wave's 4,300 rows of one
# texel, off the base size's blocks, put the frame at the full size, 6.1 M
# pixels shaded by the renderer, 89 % of its CPU); the hospital 15.7 (24.0),
# the god card 9.2-13.8 (15.1-28.2); every other screen 5.5-14.9 (11.8-
# 19.5): the mailbox, apartment, bath, board, intro pages, doctor, store,
# storage, the side menu's tabs, the item card, the map at each stage, the
# mystery's places' cards, the extras, codices, gallery, credits, options,
# mods and event editor pages. Frames over 50 ms past a room's first two:
# the intro card's 48 to 51 of its 96 in both builds, the run set-up's
# wavy page after its "next" (frames 475 to 510, up to 35 of them, in both),
# the title menu's frame 80 (50-71 ms, both), the lighthouse's first frame
# (53 ms) and the credits' first frame (110-130 ms in both, the roll's
# first wrap; 25 ms with the wrap measuring a character at a time).
#
# With what a user program makes of a page's texels kept from batch to batch
# (runtime/graphics/BaseSizeDraw.cpp, by the program, its uniforms and the
# pages its other samplers read; the shown picture's colours the same way),
# the fight walk seeded, side by side with the build before, one core each,
# load average 60 to 85 on 15 cores: the round trips to the renderer that
# learnt it (an upload, a draw and a read back each) went from 43 a frame in
# the fight (up to 57) to none past its first frames; the census of a fight
# frame, full screen: draws 100.3 -> 56.5 and uploads 139.3 -> 95.5 (the
# window: 51.4 -> 9.8 and 75.5 -> 33.9), the pixels shaded the same. Under
# callgrind the window's walk of 1,550 frames took 43.87 -> 40.65 billion
# instructions (the renderer's code 1.5 and copies 0.9 of the 3.2 fewer),
# the full screen's 148.31 -> 144.89 (its frames from the god card on, the
# fight among them, 79.00 -> 76.12).
# The CPU of a frame moved within the machine's spread at that load (four
# rounds, the cores swapped): the fight at full screen 15.9-21.0 ms median
# against 16.5-21.1, in the window 4.6-5.9 against 4.8-6.6. The pictures the
# same pixel for pixel (--pictures at 14 frames, both screens).
#
# The run set-up's "next" to the seed wheel (--walk road, frames 475-510,
# full screen) zooms into a picture: one quad of 64 x 64 texels, over most
# of the view at 475 and past all of it from 476, its corners up to billions
# of pixels off. It left the base size at 475 (too large for patches) and
# again at 506 (corners too far off to place), each time for 30 views. Now a
# quad past the whole view whose pixels there read one texel is drawn as that
# texel over the view, and a view left for one stretched quad tries again at
# the next. Figures (Release, one core each, side by side, two rounds with
# the cores swapped), frames 475-510: CPU median 32.7 and 31.9 ms -> 6.4 and
# 4.8, mean 33.0 and 32.0 -> 6.7 and 5.5, the most 37.3 and 35.6 -> 31.0 and
# 31.1 (frame 475, which still leaves), none over 50 ms either way. The
# census of frames 476-510, a frame: 8.50 -> 3.46 million pixels, 3.00 ->
# 2.69 passes over a whole target, 14 -> 8 draws. The pictures the same
# pixel for pixel (--pictures at 25 frames from 470 to 2390).
#
# A frame whose wavy rows (off the blocks' columns alone) take 100,000 of
# the surface's pixels or more is drawn on our side at the surface's
# columns from its first such batch, not by the device over wide patches
# and again over them (the town's 250,000, the hospital's 330,000, the
# lighthouse's 310,000, the school yard's 260,000, the bath's 110,000; the
# god card's 67,000 and the screens walk's town's 75,000 stay on patches,
# where drawing the frame at twice the columns measured slower). Figures
# (Release, full screen, side by side with the build before, one core each,
# the cores swapped between rounds; medians, before in brackets): at load
# average 15 to 26, the road's town 8.0 ms (13.5), its hospital 6.6 (13.1),
# the school walk's town 7.1 (12.3) and yard 9.8 (11.6), the lighthouse 7.5
# (10.5), the bath 7.8 (8.9); at load 110 to 125 the road's town 10.5 and
# 13.5 (24.4 and 23.8), the hospital 9.7 and 8.9 (16.0 and 17.1), the
# school's town 10.0 (21.3). The census of a town frame: 3.79 -> 2.71
# million pixels, 2.93 -> 1.00 passes over a whole target, 31.3 -> 5.4
# draws, 0.56 -> 0.02 million pixels shaded. The intro card that follows
# it came out 6 to 16 % slower in four rounds, its census the same draw for
# draw (not explained). The pictures the same pixel for pixel (--pictures
# at 34 frames of the road, school and screens walks).
#
# The picture shown through the window's program kept from frame to frame
# (runtime/graphics/ShownPicture.h): compared with the one shown before,
# its colours counted and its pixels mapped again only where it changed,
# where the whole picture was walked twice a frame a run at a time (on the
# town's dithered backdrop every run is a pixel: over a third of a town
# frame's instructions); and a batch's quads read and told once, not again when
# taken on our side. Figures (Release, the window at scale 1, one core
# each, side by side with the build before, two rounds with the cores
# swapped, load average 100 to 117 on 15 cores; the process's CPU a frame
# past each screen's first two, median, before in brackets): the road's
# town 3.86 and 3.68 ms (5.94 and 5.70), its map 3.52 and 3.54 (4.42 and
# 4.70), apartment 3.50 and 3.45 (4.34 and 4.26), hospital 3.20 and 3.27
# (4.13 and 4.19), doctor 3.12 and 2.85 (4.32 and 4.01), store 3.85 and
# 4.29 (5.26 and 5.22); the fight 4.90 and 4.54 (5.04 and 5.23); the
# screens walk's town 3.72 and 3.60 (4.19 and 3.98), lighthouse 4.62 and
# 4.08 (4.85 and 4.50), apartment 3.37 and 3.35 (4.33 and 4.41), bath 4.89
# and 5.10 (6.36 and 6.43); the god card 4.7 to 5.3 in both (within the
# spread: it is 45 % the quads' own pixels) and the intro card 9.4 to 9.5
# in both. Under callgrind (the main thread, seeded, unpaced; millions of
# instructions a frame of each screen, before in brackets): the road's
# town 17.9 (29.3), map 17.0 (22.3), mailbox 11.1 (15.2), apartment 14.7
# (20.4), board 14.0 (17.2), intro pages 16.6 (20.2), hospital 14.2
# (19.9), doctor 12.6 (18.7), store 20.0 (26.7), storage 12.6 (16.8), god
# card 12.0 (13.1), intro card 68.3 (70.6); the fight 25.9 (28.9); the
# screens walk's town 15.0 (19.1), lighthouse 20.0 (22.4), mailbox 11.1
# (15.1), apartment 15.3 (21.1), bath 25.6 (32.6). The whole process's
# counts are no measure: the page decoders' threads decode ahead as the
# machine lets them, so their work lands in other screens from run to run.
# The pictures the same pixel for pixel but the town log's clock and the
# developer mode's rate (--pictures at 250 frames of the road, fight and
# screens walks, 37 of the cards walk at full screen).
#
# The tentacle wave's rows (the intro card: about 8,600 one-row part draws
# a frame, 42 % of them past the view) going on from the run of the row
# before (the page, colours and joining state of the last part draw of the
# same entry kept while the batch is as it left it), and the scripts'
# reads and writes of numbers in their instances' own cells done at once.
# Figures (Release, the window at scale 1, the road to frame 1700, one core
# each, side by side with the build before, two rounds with the cores
# swapped, load average 60 to 80 on 15 cores; median (mean), before in
# brackets): the intro card 7.33 and 7.30 ms (7.67 and 7.79), mean 7.35 and
# 7.39 (7.97 and 7.94); the other screens within the spread. Under
# callgrind (the main thread, seeded, unpaced, frames 1446 to 1495 of the
# road): 48.3 -> 43.0 million instructions a frame. The pictures the same
# byte for byte (--pictures at 14 frames of the road, 7 of them the card).
#
# The wave's rows going on from their run into an empty batch too (the
# flushes counted beside the batch's allocations), and those wholly past
# the view's top or bottom left out before they are clipped and placed.
# Figures (Release, the window at scale 1, the road to frame 1700, one core
# each, side by side, two rounds with the cores swapped; median (mean)):
# against main's head (load average 10 to 20) the intro card 6.26 and 6.10
# ms (7.01 and 7.01), mean 6.74 and 6.37 (7.70 and 7.28), the god card 3.52
# and 3.81 (4.04 and 3.94); against the build before (load average 30 to
# 56) the intro card 7.08 and 7.36 (7.21 and 7.52), within the spread: the
# rows past the view are some 200 instructions a row cheaper, about 0.7 of
# the card's 43 million a frame. The pictures the same byte for byte
# (--pictures at 9 frames of the card against both builds).
#
# The flush's checks and the quads on our side cut for the wave's batches:
# a quad's steadiness told only where the next row would go on it
# (BatchRows.cpp); a batch's bounds and its quads' bounds drawn again over
# patches taken from the corners its check of the blocks read, and a quad's
# corners placed through matrices and viewports read once for the quad
# (BaseSizeDraw.cpp); four packed texel bytes put at once, once from their
# entry where they are alike (QuadsOnCpu.cpp); and a plain number of an
# object's own cell read and written inline. Under callgrind (the main
# thread, seeded, unpaced, frames 1446 to 1495 of the road, the window at
# scale 1): the intro card 41.1 -> 35.5 million instructions a frame (the
# pixels put on our side 6.6 -> 4.4, the batch rows' pass 1.39 -> 0.76, the
# bounds 1.36 -> 0.35), the god card (frames 1096 to 1135) 9.0 -> 8.0.
# Side by side (Release, one core each, the road to frame 2400, two rounds
# with the cores swapped, load average 64 to 93 on 15 cores; median (mean),
# before in brackets): the intro card 7.17 and 6.42 ms (7.74 and 6.95), mean
# 7.71 and 6.57 (7.89 and 7.22); the god card 4.45 and 3.79 (4.61 and 4.06);
# the other screens 0.0 to 0.5 ms lower. The pictures the same pixel for
# pixel at 12 frames of the card in the window and 9 at full screen, seeded
# (but for a few pixels at the window's bottom edge that differ from run to
# run of either build).
#
# What the default full screen's frames over 40 ms past a room's first two
# do on the road (Release, 1,440 to 2,000 frames, one core each, 20 runs:
# 6 seeded with KV_SEED=1 to 6, the rest on the clock's seed; load average
# 10 to 160 on 15 cores; KV_FRAME_TRACE, and perf's page faults and CPU
# samples of the frames on the frame log's clock): only the intro card's
# opening, the board's click at frame 1420 and the frame after it. Frame
# 1420 takes 27 to 32 ms of the process's CPU in every run (the main thread
# 22 to 26); frame 1421 18 to 22 ms with seeds 2 and 3, and 37 to 51 ms with
# seeds 1, 4, 5 and 6 (and the clock's seed of three runs), its interval 38
# to 55 ms. In that heavier one the main thread draws the tentacles' first
# wave on our side at the surface's full size (the full-size batch and its
# rows 55 % of its user samples, the shown picture learnt anew 10 %), makes
# the wide band's texture again (3.5 to 7 ms, most of it the first touch of
# its storage), and sets up three pages apart that no list held as numbers
# (decoded in place, 1.5 to 2.4 ms); its 6,400 to 7,300 page faults (1,500
# to 1,650 in the lighter one; fresh buffers of the picture's copy, the
# batch checks, the band and the decodes) come to 9 to 21 ms of system time.
# Frame 1420 is the wave's first frame at the surface's columns (the
# full-width draw 22 % of its samples, copies of the surface 14 %, the picture
# learnt 11 %, a shader applied 9 %, two pages set up apart 6 %: the
# board's, let go on our side since the board opened 70 frames before). In
# no long frame did the collector take more than 0.1 ms, a page get waited
# for, or a room start. Keeping freed memory in the process (glibc's
# thresholds raised) leaves the faults as they are (6,358 against 6,965):
# they are first touches. The 72.9 and 63.6 ms of CPU these two frames took
# once while a sanitizer build linked on the other cores are that work, 1.6
# to 2.4 times slower on the loaded machine (at a load average of 140 to
# 160, side by side with main's head: the most CPU of a frame past a
# room's first two 31.2 and 39.0 ms, main's 44.5 and 39.4, frame 1420 or
# 1421 each time; none over 50 ms of CPU in either; medians the same).
# Memory (memory_walk.sh, side by side with main's head, load average 40
# to 57): the title's peak 189.9 MB
# full screen (192.0 before), 193.0 and 194.8 for the two with glibc's
# thresholds lowered (freed memory handed back at once): nothing malloc keeps;
# 88 MB of it is the libraries' mapped code, 100 MB anonymous; the map walk
# 214.3 MB (211.7).
#
# The first full-size frame's fresh memory, found by its page faults'
# places (perf's page-fault samples on the frame log's clock, seed 1): of
# frame 1421's 4,500 sampled, 1,760 the shown picture's copy made anew at 8
# MB, 1,410 the device's texture of the surface's size for the rows near a
# tie (freed at every clear of a frame below that size, made again here),
# 540 the full-size picture's fresh copy, 650 pages decoded, the rest the
# vertex batch's growth. The picture is now widened where it lies, in room
# for the surface's full size made at its clear (room not filled holds no
# memory), the shown picture's copy grows into that room at once, and the
# device's texture is kept once made. Side by side with main's head (the
# road's 1,440 frames, full screen, one core each, load average 30 to 100
# on 15 cores), frame 1421's CPU and faults: seed 1 32.3 ms and 3,163
# faults (41.6 ms, 7,125), seed 4 33.3 and 2,904 (43.6, 7,036), seed 5
# 31.8 and 2,840 (42.3, 6,960; and 34.5 against 43.2 in a frame walk),
# seed 6 36.7 and 3,320 (41.0, 6,963); the light seeds 2 and 3 the same
# (19.0 and 20.1 ms); frame 1420 0.3 to 2.9 ms less (300 to 620 faults
# fewer). Medians unchanged, full screen and window (0.97 to 1.00). Two
# frames with pages decoded in place took 35 and 90 ms of CPU once each in
# the build's runs (1350 with seed 4, 1141 with seed 5), its main thread
# waiting 45 to 85 ms for its core: the load's (the anchor beside it 11 and
# 24 ms, frame 1141 23 ms in the build's frame walk of seed 5).
# Memory (memory_walk.sh, side by side, load average 90 to 110): the
# title's peak 190.3 MB (188.2; the title never goes to the full size),
# the map walk 226.4 and 222.5 MB with seeds 1 and 4 (220.4, 220.9): the
# kept texture's 8 MB, from the run set-up's first full-size frame on.
#
# The god's card's first second (the end walk measures its frames 1042 to
# 1050 alone) streamed some 70 pages through the decode thread and onto
# the device, none of them drawn before they were let go: the run's start
# behind the card makes a score of objects (the town, its menus, their
# controllers), and each queued up to 8 MB of what its code may draw; and an
# effect made every frame queued its own undrawn pages again after every
# release anywhere (a 600 x 1200 page decoded 42 times in the walk to the
# card). With the instances made in a frame sharing one budget and only a
# drawn page's release queuing objects' lists again (pages decoded over the
# end walk's first 1,120 frames 501 -> 338, in the card's first second 68
# -> 13), side by side with main's head (Release, the window at scale 1,
# one core each, two rounds with the cores swapped, load average 28 to 30
# on 15 cores; before in brackets), frames 1042 to 1050 of the end walk:
# the process's CPU a frame median 4.1 and 4.2 ms (6.9 and 7.1), mean 5.0
# and 4.8 (7.1 and 6.9), of it the decode thread 1.0 and 0.8 (2.0 and 2.0)
# and the main thread 3.7 and 3.7 (4.6 and 4.4). The road (2,400 frames,
# load 27 to 45): the god card 2.56 ms (4.27) in the window and 6.83 (8.05)
# at full screen, every other screen the same or less, no interval above
# 50 ms past a room's first two frames in either. Peak resident
# (memory_walk.sh): the title 165.7 MB (164.0) in the window and 189.9
# (189.5) at full screen, the map walk 175.8 (183.4) and 216.0 (221.1).
# The pictures the same byte for byte (--pictures at 11 frames of the
# screens walk from the card to the bath, both screens).
#
# Usage: benchmarks/frame_walk.sh BUILD [ANCHOR_BUILD] [--frames N] [--scale S] [--screen window|full|both] [--cores LIST] [--walk title|road|school|screens|end|fight|cards|mysteries|extras] [--windowed] [--cold-shaders] [--pictures LIST] [--census] [--logs DIR] [--again DIR]
#   --frames N   frames of the walk (default 1800: a minute at 30 frames a second)
#   --scale S    the window scale of the game's settings (default 1)
#   --screen S   window (default), full (the default full screen at scale 2) or both
#   --pictures L the frames of the comma-separated list L written as pictures,
#                build_N.png and anchor_N.png beside the logs of --logs; the
#                runs are then seeded (KV_SEED, 1 unless set), so that both
#                builds draw the same random state (a fight's, a card's wave)
#   --census     each run keeps a draw census (KV_DRAW_CENSUS; its queries make
#                the frames' times meaningless), reported per room and screen
#   --cores L    cores for the runs, one each (default "3 4"); with
#                --cores "3-5" a run gets the three cores 3 to 5
#   --cold-shaders  each run starts with an empty shader cache of its own
#   --logs DIR   keeps the frame logs and the programs' output there (build.log,
#                anchor.log, build.out, anchor.out), and the traces of the
#                frames of 40 ms or more (build.trace, anchor.trace; README's
#                KV_FRAME_TRACE)
#   --again DIR  prints the figures of the logs kept in DIR by --logs, without
#                running anything (BUILD names the run; ANCHOR_BUILD, when
#                given, has its log read too)
set -euo pipefail
build="" anchor="" frames="" scale=1 cores="3 4" walk=title logs="" again="" windowed="" cold="" screen=window pictures="" census=""
while [ $# -gt 0 ]; do
    case "$1" in
        --frames) frames="$2"; shift 2 ;;
        --scale) scale="$2"; shift 2 ;;
        --screen) screen="$2"; shift 2 ;;
        --pictures) pictures="$2"; shift 2 ;;
        --census) census=1; shift ;;
        --cores) cores="$2"; shift 2 ;;
        --walk) walk="$2"; shift 2 ;;
        --windowed) windowed=1; shift ;;
        --cold-shaders) cold=1; shift ;;
        --logs) logs="$2"; shift 2 ;;
        --again) again="$2"; shift 2 ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) if [ -z "$build" ]; then build="$1"; else anchor="$1"; fi; shift ;;
    esac
done
[ -n "$build" ] || { echo "usage: $0 BUILD [ANCHOR_BUILD] [--frames N] [--scale S] [--screen window|full|both] [--cores LIST] [--walk title|road|school|screens|end|fight|cards|mysteries|extras] [--windowed] [--cold-shaders] [--pictures LIST] [--census] [--logs DIR] [--again DIR]" >&2; exit 2; }
case "$walk" in
    menu) frames="${frames:-300}" ;;  # the title menu, and no further
    title) frames="${frames:-1800}" ;;
    fight) frames="${frames:-1550}" ;;
    road|school|screens|end) frames="${frames:-18000}" ;;
    cards) frames="${frames:-1800}" ;;
    mysteries) frames="${frames:-3000}" ;;
    extras) frames="${frames:-1700}" ;;
    *) echo "unknown walk $walk (title, road, school, screens, end, fight, cards, mysteries or extras)" >&2; exit 2 ;;
esac
# The walks of seeded play scripts run with their seed: the game deals them
# what the script was written for (the mysteries' board its case, the
# cards' rolls their outcome).
seed=""
case "$walk" in mysteries) seed=77 ;; cards) seed=1 ;; esac
tokens="$(cd "$(dirname "$0")/.." && pwd)/game/ProgressTokens.h"
case "$screen" in
    window|full) ;;
    both)
        # The window, then the default full screen: each a whole run and report.
        for s in window full; do
            echo "== $s =="
            "$0" "$build" ${anchor:+"$anchor"} --frames "$frames" --scale "$scale" --cores "$cores" --walk "$walk" \
                ${windowed:+--windowed} ${cold:+--cold-shaders} ${logs:+--logs "$logs/$s"} ${again:+--again "$again/$s"} \
                ${pictures:+--pictures "$pictures"} ${census:+--census} --screen "$s"
        done
        exit 0 ;;
    *) echo "unknown screen $screen (window, full or both)" >&2; exit 2 ;;
esac
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A click at a room position: the headless window shows the view from (1, -20)
# at scale 1; the default full screen the view from (-142.5, -102) at scale 2.
at() {
    if [ "$screen" = full ]; then echo "$(( 2 * $1 + 285 )) $(( 2 * $2 + 204 ))"
    else echo "$(( $1 - 1 )) $(( $2 + 20 ))"; fi
}
click() { echo "at frame $1 click $(at "$2" "$3")"; }
title_walk() {
    click 70 392 227; click 80 392 227  # the title: click to begin
    click 200 79 233                    # new story
    click 262 335 237                   # the set-up page: continue
    click 360 411 188                   # the newspaper: quick play
    for f in $(seq 580 15 1400); do click "$f" 335 180; done  # intro pages, selections
}
# The endless run's town map from the title; the map is open from frame 1700.
road_to_the_map() {
    click 70 392 227; click 80 392 227                        # past the start-up screens
    click 200 79 233; click 230 300 231                       # new story; the display page
    click 320 645 175; click 330 300 212; click 360 150 60    # sudden death, customize, a pack off
    click 390 590 273; click 420 42 199; click 423 42 199     # next; the seed wheel up twice
    click 450 430 58                                          # next: the run starts
    for i in $(seq 0 9); do click $(( 560 + 20 * i )) 300 150; done  # the intro's pages
    click 790 300 150; click 840 74 27; click 850 308 27; click 860 417 319  # character, background, continue
    click 930 319 232; click 960 340 232; click 990 340 233   # endless; start; the introduction
    click 1020 300 150; click 1050 370 40; click 1080 535 40  # the circle, god 4, continue
    click 1140 337 314; click 1240 88 17; click 1290 417 189  # the god card; home; the mailbox
    click 1350 60 232; click 1420 341 94                      # the apartment's board, the endless card
    click 1570 266 233; click 1600 266 233; click 1640 394 248  # the intro card's pages and start
}
road_walk() {
    road_to_the_map
    click 1760 340 200; click 1790 70 236                     # the map: to the hospital, in
    click 1840 410 204; click 1880 420 245                    # treat; the doctor's exit
    click 1960 339 179; click 1990 70 236                     # downtown, the general store
    echo "at frame 2048 move $(at 67 99)"; click 2056 67 99  # its first shelf bought
    click 2160 68 259; click 2220 68 259                      # the storage page and back
}
# The ordinary run, endless mode locked, to the old god's card (its own
# "continue" is left to the walk that goes on).
run_to_the_card() {
    click 70 392 227; click 80 392 227
    click 200 79 233; click 230 300 231
    click 320 645 175; click 330 300 212; click 360 150 60
    click 390 590 273; click 420 42 199; click 423 42 199
    click 450 430 58
    for i in $(seq 0 9); do click $(( 560 + 20 * i )) 300 150; done
    click 790 300 150; click 840 74 27; click 850 308 27; click 860 417 319
    click 920 255 209; click 950 340 233; click 980 300 150   # start; the introduction
    click 1010 370 40; click 1040 535 40                      # the circle: god 4, continue
}
school_walk() {
    road_to_the_map
    click 1760 318 200; click 1790 70 236                     # the map: to the school, its library
    click 1830 453 204; click 1860 432 204                    # study; exit to the map
    click 1900 318 200; click 1930 70 201                     # the school again, its gossip
    click 1970 420 15; click 2010 18 266; click 2040 58 266   # the rooftop; its first and third buttons
}
screens_walk() {
    run_to_the_card
    click 1100 337 314                                        # the god card: to the town
    click 1200 420 17; click 1260 442 256                     # the lighthouse; its "leave" back to the town
    click 1310 88 17; click 1360 417 189                      # home; the mailbox
    click 1410 334 148; click 1440 36 208; click 1490 36 208  # the drawer; the bath, warm
    click 1550 36 208                                         # the bath again: refused
}
# The ordinary run to the town, where the developer mode (Ctrl+Shift+H on
# the title, its overlay hidden again with Ctrl+J) deals the vent crawler at
# the down arrow: its intro, the wheel's kick twice and "launch"; the fight
# goes on until the player, left at 1 stamina, falls.
fight_walk() {
    run_to_the_card
    click 1100 337 314                                        # the god card: to the town
    echo "at frame 150 key control down"; echo "at frame 150 key shift down"; echo "at frame 152 key H tap"
    echo "at frame 156 key shift up"; echo "at frame 158 key J tap"; echo "at frame 160 key control up"
    echo "at frame 1200 key down tap"
    click 1250 256 144; click 1300 453 216; click 1310 453 216; click 1330 317 259
}
end_walk() {
    run_to_the_card
    echo "at frame 1050 key Q down"; echo "at frame 1096 key Q up"  # the run given up
    click 1100 337 314
    click 1140 529 178                                        # the end-of-run screen's continue
    click 1250 392 227; click 1260 392 227                    # past the start-up screens again
    click 1380 79 253; click 1410 420 92; click 1440 340 92   # options; its gameplay and display pages
}
menu_walk() { click 70 392 227; click 80 392 227; }  # past the start-up screens to the title menu
# The developer mode (Ctrl+Shift+H on the title, its overlay hidden again by
# Ctrl+J): the town's arrows deal its test cards and fight.
developer_mode() {
    echo "at frame 150 key control down"; echo "at frame 150 key shift down"; echo "at frame 152 key H tap"
    echo "at frame 156 key shift up"; echo "at frame 158 key J tap"; echo "at frame 160 key control up"
}
# The in-run play scripts' screens: the ordinary run to the town, its side
# menu's ITEMS, SPELLS, ALLIES AND PERKS and STATUS tabs, then the developer
# mode's cards at the left arrow: ITEMS again and the mask's item card, the
# debug console's event card 165 (a girl's fame) and, after "kill", event
# card 27 (the sludge) with its second option and the injury it deals; it
# then stays on the town.
cards_walk() {
    run_to_the_card
    developer_mode
    click 1100 337 314                                        # the god card: to the town
    click 1110 522 308; click 1150 542 308; click 1190 582 308; click 1230 562 308  # the side menu's four tabs
    echo "at frame 1300 key left tap"
    click 1360 522 308; click 1390 600 8; click 1430 412 185  # ITEMS, the mask, its card
    echo "at frame 1460 key 98 tap"; echo "at frame 1465 type 165"; echo "at frame 1470 key 98 tap"
    echo "at frame 1550 key 98 tap"; echo "at frame 1555 type kill"; echo "at frame 1560 key 98 tap"
    echo "at frame 1580 key 98 tap"; echo "at frame 1585 type 027"; echo "at frame 1590 key 98 tap"
    click 1660 256 250                                        # the sludge's second option
}
# The janitor mystery's play script (seeded to 77, the seed whose board
# offers it first): the town's way home to the case board, its first case,
# the quest's pages and "begin", the town map with its tip, downtown's card
# with an option and "move on", the school's two cards, and the boiler
# house, the mystery's own place, with its card; it then stays on the map.
mysteries_walk() {
    run_to_the_card
    click 1100 337 314
    click 1200 88 17; click 1250 417 189; click 1310 60 232; click 1380 195 247  # home, the mailbox, the board, its introduction
    echo "at frame 1405 move $(at 225 78)"
    click 1420 225 78; click 1530 266 233; click 1600 394 248  # the first case, its page, "begin"
    click 1680 378 155; click 1710 339 180; click 1740 223 258; click 1880 106 250; click 1950 256 248  # the tip, downtown, its card
    click 2030 318 200; click 2060 223 258; click 2230 256 248  # the school, its card
    click 2370 223 258; click 2500 106 250; click 2570 256 248  # its second card
    click 2660 360 200; click 2690 223 258; click 2840 256 248  # the boiler house, its card
}
# The title menu's other tabs with every achievement, ending and codex entry
# recorded (the extras and codex play scripts' save): the extras tab's main
# page, its achievements with a tile pinned, the endings gallery a page on,
# the credits, both codices paged, the mystery endings, the progress reset
# armed (not confirmed); then the options tab with its gameplay and display
# pages, the mods tab and its event editor's pages and the way back to the
# mods list; it then stays there.
# Each page is held for 60 frames or so (the play scripts' 10 to 40).
extras_walk() {
    menu_walk
    click 200 79 273; echo "at frame 215 move $(at 400 94)"  # extras
    click 260 400 77; click 290 328 58; click 310 642 322     # achievements, a tile, its pin
    click 360 645 58; click 400 400 128; click 440 350 23     # back; the gallery, a page on
    click 500 650 22; click 530 400 60                        # back; the credits
    click 580 471 281; click 620 400 111                      # back; the enemy codex
    for k in 1 2 3 4 5; do echo "at frame $(( 620 + 20 * k )) move $(at $(( 327 + 17 * (k - 1) )) 63)"; done
    click 760 471 281; click 790 400 94                       # back; the event codex
    for k in 1 2 3 4 5 6 7 8 9; do echo "at frame $(( 790 + 15 * k )) move $(at $(( 327 + 17 * (k - 1) )) 63)"; done
    click 960 471 281; click 990 400 145; click 1040 373 42   # back; the mystery endings, a page
    click 1100 650 22; click 1130 400 196; echo "at frame 1140 move $(at 528 145)"  # back; the reset armed
    click 1160 471 281                                        # the tab's way back to the title menu
    click 1200 79 253; echo "at frame 1210 move $(at 600 330)"  # options
    click 1260 420 92; click 1320 340 92                      # its gameplay and display pages
    click 1380 79 293; echo "at frame 1390 move $(at 600 330)"  # mods
    click 1440 310 57; echo "at frame 1450 move $(at 600 330)"  # the event editor
    click 1500 485 38; echo "at frame 1505 move $(at 600 330)"  # its page 3
    click 1560 485 59; echo "at frame 1565 move $(at 600 330)"  # page 4
    echo "at frame 1620 key escape tap"                       # back to the mods list
}
{
    case "$walk" in
        menu) menu_walk ;;
        road) road_walk ;;
        school) school_walk ;;
        screens) screens_walk ;;
        end) end_walk ;;
        fight) fight_walk ;;
        cards) cards_walk ;;
        mysteries) mysteries_walk ;;
        extras) extras_walk ;;
        *) title_walk ;;
    esac
} | sort -t' ' -k3,3n -s > "$work/walk.txt"

run() {  # build dir, core list, log, renderer threads
    local home="$work/home.$3"
    # Windowed: a virtual display of the run's own (the anchor's starts a
    # moment later, so the two find two free server numbers).
    local mode=(env KV_HEADLESS=1)
    if [ -n "$windowed" ]; then
        [ "$3" = anchor ] && sleep 3
        mode=(xvfb-run -a -s "-screen 0 1280x1024x24" env SDL_AUDIODRIVER=dummy)
    fi
    mkdir -p "$home/KELDRAVEN"
    if [ "$screen" = full ]; then
        printf '[options]\nful="1"\nscale="2"\nbit="2"\n' > "$home/KELDRAVEN/save.ekr"
    else
        printf '[options]\nful="0"\nscale="%s"\nbit="2"\n' "$scale" > "$home/KELDRAVEN/save.ekr"
    fi
    # The road's endless mode is unlocked by its achievement's token.
    case "$walk" in road|school) printf '[achievement]\n6,1="4463"\n' >> "$home/KELDRAVEN/save.ekr" ;; esac
    # The extras walk's save: every odd achievement row, the first ten
    # endings, one tile of a run not recorded yet, and every enemy and event
    # of the codices, by the game's own progress tokens.
    [ "$walk" != extras ] || python3 - "$tokens" >> "$home/KELDRAVEN/save.ekr" <<'EOF'
import re, sys
src = open(sys.argv[1]).read()
def table(name):
    return re.findall(r'"([^"]*)"', re.search(r"constexpr const char\* %s\[[^=]*=\s*\{(.*?)\};" % name, src, re.S).group(1))
achiev, ending, enemy, event = table("kAchiev"), table("kEnding"), table("kEnemy"), table("kEvent")
print("[achievement]")
for r in range(1, 12):
    for c in range(9):
        if achiev[9 * r + c]: print('%d,%d="%s"' % (r, c, achiev[9 * r + c] if r % 2 else ""))
print('2,3="yes"')
for n in range(1, 11): print('%d="%s"' % (n, ending[n]))
print("[enemies]")
for n in range(1, 98): print('%03d="%s"' % (n, enemy[n - 1]))
print("[events]")
for n in range(1, 181): print('%03d="%s"' % (n, event[n - 1]))
EOF
    # With --cold-shaders the renderer's shader cache starts empty, in a
    # folder of the run's own, as on a machine's first run.
    local cache=()
    if [ -n "$cold" ]; then mkdir -p "$work/shaders.$3"; cache=(MESA_SHADER_CACHE_DIR="$work/shaders.$3"); fi
    # With --pictures the frames listed are written as pictures (kept with
    # --logs), from runs seeded alike so that two builds' pictures compare.
    local shots=()
    [ -z "$pictures" ] || shots=(KV_SEED="${KV_SEED:-${seed:-1}}" KV_SCREENSHOT="$work/$3.png" KV_SCREENSHOT_AT="$pictures")
    [ -n "$pictures" ] || [ -z "$seed" ] || shots=(KV_SEED="${KV_SEED:-$seed}")
    [ -z "$census" ] || shots+=(KV_DRAW_CENSUS="$work/$3.census")
    # The long frames' traces (KV_FRAME_TRACE: what each frame of 40 ms or
    # more did; builds before it write none), kept with --logs.
    [ -z "$logs" ] || shots+=(KV_FRAME_TRACE="$work/$3.trace")
    (cd "$1" && env "${cache[@]}" "${shots[@]}" XDG_DATA_HOME="$home" KV_INPUT="$work/walk.txt" KV_FRAMES="$frames" \
        KV_FRAME_LOG="$work/$3.log" LP_NUM_THREADS="$4" taskset -c "$2" "${mode[@]}" \
        bash -c 'perl -MTime::HiRes=clock_gettime,CLOCK_MONOTONIC -e "printf qq(%d\\n), clock_gettime(CLOCK_MONOTONIC) * 1e6" > "$0"; exec ./keldraven' "$work/$3.start" > "$work/$3.out" 2>&1)
}

set -- $cores
threads() { case "$1" in *-*) echo $(( ${1#*-} - ${1%-*} + 1 ));; *,*) echo 0;; *) echo 0;; esac; }
if [ -n "$again" ]; then
    # The figures of the frame logs an earlier run kept, without a run.
    cp "$again/build.log" "$work/build.log"
    [ -n "$anchor" ] && cp "$again/anchor.log" "$work/anchor.log"
    cp "$again"/*.start "$again"/*.census "$work"/ 2>/dev/null || true
else
    run "$build" "$1" build "$(threads "$1")" &
    if [ -n "$anchor" ]; then run "$anchor" "${2:-$1}" anchor "$(threads "${2:-$1}")" & fi
    wait
    if [ -n "$logs" ]; then
        mkdir -p "$logs" && cp "$work"/*.log "$work"/*.out "$work"/*.start "$work"/walk.txt "$logs"/
        [ -z "$pictures" ] || cp "$work"/*_*.png "$logs"/ 2>/dev/null || true
        [ -z "$census" ] || cp "$work"/*.census "$logs"/
        cp "$work"/*.trace "$logs"/ 2>/dev/null || true
    fi
fi

summary() {
    awk -v name="$1" '
    function pct(arr, n, p,   i, j, t, k) {
        for (i = 1; i <= n; ++i) s[i] = arr[i]
        for (i = 2; i <= n; ++i) { t = s[i]; for (j = i - 1; j >= 1 && s[j] > t; --j) s[j + 1] = s[j]; s[j + 1] = t }
        k = int(p * (n - 1) + 1.5); if (k > n) k = n; return s[k]
    }
    {
        room = $4
        decodes[room] += $5
        if ($6 > pagemax[room]) pagemax[room] = $6
        if (NF >= 10 && $10 > drawmax[room]) drawmax[room] = $10
        if (room != last) { order[++rooms] = room; firstgap = $2; visit = 0; last = room; n[room] += 0; next }
        c = ++n[room]; cpu[room, c] = $3 / 1000.0; gap[room, c] = $2 / 1000.0
        # The room change is its first two frames: the first is logged
        # before the first draw of the room, which lands in the second.
        if (++visit == 1) {
            if (firstgap + $2 > change[room]) { change[room] = firstgap + $2; first[room] = firstgap; second[room] = $2 }
        } else if ($2 > maxi[room]) { maxi[room] = $2; maxf[room] = $1 }
        total += $3; frames++
    }
    END {
        printf "%s: %d frames, CPU %.2f ms a frame on average\n", name, frames, total / 1000.0 / frames
        printf "  %-6s %7s %10s %10s %10s %10s %14s %9s %14s %10s %10s %8s %10s %10s\n", "room", "frames", "cpu_med", "cpu_mean", "cpu_p95", "fps", "max_interval", "at_frame", "room_change", "first", "second", "decodes", "page_max", "draw_max"
        for (r = 1; r <= rooms; ++r) {
            room = order[r]; m = n[room]
            if (seen[room]++) continue
            delete one; delete two
            sum = 0
            for (i = 1; i <= m; ++i) { one[i] = cpu[room, i]; two[i] = gap[room, i]; sum += one[i] }
            mi = m ? pct(two, m, 0.5) : 0
            printf "  %-6s %7d %9.2fms %9.2fms %9.2fms %10.1f %12.1fms %9d %12.1fms %8.1fms %8.1fms %8d %8.1fms %8.1fms\n", room, m, m ? pct(one, m, 0.5) : 0, m ? sum / m : 0, m ? pct(one, m, 0.95) : 0, (mi > 0 ? 1000.0 / mi : 0), maxi[room] / 1000.0, maxf[room], change[room] / 1000.0, first[room] / 1000.0, second[room] / 1000.0, decodes[room], pagemax[room] / 1000.0, drawmax[room] / 1000.0
            med[room] = m ? pct(one, m, 0.5) : 0
        }
        for (room in med) print "MEDIAN", room, med[room] > "/dev/stderr"
    }' "$2"
}
# The game room's screens (walk_screens.sh); each screen's first two frames are left out.
. "$(dirname "$0")/walk_screens.sh"
screens() {
    local table
    table="$(game_screens "$walk" "$frames")"
    [ -n "$table" ] || return 0
    awk -v name="$1" -v room="$game_room" -v table="$table" '
    function pct(arr, n, p,   i, j, t, k) {
        for (i = 1; i <= n; ++i) s[i] = arr[i]
        for (i = 2; i <= n; ++i) { t = s[i]; for (j = i - 1; j >= 1 && s[j] > t; --j) s[j + 1] = s[j]; s[j + 1] = t }
        k = int(p * (n - 1) + 1.5); if (k > n) k = n; return s[k]
    }
    BEGIN {
        screens = split(table, rows, "\n")
        for (i = 1; i <= screens; ++i) { split(rows[i], f, " "); sname[i] = f[1]; from[i] = f[2] + 2; to[i] = f[3]; in_room[i] = f[4] != "" ? f[4] : room }
    }
    { for (i = 1; i <= screens; ++i) if ($4 == in_room[i] && $1 >= from[i] && $1 < to[i]) { c = ++n[i]; cpu[i, c] = $3 / 1000.0; sum[i] += $3 / 1000.0; if ($2 > 50000 && $3 >= $2 / 2) ++slow[i] } }
    END {
        printf "%s: the screens (room %d unless named), CPU a frame past each screen'"'"'s first two frames\n", name, room
        printf "  %-14s %7s %10s %10s %10s %10s %9s\n", "screen", "frames", "cpu_med", "cpu_mean", "cpu_p95", "cpu_max", "over_50"
        for (i = 1; i <= screens; ++i) {
            m = n[i]; delete one
            for (j = 1; j <= m; ++j) one[j] = cpu[i, j]
            printf "  %-14s %7d %9.2fms %9.2fms %9.2fms %9.2fms %9d\n", sname[i], m, m ? pct(one, m, 0.5) : 0, m ? sum[i] / m : 0, m ? pct(one, m, 0.95) : 0, m ? pct(one, m, 1) : 0, slow[i]
        }
    }' "$2"
}
# Every visit of a room with its change (first two intervals) and its longest
# frame past them, then every interval above 50 ms past a room's first two
# frames: a stall when the process had under half of it in CPU (the
# machine's load), else our own CPU, or our other threads' where the log
# has the main thread's own CPU and it is under half.
visits() {
    awk -v name="$1" '
    function close_visit() {
        if (!started) return
        printf "  room %-3d from frame %6d, %6d frames: change %6.1fms, longest after it %6.1fms (CPU %5.1fms) at frame %d\n", vroom, vstart, vframes, vchange / 1000.0, vmax / 1000.0, vmaxcpu / 1000.0, vmaxat
    }
    BEGIN { printf "%s: room visits\n", name }
    {
        if (!started || $4 != vroom) { close_visit(); started = 1; vroom = $4; vstart = $1; vframes = 0; vchange = 0; vmax = 0; vmaxcpu = 0; vmaxat = -1 }
        if (vframes < 2) vchange += $2
        else {
            if ($2 > vmax) { vmax = $2; vmaxcpu = $3; vmaxat = $1 }
            # On a core of its own a frame takes at least the CPU of all our
            # threads in it (they share the one core): the frame the machine
            # would leave alone.
            if ($3 > cpumax) { cpumax = $3; cpumaxat = $1; cpumaxdraw = NF >= 10 ? $10 : 0 }
            if ($3 > 50000) ++cpuover
            if ($2 > 50000) {
                # Builds that log the main thread (columns 8 and 9) are judged by
                # its own CPU: the process CPU counts the page threads, which fill
                # the idle time of the frames by design.
                if ($3 < $2 / 2) why = "stall (the machine)"
                else if (NF >= 9 && $8 < $2 / 2) why = "our threads (the main thread under half)"
                else why = "our CPU"
                main = NF >= 9 ? sprintf(", main thread %5.1fms, waiting %5.1fms", $8 / 1000.0, $9 / 1000.0) : ""
                if (NF >= 10) main = main sprintf(", in draw calls %5.1fms", $10 / 1000.0)
                long[++nlong] = sprintf("  frame %6d room %-3d %6.1fms, CPU %5.1fms%s: %s", $1, $4, $2 / 1000.0, $3 / 1000.0, main, why)
            }
        }
        ++vframes
    }
    END {
        close_visit()
        printf "%s: intervals above 50 ms past a room'"'"'s first two frames\n", name
        for (i = 1; i <= nlong; ++i) print long[i]
        printf "%s: past a room'"'"'s first two frames, the most CPU of a frame %.1f ms (frame %d, %.1f ms of it in draw calls); frames of over 50 ms of CPU, over 50 ms on a core of their own: %d\n", name, cpumax / 1000.0, cpumaxat, cpumaxdraw / 1000.0, cpuover
    }' "$2"
}

# The program's start to the end of its first frame: the frame's end on the
# monotonic clock (frame log column 7) against the clock read just before the
# program was started (after the virtual display's start when windowed), and
# its first frame alone.
startup() {
    [ -s "$work/$2.start" ] || return 0
    awk -v name="$1" -v start="$(cat "$work/$2.start")" 'NR == 1 && NF >= 7 {
        printf "%s: first frame %.1f ms after the program'"'"'s start (the frame itself %.1f ms)\n", name, ($7 - start) / 1000.0, $2 / 1000.0
    }' "$work/$2.log"
}

startup "build $build" build
[ -n "$anchor" ] && startup "anchor $anchor" anchor
summary "build $build" "$work/build.log" 2> "$work/build.med"
if [ -n "$anchor" ]; then
    summary "anchor $anchor" "$work/anchor.log" 2> "$work/anchor.med"
    echo "ratio of median CPU per frame (anchor / build), per room:"
    join <(awk '{print $2, $3}' "$work/build.med" | sort) <(awk '{print $2, $3}' "$work/anchor.med" | sort) |
        awk '{ printf "  room %-6s %.2f\n", $1, ($2 > 0 ? $3 / $2 : 0) }'
fi
screens "build $build" "$work/build.log"
[ -z "$anchor" ] || screens "anchor $anchor" "$work/anchor.log"
# The draw census (--census, from builds that keep it): per room, and per
# screen of the game room, what a frame draws on average, by target, kind
# of operation, program, blending and palette (an identity palette maps each
# colour index to its own grey), with the passes over a whole target.
census_report() {  # name, census, frame log
    [ -s "$2" ] || { echo "$1: no draw census (a build that does not keep one)"; return 0; }
    local ranges
    ranges="$(awk 'NR == 1 || $4 != room { if (NR > 1) printf "room_%s:%d:%d,", room, from + 2, $1; room = $4; from = $1 } END { printf "room_%s:%d:%d", room, from + 2, $1 + 1 }' "$3")"
    ranges="$ranges$(game_screens "$walk" "$frames" | awk '{ printf ",%s:%d:%d", $1, $2 + 2, $3 }')"
    echo "$1: draw census, a frame on average"
    awk -v ranges="$ranges" '
    BEGIN { n = split(ranges, r, ","); for (i = 1; i <= n; ++i) { split(r[i], f, ":"); nm[i] = f[1]; lo[i] = f[2]; hi[i] = f[3] } }
    {
        for (i = 1; i <= n; ++i) if ($1 >= lo[i] && $1 < hi[i]) {
            if (!seen[i, $1]++) ++m[i]
            key = sprintf("%-9s %-5s %-22s blend %d palette %-8s", $3, $4, $5, $6, $7)
            if (!known[i, key]++) order[i, ++keys[i]] = key
            ops[i, key] += $8; pix[i, key] += $9; whole[i, key] += $10; total[i] += $9; passes[i] += $10
        }
    }
    END {
        for (i = 1; i <= n; ++i) {
            if (!m[i]) continue
            printf "  %s (%d frames): %.2f Mpx, %.2f passes over a whole target\n", nm[i], m[i], total[i] / m[i] / 1e6, passes[i] / m[i]
            for (k = 1; k <= keys[i]; ++k) {
                key = order[i, k]
                printf "    %s %6.1f ops %7.3f Mpx %5.2f whole\n", key, ops[i, key] / m[i], pix[i, key] / m[i] / 1e6, whole[i, key] / m[i]
            }
        }
    }' "$2"
}
if [ -n "$census" ] || [ -s "$work/build.census" ]; then
    census_report "build $build" "$work/build.census" "$work/build.log"
    [ -z "$anchor" ] || census_report "anchor $anchor" "$work/anchor.census" "$work/anchor.log"
fi
visits "build $build" "$work/build.log"
if [ -n "$anchor" ]; then visits "anchor $anchor" "$work/anchor.log"; fi
