#!/usr/bin/env python3
"""The scale check: the game grown by N synthetic functions, built and tested.

    tools/scale-game.py N [--jobs J] [--cores LIST] [--sanitize] [--keep DIR]

Copies this tree's committed files (git HEAD) into a scratch folder, adds N
compiled functions of the shapes the game uses, a third each:

  - an object's draw event making a dozen builtin calls (colour, alignment,
    sprites, text of globals and instance variables),
  - a script branching over globals (comparisons, else-if chains, a loop, a
    switch) and returning a value,
  - a card's step event with `with` blocks over its own object and another,
    writing instance variables of each instance and reading the caller's,

with their manifest entries (objects, events, scripts, variables, builtins)
in content/scale.kvm, and one game test for every tenth function in
tests/game/scale_*_test.cpp, each booting the real game as the game's tests
do and checking the function's result or its effect on state.

It configures the scratch copy as CI's Debug suite does (or its sanitizer
suite with --sanitize), with the compiler cache off, builds it pinned to
the cores given (taskset) with J jobs, and prints the wall time of the
configure step, the runtime's libraries, the game's part of the build (its
data and tables, its code, the program and the game's test program), the
game's own code (the kvgame target's
objects, from Ninja's log), the game's test program, and the run of the
synthetic game tests. The synthetic tests are the label "game" like every
other game test. CI's projection: tools/ci-time.sh's figures for today's tree
plus, per stage, what this adds at N; the real game's tests, timed in the
same run, give the factor between this machine's load and ci-time's.

Figures at N=3000 with --test-every 1 (cores 2-14 shared with seven other
sessions, -j2, no compiler cache): Debug, the game's part of the build 7:06
(the 3,000 functions 268 s of compiler time, the 3,000 tests' files 387 s),
the 3,000 synthetic tests 0:53 from the booted game, the real game tests
3:33; --sanitize, the game's part 12:56 (the functions 1,026 s under the
sanitizers). tools/ci-time.sh's header adds them up for CI.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def objects_max_index(text):
    return max(int(m.group(1)) for m in re.finditer(r"^object\s+(\d+)\s", text, re.M))


DRAW = """\
// o_scale_{i}: a card of the scale check; its draw event shows its frame,
// its name and the two counters it follows.
#include "game/kiv.h"

KIV_EVENT(o_scale_{i}, Draw_0) {{
    Line(1); Call(draw_set_font, 2);
    Line(2); Call(draw_set_colour, 16777215);
    Line(3); Call(draw_set_halign, 1);
    Line(4); Call(draw_set_valign, 0);
    Line(5); Call(draw_sprite_ext, 75, 0, Self(x), Self(y), 1, 1, 0, 16777215, 1);
    Line(6); if (Gt(Self(image_index), {k})) Call(draw_sprite, 75, 1, Self(x) + 4, Self(y) + 4);
    Line(7); Call(draw_text, Self(x), Self(y) + 10, Call(string, G(scale_g{g})));
    Line(8); Call(draw_set_alpha, 0.5);
    Line(9); Call(draw_rectangle, Self(x), Self(y), Self(x) + 40, Self(y) + 20, 1);
    Line(10); Call(draw_set_alpha, 1);
    Line(11); Call(draw_text, Self(x), Self(y) + 22, Str("{i}") + Call(string, Self(image_index)));
    Line(12); Call(draw_set_halign, 0);
    Line(13); Self(scale_drawn) = G(scale_g{g});
}}
"""

SCRIPT = """\
// scale_script_{i}(amount): a script of the scale check; adds the amount to
// one global or another by the globals' values and returns the new total.
#include "game/kiv.h"

