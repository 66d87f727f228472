#!/usr/bin/env python3
"""The step counts saved as CSV, read back with Python's csv module: every
pair row of the listing's summary block has its CSV row with the same
numbers and result (the CSV naming the path, the listing its last part),
every folder row its folder row, the totals the totals; code page 932 with
CR LF by default, UTF-8 with a byte-order mark on request, the same rows in
both. Names with commas and quotes come back whole.

Usage: csv_read_back.py PELMORAW_CLI
"""
import csv
import io
import os
import re
import shutil
import subprocess
import sys
import tempfile

FILES = {
    # name: (old text or None, new text or None)
    "plain.cpp": ("int a;\n// note\nint b;\n", "int a;\n// note\nint c;\nint d;\n"),
    "日本語.cpp": ("// 説明\nx = 1;\n", "// 説明\nx = 1;\n"),
    "comma,name.cpp": ("a\nb\nc\n", "a\nc\n"),
    'quote"name.cpp': ("q\n", "q\nr\n"),
    "only_old.cpp": ("gone\n// gone too\n", None),
    "sub/only_new.cpp": (None, "new\n"),
    "sub/deep/same.cpp": ("s\n", "s\n"),
}

# A pair row of the summary block: names are padded to 40 columns, the
# result follows two full-width spaces.
PAIR_ROW = re.compile(r"^(?P<old>.*?) +(\d+) +(\d+) +(\d+) (?P<new>.*?) +(\d+) +(\d+) +(\d+)"
                      r" 　　 +(?P<result>\S+) +(\d+) +(\d+) +(\d+)$")
TOTAL_ROW = re.compile(r"^合計 +(\d+) +(\d+) +(\d+) +(\d+) +(\d+) +(\d+) 　　 +(\d+) +(\d+) +(\d+)$")


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def run(cli, scratch, *args):
    result = subprocess.run([cli, *args], cwd=scratch, capture_output=True)
    if result.returncode != 1:
        fail("pelmoraw-cli %s exited %d: %s" % (" ".join(args), result.returncode,
                                                result.stderr.decode(errors="replace")))
    return result.stdout.decode("utf-8")


def summary_of(listing):
    """Pair rows, folder rows and the totals of the listing's summary block."""
    lines = listing.splitlines()
    block = lines[lines.index("=") + 2:]
    pairs, folders, totals = [], [], None
    for line in block:
        kind, text = line[:1], line[1:]
        if kind == "=":
            folders.append(text.split()[0:2])
        elif (m := TOTAL_ROW.match(text)):
            totals = [int(v) for v in m.groups()]
        elif (m := PAIR_ROW.match(text)):
            groups = m.groups()
            pairs.append({"old": groups[0], "new": groups[4], "result": m.group("result"),
                          "numbers": [int(v) for i, v in enumerate(groups) if i not in (0, 4, 8)]})
    return pairs, folders, totals


def read_csv(path, encoding):
    raw = open(path, "rb").read()
    bom = raw.startswith(b"\xef\xbb\xbf")
    if bom != (encoding == "utf-8"):
        fail("%s: byte-order mark %s" % (path, "present" if bom else "missing"))
    if raw.count(b"\n") != raw.count(b"\r\n"):
        fail("%s: a line does not end in CR LF" % path)
    text = raw.decode("utf-8-sig" if encoding == "utf-8" else "cp932")
    return list(csv.reader(io.StringIO(text, newline="")))


def check(rows, pairs, folders, totals):
    header = rows[0]
    if len(header) != 13 or header[0] != "種別" or header[-1] != "削除":
        fail("header %r" % header)
    for row in rows:
        if len(row) != 13:
            fail("row of %d fields: %r" % (len(row), row))
    kinds = [row[0] for row in rows[1:]]
    csv_pairs = [row for row in rows[1:] if row[0] == "ファイル"]
    csv_folders = [row for row in rows[1:] if row[0] == "フォルダ"]
    if kinds[-1] != "合計" or kinds.count("合計") != 1:
        fail("the totals row is not the last and only one: %r" % kinds)
    if len(csv_pairs) != len(pairs) or len(csv_pairs) != len(FILES):
        fail("%d pair rows in the CSV, %d in the listing" % (len(csv_pairs), len(pairs)))
    for row, pair in zip(csv_pairs, pairs):
        old_path, new_path = row[1], row[5]
        if os.path.basename(old_path) != pair["old"] or os.path.basename(new_path) != pair["new"]:
            fail("CSV names %r, %r; listing %r, %r" % (old_path, new_path, pair["old"],
                                                      pair["new"]))
        numbers = [int(v) for v in row[2:5] + row[6:9] + row[10:13]]
        if numbers != pair["numbers"] or row[9] != pair["result"]:
            fail("%s: CSV %r %s, listing %r %s" % (old_path, numbers, row[9], pair["numbers"],
                                                   pair["result"]))
    if [[row[1], row[5]] for row in csv_folders] != folders:
        fail("folder rows %r, listing %r" % (csv_folders, folders))
    total = rows[-1]
    if [int(v) for v in total[2:5] + total[6:9] + total[10:13]] != totals:
        fail("totals %r, listing %r" % (total, totals))
    names = {os.path.basename(row[1]) for row in csv_pairs}
    for tricky in ("comma,name.cpp", 'quote"name.cpp', "日本語.cpp"):
        if tricky not in names:
            fail("%r did not come back whole: %r" % (tricky, sorted(names)))


def main():
    cli = sys.argv[1]
    scratch = tempfile.mkdtemp(prefix="pelmoraw-csv-")
    try:
        for name, sides in FILES.items():
            for side, text in zip(("old", "new"), sides):
                if text is None:
                    continue
                path = os.path.join(scratch, side, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "wb") as f:
                    f.write(text.encode("cp932"))
        settings = os.path.join(scratch, "pelmoraw.ini")
        with open(settings, "w") as f:
            f.write("[Setting]\nWildCard=.cpp\nComment=//\nIncludeOldFile=1\n")
        common = ["--settings", settings]
        listing = run(cli, scratch, *common, "old", "new")
        pairs, folders, totals = summary_of(listing)
        if not totals or not folders:
            fail("no totals or folder rows in the listing's summary block")
        run(cli, scratch, *common, "--csv", "steps.csv", "old", "new")
        run(cli, scratch, *common, "--csv", "steps8.csv", "--csv-encoding", "utf-8", "old", "new")
        cp932_rows = read_csv(os.path.join(scratch, "steps.csv"), "cp932")
        utf8_rows = read_csv(os.path.join(scratch, "steps8.csv"), "utf-8")
        if cp932_rows != utf8_rows:
            fail("the two encodings hold different rows")
        check(cp932_rows, pairs, folders, totals)
        # Standard output takes the table in place of the listing.
        table = run(cli, scratch, *common, "--csv", "-", "--csv-encoding", "utf-8", "old", "new")
        if list(csv.reader(io.StringIO(table.lstrip("\ufeff"), newline=""))) != utf8_rows:
            fail("--csv - does not write the table alone")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()
