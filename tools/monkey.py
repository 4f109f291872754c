#!/usr/bin/env python3
"""A monkey walk of the real game: random clicks and keys drawn from a seed.

For each seed the game runs headless, seeded with that seed, fed an input
script the monkey writes as it goes. The walk is played in rounds: after
each round the game is run again from frame 0 with the script so far (a
seeded run repeats), and the visibility record of the round's last frame
tells where the controls of the screen it reached are; the next round's
clicks fall mostly on those controls, the rest anywhere in the window, with
a few keys between them. A round that ends the game (its quit button) is
drawn again, so the walk goes on. An optional walk (an input script) is played first,
so the monkey can start in the town, on the map or in a mystery.

Each run's log is read for what a player must never meet: a script error,
"ERROR", a pending function, a sanitizer report, a crash (exit status other
than 0), a hang (the run outlives its time-out), and the texts drawn on the
last frame for "undefined" and unfilled "[LOC_" rows. Every seed's script,
log and last picture are kept in the output folder, so a fault can be
reduced by hand to a readable script.

  tools/monkey.py --build build/test --seeds 1-20 --frames 3000
  tools/monkey.py --build build/test --seeds 5 --walk town.txt --from 1200

Exit status: 0 when no seed met a fault, 1 otherwise.
"""

import argparse
import os
import random
import re
import shutil
import subprocess
import sys

# The headless window, in pixels.
WIDTH, HEIGHT = 668, 356
KEYS = ["escape", "enter", "space", "left", "right", "up", "down", "tab", "backspace",
        "a", "d", "s", "w", "e", "q", "1", "2", "3"]
SAVE = '[options]\nful="0"\nscale="1"\nbit="2"\n'

FAULTS = [
    ("script error", re.compile(r"(?i)script error|error in action|fatal error|unhandled exception")),
    ("ERROR", re.compile(r"ERROR")),
    ("pending", re.compile(r"(?i)pending")),
    ("sanitizer", re.compile(r"Sanitizer|runtime error:")),
    ("crash", re.compile(r"(?i)segmentation fault|aborted|core dumped|terminate called")),
]
TEXT_FAULTS = [
    ("placeholder row", re.compile(r"\[LOC_")),
    ("undefined text", re.compile(r"\bundefined\b")),
]


def parse_seeds(text):
    seeds = []
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-", 1)
            seeds.extend(range(int(a), int(b) + 1))
        elif part:
            seeds.append(int(part))
    return seeds


def read_controls(path):
    """The control boxes (window pixels) of a visibility record."""
    boxes = []
    texts = []
    try:
        with open(path) as f:
            for line in f:
                words = line.split()
                if len(words) >= 5 and words[0] == "control":
                    x1, y1, x2, y2 = (int(float(w)) for w in words[1:5])
                    x1, x2 = sorted((max(0, x1), min(WIDTH - 1, x2)))
                    y1, y2 = sorted((max(0, y1), min(HEIGHT - 1, y2)))
                    if x2 > x1 and y2 > y1:
                        boxes.append((x1, y1, x2, y2))
                elif words and words[0] == "text":
                    texts.append(line.rstrip("\n"))
    except OSError:
        pass
    return boxes, texts


def round_actions(rng, start, length, controls, keys, share=0.70):
    """The input script of one round: actions from frame `start` on."""
    lines = []
    frame = start + rng.randint(2, 12)
    while frame < start + length:
        roll = rng.random()
        if roll < share and controls:
            x1, y1, x2, y2 = rng.choice(controls)
            lines.append(f"at frame {frame} click {rng.randint(x1, x2 - 1)} {rng.randint(y1, y2 - 1)}")
        elif roll < share + (1 - share) * 0.6 or not keys:
            lines.append(f"at frame {frame} click {rng.randrange(WIDTH)} {rng.randrange(HEIGHT)}")
        elif roll < share + (1 - share) * 0.73:
            lines.append(f"at frame {frame} click {rng.randrange(WIDTH)} {rng.randrange(HEIGHT)} right")
        else:
            lines.append(f"at frame {frame} key {rng.choice(keys)} tap")
        frame += rng.randint(4, 40)
    return lines


