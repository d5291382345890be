#!/usr/bin/env python3
"""Runs a fixed set of commands on fixed inputs and compares every output and written file with the
golden copy kept in tests/e2e/golden/. `--update` writes the golden copies anew."""
import os
import shutil
import subprocess
import sys
import tempfile

roviva = sys.argv[1]
data = sys.argv[2]  # tests/core/addressbook/data
update = "--update" in sys.argv
here = os.path.dirname(os.path.abspath(__file__))
golden = os.path.join(here, "golden")
analyser_inputs = os.path.join(here, "..", "..", "fuzz", "corpus", "analyser")

CARD = ["--zip", "123-4567", "--address1", "東京都港区芝公園1-2-3", "--address2", "ハイツ101", "--office",
        "(株)ABC", "--name", "山田太郎", "--honorific", "様"]
# name -> (command arguments, files of the work folder to keep)
CASES = {
    "print_card": (["print", "--ops", *CARD], []),
    "print_sender": (["print", "--ops", *CARD, "--sender", "--sender-zip", "987-6543", "--sender-address1",
                      "大阪府大阪市北区梅田3-1-1", "--sender-address2", "（株）南", "--sender-name", "鈴木一郎",
                      "--colors", "1,2,3,4", "--font", "ＭＳ 明朝"], []),
    "print_turned": (["print", "--ops", "--zip", "0010010", "--address1", "北海道札幌市北区北十条西２丁目−１",
                      "--address2", "ＡＢＣビル（３Ｆ）ー〜…", "--name", "佐藤 花子", "--honorific", "様"], []),
    "print_l4": (["print", "--ops", "--section", "RVPOST_L4", *CARD], []),
    "import_outlook": (["import", os.path.join(data, "outlook_export_cp932.csv"), "--out", "roviva.csv"],
                       ["roviva.csv"]),
    "import_utf8": (["import", os.path.join(data, "export_utf8_bom.csv"), "--out", "roviva.csv"], ["roviva.csv"]),
    "import_tab": (["import", os.path.join(data, "tab_lf_utf8.txt"), "--out", "roviva.csv"], ["roviva.csv"]),
    "txt2csv_people": (["txt2csv", os.path.join(data, "people_cp932.txt"), "--out", "roviva.csv"],
                       ["roviva.csv"]),
}
for f in sorted(os.listdir(analyser_inputs)):
    CASES["analyse_" + os.path.splitext(f)[0]] = (["analyse", os.path.join(analyser_inputs, f)], [])

failures = []
for name, (args, kept) in CASES.items():
    with tempfile.TemporaryDirectory() as tmp:
        ini = os.path.join(tmp, "roviva.ini")
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", LC_ALL="C")
        p = subprocess.run([roviva, "--settings", ini, *args], cwd=tmp, capture_output=True, env=env, timeout=120)
        outputs = {f"{name}.out": p.stdout, f"{name}.status": f"{p.returncode}\n".encode()}
        for k in kept:
            with open(os.path.join(tmp, k), "rb") as fh:
                outputs[f"{name}.{k}"] = fh.read()
        if name == "print_card":
            with open(ini, "rb") as fh:
                outputs["first_start.ini"] = fh.read()
        for fname, got in outputs.items():
            path = os.path.join(golden, fname)
            if update:
                with open(path, "wb") as fh:
                    fh.write(got)
                continue
            with open(path, "rb") as fh:
                want = fh.read()
            if got != want:
                failures.append(fname)
                print(f"FAIL: {fname} differs from its golden copy ({len(got)} bytes, golden {len(want)})")
if failures:
    sys.exit(1)
print(f"{len(CASES)} golden cases: {len(CASES)} passed, 0 failed")
