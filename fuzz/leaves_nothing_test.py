#!/usr/bin/env python3
"""Replays each fuzz target that writes files over its corpus and checks that it left nothing behind: its
scratch folder in /dev/shm goes with the process, its temporary folder (one of its own, given as TMPDIR)
is empty again, and no file named after the process stays in /dev/shm or the machine's temporary folder.

Other processes write into those shared folders meanwhile (the other replays, other test runs), and
debris of runs killed earlier may lie there under a recycled process number: only what this replay
could have made counts, its scratch folder and what appeared while it ran named after its number."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

fuzz_folder, corpus = sys.argv[1], sys.argv[2]
shared = [f for f in ("/dev/shm", tempfile.gettempdir()) if os.path.isdir(f)]
failures = []


def entries():
    return {os.path.join(f, e) for f in shared for e in os.listdir(f) if e.startswith("roviva")}


for target in ["book_fuzz", "import_fuzz", "postcard_fuzz", "settings_fuzz"]:
    own_tmp = tempfile.mkdtemp(prefix=f"leaves_nothing_{target}_")
    try:
        before = entries()
        p = subprocess.Popen([os.path.join(fuzz_folder, target), os.path.join(corpus, target.removesuffix("_fuzz"))],
                             stdout=subprocess.DEVNULL, env=dict(os.environ, TMPDIR=own_tmp))
        status = p.wait(timeout=300)
        named = re.compile(rf"(?<!\d){p.pid}(?!\d)")
        left = sorted(e for e in entries() - before if named.search(os.path.basename(e)))
        scratch = os.path.join("/dev/shm", f"roviva_{target}_{p.pid}")
        if os.path.exists(scratch) and scratch not in left:
            left.append(scratch)
        left += [os.path.join(own_tmp, e) for e in sorted(os.listdir(own_tmp))]
    finally:
        shutil.rmtree(own_tmp, ignore_errors=True)
    if status != 0 or left:
        failures.append(target)
        print(f"FAIL: {target}: exit {status}, left {left}")
    else:
        print(f"ok {target} left nothing")
sys.exit(1 if failures else 0)
