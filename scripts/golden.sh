#!/usr/bin/env bash
# A golden corpus of pelmoraw-cli outputs: listings (plain, coloured, raw code
# page 932), stderr and exit status, saved reports and compare documents, over
# the examples, the tests' data, the benchmarks' generated inputs and a tree
# pair of mixed encodings, names and option sets. Record it with one build,
# check another build against it: every output must be byte-identical.
#
#   scripts/golden.sh record [BUILD_DIR] [GOLDEN_DIR]
#   scripts/golden.sh check  [BUILD_DIR] [GOLDEN_DIR]
#
# BUILD_DIR defaults to build/, GOLDEN_DIR to BUILD_DIR/golden. The inputs are
# made once under GOLDEN_DIR/inputs (the same bytes every time) and the
# commands run there with relative paths; outputs of more than 4 MiB are kept
# as their checksum only. check prints the first differing lines of each
# output that changed and exits 1 when any did.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
mode="${1:-}"
[[ "$mode" == record || "$mode" == check ]] || {
    echo "usage: $0 record|check [BUILD_DIR] [GOLDEN_DIR]" >&2
    exit 2
}
build="$(cd "${2:-$root/build}" && pwd)"
cli="$build/bin/pelmoraw-cli"
[[ -x "$cli" ]] || { echo "no $cli: build first" >&2; exit 2; }
golden="${3:-$build/golden}"
mkdir -p "$golden"
golden="$(cd "$golden" && pwd)"
inputs="$golden/inputs"

make_inputs() {
    rm -rf "$inputs"
    mkdir -p "$inputs"
    cp -r "$root/examples" "$inputs/examples"
    cp -r "$root/tests/data/cli" "$inputs/cli"
    python3 "$root/bench/text_pair/make_pair.py" "$inputs/text_pair" 200000 1 >/dev/null
    python3 "$root/bench/text_pair/make_pair.py" "$inputs/small_pair" 3000 7 >/dev/null
    python3 "$root/bench/disjoint_pair/make_pair.py" "$inputs/disjoint" 2000 3 >/dev/null
    python3 "$root/bench/dir_tree/gen_tree.py" "$inputs/dir_tree" >/dev/null
    python3 - "$inputs/mixed" <<'EOF'
import os, sys
root = sys.argv[1]

def put(side, rel, data):
    path = os.path.join(root, side, os.fsdecode(rel) if isinstance(rel, bytes) else rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)

def both(rel, old, new):
    put("old", rel, old)
    put("new", rel, new)

ja_old = "// 設定ファイルを読み込む\n\tint 値 = 1;\n全角　スペース\n終わり\n"
ja_new = "// 設定ファイルを読み込む\n\tint 値 = 2;\n全角　スペース\n追加行\n終わり\n"
both("enc/sjis.TXT", ja_old.encode("cp932"), ja_new.encode("cp932"))
both("enc/utf16.TXT", b"\xff\xfe" + ja_old.encode("utf-16-le"), b"\xff\xfe" + ja_new.encode("utf-16-le"))
both("enc/jis.TXT", ja_old.encode("iso2022_jp"), ja_new.encode("iso2022_jp"))
both("enc/euc.TXT", ja_old.encode("euc_jp"), ja_new.encode("euc_jp"))
both("enc/utf8.TXT", ja_old.encode("utf-8"), ja_new.encode("utf-8"))
both("enc/mixed.TXT", ja_old.encode("cp932"), ja_new.encode("utf-8"))
both("enc/crlf.CPP", b"a;\r\nb;\r\n  // note\r\nc;\r\n", b"a;\r\nB;\r\n  // note\r\nc;\r\nd;\r\n")
both("enc/mark.TXT", b"same\n\x1aafter old\n", b"same\n\x1aafter new\n")
both("enc/zero.TXT", b"line\x00old\nnext\n", b"line\x00new\nnext\n")
both("enc/unmappable.TXT", "emoji 😀\n".encode("utf-8"), "emoji 😃\n".encode("utf-8"))
both("enc/long.TXT", (("x" * 150) + "\n" + ("漢字" * 60) + "\n").encode("cp932"),
     (("x" * 149) + "y\n" + ("漢字" * 59) + "かな\n").encode("cp932"))
both("names/日本語.TXT", b"one\n", b"one\ntwo\n")
both("names/café.TXT", b"old\n", b"new\n")
both("names/😀.TXT", b"smile old\n", b"smile new\n")
both("names/😃.TXT", b"grin\n", b"grin\n")
both(b"names/\xff\xfe.TXT", b"bytes old\n", b"bytes new\n")
both(b"names/a\nb.TXT", b"control\n", b"control!\n")
both("bin/img.BMP", bytes(range(256)) * 5, bytes(range(255, -1, -1)) * 5)
both("bin/same.ICO", b"\x00\x01\x02" * 100, b"\x00\x01\x02" * 100)
both("bin/tool.exe", b"MZ", b"MZ!")
both("notes.md", b"a\n", b"b\n")
put("old", "only_old.TXT", b"gone\n")
put("new", "only_new.TXT", b"born\n")
put("new", "newdir/inside.H", b"#pragma once\n")
put("old", "olddir/inside.H", b"#pragma once\n")
put("old", "deep/a/b/c/leaf.TXT", b"leaf\n")
put("new", "deep/a/b/c/leaf.TXT", b"leaf2\n")
put("old", "empty_old.TXT", b"")
put("new", "empty_old.TXT", b"now text\n")
os.symlink("..", os.path.join(root, "new", "deep", "a", "loop"))
os.symlink("nowhere.TXT", os.path.join(root, "new", "dangling.TXT"))
os.mkfifo(os.path.join(root, "new", "fifo.TXT"))
for side in ("old", "new"):
    put("same_" + side, "a.TXT", "同じ\n".encode("cp932"))
    put("same_" + side, "sub/b.CPP", b"int x;\n")
EOF
}

