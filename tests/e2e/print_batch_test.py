#!/usr/bin/env python3
"""roviva print --book: the people chosen by --all, --marked, --rows and --find, one page a card in
one PDF, the --ops pages, copies, PNG pages, the people left out on standard error, exit statuses, and
an interrupted batch that writes nothing."""
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from interrupting import interrupt_when_drawing

roviva = sys.argv[1]
failures = []
HEADING = ("カナ名,分類,氏名,愛称,電話,自宅電話,各種フラグ,会社名,会社ＴＥＬ,〒,住所１,住所２,mail,備考,備考2,会社ＦＡＸ,"
           "予備,番号,備考3,URL,会社役職,会社〒,会社住所１,会社住所２,会社内線,会社ＰＣ,会社ＩＰ,会社ＭＡＣ,会社座席,"
           "敬称,連名1,連名1敬称,連名2,連名2敬称,連名3,連名3敬称,印刷,喪中")


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def write_book(path, people, encoding="cp932"):
    """people: dicts with name, kana, zip, address1, office, honorific, joint (list), print, mourning."""
    lines = [HEADING]
    for p in people:
        f = [""] * 38
        f[0], f[2], f[7], f[9], f[10] = p.get("kana", ""), p["name"], p.get("office", ""), p.get("zip", ""), \
            p.get("address1", "")
        f[29] = p.get("honorific", "")
        for j, n in enumerate(p.get("joint", [])):
            f[30 + 2 * j] = n
        f[36] = "" if p.get("print", True) else "0"
        f[37] = "1" if p.get("mourning") else ""
        lines.append(",".join('"' + v + '"' for v in f))
    with open(path, "wb") as fh:
        fh.write(("\r\n".join(lines) + "\r\n").encode(encoding))


def pages(pdf):
    info = subprocess.run(["pdfinfo", pdf], capture_output=True).stdout.decode()
    m = re.search(r"Pages:\s+(\d+)", info)
    return int(m.group(1)) if m else -1


