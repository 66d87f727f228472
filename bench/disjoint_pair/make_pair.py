#!/usr/bin/env python3
"""Writes two unrelated files of prose-like lines, both in code page 932.

Both sides draw from the same words, so their lines look alike to a byte
count (similar lengths and letters), yet no line of one file is similar
enough to any line of the other to agree: every look-ahead runs to the end
of the list. No line closes a block, so nothing bounds the searches.
Deterministic: the same arguments always give the same bytes.
usage: make_pair.py OUT_DIR [LINES] [SEED]
"""
import os
import random
import sys

WORDS = (
    "the of and to in is that it for as with was on be by at this are from or an have not "
    "but which one all were when there can more if out so what up about into than them some "
    "could time only other new then two these may first any like now my such make over our "
    "even most me state after also made many before must through back years where much your "
    "way down should because each just those people how too little good very world still own "
    "see men work long here get both between life being under never day same another know "
    "while last might us great old year off come since against go came right used take three"
).split()
JAPANESE = ["設定", "比較", "行番号", "例外", "全角文字", "長さ", "旧ファイル", "新ファイル"]


def line(rng):
    words = [rng.choice(WORDS) for _ in range(rng.randrange(8, 14))]
    if rng.randrange(10) == 0:
        words.insert(rng.randrange(len(words) + 1), rng.choice(JAPANESE))
    if rng.randrange(4) == 0:
        words.append(str(rng.randrange(1000)))
    text = " ".join(words)
    return text[0].upper() + text[1:] if rng.randrange(3) == 0 else text


def write(path, rng, lines):
    with open(path, "wb") as f:
        for _ in range(lines):
            f.write(line(rng).encode("cp932") + b"\r\n")


def main():
    out_dir = sys.argv[1]
    lines = int(sys.argv[2]) if len(sys.argv) > 2 else 50000
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    os.makedirs(out_dir, exist_ok=True)
    write(os.path.join(out_dir, "old.txt"), random.Random(seed * 2), lines)
    write(os.path.join(out_dir, "new.txt"), random.Random(seed * 2 + 1), lines)


if __name__ == "__main__":
    main()
