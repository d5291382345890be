#!/bin/sh
# Prints the figures of a batch: 1,000 cards from an address book into one PDF against a minimal
# QPainter program writing the same characters on 1,000 pages (time and file size), and the peak
# memory of 1,000 against 10,000 cards: bench/batch.sh BUILD_DIR
set -eu
build=${1:?usage: bench/batch.sh BUILD_DIR}
roviva="$build/roviva"
baseline="$build/bench/print_baseline"
for bin in "$roviva" "$baseline"; do
  [ -x "$bin" ] || { echo "bench/batch.sh: $bin not found; configure with -DROVIVA_BENCH=ON and build it" >&2; exit 2; }
done
python3 - "$roviva" "$baseline" "${BENCH_RUNS:-7}" <<'PY'
import json, os, statistics, subprocess, sys, tempfile, time
roviva, baseline, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
HEADING = ("カナ名,分類,氏名,愛称,電話,自宅電話,各種フラグ,会社名,会社ＴＥＬ,〒,住所１,住所２,mail,備考,備考2,会社ＦＡＸ,"
           "予備,番号,備考3,URL,会社役職,会社〒,会社住所１,会社住所２,会社内線,会社ＰＣ,会社ＩＰ,会社ＭＡＣ,会社座席")
FAMILY = "山田佐藤鈴木高橋田中伊藤渡辺中村小林加藤"
GIVEN = "太郎花子一郎次郎三郎美和直子健一"


def book(path, n):
    lines = [HEADING]
    for i in range(n):
        f = [""] * 29
        f[2] = FAMILY[2 * (i % 10):2 * (i % 10) + 2] + " " + GIVEN[2 * (i % 8):2 * (i % 8) + 2]
        f[9] = f"{100 + i % 900:03d}-{i % 10000:04d}"
        f[10] = f"東京都港区芝公園{i % 9 + 1}-{i % 7 + 1}-{i % 5 + 1}"
        f[11] = f"ハイツ青空{i % 300 + 101}"
        f[7] = "株式会社ABC商事" if i % 4 == 0 else ""
        lines.append(",".join('"' + v + '"' for v in f))
    with open(path, "wb") as fh:
        fh.write(("\r\n".join(lines) + "\r\n").encode("cp932"))


def run(cmd):
    started = time.perf_counter()
    child = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    if status != 0:
        sys.exit(f"bench/batch.sh: {cmd[0]} failed")
    return time.perf_counter() - started, usage.ru_maxrss


with tempfile.TemporaryDirectory() as tmp:
    ini = os.path.join(tmp, "roviva.ini")
    small, large = os.path.join(tmp, "small.csv"), os.path.join(tmp, "large.csv")
    book(small, 1000)
    book(large, 10000)
    ops = subprocess.run([roviva, "print", "--settings", ini, "--book", small, "--all", "--ops"], env=env, check=True,
                         capture_output=True).stdout.decode().splitlines()
    chars = os.path.join(tmp, "chars.txt")
    with open(chars, "w", encoding="utf-8") as f:
        for line in ops:
            d = json.loads(line)
            f.write(f"{d['x']}\t{d['y']}\t{d['size']}\t{int(d['rotated'])}\t{d['text']}\t{d['page']}\n")
    mine, base = os.path.join(tmp, "cards.pdf"), os.path.join(tmp, "base.pdf")
    commands = {"roviva": [roviva, "print", "--settings", ini, "--book", small, "--all", "--pdf", mine],
                "baseline": [baseline, chars, base]}
    times = {k: [] for k in commands}
    for _ in range(runs):  # alternate, so a busy moment of the machine falls on both
        for name, cmd in commands.items():
            times[name].append(run(cmd)[0])
    r, b = statistics.median(times["roviva"]), statistics.median(times["baseline"])
    rs, bs = os.path.getsize(mine), os.path.getsize(base)
    peak_small = min(run(commands["roviva"])[1] for _ in range(3))
    peak_large = min(run([roviva, "print", "--settings", ini, "--book", large, "--all", "--pdf", mine])[1]
                     for _ in range(3))
    pages_large = os.path.getsize(mine)
print(f"1,000 cards ({len(ops)} characters) from an address book into one PDF, median of {runs} runs each:")
print(f"                             elapsed      file")
print(f"  roviva print --book --pdf  {r * 1000:6.0f} ms  {rs / 1024:6.0f} KB")
print(f"  QPainter baseline          {b * 1000:6.0f} ms  {bs / 1024:6.0f} KB")
print(f"  ratio roviva / baseline    {r / b:6.2f}     {rs / bs:6.2f}")
print(f"goal: at most 1.30 time and 1.20 size; {'met' if r / b <= 1.3 and rs / bs <= 1.2 else 'NOT met'}")
print(f"peak memory: 1,000 cards {peak_small / 1024:.1f} MB, 10,000 cards {peak_large / 1024:.1f} MB "
      f"({pages_large / 1048576:.1f} MB PDF), ratio {peak_large / peak_small:.2f}")
print(f"goal: flat (at most 1.10); {'met' if peak_large / peak_small <= 1.1 else 'NOT met'}")
PY
