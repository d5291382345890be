#!/usr/bin/env python3
"""Keeps the manual page in step with the help: every command of `roviva --help` has its own
subsection, every option of `roviva COMMAND --help` is named in that subsection and every option
the subsection names is one the command takes; the top-level options are in OPTIONS; and man
renders the page without a warning."""
import os
import re
import shutil
import subprocess
import sys

roviva, page = sys.argv[1], sys.argv[2]
failures = []
OPTION = re.compile(r"(?<![\w-])(--?[a-z][a-z0-9-]*)")


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def help_of(*command):
    p = subprocess.run([roviva, *command, "--help"], capture_output=True, text=True, timeout=60,
                       env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    check(p.returncode == 0, f"{command} --help: exit {p.returncode}")
    return p.stdout


def plain(roff):
    """The text of roff source: escapes and font changes dropped, \\- as -."""
    text = roff.replace("\\-", "-").replace("\\e", "\\")
    text = re.sub(r"\\f[BIRP]|\\c|\\&|\\\(\w\w", "", text)
    return text


source = open(page, encoding="utf-8").read()
sections, current = {}, None  # subsection heading (first word) or section name -> its text
for line in source.splitlines():
    m = re.match(r"\.(SH|SS)\s+(.*)", line)
    if m:
        current = plain(m.group(2)).split()[0].strip('"')
        sections[current] = plain(m.group(2)) + "\n"
    elif current:
        sections[current] += plain(line) + "\n"

top = help_of()
commands = re.findall(r"^  ([a-z][a-z0-9]*) ", top.split("Commands run without windows:")[1], re.M)
check(commands, f"no commands found in roviva --help:\n{top}")
check(set(OPTION.findall(top.split("Commands run without windows:")[1].split("\n\n")[1])) <=
      set(OPTION.findall(sections.get("OPTIONS", ""))), "a top-level option is missing from OPTIONS")
subsections = [s for s in sections if not s.isupper()]
check(sorted(subsections) == sorted(commands), f"subsections {subsections}, commands {commands}")

for command in commands:
    helped = set(OPTION.findall(help_of(command))) | {"--help", "-h"}
    described = set(OPTION.findall(sections.get(command, "")))
    check(not helped - described, f"{command}: options of --help missing from the manual page: {helped - described}")
    check(not described - helped, f"{command}: the manual page names options --help does not: {described - helped}")

if shutil.which("man"):
    p = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page], capture_output=True,
                       text=True, env=dict(os.environ, LC_ALL="C.UTF-8", MANROFFSEQ="", MANWIDTH="80"))
    check(p.returncode == 0 and not p.stderr.strip(), f"man warns: {p.stderr}")

if failures:
    sys.exit(1)
print(f"manual page: ok ({len(commands)} commands)")