def run_game(args, home, frames, script, picture_frame):
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(os.path.join(home, "KELDRAVEN"))
    with open(os.path.join(home, "KELDRAVEN", "save.ekr"), "w") as f:
        f.write(args.save_text)
    with open(os.path.join(home, "input.txt"), "w") as f:
        f.write("\n".join(script) + "\n")
    env = dict(os.environ, XDG_DATA_HOME=home, KV_HEADLESS="1", KV_UNPACED="1", KV_SEED=str(args.current_seed if args.game_seed is None else args.game_seed),
               KV_INPUT=os.path.join(home, "input.txt"), KV_FRAMES=str(frames),
               KV_SCREENSHOT=os.path.join(home, "last.png"), KV_SCREENSHOT_AT=str(picture_frame),
               KV_VISIBILITY=os.path.join(home, "last.vis"))
    with open(os.path.join(home, "log.txt"), "w") as log:
        try:
            rc = subprocess.run([args.program], cwd=args.build, env=env, stdout=log, stderr=subprocess.STDOUT,
                                timeout=args.timeout).returncode
        except subprocess.TimeoutExpired:
            rc = "hang"
    with open(os.path.join(home, "log.txt"), errors="replace") as f:
        return rc, f.read()


def faults_of(rc, log, texts):
    found = []
    if rc == "hang":
        found.append("hang: the run outlived its time-out")
    elif rc != 0:
        found.append(f"exit status {rc}")
    for name, pattern in FAULTS:
        for line in log.splitlines():
            if pattern.search(line):
                found.append(f"{name}: {line.strip()[:200]}")
                break
    for name, pattern in TEXT_FAULTS:
        for line in texts:
            if pattern.search(line):
                found.append(f"{name} on screen: {line[:200]}")
                break
    return found


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--build", default="build/test", help="the build folder (holds the game and data.win)")
    p.add_argument("--program", default=None, help="the game's program (default: BUILD/keldraven)")
    p.add_argument("--seeds", default="1-10", help="seeds: N, N-M or a comma list")
    p.add_argument("--frames", type=int, default=3000, help="frames of monkey play per seed")
    p.add_argument("--round", type=int, default=300, help="frames per round (the controls are read anew after each)")
    p.add_argument("--walk", default=None, help="an input script played before the monkey starts")
    p.add_argument("--from", dest="start", type=int, default=100, help="the frame the monkey starts on")
    p.add_argument("--share", type=float, default=0.70, help="the share of actions that click a control of the screen")
    p.add_argument("--no-keys", action="store_true", help="clicks only")
    p.add_argument("--game-seed", type=int, default=None,
                   help="the game's own seed for every run (default: each monkey seed), so a walk that needs one board plays under many monkeys")
    p.add_argument("--save", default=None, help="the save file the run starts with (default: the two-bit palette)")
    p.add_argument("--timeout", type=int, default=900, help="seconds a run may take before it counts as a hang")
    p.add_argument("--out", default="monkey-out", help="folder for each seed's script, log and picture")
    args = p.parse_args()
    args.build = os.path.abspath(args.build)
    args.program = os.path.abspath(args.program or os.path.join(args.build, "keldraven"))
    args.save_text = open(args.save).read() if args.save else SAVE
    walk = [l.rstrip("\n") for l in open(args.walk)] if args.walk else []
    keys = [] if args.no_keys else KEYS
    os.makedirs(args.out, exist_ok=True)

    bad = 0
    for seed in parse_seeds(args.seeds):
        args.current_seed = seed
        rng = random.Random(seed)
        home = os.path.abspath(os.path.join(args.out, f"seed{seed}"))
        script = list(walk)
        controls = []
        frame = args.start
        end = args.start + args.frames
        rc, log, texts, found = 0, "", [], []
        quits = 0
        while frame < end:
            length = min(args.round, end - frame)
            actions = round_actions(rng, frame, length, controls, keys, args.share)
            rc, log = run_game(args, home, frame + length, script + actions, frame + length - 1)
            found = faults_of(rc, log, [])
            if found:
                script += actions
                frame += length
                break
            if not os.path.exists(os.path.join(home, f"last_{frame + length - 1}.vis")):
                # The round ended the game (its quit button, say): draw it
                # again, so the walk goes on.
                quits += 1
                if quits > 5:
                    found = ["the game ends in every round drawn here"]
                    break
                continue
            script += actions
            frame += length
            controls, texts = read_controls(os.path.join(home, f"last_{frame - 1}.vis"))
            found = faults_of(rc, log, texts)
            if found:
                break
        print(f"seed {seed}: {'ok' if not found else 'FAULT'} at frame {frame} "
              f"({len(script) - len(walk)} monkey actions, {len(controls)} controls on the last screen, "
              f"{quits} rounds drawn again)")
        for f in found:
            print("    " + f)
        bad += bool(found)
    print(f"{bad} of {len(parse_seeds(args.seeds))} seeds met a fault; scripts and logs in {args.out}/seedN/")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
