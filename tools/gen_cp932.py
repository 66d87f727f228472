#!/usr/bin/env python3
"""Generates platform/codepage932_tables.cpp from the published best-fit table
of code page 932 (bestfit932.txt).

  MBTABLE            single bytes -> Unicode
  DBCSTABLE n ;LeadByte = 0xNN   lead byte + trail -> Unicode
  WCTABLE            Unicode -> bytes, best-fit rows included

and our JIS additions (see JIS_SAME_CHARACTERS below).

Usage: gen_cp932.py bestfit932.txt platform/codepage932_tables.cpp
"""
import re
import sys

LEADS = list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD))
TRAIL_FIRST, TRAIL_LAST = 0x40, 0xFC
ROW = re.compile(r"^(0x[0-9a-fA-F]+)\s+(0x[0-9a-fA-F]+)")

# Our additions to the published table. The JIS mapping of JIS X 0208 to
# Unicode (what EUC-JP, ISO-2022-JP and Shift-JIS read as on Linux, and so
# what iconv and most editors write into UTF-8) gives these characters where
# code page 932 has another code point for the same JIS character. Each is
# the same character as its code page 932 code: it converts without being
# counted as a look-alike. A character the table already maps (the cent,
# pound and not signs, as best fit) keeps its row and is only marked as the
# same character; one it lacks gets a row. Bytes to Unicode stay as they are.
JIS_SAME_CHARACTERS = {
    0x301C: 0x8160,  # WAVE DASH; code page 932 reads FULLWIDTH TILDE
    0x2016: 0x8161,  # DOUBLE VERTICAL LINE; PARALLEL TO
    0x2212: 0x817C,  # MINUS SIGN; FULLWIDTH HYPHEN-MINUS
    0x2014: 0x815C,  # EM DASH; HORIZONTAL BAR
    0x00A2: 0x8191,  # CENT SIGN; FULLWIDTH CENT SIGN
    0x00A3: 0x8192,  # POUND SIGN; FULLWIDTH POUND SIGN
    0x00AC: 0x81CA,  # NOT SIGN; FULLWIDTH NOT SIGN
}
# JIS X 0201's overline, which Shift-JIS read on Linux gives for 0x7E: a
# look-alike of the tilde, as the yen sign (0x5C) already is in the table.
JIS_LOOK_ALIKES = {
    0x203E: 0x007E,  # OVERLINE
}


def parse(path):
    """Each table holds exactly the rows its header counts. The second lead
    byte range ("0xe0 0xfc ;Lead Byte Range") stands between two DBCSTABLEs
    and reads like a row: only the count keeps it out of the table before it."""
    single = {}
    double = {}
    wide = {}
    section = None
    lead = None
    left = 0
    with open(path, "rb") as f:
        for raw in f:
            line = raw.decode("latin-1").strip()
            if not line:
                continue
            word = line.split()[0]
            if word in ("MBTABLE", "DBCSTABLE", "WCTABLE", "DBCSRANGE", "ENDCODEPAGE", "CODEPAGE", "CPINFO"):
                if section is not None and left != 0:
                    raise SystemExit("%s table ends %d rows short" % (section, left))
                section = None
                if word in ("MBTABLE", "DBCSTABLE", "WCTABLE"):
                    section = word
                    left = int(line.split()[1])
                if word == "DBCSTABLE":
                    lead = int(re.search(r"LeadByte\s*=\s*(0x[0-9a-fA-F]+)", line).group(1), 16)
                continue
            m = ROW.match(line)
            if not m or section is None:
                continue
            a, b = int(m.group(1), 16), int(m.group(2), 16)
            if section == "MBTABLE":
                single[a] = b
            elif section == "DBCSTABLE":
                double[(lead << 8) | a] = b
            else:
                if a in wide:
                    raise SystemExit("duplicate WCTABLE row U+%04X" % a)
                wide[a] = b
            left -= 1
            if left == 0:
                section = None
    return single, double, wide


def add_jis_mappings(single, double, wide):
    for u, code in list(JIS_SAME_CHARACTERS.items()) + list(JIS_LOOK_ALIKES.items()):
        if u in wide:
            if wide[u] != code or u in JIS_LOOK_ALIKES:
                raise SystemExit("U+%04X already maps to 0x%04X" % (u, wide[u]))
            continue
        reads = single.get(code) if code < 0x100 else double.get(code)
        if not reads or wide.get(reads) != code:
            raise SystemExit("0x%04X is no code of its own character" % code)
        wide[u] = code


