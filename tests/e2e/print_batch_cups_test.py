#!/usr/bin/env python3
"""A batch of cards through the private CUPS scheduler of tests/support/private_cups.sh (which runs
this script): one job whose document has one page a card; a batch interrupted half-way leaves no job
and prints nothing, even when the program is slow to cancel; a queue removed while the batch is drawn is
an error, never "done". Exits 77 (skipped) outside the scheduler or without pdfinfo."""
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from interrupting import starved, wait_until_drawing

roviva = sys.argv[1]
failures = []
HEADING = ("カナ名,分類,氏名,愛称,電話,自宅電話,各種フラグ,会社名,会社ＴＥＬ,〒,住所１,住所２,mail,備考,備考2,会社ＦＡＸ,"
           "予備,番号,備考3,URL,会社役職,会社〒,会社住所１,会社住所２,会社内線,会社ＰＣ,会社ＩＰ,会社ＭＡＣ,会社座席,"
           "喪中")


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def write_book(path, n, mourning=()):
    lines = [HEADING]
    for i in range(1, n + 1):
        f = [""] * 30
        f[2], f[9], f[10] = f"山田 太郎{i}", "1234567", "東京都港区芝公園1-2-3"
        f[29] = "1" if i in mourning else ""
        lines.append(",".join('"' + v + '"' for v in f))
    with open(path, "wb") as fh:
        fh.write(("\r\n".join(lines) + "\r\n").encode("cp932"))


root = os.environ.get("ROVIVA_PRIVATE_CUPS_ROOT")
if not root or not os.environ.get("CUPS_SERVER"):
    print("SKIP: run inside tests/support/private_cups.sh")
    sys.exit(77)
if not shutil.which("pdfinfo"):
    print("SKIP: pdfinfo is not installed (apt-get install poppler-utils)")
    sys.exit(77)
env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
tmp = tempfile.mkdtemp(prefix="roviva_batch_cups_")
spool = os.path.join(root, "spool")


def documents():
    return sorted(glob.glob(os.path.join(spool, "d*-001")))


def queued():
    return subprocess.run(["lpstat", "-o"], env=env, capture_output=True).stdout.decode().strip()


def printed(queue):
    """What the queue's printer has printed last: the output file's identity, size and time."""
    st = os.stat(os.path.join(root, "out", queue))
    return st.st_ino, st.st_size, st.st_mtime_ns


def wait_for(done, seconds=120):
    deadline = time.time() + seconds
    while not done():
        if time.time() > deadline:
            return False
        time.sleep(0.05)
    return True


try:
    ini = os.path.join(tmp, "roviva.ini")
    book = os.path.join(tmp, "book.csv")
    write_book(book, 12, mourning={5})

    before = documents()
    p = subprocess.run([roviva, "print", "--settings", ini, "--book", book, "--all", "--printer", "roviva_one"],
                       env=env, capture_output=True, timeout=120)
    check(p.returncode == 0, f"print --book --printer: exit {p.returncode} {p.stderr!r}")
    check("印刷しない人: 5 行目".encode() in p.stderr, "the mourning person is not named")
    check(wait_for(lambda: len(documents()) > len(before) and printed("roviva_one")[1] > 0 and not queued()),
          f"the batch was not printed: jobs {queued()!r}, documents {documents()}")
    new = [d for d in documents() if d not in before]
    check(len(new) == 1, f"one job wanted, the scheduler got {len(new)}")
    if new:
        info = subprocess.run(["pdfinfo", new[0]], capture_output=True).stdout.decode()
        pages = re.search(r"Pages:\s+(\d+)", info)
        check(pages and pages.group(1) == "11", f"the job's document: {info}")
        print(f"ok one job, its document {pages.group(1) if pages else '?'} pages for 11 cards")

    # Interrupted half-way: nothing is printed and no job is left. The program is starved meanwhile, so
    # the scheduler would print a document handed over printable before the program could cancel it.
    big = os.path.join(tmp, "big.csv")
    write_book(big, 6000)
    before, was = documents(), printed("roviva_one")
    child = subprocess.Popen([roviva, "print", "--settings", ini, "--book", big, "--all", "--printer", "roviva_one"],
                             env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    wait_until_drawing(child)
    with starved(child.pid):
        time.sleep(0.2)
        child.send_signal(signal.SIGINT)
        _, err = child.communicate(timeout=300)
    check(child.returncode == 1 and "で中断しました".encode() in err, f"interrupted: exit {child.returncode} {err!r}")
    # The scheduler spools a job's document before it answers the request that sends it: with the
    # program ended, a job it sent would be in the spool already.
    check(documents() == before and not queued(), f"an interrupted batch left a job: {queued()!r} {before} {documents()}")
    check(printed("roviva_one") == was, "an interrupted batch was printed")
    print("ok an interrupted batch prints nothing and leaves no job:", err.decode().strip().splitlines()[-1])

    # The queue goes away while the cards are drawn: reported, exit 1.
    child = subprocess.Popen([roviva, "print", "--settings", ini, "--book", big, "--all", "--printer", "roviva_two"],
                             env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    wait_until_drawing(child)
    time.sleep(0.2)
    subprocess.run(["lpadmin", "-x", "roviva_two"], env=env, check=True, capture_output=True)
    _, err = child.communicate(timeout=300)
    check(child.returncode == 1 and b"roviva_two" in err, f"vanished queue: exit {child.returncode} {err!r}")
    print("ok a queue removed during the batch is an error:", err.decode(errors="replace").strip().splitlines()[-1])
finally:
    shutil.rmtree(tmp, ignore_errors=True)

if failures:
    print(f"{len(failures)} failure(s)")
    sys.exit(1)
print("all batch CUPS checks passed")
