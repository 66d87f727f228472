#!/usr/bin/env python3
"""Writes the C++-like old file of text_pair/make_pair.py and a copy with one
small edit every STEP lines (one character of a non-blank line replaced),
both in code page 932.

Deterministic: the same arguments always give the same bytes.
usage: make_sparse_pair.py OUT_DIR [LINES] [STEP] [SEED]
"""
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "text_pair"))
import make_pair  # noqa: E402


def edit_every(rng, old, step):
    new = list(old)
    for at in range(step - 1, len(new), step):
        # The next non-blank line from there, so every edit shows.
        k = at
        while k < len(new) and not new[k].strip():
            k += 1
        if k >= len(new):
            break
        line = new[k]
        pos = rng.randrange(len(line) - len(line.lstrip()), len(line))
        new[k] = line[:pos] + ("x" if line[pos] != "x" else "y") + line[pos + 1:]
    return new


def main():
    out_dir = sys.argv[1]
    lines = int(sys.argv[2]) if len(sys.argv) > 2 else 200000
    step = int(sys.argv[3]) if len(sys.argv) > 3 else 150
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    rng = random.Random(seed)
    old, _ = make_pair.make_old(rng, lines)
    new = edit_every(rng, old, step)
    os.makedirs(out_dir, exist_ok=True)
    make_pair.write(os.path.join(out_dir, "old.cpp"), old)
    make_pair.write(os.path.join(out_dir, "new.cpp"), new)


if __name__ == "__main__":
    main()
