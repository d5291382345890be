"""Interrupting a running batch from a test: SIGINT once roviva has started to draw."""
import signal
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


def interrupt_when_drawing(child, timeout=120):
    deadline = time.time() + timeout
    while time.time() < deadline and child.poll() is None and not catches_interrupt(child.pid):
        time.sleep(0.01)
    time.sleep(0.2)
    child.send_signal(signal.SIGINT)
