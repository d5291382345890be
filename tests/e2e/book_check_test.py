#!/usr/bin/env python3
"""Runs roviva book check on a book and the test dictionary: the people whose code and address
disagree with their suggestions, the members in their order, the correction taken with book set,
exit statuses, a missing dictionary and a missing book."""
import json
import os
import subprocess
import sys
import tempfile

roviva = sys.argv[1]
data = sys.argv[2]
failures = []
MEMBERS = ["row", "name", "office", "zip", "address", "problem", "suggestion", "others"]


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)
    else:
        print("ok", what)


def settings(folder, name, files):
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(("[roviva]\r\nPOSTCODE_DICTIONARY=" + ";".join(files) + "\r\n").encode("cp932"))
    return path


def run(cwd, ini, *args):
    return subprocess.run([roviva, "--settings", ini, *args], cwd=cwd, capture_output=True, timeout=120)


def lines(p):
    return [json.loads(line) for line in p.stdout.decode("utf-8").splitlines()]


def read(path):
    with open(path, "rb") as f:
        return f.read()


with tempfile.TemporaryDirectory() as tmp:
    ini = settings(tmp, "roviva.ini", [os.path.join(data, "towns.zipcode"), os.path.join(data, "offices.zipcode")])
    people = [
        ["name=山田 太郎", "zip=100-0005", "address1=東京都千代田区丸の内1-2-3"],
        ["name=鈴木 花子", "zip=100-0001", "address1=東京都千代田区丸ノ内一丁目", "address2=テストビル3階"],
        ["office=見本工業", "zip=100-0001", "address1=東京都渋谷区渋谷2-21-1"],
        ["name=佐藤 一郎", "zip=999-9999", "address1=東京都渋谷区渋谷1"],
        ["name=高橋 次郎", "address1=東京都千代田区霞が関1"],
        ["name=伊藤 美咲", "zip=１５０－０００２", "address1=東京都渋谷区渋谷3"],
        ["name=住所のない人"],
    ]
    for fields in people:
        p = run(tmp, ini, "book", "add", *fields)
        check(p.returncode == 0, f"add {fields[0]} ({p.stderr!r})")
    work = os.path.join(tmp, "roviva.csv")
    before = read(work)

    p = run(tmp, ini, "book", "check")
    got = lines(p)
    check(p.returncode == 1, f"some disagree: exit 1 ({p.returncode}, {p.stderr!r})")
    check(all(list(x.keys()) == MEMBERS for x in got), f"members in order: {[list(x.keys()) for x in got]}")
    expected = [
        (2, "鈴木 花子", "", "100-0001", "東京都千代田区丸ノ内一丁目 テストビル3階", "mismatch", "100-0005", []),
        (3, "", "見本工業", "100-0001", "東京都渋谷区渋谷2-21-1", "mismatch", "150-8510", ["150-0002"]),
        (4, "佐藤 一郎", "", "999-9999", "東京都渋谷区渋谷1", "unknown", "150-0002", []),
        (5, "高橋 次郎", "", "", "東京都千代田区霞が関1", "missing", "100-0013", []),
    ]
    check([tuple(x.values()) for x in got] == expected, f"the people who disagree: {got}")
    check(read(work) == before, "the check leaves the book as it was")

    # The correction is the suggestion written with book set; then everyone fits.
    for x in got:
        p = run(tmp, ini, "book", "set", str(x["row"]), "zip=" + x["suggestion"])
        check(p.returncode == 0, f"set row {x['row']} to {x['suggestion']}")
    p = run(tmp, ini, "book", "check")
    check(p.returncode == 0 and p.stdout == b"", f"everyone fits: exit 0, nothing printed ({p.returncode} {p.stdout!r})")

    other = os.path.join(tmp, "other.csv")
    p = run(tmp, ini, "book", "add", "name=別の人", "zip=1000001", "address1=東京都渋谷区渋谷1", "--book", other)
    p = run(tmp, ini, "book", "check", "--book", other)
    check(p.returncode == 1 and [x["row"] for x in lines(p)] == [1], f"--book FILE ({p.returncode})")

    missing = settings(tmp, "missing.ini", [os.path.join(tmp, "nothing.zipcode")])
    p = run(tmp, missing, "book", "check")
    err = p.stderr.decode("utf-8", errors="replace")
    check(p.returncode == 2 and p.stdout == b"" and "sudo apt install skkdic-extra" in err,
          f"no dictionary: exit 2 ({p.returncode}, {err!r})")
    for args, what in [
        (["book", "check", "zip=1"], "KEY=VALUE"),
        (["book", "check", "--find", "x"], "--find"),
        (["book", "check", "--sort", "kana"], "--sort"),
        (["book", "check", "--book", os.path.join(tmp, "none.csv")], "a missing book"),
    ]:
        p = run(tmp, ini, *args)
        check(p.returncode == 2 and p.stderr and p.stdout == b"", f"{what}: exit 2 ({p.returncode})")
    p = run(tmp, ini, "book", "--help")
    check(p.returncode == 0 and b"book check" in p.stdout and b"suggestion" in p.stdout, "--help explains check")

if failures:
    print(f"{len(failures)} failures")
    sys.exit(1)
