#!/usr/bin/env python3
"""Prints a card through a real CUPS: a cups-pdf queue on the private scheduler of
tests/support/private_cups.sh (which runs this script), `roviva print --printer`, and the PDF checked with
pdftotext -bbox for what landed where.

Exits 77 (skipped) when cupsd, the cups-pdf backend or poppler is missing, or when not run as root
(cupsd runs the cups-pdf backend as root only)."""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

roviva = sys.argv[1]
SKIP = 77
MM = 25.4 / 72
# Where the digits of 8 points stand on paper: centred in Japan Post's code boxes, 5.7 mm wide.
ZIP_X = [b + (5.7 - 8 / 2.835) / 2 for b in [44.3, 51.3, 58.3, 65.9, 72.7, 79.5, 86.3]]
QUEUE = "roviva-e2e"
failures = []


def skip(why):
    print("SKIP:", why)
    sys.exit(SKIP)


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


lpadmin = shutil.which("lpadmin") or "/usr/sbin/lpadmin"
ppds = glob.glob("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd") + glob.glob("/usr/share/ppd/cups-pdf/*.ppd")
if not os.path.exists(lpadmin):
    skip("lpadmin is not installed (apt-get install cups cups-client)")
if not os.path.exists("/usr/lib/cups/backend/cups-pdf") or not ppds:
    skip("the cups-pdf backend is not installed (apt-get install printer-driver-cups-pdf)")
if not shutil.which("pdftotext"):
    skip("pdftotext is not installed (apt-get install poppler-utils)")
if os.geteuid() != 0:
    skip("a private cupsd runs the cups-pdf backend only as root")


def anonymous_dir():
    """Where cups-pdf puts the files of a user it does not know."""
    folder = "/var/spool/cups-pdf/ANONYMOUS"
    try:
        with open("/etc/cups/cups-pdf.conf", encoding="utf-8", errors="replace") as f:
            for line in f:
                m = re.match(r"\s*AnonDirName\s+(\S+)", line)
                if m:
                    folder = m.group(1)
    except OSError:
        pass
    return folder


def ppd_margins(ppd):
    """The printable-area margins (left, top) in millimetres from the PPD's hardware margins."""
    with open(ppd, encoding="latin-1") as f:
        m = re.search(r"^\*HWMargins:\s*([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)", f.read(), re.M)
    return (float(m.group(1)) * MM, float(m.group(4)) * MM) if m else (0.0, 0.0)


def words(pdf):
    """Returns (text, xMin, yMin, xMax) in millimetres for every word pdftotext finds."""
    out = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, check=True).stdout.decode()
    return [(m.group(5), float(m.group(1)) * MM, float(m.group(2)) * MM, float(m.group(3)) * MM)
            for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>',
                                 out)]


def jobs():
    """The numbers of the jobs whose documents the private scheduler has spooled, in order."""
    return sorted(int(m.group(1)) for f in os.listdir(os.path.join(tmp, "spool"))
                  if (m := re.fullmatch(r"d(\d+)-\d+", f)))


def active_jobs():
    return subprocess.run(["lpstat", "-o"], env=env, capture_output=True).stdout.decode() + " "


tmp = os.environ.get("ROVIVA_PRIVATE_CUPS_ROOT")
if not tmp or not os.environ.get("CUPS_SERVER"):
    skip("run inside tests/support/private_cups.sh, which starts the private scheduler")