# One case: NAME, then the arguments of pelmoraw-cli. Writes the listing,
# stderr and the exit status as NAME.*; with PIN set (a CPU list) the run is
# pinned to those processors.
run_case() {
    local name="$1" status=0 pin=()
    shift
    [[ -n "${PIN:-}" ]] && pin=(taskset -c "$PIN")
    (cd "$inputs" && "${pin[@]}" "$cli" "$@" >"$out/$name.stdout" 2>"$out/$name.stderr" \
        </dev/null) || status=$?
    echo "$status" >"$out/$name.status"
}

# A case whose standard input is a file or a pipe.
run_stdin() {
    local name="$1" input="$2" status=0
    shift 2
    (cd "$inputs" && cat "$input" | "$cli" "$@" >"$out/$name.stdout" 2>"$out/$name.stderr") ||
        status=$?
    echo "$status" >"$out/$name.status"
}

run_all() {
    local ex=(examples/old/sample.cpp examples/new/sample.cpp)
    local tp=(text_pair/old.cpp text_pair/new.cpp)
    local sp=(small_pair/old.cpp small_pair/new.cpp)
    local mx=(mixed/old mixed/new)
    local tree=(dir_tree/old dir_tree/new)
    run_case ex-default "${ex[@]}"
    run_case ex-color --color=always "${ex[@]}"
    run_case ex-cp932 --encoding=cp932 "${ex[@]}"
    run_case ex-lineno --set DispLineNo=1 --set DispColumn=60 --color=always "${ex[@]}"
    run_case ex-nocount --set CountStep=0 "${ex[@]}"
    run_case ex-strict --set Upper=1 --set SkipSpace=0 --set SameLineComp=3 "${ex[@]}"
    run_case ex-tabs --set TabColumn=8 --set Comment=# --set OutputColumns=40 "${ex[@]}"
    run_case ex-same "${ex[0]}" "${ex[0]}"
    run_case ex-same-skip --set SameAllSkip=1 "${ex[0]}" "${ex[0]}"
    run_case ex-skip-differs --set SameAllSkip=1 "${ex[@]}"
    run_case ex-binary --set WildCard= "${ex[@]}"
    run_case ex-missing-new "${ex[0]}" examples/new/none.cpp
    run_case ex-missing-both examples/none.cpp examples/none2.cpp
    run_case ex-dir-vs-file examples/old "${ex[1]}"
    run_case ex-report --report "$out/ex-report.txt" "${ex[@]}"
    run_case ex-report-stdout --report /dev/stdout --set SameLineDisp=2 "${ex[@]}"
    run_case ex-save-cmp --save-cmp "$out/ex.cmp" --set DispColumn=80 "${ex[@]}"
    # The stored paths are absolute: they name the inputs folder.
    run_case ex-run-cmp --cmp "$out/ex.cmp"
    run_case cli-settings --settings cli/same-all-skip.ini cli/old.txt cli/new.txt
    run_case cli-settings-same --settings cli/same-all-skip.ini cli/old.txt cli/old.txt
    run_stdin stdin-old "${ex[0]}" - "${ex[1]}"
    run_stdin stdin-new "${ex[1]}" "${ex[0]}" -
    run_case tp-default --encoding=cp932 "${tp[@]}"
    PIN=0 run_case tp-one-core --report "$out/tp-report.txt" "${tp[@]}"
    run_case sp-lineno --set DispLineNo=1 --color=always "${sp[@]}"
    run_case disjoint --set SameLineComp=999999 disjoint/old.txt disjoint/new.txt
    run_case mx-default "${mx[@]}"
    run_case mx-color --color=always "${mx[@]}"
    run_case mx-cp932 --encoding=cp932 "${mx[@]}"
    run_case mx-include-old --set IncludeOldFile=1 "${mx[@]}"
    run_case mx-flat --set SubDir=0 --set IncludeOldFile=1 "${mx[@]}"
    run_case mx-lineno --set DispLineNo=1 --set DispColumn=40 "${mx[@]}"
    run_case mx-noext --set "WildCard=;.TXT;.MD" --set BinWildCard=.EXE "${mx[@]}"
    run_case mx-short-rules --set OutputColumns=3 --set CountStep=0 "${mx[@]}"
    run_case mx-skip --set SameAllSkip=1 "${mx[@]}"
    run_case mx-quiet --quiet --set IncludeOldFile=1 "${mx[@]}"
    run_case mx-report --report "$out/mx-report.txt" --set IncludeOldFile=1 "${mx[@]}"
    run_case mx-save-cmp --save-cmp "$out/mx.cmp" --set IncludeOldFile=1 "${mx[@]}"
    run_case same-tree mixed/same_old mixed/same_new
    run_case same-tree-skip --set SameAllSkip=1 mixed/same_old mixed/same_new
    run_case same-tree-skip-nocount --set SameAllSkip=1 --set CountStep=0 mixed/same_old \
        mixed/same_new
    # One core compares on the caller's thread, more on worker threads.
    local cores
    for cores in 0 0,1 ""; do
        PIN="$cores" run_case "mx-cores${cores:+-${cores/,/-}}" --encoding=cp932 \
            --set IncludeOldFile=1 "${mx[@]}"
        PIN="$cores" run_case "tree-cores${cores:+-${cores/,/-}}" --encoding=cp932 "${tree[@]}"
    done
    run_case tree-include-old --set IncludeOldFile=1 --set DispLineNo=1 "${tree[@]}"
    run_case tree-report --report "$out/tree-report.txt" "${tree[@]}"
    run_case tree-skip --set SameAllSkip=1 dir_tree/old dir_tree/old
    # The minimal alignment (Align=1), stored in a compare document too.
    run_case ex-minimal --minimal "${ex[@]}"
    run_case ex-minimal-lineno --set Align=1 --set DispLineNo=1 --color=always "${ex[@]}"
    run_case ex-save-cmp-minimal --save-cmp "$out/ex-minimal.cmp" --minimal "${ex[@]}"
    run_case ex-run-cmp-minimal --cmp "$out/ex-minimal.cmp"
    run_case tp-minimal --minimal --encoding=cp932 "${tp[@]}"
    run_case sp-minimal --minimal --set DispLineNo=1 "${sp[@]}"
    run_case disjoint-minimal --minimal disjoint/old.txt disjoint/new.txt
    run_case mx-minimal --minimal --set IncludeOldFile=1 "${mx[@]}"
    run_case tree-minimal --minimal --encoding=cp932 "${tree[@]}"
    run_case ex-skip-differs-minimal --minimal --set SameAllSkip=1 "${ex[@]}"
    run_case same-tree-skip-minimal --minimal --set SameAllSkip=1 mixed/same_old mixed/same_new
}

