#!/usr/bin/env python3
"""Writes two unrelated files of prose-like lines, both in code page 932.

Both sides draw from the same words, so their lines look alike to a byte
count (similar lengths and letters), yet no line of one file is similar
enough to any line of the other to agree: every look-ahead runs to the end
of the list. No line closes a block, so nothing bounds the searches.
With "translated" the new file is Japanese prose instead (a document
against its translation): no line agrees either, but the two files' lines
hardly share a byte.
Deterministic: the same arguments always give the same bytes.
usage: make_pair.py OUT_DIR [LINES] [SEED] [translated]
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
NOUNS = ("設定 比較 ファイル 行番号 結果 表示 文字 長さ 確認 読み込み 書き込み 変更 追加 削除 画面 "
         "操作 選択 入力 出力 保存 終了 開始 場合 必要 機能 方法 説明 内容 情報 項目 一覧 範囲 "
         "記号 番号 名前 位置 上下 左右 全体 部分").split()
PARTICLES = ["は", "を", "に", "の", "が", "で", "と", "から", "まで", "より"]
ENDINGS = ["します。", "できます。", "してください。", "されます。", "です。", "ません。"]


def line(rng):
    words = [rng.choice(WORDS) for _ in range(rng.randrange(8, 14))]
    if rng.randrange(10) == 0:
        words.insert(rng.randrange(len(words) + 1), rng.choice(JAPANESE))
    if rng.randrange(4) == 0:
        words.append(str(rng.randrange(1000)))
    text = " ".join(words)
    return text[0].upper() + text[1:] if rng.randrange(3) == 0 else text


def japanese_line(rng):
    words = []
    for _ in range(rng.randrange(4, 9)):
        words.append(rng.choice(NOUNS) + rng.choice(PARTICLES))
    if rng.randrange(4) == 0:
        words.insert(rng.randrange(len(words) + 1), str(rng.randrange(1000)))
    return "".join(words) + rng.choice(ENDINGS)


def write(path, rng, lines, make=line):
    with open(path, "wb") as f:
        for _ in range(lines):
            f.write(make(rng).encode("cp932") + b"\r\n")


def main():
    out_dir = sys.argv[1]
    lines = int(sys.argv[2]) if len(sys.argv) > 2 else 50000
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    os.makedirs(out_dir, exist_ok=True)
    write(os.path.join(out_dir, "old.txt"), random.Random(seed * 2), lines)
    translated = len(sys.argv) > 4 and sys.argv[4] == "translated"
    write(os.path.join(out_dir, "new.txt"), random.Random(seed * 2 + 1), lines,
          japanese_line if translated else line)


if __name__ == "__main__":
    main()
