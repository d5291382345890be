#!/bin/sh
# Prints the address-file figures of a build: bench/addressfiles.sh BUILD_DIR. An address book of
# 100,000 people is imported and a text of 100,000 people converted, each timed against iconv merely
# decoding the same file in the same run; peak memory is compared with a file ten times larger. A vCard
# file of 100,000 cards (version 2.1 in Shift-JIS, as Japanese phones write them) is imported likewise.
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
python3 - "$bin" "$tmp" "${BENCH_REPETITIONS:-9}" <<'PY'
import os, subprocess, sys, time
roviva, tmp, reps = sys.argv[1], sys.argv[2], int(sys.argv[3])
out = os.path.join(tmp, "roviva.csv")

def timed(cmd):
    """Returns the wall time of one run, output thrown away."""
    start = time.perf_counter()
    subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start

def best_of_both(base_cmd, cmd):
    """Returns the shortest wall times of reps runs of each, taken in turn so that a busy moment of
    the machine falls on both."""
    base, took = [], []
    for _ in range(reps):
        base.append(timed(base_cmd))
        took.append(timed(cmd))
    return min(base), min(took)

def peak_kb(cmd):
    p = subprocess.run(["/usr/bin/time", "-f", "%M", *cmd], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
    return int(p.stderr.decode().split()[-1])

def show(what, path, cmd, goal):
    mb = os.path.getsize(path) / 1e6
    base, took = best_of_both(["iconv", "-f", "CP932", "-t", "UTF-8", path], cmd)
    ratio = took / base
    print(f"{what} ({mb:.1f} MB):")
    print(f"  roviva                     {took * 1000:10.1f} ms  {mb / took:8.1f} MB/s")
    print(f"  iconv -f CP932 -t UTF-8    {base * 1000:10.1f} ms  {mb / base:8.1f} MB/s  (baseline)")
    print(f"  ratio roviva / iconv       {ratio:10.2f}   goal at most {goal:g} ({'met' if ratio <= goal else 'NOT met'})")

def memory(what, small, large, make):
    a, b = peak_kb(make(small)), peak_kb(make(large))
    print(f"  peak memory {what}: {a:,} KB, file ten times larger {b:,} KB, ratio {b / a:.2f}"
          f" ({'flat' if b / a <= 1.25 else 'NOT flat'})")

book, book10 = os.path.join(tmp, "book.csv"), os.path.join(tmp, "book10.csv")
text, text10 = os.path.join(tmp, "people.txt"), os.path.join(tmp, "people10.txt")
show("import of an address book of 100,000 people", book, [roviva, "import", book, "--out", out], 1)
memory("import", book, book10, lambda p: [roviva, "import", p, "--out", out])
show("conversion of a text of 100,000 people", text, [roviva, "txt2csv", text, "--out", out], 3)
memory("conversion", text, text10, lambda p: [roviva, "txt2csv", p, "--out", out])
cards = os.path.join(tmp, "cards.vcf")
show("import of a vCard file of 100,000 cards", cards, [roviva, "import", cards, "--out", out], 3)
PY