KIV_SCRIPT(scale_script_{i}) {{
    Line(1); kiv::Value total = G(scale_g{g});
    Line(2); if (Gt(G(scale_g{h}), {k})) {{
    Line(3);     total = total + Arg(0);
             }} else if (Eq(G(scale_g{h}), {k})) {{
    Line(4);     total = total + Arg(0) * 2;
             }} else {{
    Line(5);     total = total - 1;
             }}
    Line(6); for (int n = 0; n < 3; ++n) {{
    Line(7);     if (Lt(total, 0)) total = 0;
             }}
    Line(8); switch ((int)Call(floor, G(scale_g{h})).real()) {{
    Line(9);     case 0: G(scale_g{g}) = total; break;
    Line(10);    case 1: G(scale_g{g}) = total + 1; break;
    Line(11);    default: G(scale_g{g}) = total;
             }}
    Line(12); Return(G(scale_g{g}));
}}
"""

STEP = """\
// o_scale_card_{i}: a card of the scale check; each step every card of its
// kind counts the step, and the scale cards of the draw shape follow the
// count of the card that ran it.
#include "game/kiv.h"

KIV_EVENT(o_scale_card_{i}, Step_0) {{
    Line(1); kiv::Value step = G(scale_g{g}) + 1;
    Line(2); With(kv_object::o_scale_card_{i}) {{
    Line(3);     Self(scale_t) = step;
    Line(4);     if (Gt(Self(scale_t), {k})) Self(scale_drawn) = 0;
             }}
    Line(5); With(kv_object::o_scale_{d}) {{
    Line(6);     Self(scale_t) = Of(kv_object::o_scale_card_{i}, scale_t);
             }}
    Line(7); G(scale_g{g}) = G(scale_g{g}) + 1;
}}
"""

TEST_HEAD = """\
// The scale check's game tests (written by tools/scale-game.py).
#include "RealGame.h"