env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
tmp = tempfile.mkdtemp(prefix="roviva_batch_e2e_")
try:
    ini = os.path.join(tmp, "roviva.ini")
    book = os.path.join(tmp, "book.csv")
    people = [{"name": f"山田 太郎{i}", "kana": f"やまだ{i}", "zip": "1234567", "address1": f"東京都港区芝公園{i}-2-3"}
              for i in range(1, 9)]
    people[1]["mourning"] = True
    people[2]["print"] = False
    people[3]["joint"] = ["花子", "一郎"]
    people[4].update(name="", office="株式会社ABC")
    people[5]["name"] = "佐藤 次郎"
    write_book(book, people)

    def run(*args, **kw):
        return subprocess.run([roviva, "print", "--settings", ini, *args], env=env, capture_output=True,
                              timeout=kw.get("timeout", 120), cwd=tmp)

    # The groups, with the mourning person left out and named on standard error.
    for pick, want in [(["--all"], 7), (["--marked"], 6), (["--rows", "1-3,6"], 3), (["--find", "佐藤"], 1),
                       (["--find", "やまだ"], 7)]:
        out = os.path.join(tmp, "cards.pdf")
        p = run("--book", book, *pick, "--pdf", out)
        check(p.returncode == 0 and pages(out) == want, f"{pick}: exit {p.returncode}, {pages(out)} pages, want {want}")
        named = "印刷しない人: 2 行目 山田 太郎2（喪中）".encode() in p.stderr
        check(named == (pick[0] != "--find" or pick[1] == "やまだ"), f"{pick}: left out on stderr: {p.stderr!r}")
    print("ok the groups print one page a card, the mourning person named")

    # --ops: every line names its page; page k is the single card of person k.
    p = run("--book", book, "--rows", "4,6", "--ops", "--no-sender")
    lines = [json.loads(l) for l in p.stdout.decode().splitlines()]
    check(p.returncode == 0 and {l["page"] for l in lines} == {1, 2}, f"--ops pages: {p.returncode}")
    single = run("--ops", "--no-sender", "--zip", "1234567", "--address1", "東京都港区芝公園4-2-3", "--name",
                 "山田 太郎4", "--honorific", "様", "--joint", "花子", "--joint", "一郎")
    check([l for l in lines if l["page"] == 1] == [json.loads(l) for l in single.stdout.decode().splitlines()],
          "page 1 of --rows 4 is not the single card with the same joint names")
    names = "".join(l["text"] for l in lines if l["page"] == 1 and l["size"] == 24)
    check(names == "山田 太郎４様花子様一郎様", f"joint names on page 1: {names}")
    check("".join(l["text"] for l in lines if l["page"] == 2 and l["size"] == 24) == "佐藤 次郎 様", "page 2")
    print("ok --ops names the page; a book card equals the card of the same person given by hand")

    # Copies: each card that many times, the single card too.
    p = run("--book", book, "--rows", "1,4", "--copies", "3", "--ops")
    got = [json.loads(l)["page"] for l in p.stdout.decode().splitlines()]
    check(p.returncode == 0 and max(got) == 6, f"--copies 3 of two cards: pages {max(got) if got else None}")
    out = os.path.join(tmp, "copies.pdf")
    p = run("--pdf", out, "--name", "山田太郎", "--copies", "2")
    check(p.returncode == 0 and pages(out) == 2, f"single card --copies 2: {pages(out)} pages")
    # PNG pages.
    p = run("--book", book, "--rows", "1,4,6", "--png", os.path.join(tmp, "card%d.png"), "--dpi", "50")
    check(p.returncode == 0 and all(os.path.getsize(os.path.join(tmp, f"card{i}.png")) > 0 for i in (1, 2, 3))
          and not os.path.exists(os.path.join(tmp, "card4.png")), f"--png card%d.png: {p.returncode} {p.stderr!r}")
    print("ok copies and PNG pages")
    # A one-page batch needs no %d; %% is a %.
    one = os.path.join(tmp, "one.png")
    p = run("--book", book, "--rows", "4", "--png", one, "--dpi", "50")
    check(p.returncode == 0 and os.path.getsize(one) > 0, f"a one-card --book PNG without %d: {p.returncode} {p.stderr!r}")
    p = run("--book", book, "--rows", "1,4", "--png", os.path.join(tmp, "c%%_%d.png"), "--dpi", "50")
    check(p.returncode == 0 and all(os.path.exists(os.path.join(tmp, f"c%_{i}.png")) for i in (1, 2)),
          f"--png c%%_%d.png writes c%_1.png and c%_2.png: {p.returncode} {sorted(os.listdir(tmp))}")
    p = run("--book", book, "--rows", "1,4", "--png", os.path.join(tmp, "c%%d.png"), "--dpi", "50")
    check(p.returncode == 2 and b"%d" in p.stderr, "a pattern whose only %d is escaped is refused for two pages")

    # A PNG batch interrupted or stopped by a full disk leaves the pages of the batch before as they were.
    many = os.path.join(tmp, "many.csv")
    write_book(many, [{"name": f"山田 太郎{i}", "zip": "1234567", "address1": "東京都港区芝公園1-2-3"} for i in range(3000)])
    earlier = {}
    for i in (1, 2, 3):
        earlier[i] = f"earlier batch, page {i}".encode()
        with open(os.path.join(tmp, f"page{i}.png"), "wb") as fh:
            fh.write(earlier[i])

    def earlier_kept(folder):
        for i, content in earlier.items():
            path = os.path.join(folder, f"page{i}.png")
            with open(path, "rb") as fh:
                if fh.read() != content:
                    return False
        return not os.path.exists(os.path.join(folder, "page4.png")) and \
            not [f for f in os.listdir(folder) if ".tmp-roviva-" in f]

    child = subprocess.Popen([roviva, "print", "--settings", ini, "--book", many, "--all", "--dpi", "50", "--png",
                              os.path.join(tmp, "page%d.png")], env=env, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, cwd=tmp)
    interrupt_when_drawing(child)
    _, err = child.communicate(timeout=120)
    check(child.returncode == 1 and "何も印刷していません".encode() in err and earlier_kept(tmp),
          f"an interrupted PNG batch: exit {child.returncode}, the earlier pages kept, no page of its own ({err!r})")
    full = os.path.join(tmp, "full")
    os.mkdir(full)
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k", "tmpfs", full], capture_output=True).returncode:
        print("skip: a full disk needs a small tmpfs, which only root may mount")
    else:
        try:
            for i, content in earlier.items():
                with open(os.path.join(full, f"page{i}.png"), "wb") as fh:
                    fh.write(content)
            p = run("--book", many, "--rows", "1-200", "--dpi", "50", "--png", os.path.join(full, "page%d.png"))
            check(p.returncode == 1 and earlier_kept(full),
                  f"a PNG batch onto a full disk: exit {p.returncode}, the earlier pages kept ({p.stderr[-300:]!r})")
        finally:
            subprocess.run(["umount", full])

    # Exit statuses and messages.
    for args, status, what in [
        (["--book", book, "--rows", "2", "--pdf", "x.pdf"], 1, "印刷するものがありません"),
        (["--book", book, "--rows", "40-41", "--ops"], 1, "41 行目（住所録にない行）"),
        (["--book", os.path.join(tmp, "none.csv"), "--all", "--ops"], 1, "none.csv」がありません"),
        (["--book", book, "--ops"], 2, "どれか一つを指定してください"),
        (["--book", book, "--all", "--marked", "--ops"], 2, "どれか一つを指定してください"),
        (["--all", "--ops"], 2, "--all は --book FILE と一緒に使います"),
        (["--book", book, "--all", "--name", "x", "--ops"], 2, "--name は --book と一緒には使えません"),
        (["--book", book, "--rows", "3-1", "--ops"], 2, "範囲「3-1」が逆向きです"),
        (["--book", book, "--rows", "x", "--ops"], 2, "「x」は 1 からの行番号でも"),
        (["--book", book, "--all", "--png", "one.png"], 2, "%d"),
        (["--copies", "0", "--ops"], 2, "--copies には 1 から 999 まで"),
        (["--copies", "1000", "--ops"], 2, "--copies には 1 から 999 まで"),
        (["--joint", "a", "--joint", "b", "--joint", "c", "--joint", "d", "--ops"], 2, "--joint は 3 つまで"),
    ]:
        p = run(*args)
        err = p.stderr.decode("utf-8", errors="replace")
        check(p.returncode == status and what in err, f"{args}: exit {p.returncode} {err[-200:]!r}")
    check(not os.path.exists(os.path.join(tmp, "x.pdf")), "a batch of nobody wrote a PDF")
    # Some rows past the book: the others print, the missing ones are named.
    p = run("--book", book, "--rows", "1,99", "--ops")
    check(p.returncode == 0 and "99 行目（住所録にない行）".encode() in p.stderr, f"--rows 1,99: {p.returncode} {p.stderr!r}")
    print("ok exit statuses and messages")

    # People without an address are named and left out, as the window leaves them out, unless kept;
    # a batch of nobody else prints nothing.
    bare = os.path.join(tmp, "bare.csv")
    write_book(bare, [{"name": "山田 太郎", "address1": "東京都港区芝公園1-2-3"}, {"name": "", "office": "山田商事"},
                      {"name": "佐藤 次郎", "zip": "1234567", "mourning": True}, {"name": "鈴木 花子", "zip": "1234567"}])
    hint = "住所のない 2 人は名前だけのはがきになるため印刷しません。印刷するには --keep-without-address を付けてください。"
    for args, status, cards, told, untold in [
        (["--all"], 0, 1, ["2 行目 山田商事（住所なし）", "4 行目 鈴木 花子（住所なし）", "3 行目 佐藤 次郎（喪中）", hint],
         []),
        (["--all", "--keep-without-address"], 0, 3, ["3 行目 佐藤 次郎（喪中）"], ["住所なし", "--keep-without-address"]),
        (["--rows", "2,4"], 1, 0, ["2 行目 山田商事（住所なし）", hint, "印刷するものがありません"], []),
        (["--rows", "2", "--keep-without-address"], 0, 1, [], ["印刷しない人"]),
    ]:
        out = os.path.join(tmp, "bare.pdf")
        if os.path.exists(out):
            os.remove(out)
        p = run("--book", bare, *args, "--pdf", out)
        err = p.stderr.decode(errors="replace")
        check(p.returncode == status and (pages(out) if cards else 0) == cards and not (cards == 0 and os.path.exists(out))
              and all(t in err for t in told) and not any(t in err for t in untold),
              f"{args} without addresses: exit {p.returncode}, want {status} and {cards} cards: {err!r}")
    p = run("--keep-without-address", "--name", "x", "--ops")
    check(p.returncode == 2 and "--keep-without-address は --book FILE と一緒に使います".encode() in p.stderr,
          f"--keep-without-address without a book: {p.returncode} {p.stderr!r}")
    print("ok people without an address are named and left out unless kept")

    # A character no font has, on one card of a batch (a joint name's included): named with the
    # people whose cards hold it, and nothing written.
    odd = os.path.join(tmp, "odd.csv")
    write_book(odd, [{"name": n, "address1": "東京都港区芝公園1-2-3", "joint": j}
                     for n, j in [("山田 太郎", []), ("佐藤 \U0010FFFD郎", []), ("鈴木", ["\U0010FFFD子"])]],
               encoding="utf-8-sig")
    out = os.path.join(tmp, "odd.pdf")
    p = run("--book", odd, "--all", "--pdf", out)
    err = p.stderr.decode(errors="replace")
    check(p.returncode == 1 and "U+10FFFD" in err and "2 行目 佐藤" in err and "3 行目 鈴木" in err
          and "1 行目" not in err and not os.path.exists(out), f"a character no font has: {p.returncode} {err!r}")
    print("ok a batch holding a character no font has is refused, naming whose cards hold it")

    # An interrupted batch writes nothing: the PDF that was there stays as it was.
    big = os.path.join(tmp, "big.csv")
    write_book(big, [{"name": f"山田 太郎{i}", "zip": "1234567", "address1": "東京都港区芝公園1-2-3"} for i in range(20000)])
    out = os.path.join(tmp, "kept.pdf")
    with open(out, "wb") as fh:
        fh.write(b"old")
    child = subprocess.Popen([roviva, "print", "--settings", ini, "--book", big, "--all", "--pdf", out], env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=tmp)
    interrupt_when_drawing(child)
    _, err = child.communicate(timeout=120)
    check(child.returncode == 1 and "で中断しました。何も印刷していません。".encode() in err,
          f"interrupted: exit {child.returncode} {err!r}")
    with open(out, "rb") as fh:
        check(fh.read() == b"old", "an interrupted batch replaced the PDF")
    check(not [f for f in os.listdir(tmp) if f.startswith("kept.pdf.tmp")], "an interrupted batch left its temporary file")
    print("ok an interrupted batch leaves the old PDF and no temporary file:", err.decode().strip().splitlines()[-1])
finally:
    shutil.rmtree(tmp, ignore_errors=True)

if failures:
    print(f"{len(failures)} failure(s)")
    sys.exit(1)
print("all batch print checks passed")
