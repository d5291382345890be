"""Interrupting a running batch from a test: SIGINT once roviva has started to draw."""
import contextlib
import os
import signal
import subprocess
import sys
import time


def catches_interrupt(pid):
    """True once the process catches SIGINT, which roviva does while it draws a batch."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("SigCgt:"):
                    return bool(int(line.split()[1], 16) & (1 << (signal.SIGINT - 1)))
    except OSError:
        pass
    return False


def wait_until_drawing(child, timeout=120):
    deadline = time.time() + timeout
    while time.time() < deadline and child.poll() is None and not catches_interrupt(child.pid):
        time.sleep(0.01)


def interrupt_when_drawing(child, timeout=120):
    wait_until_drawing(child, timeout)
    time.sleep(0.2)
    child.send_signal(signal.SIGINT)


@contextlib.contextmanager
def starved(pid):
    """Runs the process on one processor beside a busy one, at the lowest priority, as on a loaded
    machine: between two of its steps the other processes get all the time they want."""
    cpu = max(os.sched_getaffinity(0))
    spinner = subprocess.Popen([sys.executable, "-c", "while True: pass"])
    try:
        os.sched_setaffinity(spinner.pid, {cpu})
        try:
            os.sched_setaffinity(pid, {cpu})
            os.setpriority(os.PRIO_PROCESS, pid, 19)
        except ProcessLookupError:  # it has ended already
            pass
        yield
    finally:
        spinner.kill()
        spinner.wait()
