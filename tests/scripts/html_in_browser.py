#!/usr/bin/env python3
"""The web page of a listing as a real browser shows it: headless Chromium
renders the page of a small pair; the changed row shows its differing
characters on the changed colour between unmarked ones, the added and the
deleted row are coloured across the table, the title row in the title colour,
and the Japanese text arrives as text.

Usage: html_in_browser.py PELMORAW_CLI
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

WIDTH = 30  # DispColumn of the run: the table is 2 * WIDTH + 21 cells wide
# The view's default colours.
BACKGROUND = (0xFF, 0xFF, 0xFF)
ADDED = (0x00, 0xFF, 0x00)
CHANGED = (0xFF, 0xFF, 0x00)
DELETED = (0xFF, 0x00, 0x00)
TITLE = (0xFF, 0xC0, 0xC0)

OLD = ["first line", "日本語の行 alpha", "changed ABC here", "common one", "a deleted line",
       "common two", "common three", "last"]
NEW = ["first line", "日本語の行 alpha", "changed XYZ here", "common one", "common two",
       "an added line", "common three", "last"]


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def read_png(path):
    """Rows of (r, g, b) pixels of an 8-bit, non-interlaced RGB or RGBA PNG."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(path + " is no PNG file")
    pos, chunks, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        fail("unexpected PNG format %r" % (header,))
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for i in range(stride):
            left = row[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                row[i] = (row[i] + pred) & 0xFF
        rows.append([tuple(row[x * step:x * step + 3]) for x in range(width)])
        previous = row
    return rows


def near(pixel, colour):
    return all(abs(a - b) <= 8 for a, b in zip(pixel, colour))


def chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    fail("chromium is not installed (scripts/install-deps.sh installs it)")


def browse(page, scratch, *args):
    command = [chromium(), "--headless", "--disable-gpu", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--user-data-dir=" + tempfile.mkdtemp(dir=scratch)]
    # The sandbox cannot start as root; anyone else keeps it.
    if os.geteuid() == 0:
        command.append("--no-sandbox")
    result = subprocess.run(command + list(args) + ["file://" + page], capture_output=True,
                            timeout=120)
    if result.returncode != 0:
        fail("chromium failed: " + result.stderr.decode(errors="replace")[-2000:])
    return result.stdout.decode("utf-8")


def main():
    cli = sys.argv[1]
    scratch = tempfile.mkdtemp(prefix="pelmoraw-browser-")
    try:
        for name, lines in (("old.txt", OLD), ("new.txt", NEW)):
            with open(os.path.join(scratch, name), "wb") as f:
                f.write(("\n".join(lines) + "\n").encode("cp932"))
        page = os.path.join(scratch, "page.html")
        run = subprocess.run([cli, "--set", "DispColumn=%d" % WIDTH, "--html", page, "old.txt",
                              "new.txt"], cwd=scratch, capture_output=True)
        if run.returncode != 1:
            fail("pelmoraw-cli exited %d: %s" % (run.returncode, run.stderr.decode()))
        kinds = [line[:1] for line in run.stdout.decode("utf-8").splitlines()]
        # The rows the picture is checked for, in the listing's order; the
        # summary block ("=" opens it) is a table of its own.
        order = [k for k in kinds[:kinds.index("=")] if k in ("C", "A", "D")]
        if order != ["C", "D", "A"]:
            fail("the listing's difference rows are %r, not one C, D and A" % order)

        dom = browse(page, scratch, "--dump-dom")
        for text in ("日本語の行 alpha", "変更有"):
            if text not in dom:
                fail("%r is not in the page's text" % text)

        shot = os.path.join(scratch, "shot.png")
        browse(page, scratch, "--screenshot=" + shot, "--window-size=1000,700",
               "--hide-scrollbars")
        rows = read_png(shot)
        check_picture(rows, order)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("ok")


def check_picture(rows, order):
    # The title rows span the table: their right end gives its width.
    title_rows = [y for y, row in enumerate(rows) if near(row[5], TITLE)]
    if not title_rows:
        fail("no title row in the title colour")
    table = max(x for x, p in enumerate(rows[title_rows[0]]) if near(p, TITLE)) + 1
    cell = table / (2 * WIDTH + 21)
    # The kind column is two cells wide; its letter takes the first.
    gutter = int(1.5 * cell)
    # The step-count table comes last, under a header in the title colour.
    summary = max(y for y in title_rows if y - 1 not in title_rows)
    left_text = range(int(10 * cell), int((11 + WIDTH) * cell))
    right_text = range(int((20 + WIDTH) * cell), int((21 + 2 * WIDTH) * cell))

    def share(row, xs, colour):
        return sum(near(row[x], colour) for x in xs) / len(xs)

    # Each difference row is a band of pixel rows whose kind column has its
    # colour; one pixel row in the middle of the band stands for it.
    bands = []
    for y, row in enumerate(rows[:summary]):
        for kind, colour in (("C", CHANGED), ("A", ADDED), ("D", DELETED)):
            if near(row[gutter], colour):
                if bands and bands[-1][0] == kind and bands[-1][2] == y - 1:
                    bands[-1][2] = y
                else:
                    bands.append([kind, y, y])
    if [b[0] for b in bands] != order:
        fail("coloured rows %r, the listing has %r" % ([b[0] for b in bands], order))
    for kind, top, bottom in bands:
        if bottom - top < 8:
            fail("the %s row is %d pixels high" % (kind, bottom - top + 1))
        row = rows[(top + bottom) // 2]
        if kind == "C":
            # Only the differing characters are marked, on both sides; the
            # rest of the texts stand on the background.
            for name, xs in (("left", left_text), ("right", right_text)):
                marked = share(row, xs, CHANGED)
                if not 0 < marked < 0.5 or share(row, xs, BACKGROUND) < 0.3:
                    fail("changed row, %s half: %.2f marked" % (name, marked))
        else:
            colour = ADDED if kind == "A" else DELETED
            whole = range(0, table - 1)
            if share(row, whole, colour) < 0.7:
                fail("the %s row covers %.2f of the table" % (kind, share(row, whole, colour)))


if __name__ == "__main__":
    main()
