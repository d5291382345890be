#!/usr/bin/env python3
"""Runs scripts/check_layers on small trees: allowed edges pass; an edge missing from the allowed list,
an include of a layer above, a Qt header in the core, a folder the list does not know and a cycle each
fail and are named."""
import os
import subprocess
import sys
import tempfile

check = sys.argv[1]
failures = []


def run(tree):
    """Returns the exit status and output of the checker on a git tree of {path: text}."""
    with tempfile.TemporaryDirectory() as top:
        for path, text in tree.items():
            os.makedirs(os.path.join(top, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(top, path), "w", encoding="utf-8") as f:
                f.write(text)
        subprocess.run(["git", "init", "-q", top], check=True)
        p = subprocess.run([sys.executable, check, top], capture_output=True, text=True)
        return p.returncode, p.stdout


GOOD = {
    "core/text/text.h": '#include "core/error/result.h"\n',
    "core/settings/keys.h": '#include "core/text/text.h"\n',
    "core/postcode/dictionary.h": '#include "core/settings/keys.h"\n#include "core/error/result.h"\n',
    "core/error/result.h": "#pragma once\n",
}
CASES = [
    ("allowed edges", {}, 0, "all allowed"),
    ("an edge not in the list", {"core/print/device.h": '#include "core/postcode/dictionary.h"\n'}, 1,
     "core/print -> core/postcode is not an allowed dependency"),
    ("a layer above", {"core/layout/layout.h": '#include "gui/main/main_window.h"\n'}, 1, "a layer above its own"),
    ("Qt in the core", {"core/print/device.h": "#include <QString>\n"}, 1, "the Qt header <QString> in the core"),
    ("an unknown folder", {"core/season/season.h": '#include "core/settings/keys.h"\n'}, 1,
     "core/season is not in the allowed list"),
    ("a cycle", {"core/error/cycle.h": '#include "core/text/text.h"\n'}, 1,
     "include cycle core/error -> core/text -> core/error"),
]
for what, extra, status, said in CASES:
    got, out = run({**GOOD, **extra})
    if got != status or said not in out:
        failures.append(what)
        print(f"FAIL: {what}: exit {got}: {out}")
    else:
        print(f"ok {what}")
sys.exit(1 if failures else 0)
