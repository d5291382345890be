#!/bin/sh
# Prints the postal-code figures of a build: bench/postcode.sh BUILD_DIR. Loading the two dictionary
# files (in full, and through the index the program keeps beside its settings file) is timed
# against iconv merely decoding them, lookups against grep finding one code, all in the same run.
# The files are those of skkdic-extra unless POSTCODE_FILES names others.
set -eu
build=${1:?usage: bench/postcode.sh BUILD_DIR}
bin="$build/bench/postcode_bench"
[ -x "$bin" ] || { echo "bench/postcode.sh: $bin not found; build with -DROVIVA_BENCH=ON" >&2; exit 2; }
files=${POSTCODE_FILES:-/usr/share/skk/SKK-JISYO.zipcode /usr/share/skk/SKK-JISYO.office.zipcode}
for f in $files; do
  [ -r "$f" ] || { echo "bench/postcode.sh: $f missing (sudo apt install skkdic-extra)" >&2; exit 2; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# shellcheck disable=SC2086
python3 - "$bin" "${BENCH_REPETITIONS:-9}" "$tmp/roviva.postcode-index" $files <<'PY'
import subprocess, sys, time
bench, reps, index, files = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4:]

def timed(cmd):
    start = time.perf_counter()
    subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return time.perf_counter() - start

def figures():
    out = subprocess.run([bench, "1", index, *files], capture_output=True, text=True, check=True).stdout
    return {line.split()[0]: line.split()[1:] for line in out.splitlines()}

# Taken in turn so that a busy moment of the machine falls on all of them.
iconv, grep, load, indexed, code, address = [], [], [], [], [], []
for _ in range(reps):
    iconv.append(timed(["iconv", "-f", "EUC-JISX0213", "-t", "UTF-8", *files]))
    grep.append(timed(["grep", "-m1", "^4520961 ", files[0]]))
    f = figures()
    load.append(float(f["load"][0]))
    indexed.append(float(f["load_index"][0]))
    code.append(float(f["code_lookups"][1]) / int(f["code_lookups"][0]))
    address.append(float(f["address_lookups"][1]) / int(f["address_lookups"][0]))
iconv, grep, load, indexed = min(iconv), min(grep), min(load), min(indexed)
code, address = min(code), min(address)
print(f"dictionary ({f['entries'][0]} towns and businesses):")
print(f"  iconv -f EUC-JISX0213       {iconv * 1000:10.1f} ms  (baseline)")
print(f"  load through the index      {indexed * 1000:10.1f} ms  ratio {indexed / iconv:5.2f}"
      f"   goal at most 2 ({'met' if indexed <= 2 * iconv else 'NOT met'})")
print(f"  load in full (first use)    {load * 1000:10.1f} ms  ratio {load / iconv:5.2f}")
print(f"  grep finding one code       {grep * 1000:10.2f} ms  (baseline)")
for what, each, n in (("code lookup", code, 100000), ("address lookup", address, 10000)):
    print(f"  {what:<16} {each * 1e6:8.2f} us each ({n:,} in {each * n * 1000:.1f} ms), {grep / each:,.0f} times"
          f" faster than grep: goal at least 1,000 ({'met' if grep / each >= 1000 else 'NOT met'})")
PY
