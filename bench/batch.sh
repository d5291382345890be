#!/bin/sh
# Prints the figures of a batch: bench/batch.sh BUILD_DIR. 1,000 cards from a realistic address book
# (towns of the postal-code dictionary, a building line for one in three, names and companies long
# enough to need fitting) into one PDF, against a minimal QPainter program drawing the same
# characters in the same fonts one by one, writing the PDF as roviva does (beside, flushed, renamed);
# time and file size. The peak memory of 1,000 against 10,000 cards. On one processor.
set -eu
build=${1:?usage: bench/batch.sh BUILD_DIR}
roviva="$build/roviva"
baseline="$build/bench/print_baseline"
for bin in "$roviva" "$baseline"; do
  [ -x "$bin" ] || { echo "bench/batch.sh: $bin not found; configure with -DROVIVA_BENCH=ON and build it" >&2; exit 2; }
done
towns=${POSTCODE_FILES:-/usr/share/skk/SKK-JISYO.zipcode}
towns=${towns%% *}
[ -r "$towns" ] || { echo "bench/batch.sh: $towns missing (sudo apt install skkdic-extra)" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
PYTHONPATH="$here" python3 - "$roviva" "$baseline" "$towns" <<'PY'
import json, os, random, subprocess, sys, tempfile
from benchlib import CPU, figure, in_turn, load, peak_kb, pinned, run, verdict
roviva, baseline, towns_file = sys.argv[1], sys.argv[2], sys.argv[3]
env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
runs = int(os.environ.get("BENCH_RUNS", "7"))
HEADING = ("カナ名,分類,氏名,愛称,電話,自宅電話,各種フラグ,会社名,会社ＴＥＬ,〒,住所１,住所２,mail,備考,備考2,会社ＦＡＸ,"
           "予備,番号,備考3,URL,会社役職,会社〒,会社住所１,会社住所２,会社内線,会社ＰＣ,会社ＩＰ,会社ＭＡＣ,会社座席")
FAMILY = ["山田", "佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺", "中村", "小林", "加藤", "長谷川", "五十嵐",
          "佐々木", "勅使河原", "小比類巻", "東"]
GIVEN = ["太郎", "花子", "一郎", "美和", "直子", "健一", "翔", "由紀子", "龍之介", "慎太郎", "さくら", "ひなた"]
FIRMS = ["", "", "", "株式会社ABC商事", "有限会社山田工務店", "株式会社グローバルソリューションズ 東京本社 営業企画部",
         "一般社団法人日本はがき文化振興協会", "医療法人社団さくら会 さくら総合クリニック"]
BUILDINGS = ["ハイツ青空{n}号室", "グランドメゾン南青山ヒルズレジデンス{n}号室", "コーポ桜{n}", "第二富士見ビル{n}階",
             "ライオンズマンション日本橋浜町パークサイド{n}"]
towns = []
text = subprocess.run(["iconv", "-f", "EUC-JISX0213", "-t", "UTF-8", towns_file], capture_output=True, check=True
                      ).stdout.decode()
for line in text.splitlines():
    if line.startswith(";") or " /" not in line:
        continue
    code, rest = line.split(" /", 1)
    town = rest.split("/")[0]
    if "場合" not in town and "、" not in town and "（" not in town:
        towns.append((code, town))


def book(path, n):
    rnd = random.Random(5)
    lines = [HEADING]
    for i in range(n):
        code, town = rnd.choice(towns)
        f = [""] * 29
        f[2] = rnd.choice(FAMILY) + " " + rnd.choice(GIVEN)
        f[9] = code[:3] + "-" + code[3:]
        f[10] = f"{town}{rnd.randrange(1, 9)}丁目{rnd.randrange(1, 40)}番{rnd.randrange(1, 30)}号"
        f[11] = rnd.choice(BUILDINGS).format(n=rnd.randrange(101, 1500)) if i % 3 == 0 else ""
        f[7] = rnd.choice(FIRMS)
        lines.append(",".join('"' + v + '"' for v in f))
    with open(path, "wb") as fh:
        fh.write(("\r\n".join(lines) + "\r\n").encode("cp932", errors="replace"))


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
            f.write(f"{d['x']}\t{d['y']}\t{d['size']}\t{int(d['rotated'])}\t{d['font']}\t{d['text']}\t{d['page']}\n")
    mine, base = os.path.join(tmp, "cards.pdf"), os.path.join(tmp, "base.pdf")
    t = in_turn({"baseline": pinned([baseline, "--durable", chars, base]),
                 "roviva": pinned([roviva, "print", "--settings", ini, "--book", small, "--all", "--pdf", mine])},
                runs, env)
    rs, bs = os.path.getsize(mine), os.path.getsize(base)
    peak_small = min(peak_kb(pinned([roviva, "print", "--settings", ini, "--book", small, "--all", "--pdf", mine]), env)
                     for _ in range(3))
    peak_large = min(peak_kb(pinned([roviva, "print", "--settings", ini, "--book", large, "--all", "--pdf", mine]), env)
                     for _ in range(3))
    pages_large = os.path.getsize(mine)
print(f"1,000 cards ({len(ops)} characters) of a realistic book into one PDF, min / median of {runs}, on processor"
      f" {CPU} ({load()}):")
figure("roviva print --book --all --pdf", t["roviva"], t["baseline"], 0.8)
print(f"  file size roviva {rs / 1024:.0f} KB, baseline {bs / 1024:.0f} KB, ratio {rs / bs:.2f}   goal at most 1.2:"
      f" {verdict(rs / bs <= 1.2)}")
print(f"  peak memory 1,000 cards {peak_small / 1024:.1f} MB, 10,000 cards {peak_large / 1024:.1f} MB"
      f" ({pages_large / 1048576:.1f} MB PDF), ratio {peak_large / peak_small:.2f}   goal at most 1.1:"
      f" {verdict(peak_large / peak_small <= 1.1)}")
PY
