#!/bin/sh
# Prints the address-file figures of a build: bench/addressfiles.sh BUILD_DIR. An address book of
# 100,000 people is imported, a text of 100,000 people converted and a vCard file of 100,000 cards
# (version 2.1 in Shift-JIS, as Japanese phones write them) imported, each timed against iconv merely
# decoding the same file in the same run; each twice, on every processor (the work is spread over
# threads) and pinned to one. Peak memory is compared with a file ten times larger.
set -eu
build=${1:?usage: bench/addressfiles.sh BUILD_DIR}
bin="$build/roviva"
[ -x "$bin" ] || { echo "bench/addressfiles.sh: $bin not found; build the program first" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 "$here/addressfiles_gen.py" book 100000 "$tmp/book.csv"
python3 "$here/addressfiles_gen.py" book 1000000 "$tmp/book10.csv"
python3 "$here/addressfiles_gen.py" text 100000 "$tmp/people.txt"
python3 "$here/addressfiles_gen.py" text 1000000 "$tmp/people10.txt"
python3 "$here/addressfiles_gen.py" vcard 100000 "$tmp/cards.vcf"
PYTHONPATH="$here" python3 - "$bin" "$tmp" <<'PY'
import os, sys
from benchlib import CPU, figure, in_turn, load, peak_kb, processors, run, verdict
roviva, tmp = sys.argv[1], sys.argv[2]
out = os.path.join(tmp, "roviva.csv")


def show(what, path, cmd, goal_one, goal_all):
    mb = os.path.getsize(path) / 1e6
    print(f"{what} ({mb:.1f} MB), min / median, against iconv -f CP932 -t UTF-8 ({load()}):")
    for one, goal in ((False, goal_all), (True, goal_one)):
        t = in_turn({"iconv": processors(["iconv", "-f", "CP932", "-t", "UTF-8", path], one),
                     "roviva": processors(cmd, one)})
        figure(f"on processor {CPU}" if one else "on every processor", t["roviva"], t["iconv"], goal)


def memory(what, small, large, make):
    a, b = peak_kb(make(small)), peak_kb(make(large))
    print(f"  peak memory of the {what}: {a:,} KB, of a file ten times larger {b:,} KB, ratio {b / a:.2f}"
          f"   goal at most 1.25: {verdict(b / a <= 1.25)}")


book, book10 = os.path.join(tmp, "book.csv"), os.path.join(tmp, "book10.csv")
text, text10 = os.path.join(tmp, "people.txt"), os.path.join(tmp, "people10.txt")
cards = os.path.join(tmp, "cards.vcf")
show("import of an address book of 100,000 people", book, [roviva, "import", book, "--out", out], 2, 1)
memory("import", book, book10, lambda p: [roviva, "import", p, "--out", out])
show("conversion of a text of 100,000 people", text, [roviva, "txt2csv", text, "--out", out], 4, None)
memory("conversion", text, text10, lambda p: [roviva, "txt2csv", p, "--out", out])
show("import of a vCard file of 100,000 cards", cards, [roviva, "import", cards, "--out", out], 2.5, None)
PY