namespace {{
class Scale{f} : public RealGame {{}};
}}  // namespace
"""

TEST_SCRIPT = """
TEST_F(Scale{f}, Script{i}) {{
    ASSERT_TRUE(BootToTheTitleMenu());
    SetGlobal(kv_global::scale_g{g}, 5);
    SetGlobal(kv_global::scale_g{h}, {k} + 1);
    EXPECT_EQ(Run(kiv_Script_scale_script_{i}, {{kiv::Value(2)}}).real(), {e});
    EXPECT_TRUE(ScriptErrors().empty());
}}
"""

TEST_STEP = """
TEST_F(Scale{f}, Step{i}) {{
    ASSERT_TRUE(BootToTheTitleMenu());
    SetGlobal(kv_global::scale_g{g}, 0);
    SetGlobal(kv_global::scale_g{h}, 0);
    QVObjectBase* a = Make(kv_object::o_scale_card_{i}, 10, 10);
    Make(kv_object::o_scale_card_{i}, 20, 10);
    ASSERT_NE(a, nullptr);
    RunFrames(3);
    EXPECT_EQ(Count(kv_object::o_scale_card_{i}), 2);
    EXPECT_EQ(Global(kv_global::scale_g{g}).real(), 6);
    EXPECT_TRUE(ScriptErrors().empty());
}}
"""

TEST_DRAW = """
TEST_F(Scale{f}, Draw{i}) {{
    ASSERT_TRUE(BootToTheTitleMenu());
    SetGlobal(kv_global::scale_g{g}, 3);
    QVObjectBase* card = Make(kv_object::o_scale_{i}, 30, 30);
    ASSERT_NE(card, nullptr);
    RunFrames(2);
    EXPECT_EQ(Count(kv_object::o_scale_{i}), 1);
    EXPECT_TRUE(ScriptErrors().empty());
}}
"""


def write_scale(tree, n, every=10):
    content = os.path.join(tree, "content")
    objects = open(os.path.join(content, "objects.kvm")).read()
    base = objects_max_index(objects) + 1
    globals_count = max(4, n // 10)
    kvm = ["# The scale check's synthetic functions (tools/scale-game.py).", ""]
    kvm.append("builtin draw_set_font draw_set_colour draw_set_halign draw_set_valign draw_sprite_ext draw_sprite")
    kvm.append("builtin draw_text string draw_set_alpha draw_rectangle floor")
    kvm += ["variable instance scale_t", "variable instance scale_drawn"]
    kvm += ["variable global scale_g%d" % g for g in range(globals_count)]
    shapes = {"draw": [], "script": [], "step": []}
    index = base
    for i in range(n):
        shape = ("draw", "script", "step")[i % 3]
        shapes[shape].append(i)
    draws = shapes["draw"] or [0]
    for i in shapes["draw"]:
        kvm.append("object %d o_scale_%d" % (index, i))
        kvm.append("event o_scale_%d Draw 0 *" % i)
        index += 1
    for i in shapes["step"]:
        kvm.append("object %d o_scale_card_%d" % (index, i))
        kvm.append("event o_scale_card_%d Step 0 *" % i)
        index += 1
    for i in shapes["script"]:
        kvm.append("script scale_script_%d" % i)
    open(os.path.join(content, "scale.kvm"), "w").write("\n".join(kvm) + "\n")
    with open(os.path.join(content, "game.kvm"), "a") as f:
        f.write("include scale.kvm\n")

    # Folders of at most 40 functions, as the game's subsystems hold them.
    def out(kind, i, text):
        folder = os.path.join(tree, "game", kind, "scale%02d" % (i // 120))
        os.makedirs(folder, exist_ok=True)
        name = {"objects": "o_scale_%d.cpp", "scripts": "scale_script_%d.cpp"}[kind] % i
        open(os.path.join(folder, name), "w").write(text)

    def params(i):
        return dict(i=i, g=i % globals_count, h=(i * 7 + 1) % globals_count, k=i % 5, d=draws[i % len(draws)])

    for i in shapes["draw"]:
        out("objects", i, DRAW.format(**params(i)))
    for i in shapes["script"]:
        out("scripts", i, SCRIPT.format(**params(i)))
    for i in shapes["step"]:
        p = params(i)
        if p["h"] == p["g"]:
            p["h"] = (p["g"] + 1) % globals_count
        out("objects", i, STEP.format(**p))
    # A test for every tenth function, twenty tests a file.
    tested = list(range(0, n, every))
    for f in range(0, len(tested), 20):
        text = TEST_HEAD.format(f=f // 20)
        for i in tested[f:f + 20]:
            shape = ("draw", "script", "step")[i % 3]
            p = params(i)
            if p["h"] == p["g"]:
                p["h"] = (p["g"] + 1) % globals_count
            p["f"] = f // 20
            p["e"] = 8 if p["k"] == 0 else 7  # floor(k + 1) == 1 takes the switch's second case
            text += {"draw": TEST_DRAW, "script": TEST_SCRIPT, "step": TEST_STEP}[shape].format(**p)
        open(os.path.join(tree, "tests", "game", "scale_%03d_test.cpp" % (f // 20)), "w").write(text)
    return len(tested)


def run(cmd, cwd, log, env=None):
    start = time.time()
    with open(log, "a") as out:
        out.write("$ %s\n" % " ".join(cmd))
        out.flush()
        status = subprocess.call(cmd, cwd=cwd, stdout=out, stderr=subprocess.STDOUT, env=env)
    if status != 0:
        sys.exit("scale-game: %s failed (status %d); see %s" % (" ".join(cmd), status, log))
    return time.time() - start


def ninja_cpu(build, prefix):
    total, count, first, last = 0.0, 0, None, None
    seen = {}
    for line in open(os.path.join(build, ".ninja_log")):
        if line.startswith("#"):
            continue
        parts = line.rstrip("\n").split("\t")
        if len(parts) >= 4:
            seen[parts[3]] = (int(parts[0]), int(parts[1]))
    for name, (a, b) in seen.items():
        if name.startswith(prefix) and (name.endswith(".o") or name.endswith(".gch")):
            total += (b - a) / 1000.0
            count += 1
            first = a if first is None else min(first, a)
            last = b if last is None else max(last, b)
    return total, count, ((last - first) / 1000.0 if count else 0.0)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("n", type=int)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--cores", default="0,1")
    ap.add_argument("--sanitize", action="store_true")
    ap.add_argument("--test-every", type=int, default=10, help="one game test for every K-th function (1: one each)")
    ap.add_argument("--keep", help="build in this folder and keep it")
    ap.add_argument("--cache", action="store_true", help="leave the compiler cache on (a quick check, not a timing)")
    args = ap.parse_args()

    scratch = args.keep or tempfile.mkdtemp(prefix="scale-game.")
    tree = os.path.join(scratch, "src")
    if os.path.exists(tree):
        shutil.rmtree(tree)
    subprocess.check_call(["git", "clone", "-q", "--no-hardlinks", ROOT, tree])
    subprocess.check_call(["git", "-C", tree, "checkout", "-q", subprocess.check_output(
        ["git", "-C", ROOT, "rev-parse", "HEAD"], text=True).strip()])
    tests = write_scale(tree, args.n, args.test_every)
    log = os.path.join(scratch, "scale.log")
    build = os.path.join(tree, "build", "scale")
    env = dict(os.environ) if args.cache else dict(os.environ, CCACHE_DISABLE="1")
    # CI's flags (tools/test.sh): line tables only; the sanitizer suite
    # builds only the play scripts of the game's test program.
    flags = ["-DCMAKE_BUILD_TYPE=Debug", "-DKV_WERROR=ON", "-DCMAKE_C_FLAGS_DEBUG=-g1", "-DCMAKE_CXX_FLAGS_DEBUG=-g1"]
    flags += (["-DKV_SANITIZE=ON", "-DKV_BUILD_BENCHMARKS=OFF", "-DKV_GAME_UNIT_TESTS=OFF"] if args.sanitize
              else ["-DKV_BUILD_BENCHMARKS=ON"])
    pin = ["taskset", "-c", args.cores]
    print("scale-game: %d functions, %d game tests, in %s (log %s)" % (args.n, tests, tree, log), flush=True)
    t_conf = run(pin + ["cmake", "-S", tree, "-B", build, "-G", "Ninja"] + flags, tree, log, env)
    # The game's part of the build: its code, the program and the game's tests
    # (the runtime's libraries they link come first).
    t_runtime = run(pin + ["cmake", "--build", build, "-j", str(args.jobs), "--target", "kv_linux", "kvdata"],
                    tree, log, env)
    t_build = run(pin + ["cmake", "--build", build, "-j", str(args.jobs), "--target", "keldraven", "kv_game_tests"],
                  tree, log, env)
    game_cpu, game_files, game_span = ninja_cpu(build, "game/")
    tests_cpu, tests_files, _ = ninja_cpu(build, "tests/CMakeFiles/kv_game_tests.dir/")
    # The game tests run as CI runs them: one program that boots the game
    # once and forks each test from it, KV_JOBS tests at a time.
    program = os.path.join(build, "tests", "kv_game_tests")
    tenv = dict(env, KV_JOBS=str(args.jobs))
    # The sanitizer suite runs no game test of this program's (label game):
    # its part of the scale is the build.
    t_tests = t_game = 0.0
    if not args.sanitize:
        t_tests = run(pin + [program, "--fork-server", "--gtest_filter=Scale*"], build, log, tenv)
        t_game = run(pin + [program, "--fork-server", "--gtest_filter=-Scale*:*Program.*"], build, log, tenv)
    mmss = lambda s: "%d:%04.1f" % (s // 60, s % 60)
    print("scale-game: %s build, cores %s, -j%d, compiler cache %s" %
          ("sanitizer" if args.sanitize else "Debug", args.cores, args.jobs,
           "on (the runtime's objects come from it)" if args.cache else "off"))
    print("  configure                              %9s" % mmss(t_conf))
    print("  build: the runtime's libraries, kvdata %9s" % mmss(t_runtime))
    print("  build: the game, its program and tests %9s" % mmss(t_build))
    print("  game code: %4d objects, %8.1f s of compiler time" % (game_files, game_cpu))
    print("  game tests program: %3d objects, %8.1f s of compiler time" % (tests_files, tests_cpu))
    print("  %4d synthetic game tests               %9s" % (tests, mmss(t_tests)))
    print("  the game's own tests (label game)      %9s" % mmss(t_game))
    if not args.keep:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
