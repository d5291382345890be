#!/bin/sh
# Prints the figure of one card to PDF, as a whole process, against a minimal QPainter program that
# writes the same characters to a PDF: bench/print.sh BUILD_DIR
set -eu
build=${1:?usage: bench/print.sh BUILD_DIR}
roviva="$build/roviva"
baseline="$build/bench/print_baseline"
for bin in "$roviva" "$baseline"; do
  [ -x "$bin" ] || { echo "bench/print.sh: $bin not found; configure with -DROVIVA_BENCH=ON and build it" >&2; exit 2; }
done
python3 - "$roviva" "$baseline" "${BENCH_RUNS:-30}" <<'PY'
import json, os, statistics, subprocess, sys, tempfile, time
roviva, baseline, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
card = ["--zip", "123-4567", "--address1", "東京都港区芝公園1-2-3", "--address2", "ハイツ「青空」101",
        "--office", "(株)ABC商事", "--name", "山田太郎", "--honorific", "様"]
with tempfile.TemporaryDirectory() as tmp:
    ini = os.path.join(tmp, "roviva.ini")
    ops = subprocess.run([roviva, "print", "--settings", ini, "--ops", *card], env=env, check=True,
                         capture_output=True).stdout.decode().splitlines()
    chars = os.path.join(tmp, "chars.txt")
    with open(chars, "w", encoding="utf-8") as f:
        for line in ops:
            d = json.loads(line)
            f.write(f"{d['x']}\t{d['y']}\t{d['size']}\t{int(d['rotated'])}\t{d['text']}\n")
    commands = {"roviva": [roviva, "print", "--settings", ini, "--pdf", os.path.join(tmp, "card.pdf"), *card],
                "baseline": [baseline, chars, os.path.join(tmp, "base.pdf")]}
    times = {k: [] for k in commands}
    cpu = {k: [] for k in commands}
    for _ in range(runs):  # alternate, so a busy moment of the machine falls on both
        for name, cmd in commands.items():
            started = time.perf_counter()
            child = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            _, status, usage = os.wait4(child.pid, 0)
            times[name].append(time.perf_counter() - started)
            cpu[name].append(usage.ru_utime + usage.ru_stime)
            if status != 0:
                sys.exit(f"bench/print.sh: {cmd[0]} failed")
r, b = statistics.median(times["roviva"]), statistics.median(times["baseline"])
rc, bc = statistics.median(cpu["roviva"]), statistics.median(cpu["baseline"])
print(f"one card ({len(ops)} characters) to PDF as a whole process, median of {runs} runs each:")
print(f"                             elapsed   processor")
print(f"  roviva print --pdf         {r * 1000:6.1f}    {rc * 1000:6.1f} ms")
print(f"  QPainter baseline          {b * 1000:6.1f}    {bc * 1000:6.1f} ms")
print(f"  ratio roviva / baseline    {r / b:6.2f}    {rc / bc:6.2f}")
print(f"goal: at most 1.20 elapsed; {'met' if r / b <= 1.2 else 'NOT met'}")
PY
