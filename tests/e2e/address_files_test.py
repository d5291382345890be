#!/usr/bin/env python3
"""Runs roviva import, txt2csv and list on real files: exit statuses, messages, and a work file that
survives an import killed half-way."""
import glob
import os
import signal
import subprocess
import sys
import tempfile
import time

roviva = sys.argv[1]
data = sys.argv[2]
failures = []

HEADING = ("カナ名,分類,氏名,愛称,電話,自宅電話,各種フラグ,会社名,会社ＴＥＬ,〒,住所１,住所２,mail,備考,備考2,会社ＦＡＸ,"
           "予備,番号,備考3,URL,会社役職,会社〒,会社住所１,会社住所２,会社内線,会社ＰＣ,会社ＩＰ,会社ＭＡＣ,会社座席")
NO_HEADING = "には、見出し項目が無いようです 見出し付きのＣＳＶファイル形式を読み込ませてください"


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)
    else:
        print("ok", what)


def run(cwd, *args):
    return subprocess.run([roviva, *args], cwd=cwd, capture_output=True, timeout=300)


def read(path):
    with open(path, "rb") as f:
        return f.read()


with tempfile.TemporaryDirectory() as tmp:
    work = os.path.join(tmp, "roviva.csv")
    old = "古い住所録\r\n".encode("cp932")

    def write(name, content):
        path = os.path.join(tmp, name)
        with open(path, "wb") as f:
            f.write(content)
        return path

    def reset():
        write("roviva.csv", old)

    # import: the default work file in the current folder.
    reset()
    p = run(tmp, "import", os.path.join(data, "outlook_export_cp932.csv"))
    unread = "の2行目、5行目には、作業ファイルのどの項目にも入らない値があり、読み込んでいません：「勤務先」。"
    check(p.returncode == 0 and not p.stdout and p.stderr.decode().strip().endswith(unread),
          f"import exits 0, telling the column it did not read ({p.returncode}, {p.stderr.decode()!r})")
    lines = read(work).decode("cp932").split("\r\n")
    check(lines[0] == HEADING and len(lines) == 5 and lines[4] == "", f"work file of three persons: {lines[:2]}")
    check('"山田 太郎"' in lines[1], "name order of 姓 and 名")
    check('"東京都新宿区西新宿１－２－３"' in lines[1], "the parts of the address as one run")
    # ADDRESS_PARTS_BLANK=1 in the settings file: the parts joined with a blank between them.
    ini = os.path.join(tmp, "blank.ini")
    with open(ini, "wb") as f:
        f.write("[roviva]\r\nADDRESS_PARTS_BLANK=1\r\n".encode("cp932"))
    reset()
    p = run(tmp, "--settings", ini, "import", os.path.join(data, "outlook_export_cp932.csv"))
    check(p.returncode == 0 and '"東京都 新宿区 西新宿１－２－３"' in read(work).decode("cp932"),
          f"ADDRESS_PARTS_BLANK=1 joins the parts with blanks ({p.returncode})")

    reset()
    p = run(tmp, "import", os.path.join(data, "export_utf8_bom.csv"), "--out", "other.csv")
    err = p.stderr.decode("utf-8").splitlines()
    check(p.returncode == 0 and err == ["「1行目」は、見出し行と違うので読み飛ばします 見出し行には、「電話」の項目が必要です。"],
          f"skip message on standard error, one a line: {err}")
    check(read(work) == old and read(os.path.join(tmp, "other.csv")).startswith(HEADING.encode("cp932")), "--out")

    reset()
    p = run(tmp, "import", write("kichi.csv", "氏名,電話\n𠮷田,03\n山田,04\n".encode("utf-8")))
    body = read(work)
    check(p.returncode == 0 and body.startswith(b"\xef\xbb\xbf") and "𠮷田" in body.decode("utf-8-sig")
          and "UTF-8" in p.stderr.decode("utf-8"), f"a character outside CP932: UTF-8 with BOM, told ({p.stderr!r})")

    reset()
    p = run(tmp, "import", "roviva.csv")
    check(p.returncode == 0 and read(work) == old and not p.stderr, "the work file as SOURCE is left alone")

    src = write("titles.csv", "表題\r\n説明\r\n注意\r\n氏名,電話\r\n".encode("cp932"))
    p = run(tmp, "import", src)
    err = p.stderr.decode("utf-8").splitlines()
    check(p.returncode == 1 and len(err) == 4 and err[3].endswith(NO_HEADING) and read(work) == old,
          f"no heading line: exit 1, three skips and the no-heading message ({p.returncode}, {err})")
    p = run(tmp, "import", write("empty.csv", b""))
    check(p.returncode == 1 and read(work) == old, f"empty file: exit 1 ({p.returncode})")

    bad = {
        "missing": os.path.join(tmp, "missing.csv"),
        "directory": tmp,
        "binary": write("binary.csv", b"name,tel\r\n\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR"),
        "neither CP932 nor UTF-8": write("latin1.csv", "氏名,電話\r\nJosé,1\r\n".encode("latin-1", "replace")
                                          .replace(b"?", b"\xe9") + b"\xfd\xfe\r\n"),
        "line of 10 MB": write("long.csv", b"name,tel\r\n" + b"x" * (10 << 20) + b"\r\n"),
    }
    for what, path in bad.items():
        p = run(tmp, "import", path)
        check(p.returncode == 2 and "作業ファイルは変更していません。" in p.stderr.decode("utf-8") and read(work) == old,
              f"import of a {what}: exit 2, a message, the work file as it was ({p.returncode}, {p.stderr[:200]!r})")
    # A quote never closed: the line is read alone, with a warning naming it, and the import goes on.
    p = run(tmp, "import", write("quote.csv", '氏名,電話\r\n"山田,03\r\nb,1\r\n'.encode("cp932")), "--out", "quote-out.csv")
    rows = read(os.path.join(tmp, "quote-out.csv")).decode("cp932").split("\r\n")
    check(p.returncode == 0 and "2行目：引用符(\")が閉じていません" in p.stderr.decode("utf-8") and len(rows) == 4 and
          rows[1].startswith('"","私用","山田,03"') and rows[2].startswith('"","私用","b"'),
          f"import of an unclosed quote: the line alone, a warning, exit 0 ({p.returncode}, {rows})")
    wide = write("wide.csv", (",".join(["氏名", "電話"] + ["備考"] * 9998) + "\r\n" + ",".join(["a"] * 10000) + "\r\n")
                 .encode("cp932"))
    p = run(tmp, "import", wide, "--out", "wide-out.csv")
    check(p.returncode == 0 and "200より多い項目" in p.stderr.decode("utf-8"), "10,000 columns: imported with a notice")
    for args in ([], ["a.csv", "b.csv"], ["a.csv", "--out"], ["--bogus", "a.csv"], ["a.csv", "--out", "x", "--out", "y"]):
        p = run(tmp, "import", *args)
        check(p.returncode == 2 and p.stderr and read(work) == old, f"import {args}: usage error, exit 2")
    p = run(tmp, "import", "--help")
    check(p.returncode == 0 and b"--out" in p.stdout, "import --help")

    # txt2csv.
    reset()
    p = run(tmp, "txt2csv", os.path.join(data, "people_cp932.txt"))
    check(p.returncode == 0 and p.stdout.decode("utf-8") == "ＣＳＶファイル「roviva.csv」書き出し完了\n",
          f"txt2csv prints the completion message ({p.returncode}, {p.stdout!r}, {p.stderr!r})")
    rows = read(work).decode("cp932").split("\r\n")
    check(len(rows) == 4 and all(r.count(",") == 25 for r in rows[1:3]), f"two rows of 26 fields: {rows}")
    reset()
    for args in ([os.path.join(tmp, "missing.txt")], [tmp], [], ["--bogus", "x"]):
        p = run(tmp, "txt2csv", *args)
        check(p.returncode == 2 and p.stderr and read(work) == old, f"txt2csv {args}: exit 2, work file as it was")

    # --append puts the new people after the old ones; a book that held people is kept as roviva.csv.bak.
    write("roviva.csv", (HEADING + "\r\n" + ',,"鈴木一郎"\r\n').encode("cp932"))
    before = read(work)
    p = run(tmp, "txt2csv", os.path.join(data, "people_cp932.txt"), "--append")
    rows = read(work).decode("cp932").split("\r\n")
    check(p.returncode == 0 and rows[0] == HEADING and rows[1] == ',,"鈴木一郎"' and len(rows) == 5,
          f"txt2csv --append keeps the old person first ({p.returncode}, {len(rows)} lines)")
    check(read(work + ".bak") == before, "txt2csv --append keeps the book before it as roviva.csv.bak")
    appended = read(work)
    # The export holds 山田 太郎 and 鈴木 はなこ of the text again (the same names and postal codes):
    # named with the rows they match and left out; --keep-duplicates appends them all the same.
    p = run(tmp, "import", os.path.join(data, "outlook_export_cp932.csv"), "--append")
    rows = read(work).decode("cp932").split("\r\n")
    err = p.stderr.decode()
    check(p.returncode == 0 and len(rows) == 6 and rows[1] == ',,"鈴木一郎"' and '"会社だけ"' in rows[4],
          f"import --append leaves out the people already in the book ({p.returncode}, {len(rows)})")
    check("すでに住所録にいる人: 山田 太郎（〒123-4567 東京都新宿区西新宿１－２－３） ＝ 住所録の 2 行目\n" in err
          and "すでに住所録にいる人: 鈴木 はなこ（〒111-2222 神奈川県川崎市多摩区向ケ丘遊園２－３－４） ＝ 住所録の 3 行目\n" in err
          and "すでに住所録にいる 2 人は追加していません。追加するには --keep-duplicates を付けてください。" in err,
          f"import --append names them on standard error: {err!r}")
    check(read(work + ".bak") == appended, "the backup is one generation: the book just before")
    checked = read(work)
    p = run(tmp, "import", os.path.join(data, "outlook_export_cp932.csv"), "--append", "--keep-duplicates")
    rows = read(work).decode("cp932").split("\r\n")
    check(p.returncode == 0 and len(rows) == 9 and "すでに" not in p.stderr.decode(),
          f"import --append --keep-duplicates appends everybody ({p.returncode}, {len(rows)})")
    write("roviva.csv", appended)
    write("roviva.csv.bak", b"kept")
    p = run(tmp, "txt2csv", os.path.join(data, "people_cp932.txt"), "--append")
    err = p.stderr.decode()
    check(p.returncode == 0 and read(work) == appended and read(work + ".bak") == b"kept" and not p.stdout
          and "すでに住所録にいる人: 山田太郎（〒123-4567 東京都新宿区西新宿1-2-3） ＝ 住所録の 2 行目" in err
          and "すでに住所録にいる 2 人は追加していません" in err,
          f"txt2csv --append of nobody new leaves the book and its backup as they were ({p.returncode}, {err!r})")
    p = run(tmp, "txt2csv", os.path.join(data, "people_cp932.txt"), "--append", "--keep-duplicates")
    check(p.returncode == 0 and len(read(work).decode("cp932").split("\r\n")) == 7 and p.stdout,
          f"txt2csv --append --keep-duplicates appends them ({p.returncode})")
    for command, source in (("import", "outlook_export_cp932.csv"), ("txt2csv", "people_cp932.txt")):
        p = run(tmp, command, os.path.join(data, source), "--keep-duplicates")
        check(p.returncode == 2 and "--keep-duplicates は --append と一緒に使います".encode() in p.stderr,
              f"{command} --keep-duplicates without --append is a usage error ({p.returncode})")
    write("roviva.csv", checked)
    write("roviva.csv.bak", appended)
    replaced = read(work)
    p = run(tmp, "import", os.path.join(data, "outlook_export_cp932.csv"))
    check(p.returncode == 0 and len(read(work).decode("cp932").split("\r\n")) == 5 and read(work + ".bak") == replaced,
          "import without --append replaces the book and keeps it as the backup")
    p = run(tmp, "import", "--help")
    check(b"--append" in p.stdout and b".bak" in p.stdout, "import --help tells --append and the backup")

    # export: each format out of a book and back in gives the same people; a vCard imports by its content.
    reset()
    p = run(tmp, "import", os.path.join(data, "exporters", "hagaki_kit.csv"))
    check(p.returncode == 0, f"import of the はがきデザインキット fixture ({p.returncode}, {p.stderr!r})")
    book = read(work).decode("cp932").split("\r\n")
    check(book[0].endswith(",敬称,連名1,連名1敬称,連名2,連名2敬称,連名3,連名3敬称,印刷,喪中"), f"the book's own columns: {book[0]}")
    for fmt in ("google-csv", "vcard", "book-csv"):
        p = run(tmp, "export", "--format", fmt, "out." + fmt)
        check(p.returncode == 0 and p.stdout == b"" and p.stderr == "roviva export: 2 人を書き出しました。\n".encode(),
              f"export --format {fmt}: the count on standard error ({p.returncode}, {p.stdout!r}, {p.stderr!r})")
        p = run(tmp, "import", "out." + fmt, "--out", "back.csv")
        back = read(os.path.join(tmp, "back.csv")).decode("cp932").split("\r\n")
        names = [r.split('","')[2] for r in back[1:] if r]
        check(p.returncode == 0 and names == ["山本 大輔", "京都観光協会 総務課"], f"{fmt} imports back ({p.returncode}, {names})")
        if fmt == "book-csv":
            check(back == book, "book-csv imports back byte for byte")
    for args in ([], ["x.vcf"], ["--format", "pdf", "x"], ["--format", "vcard"], ["--format", "vcard", "a", "b"],
                 ["--bogus"], ["--format", "vcard", "--format", "vcard", "x"]):
        p = run(tmp, "export", *args)
        check(p.returncode == 2 and p.stderr, f"export {args}: usage error, exit 2")
    p = run(tmp, "export", "--format", "vcard", "--book", "missing.csv", "x.vcf")
    check(p.returncode == 2 and "が見つかりません" in p.stderr.decode("utf-8") and not os.path.exists(os.path.join(tmp, "x.vcf")),
          f"export of a missing book: exit 2, nothing written ({p.returncode})")

    # list.
    persons = "".join(f'"","私用","人{i}","","","","0|0","会社{i}"\r\n' for i in range(1, 502))
    write("roviva.csv", (HEADING + "\r\n" + persons).encode("cp932"))
    p = run(tmp, "list")
    out = p.stdout.decode("utf-8").split("\n")
    check(p.returncode == 0 and len(out) == 503 and out[-1] == "", f"list: heading, 500 persons, notice ({len(out)})")
    check(out[0] == "氏名" + " " * 18 + "会社名" and out[500].startswith("人500 ") and
          out[501] == "--５００件超えたものは表示できません--", f"list lines: {out[0]!r} {out[500]!r} {out[501]!r}")
    p = run(tmp, "list", os.path.join(tmp, "none.csv"))
    check(p.returncode == 2 and "住所録の入ったCSVファイルを正しく指定してください" in p.stderr.decode("utf-8"),
          "list of a missing work file: exit 2 and the message")
    check(run(tmp, "list", "--help").returncode == 0 and run(tmp, "list", "a", "b").returncode == 2, "list usage")

    # An import killed half-way leaves the previous work file byte for byte.
    reset()
    big = os.path.join(tmp, "big.csv")
    with open(big, "wb") as f:
        f.write("氏名,電話,住所,会社名,備考\r\n".encode("cp932"))
        row = '"山田太郎{}","03-1234-5678","東京都新宿区西新宿１－２－３","山田商事株式会社","メモ メモ メモ"\r\n'
        chunk = "".join(row.format(i) for i in range(10000)).encode("cp932")
        for _ in range(60):
            f.write(chunk)
    proc = subprocess.Popen([roviva, "import", big], cwd=tmp, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    killed_while_writing = False
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline and proc.poll() is None:
        temps = glob.glob(os.path.join(tmp, "roviva.csv.tmp*"))
        if temps and os.path.getsize(temps[0]) > (1 << 20):
            os.kill(proc.pid, signal.SIGKILL)
            killed_while_writing = True
            break
        time.sleep(0.002)
    proc.wait()
    check(killed_while_writing, "the import was killed while it wrote the new work file")
    check(read(work) == old, "the killed import left the old work file byte for byte")
    for t in glob.glob(os.path.join(tmp, "roviva.csv.tmp*")):
        os.remove(t)
    p = run(tmp, "import", big)
    check(p.returncode == 0 and read(work).count(b"\r\n") == 600001, "the same import run to its end")

if failures:
    print(f"{len(failures)} failure(s)")
    sys.exit(1)
print("all address-file commands behaved")