def rows(values, per_line, width):
    out = []
    for i in range(0, len(values), per_line):
        out.append("    " + " ".join("0x%0*X," % (width, v) for v in values[i : i + per_line]))
    return "\n".join(out)


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    single, double, wide = parse(sys.argv[1])
    add_jis_mappings(single, double, wide)
    for lead_byte in LEADS:
        if lead_byte in single:
            raise SystemExit("lead byte 0x%02X has a single-byte row" % lead_byte)
    for code, uni in double.items():
        if uni == 0 or (code >> 8) not in LEADS or not TRAIL_FIRST <= (code & 0xFF) <= TRAIL_LAST:
            raise SystemExit("unexpected DBCSTABLE row 0x%04X" % code)
    if 0 in (v for k, v in wide.items() if k != 0):
        raise SystemExit("only U+0000 may map to byte 0")
    for u in range(0xD800, 0xE000):
        if u in wide:
            raise SystemExit("surrogate U+%04X in WCTABLE" % u)

    single_values = [single.get(b, 0) for b in range(256)]
    double_values = []
    for lead_byte in LEADS:
        for trail in range(TRAIL_FIRST, TRAIL_LAST + 1):
            double_values.append(double.get((lead_byte << 8) | trail, 0))
    pairs = sorted(wide.items())

    text = []
    text.append("// Generated by tools/gen_cp932.py from the published best-fit table of code")
    text.append("// page 932, with our JIS additions. Do not edit; regenerate instead.")
    text.append("// clang-format off")
    text.append('#include "platform/codepage932_tables.h"')
    text.append("")
    text.append("namespace pelmoraw::cp932::tables {")
    text.append("")
    text.append("// Unicode of every single byte; lead bytes hold 0 (they need a trail byte).")
    text.append("constinit const std::uint16_t kSingleByte[256] = {")
    text.append(rows(single_values, 12, 4))
    text.append("};")
    text.append("")
    text.append("// Unicode of lead byte kLeads[i] with trail byte 0x40 + j at [i][j]; 0 where")
    text.append("// the pair has no mapping.")
    text.append("constinit const std::uint16_t kDoubleByte[kLeadCount][kTrailCount] = {")
    for i, lead_byte in enumerate(LEADS):
        chunk = double_values[i * 189 : (i + 1) * 189]
        text.append("    // lead byte 0x%02X" % lead_byte)
        text.append("    {")
        text.append("\n".join("    " + r for r in rows(chunk, 12, 4).split("\n")))
        text.append("    },")
    text.append("};")
    text.append("")
    text.append("namespace {")
    text.append("")
    text.append("struct WidePair {")
    text.append("    std::uint16_t unit;")
    text.append("    std::uint16_t code;")
    text.append("};")
    text.append("")
    text.append("// WCTABLE rows: UTF-16 unit -> code page 932 code (below 0x100: one byte).")
    text.append("constexpr WidePair kWidePairs[] = {")
    line = []
    for u, c in pairs:
        line.append("{0x%04X, 0x%04X}," % (u, c))
        if len(line) == 6:
            text.append("    " + " ".join(line))
            line = []
    if line:
        text.append("    " + " ".join(line))
    text.append("};")
    text.append("")
    text.append("constexpr std::array<std::uint16_t, 65536> BuildFromUnicode() {")
    text.append("    std::array<std::uint16_t, 65536> table{};")
    text.append("    for (const WidePair& p : kWidePairs) table[p.unit] = p.code;")
    text.append("    return table;")
    text.append("}")
    text.append("")
    text.append("}  // namespace")
    text.append("")
    text.append("// Filled at compile time: no start-up work and no initialisation order.")
    text.append("constinit const std::array<std::uint16_t, 65536> kFromUnicode = BuildFromUnicode();")
    text.append("")
    text.append("// Units whose code reads back as another code point of the same JIS")
    text.append("// character (our additions, see tools/gen_cp932.py), in ascending order.")
    same = sorted(JIS_SAME_CHARACTERS)
    text.append("static_assert(kSameCharacterCount == %d);" % len(same))
    text.append("constinit const std::uint16_t kSameCharacter[kSameCharacterCount] = {")
    text.append(rows(same, 12, 4))
    text.append("};")
    text.append("")
    text.append("}  // namespace pelmoraw::cp932::tables")
    text.append("// clang-format on")
    text.append("")
    with open(sys.argv[2], "w", newline="\n") as f:
        f.write("\n".join(text))
    print("single %d, double %d, wide %d" % (len(single), len(double), len(wide)))


if __name__ == "__main__":
    main()