# A user cups-pdf does not know, so the file goes to its anonymous folder and no home is touched.
env = dict(os.environ, CUPS_USER="roviva-e2e-nobody", QT_QPA_PLATFORM="offscreen")
settings = tempfile.mkdtemp(prefix="roviva_cups_settings_")
left = []  # our files in cups-pdf's folder
try:
    ppd = ppds[0]
    # Every file named after its job (Label 2), so this scheduler's job numbers, which no other one uses,
    # keep its files apart from those of other runs in cups-pdf's one folder.
    subprocess.run([lpadmin, "-p", QUEUE, "-E", "-v", "cups-pdf:/", "-P", ppd, "-o", "Label=2"], env=env, check=True,
                   capture_output=True)
    # cups-pdf prints from the paper's corner: a printer whose printable area starts there.
    check(ppd_margins(ppd) == (0.0, 0.0), f"the cups-pdf queue has margins {ppd_margins(ppd)}")
    anon = anonymous_dir()
    # A run before this one, killed before it cleaned up, may have left a file of this name.
    before = {f: os.stat(f).st_mtime_ns for f in glob.glob(os.path.join(anon, "*.pdf"))}

    ini = os.path.join(settings, "roviva.ini")
    card = ["--zip", "123-4567", "--name", "山田太郎", "--honorific", "様", "--no-sender"]
    # A first start writes the default layout; the postal code is then set a little smaller, so that
    # pdftotext sees every digit of the printed PDF as a word of its own (its positions stay).
    subprocess.run([roviva, "print", "--settings", ini, "--ops"], env=env, capture_output=True, timeout=120)
    with open(ini, "rb") as f:
        layout = f.read()
    check(b"\r\nZIP_S=12\r\n" in layout, "the first start wrote no default layout")
    with open(ini, "wb") as f:
        f.write(layout.replace(b"\r\nZIP_S=12\r\n", b"\r\nZIP_S=8\r\n", 1))
    # The same card as a PDF file: where every printer must print it.
    reference = os.path.join(settings, "card.pdf")
    p = subprocess.run([roviva, "print", "--settings", ini, "--pdf", reference, *card], env=env,
                       capture_output=True, timeout=120)
    check(p.returncode == 0, f"roviva print --pdf: exit {p.returncode} {p.stderr.decode(errors='replace')}")
    in_file = words(reference) if p.returncode == 0 else []
    file_digits = {w[0]: (w[1], w[2]) for w in in_file if w[0] in "１２３４５６７"}
    check(len(file_digits) == 7, f"the PDF file's digits: {in_file}")
    for digit, x in zip("１２３４５６７", ZIP_X):
        if digit in file_digits:
            check(abs(file_digits[digit][0] - x) < 0.5, f"file digit {digit} at {file_digits[digit][0]:.2f}, box at {x}")
    file_name = [w for w in in_file if w[0] in "山田太郎様"]
    name_x = file_name[0][1] if file_name else 48.0
    jobs_before = set(jobs())
    p = subprocess.run([roviva, "print", "--settings", ini, "--printer", QUEUE, *card], env=env,
                       capture_output=True, timeout=120)
    check(p.returncode == 0, f"roviva print --printer: exit {p.returncode} {p.stderr.decode(errors='replace')}")
    sent = sorted(set(jobs()) - jobs_before)
    check(len(sent) == 1, f"the scheduler got the jobs {sent}")

    # Ghostscript writes the file in place: it is whole once the job is done.
    made = []
    if len(sent) == 1:
        job = sent[0]
        deadline = time.time() + 120
        while time.time() < deadline and f"{QUEUE}-{job} " in active_jobs():
            time.sleep(0.05)
        mine = glob.glob(os.path.join(anon, f"*-job_{job}.pdf"))
        made = [f for f in mine if before.get(f) != os.stat(f).st_mtime_ns]
        check(made, f"cups-pdf wrote no PDF for job {job}: jobs {active_jobs()!r}, files {mine}")
    if made:
        pdf = made[0]
        left.append(pdf)
        info = subprocess.run(["pdfinfo", pdf], capture_output=True).stdout.decode()
        pages = re.search(r"Pages:\s+(\d+)", info)
        check(pages and pages.group(1) == "1", f"pages: {info}")
        size = re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", info)
        check(size and abs(float(size.group(1)) * MM - 100) < 1 and abs(float(size.group(2)) * MM - 148) < 1,
              f"the card size was not asked for: {info}")

        # The queue's PostScript step re-encodes the fonts into Type 3 fonts whose glyphs are named a0,
        # a1, ...: pdftotext reads back where each glyph lies but not which character it is, and drops
        # the nameless first glyph. So here the row's glyphs are checked by place; the job's document
        # below shows which digit stands where.
        got = words(pdf)
        row = [w for w in got if w[2] < 25]
        glyphs = [w[1] for w in row if len(w[0]) == 1]
        expected = [file_digits.get(d, (x, 0))[0] for d, x in zip("１２３４５６７", ZIP_X)]
        check(len(row) == len(glyphs) and len(glyphs) >= 6, f"postal-code glyphs found: {row}")
        for g in glyphs:
            check(any(abs(g - e) < 0.5 for e in expected),
                  f"a postal-code glyph at {g:.2f} mm is not where the PDF file has a digit {expected}")
        column = [w for w in got if w[2] > 30]
        check(column and all(abs(w[1] - name_x) < 0.5 for w in column), f"name column not at {name_x:.2f} mm: {column}")
        print(f"ok cups-pdf wrote {os.path.basename(pdf)}: postal-code glyphs at "
              f"{', '.join(f'{g:.2f}' for g in glyphs)} mm, name column at {column[0][1]:.2f} mm")

    # The document the queue received holds the text itself: every digit, readable, in its box.
    spooled = [os.path.join(tmp, "spool", f"d{job:05d}-001") for job in sent]
    check(spooled and os.path.exists(spooled[0]), f"CUPS kept no job file: {spooled}")
    if spooled and os.path.exists(spooled[0]):
        got = words(spooled[0])
        for digit, x in zip("１２３４５６７", ZIP_X):
            fx, fy = file_digits.get(digit, (x, 15))
            hit = [w for w in got if w[0] == digit and abs(w[1] - fx) < 0.5 and abs(w[2] - fy) < 0.5]
            check(hit, f"job digit {digit} not at {fx:.2f}, {fy:.2f} mm as in the PDF file: "
                       f"{[w for w in got if w[0] == digit]}")
        name = [w for w in got if w[0] in "山田太郎様"]
        check(len(name) == 5 and all(abs(w[1] - name_x) < 0.5 for w in name), f"job name column {name}")
        print(f"ok the job's document: seven digits where the PDF file has them, the name column at {name_x:.2f} mm")

    # A card with nothing on it sends no job at all.
    jobs_before = jobs()
    p = subprocess.run([roviva, "print", "--settings", ini, "--printer", QUEUE, "--honorific", "", "--no-sender"],
                       env=env, capture_output=True, timeout=120)
    check(p.returncode == 1 and jobs() == jobs_before, f"an empty card: exit {p.returncode}, jobs {jobs_before} -> {jobs()}")
    print("ok an empty card sends no job")

    # A queue that refuses jobs takes the document in no way: an error, never "done".
    subprocess.run([shutil.which("cupsreject") or "/usr/sbin/cupsreject", QUEUE], env=env, check=True,
                   capture_output=True)
    p = subprocess.run([roviva, "print", "--settings", ini, "--printer", QUEUE, *card], env=env,
                       capture_output=True, timeout=120)
    print("  ", p.stderr.decode(errors="replace").strip())
    check(p.returncode == 1 and QUEUE.encode() in p.stderr, f"refusing queue: exit {p.returncode} {p.stderr}")
    print("ok a queue that refuses jobs is an error")

    # A printer that went away between the choice and the job: an error, never "done".
    subprocess.run([lpadmin, "-x", QUEUE], env=env, check=True, capture_output=True)
    p = subprocess.run([roviva, "print", "--settings", ini, "--printer", QUEUE, *card], env=env,
                       capture_output=True, timeout=120)
    check(p.returncode == 1 and QUEUE.encode() in p.stderr, f"vanished printer: exit {p.returncode} {p.stderr}")
    print("ok a vanished printer is an error")
finally:
    shutil.rmtree(settings, ignore_errors=True)
    for f in left:
        os.remove(f)

if failures:
    print(f"{len(failures)} failure(s)")
    sys.exit(1)
print("all CUPS checks passed")
