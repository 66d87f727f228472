#!/usr/bin/env python3
"""Writes a C++-like old file and an edited copy, both in code page 932.

Deterministic: the same arguments always give the same bytes.
usage: make_pair.py OUT_DIR [LINES] [SEED]
"""
import os
import random
import sys

JAPANESE_COMMENTS = [
    "設定ファイルを読み込む",
    "比較結果を表示する",
    "行番号を更新する",
    "ここで例外は発生しない",
    "全角文字を含む行のテスト",
    "バッファの長さを確認する",
    "旧ファイルと新ファイルを比べる",
    "エラーコードを返す",
]
TYPES = ["int", "long", "double", "bool", "size_t", "std::string", "char*", "unsigned"]
NAMES = ["count", "index", "value", "limit", "total", "offset", "width", "height",
         "buffer", "result", "name", "path", "length", "status", "flags", "cursor"]
FUNCS = ["Compute", "Update", "Render", "Parse", "Load", "Store", "Check", "Reset",
         "Append", "Remove", "Find", "Match", "Build", "Write", "Read", "Scan"]


class Maker:
    def __init__(self, rng):
        self.rng = rng
        self.serial = 0

    def ident(self):
        self.serial += 1
        r = self.rng
        return "%s%s%d" % (r.choice(NAMES), r.choice(FUNCS), r.randrange(100))

    def statement(self, indent):
        r = self.rng
        pad = "    " * indent
        k = r.randrange(10)
        if k == 0:
            return pad + "// " + r.choice(JAPANESE_COMMENTS)
        if k == 1:
            return pad + "// %s the %s before %s" % (r.choice(FUNCS), r.choice(NAMES), r.choice(NAMES))
        if k == 2:
            return pad + "%s %s = %s(%s, %d);" % (r.choice(TYPES), self.ident(), r.choice(FUNCS),
                                                 r.choice(NAMES), r.randrange(1000))
        if k == 3:
            return pad + "%s += %s * %d;" % (r.choice(NAMES), self.ident(), r.randrange(64))
        if k == 4:
            return pad + "%s.%s(%s);" % (r.choice(NAMES), r.choice(FUNCS), self.ident())
        if k == 5:
            return pad + 'Log("%s", %s);' % (r.choice(JAPANESE_COMMENTS), r.choice(NAMES))
        if k == 6:
            return pad + "return %s;" % self.ident()
        if k == 7:
            return ""
        if k == 8:
            return pad + "%s = %s ? %s : %s;" % (r.choice(NAMES), self.ident(), r.choice(NAMES),
                                                r.choice(NAMES))
        return pad + "%s(%s, %s);" % (r.choice(FUNCS), r.choice(NAMES), self.ident())

    def block(self, out, indent, budget):
        r = self.rng
        while budget > 0:
            if indent < 3 and r.randrange(6) == 0:
                pad = "    " * indent
                out.append(pad + "if (%s > %s) {" % (r.choice(NAMES), self.ident()))
                inner = r.randrange(2, 7)
                self.block(out, indent + 1, inner)
                out.append(pad + "}")
                budget -= inner + 2
            else:
                out.append(self.statement(indent))
                budget -= 1

    def function(self, out):
        r = self.rng
        if r.randrange(3) == 0:
            out.append("// " + r.choice(JAPANESE_COMMENTS))
        out.append("%s %s(%s %s, %s %s) {" % (r.choice(TYPES), self.ident(), r.choice(TYPES),
                                               r.choice(NAMES), r.choice(TYPES), r.choice(NAMES)))
        self.block(out, 1, r.randrange(6, 40))
        out.append("}")
        out.append("")


def make_old(rng, lines):
    m = Maker(rng)
    out = ['#include "pelmoraw.h"', ""]
    while len(out) < lines:
        m.function(out)
    return out[:lines], m


def edit(rng, maker, old, rate):
    """About rate of the lines are touched: a third edited, inserted and deleted each."""
    new = []
    for line in old:
        x = rng.random()
        if x < rate / 3:  # deleted
            continue
        if x < 2 * rate / 3:  # inserted before
            new.append(maker.statement(rng.randrange(1, 3)))
            new.append(line)
            continue
        if x < rate:  # edited: mostly a small change, sometimes a new line
            if line.strip() and rng.randrange(4):
                pos = rng.randrange(len(line))
                line = line[:pos] + rng.choice("xyz_019") + line[pos + 1:]
            else:
                line = maker.statement(line.count("    ", 0, len(line) - len(line.lstrip())))
        new.append(line)
    return new


def write(path, lines):
    with open(path, "wb") as f:
        for line in lines:
            f.write(line.encode("cp932") + b"\r\n")


def main():
    out_dir = sys.argv[1]
    lines = int(sys.argv[2]) if len(sys.argv) > 2 else 200000
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    rng = random.Random(seed)
    old, maker = make_old(rng, lines)
    new = edit(rng, maker, old, 0.01)
    os.makedirs(out_dir, exist_ok=True)
    write(os.path.join(out_dir, "old.cpp"), old)
    write(os.path.join(out_dir, "new.cpp"), new)


if __name__ == "__main__":
    main()
