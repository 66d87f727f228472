#!/usr/bin/env python3
"""Writes a reproducible pair of source trees for the directory benchmark.

OLD and NEW hold about FILES source files of about LINES lines each, spread
over nested folders. About CHANGED% of the files differ (lines changed,
inserted and deleted), 1% exist only in NEW and 1% only in OLD.

    gen_tree.py DIR [FILES [LINES [CHANGED]]]   (defaults 5000 200 5)
"""
import os
import random
import sys

FILES = 5000
LINES = 200
SEED = 20240601

WORDS = ("value count index buffer result offset length record status handle "
         "current total option window line column width table entry").split()


def source_line(rng, n):
    kind = rng.randrange(10)
    a, b = rng.choice(WORDS), rng.choice(WORDS)
    if kind == 0:
        return "// %s of the %s, step %d" % (a, b, n)
    if kind == 1:
        return ""
    if kind == 2:
        return "    if (%s > %d) {" % (a, n % 97)
    if kind == 3:
        return "    }"
    if kind == 4:
        return "\tfor (int i = 0; i < %s; ++i) %s[i] = %d;" % (a, b, n)
    return "    %s = %s + %d;  // %s" % (a, b, n, rng.choice(WORDS))


def make_file(rng, lines):
    spread = max(1, lines // 10)
    return [source_line(rng, i) for i in range(max(1, lines + rng.randrange(-spread, spread + 1)))]


def mutate(rng, lines):
    out = list(lines)
    for _ in range(rng.randrange(1, 6)):
        at = rng.randrange(len(out))
        op = rng.randrange(3)
        if op == 0:
            out[at] = out[at] + " /* changed */"
        elif op == 1:
            out.insert(at, source_line(rng, 9999))
        elif len(out) > 1:
            del out[at]
    return out


def write(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")


def main():
    if not 2 <= len(sys.argv) <= 5:
        sys.exit("usage: gen_tree.py DIR [FILES [LINES [CHANGED]]]  (writes DIR/old and DIR/new)")
    root = sys.argv[1]
    files = int(sys.argv[2]) if len(sys.argv) > 2 else FILES
    lines_per_file = int(sys.argv[3]) if len(sys.argv) > 3 else LINES
    changed = float(sys.argv[4]) / 100 if len(sys.argv) > 4 else 0.05
    rng = random.Random(SEED)
    exts = (".cpp", ".h", ".txt")
    for i in range(files):
        folder = "mod%02d/part%d" % (i % 50, (i // 50) % 4)
        name = "%s/file%04d%s" % (folder, i, exts[i % 3])
        lines = make_file(rng, lines_per_file)
        r = rng.random()
        if r < 0.01:  # only in NEW
            write(os.path.join(root, "new", name), lines)
            continue
        if r < 0.02:  # only in OLD
            write(os.path.join(root, "old", name), lines)
            continue
        write(os.path.join(root, "old", name), lines)
        write(os.path.join(root, "new", name), mutate(rng, lines) if r < 0.02 + changed else lines)


if __name__ == "__main__":
    main()
