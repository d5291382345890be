#!/bin/sh
# Prints the start-up figure of a headless command (roviva list over a work file of one person) against
# a plain C++ program that reads the same file, as whole processes: bench/startup.sh BUILD_DIR
set -eu
build=${1:?usage: bench/startup.sh BUILD_DIR}
roviva="$build/roviva"
baseline="$build/bench/startup_baseline"
for bin in "$roviva" "$baseline"; do
  [ -x "$bin" ] || { echo "bench/startup.sh: $bin not found; configure with -DROVIVA_BENCH=ON and build it" >&2; exit 2; }
done
python3 - "$roviva" "$baseline" "${BENCH_RUNS:-200}" <<'PY'
import os, statistics, subprocess, sys, tempfile, time
roviva, baseline, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
with tempfile.TemporaryDirectory() as tmp:
    book = os.path.join(tmp, "roviva.csv")
    with open(book, "wb") as f:
        f.write("カナ名,分類,氏名,電話\r\n\"ﾔﾏﾀﾞ\",\"私用\",\"山田太郎\",\"03-1234-5678\"\r\n".encode("cp932"))
    ini = os.path.join(tmp, "roviva.ini")
    commands = {"roviva": [roviva, "--settings", ini, "list", book], "baseline": [baseline, book]}
    times = {k: [] for k in commands}
    for _ in range(runs):  # alternate, so a busy moment of the machine falls on both
        for name, cmd in commands.items():
            started = time.perf_counter()
            p = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            times[name].append(time.perf_counter() - started)
            if p.returncode != 0:
                sys.exit(f"bench/startup.sh: {cmd[0]} failed ({p.returncode})")
    env = dict(os.environ, LD_DEBUG="libs")
    trace = subprocess.run(commands["roviva"], env=env, capture_output=True, text=True).stderr
    qt = len({line.split()[-1] for line in trace.splitlines() if "calling init:" in line and "libQt6" in line})
r, b = statistics.median(times["roviva"]) * 1000, statistics.median(times["baseline"]) * 1000
print(f"headless command (roviva list, one person) as a whole process, median of {runs} runs each:")
print(f"  roviva list                 {r:6.2f} ms")
print(f"  C++ baseline                {b:6.2f} ms")
print(f"  ratio roviva / baseline     {r / b:6.2f}")
print(f"  start-up over the baseline  {r - b:6.2f} ms")
print(f"  Qt libraries loaded         {qt:6d}      goal: none ({'met' if qt == 0 else 'NOT met'})")
PY