# Large outputs are kept as their checksum only.
prune() {
    find "$1" -type f -size +4M -delete
}

[[ -d "$inputs/mixed" ]] || make_inputs
# Both modes write into the same folder, as messages may name it.
out="$golden/run"
rm -rf "$out"
mkdir -p "$out"
run_all
if [[ "$mode" == record ]]; then
    (cd "$out" && sha256sum -- * >"$golden/SHA256SUMS")
    prune "$out"
    rm -rf "$golden/out"
    mv "$out" "$golden/out"
    echo "recorded $(wc -l <"$golden/SHA256SUMS") outputs in $golden"
    exit 0
fi
trap 'rm -rf "$out"' EXIT
status=0
while read -r sum name; do
    if [[ ! -e "$out/$name" ]]; then
        echo "missing: $name"
        status=1
        continue
    fi
    [[ "$(sha256sum <"$out/$name" | cut -d' ' -f1)" == "$sum" ]] && continue
    status=1
    echo "differs: $name"
    # diff's status 1 says only that they differ: every output is checked.
    if [[ -e "$golden/out/$name" ]]; then
        diff -a "$golden/out/$name" "$out/$name" | head -n 8 || true
    fi
done <"$golden/SHA256SUMS"
extra="$(cd "$out" && ls | sort | comm -13 <(cut -d' ' -f3 "$golden/SHA256SUMS" | sort) - || true)"
[[ -z "$extra" ]] || { echo "not in the corpus: $extra"; status=1; }
[[ $status -eq 0 ]] && echo "all $(wc -l <"$golden/SHA256SUMS") outputs byte-identical"
exit $status
