"""What the figure scripts share: whole processes timed in turn with their baseline, on every processor
and pinned to one, and the one line each figure prints: its min and median, the baseline's, the ratio
of each, the goal, and the verdict, which is taken on the medians."""
import os
import statistics
import subprocess
import sys
import tempfile
import time

# The processor the one-processor figures are pinned to (taskset -c).
CPU = os.environ.get("BENCH_CPU", "0")
# How many times each figure is taken at least.
RUNS = max(5, int(os.environ.get("BENCH_RUNS", "7")))


def pinned(cmd):
    """Returns the command run on the one processor CPU."""
    return ["taskset", "-c", CPU, *cmd]


def processors(cmd, one):
    """Returns the command as it runs on one processor (one true) or on all of them."""
    return pinned(cmd) if one else list(cmd)


def run(cmd, env=None, stdin=None):
    """Runs a command to its end, output thrown away; returns (wall seconds, processor seconds, peak
    resident KB). Exits when it fails."""
    with open(stdin, "rb") if stdin else open(os.devnull, "rb") as i:
        started = time.perf_counter()
        child = subprocess.Popen(cmd, env=env, stdin=i, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - started
    if status != 0:
        sys.exit(f"bench: {' '.join(cmd)} failed")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def peak_kb(cmd, env=None):
    """Runs a command to its end and returns its peak resident KB. The kernel's figure for a child of
    this script starts from the script's own size (the fork it was made from), so the command runs as
    a child of GNU time, a small program, which reports the peak of its own child."""
    with tempfile.NamedTemporaryFile("r", suffix=".peak") as f:
        run(["/usr/bin/time", "-f", "%M", "-o", f.name] + list(cmd), env)
        return int(f.read().split()[-1])


def in_turn(commands, runs=RUNS, env=None, stdin=None):
    """Runs each command of a {name: command} dict runs times, one after the other in turn, so that a
    busy moment of the machine falls on all; returns {name: [wall seconds]}."""
    times = {name: [] for name in commands}
    for _ in range(runs):
        for name, cmd in commands.items():
            times[name].append(run(cmd, env, stdin.get(name) if isinstance(stdin, dict) else stdin)[0])
    return times


def spread(values):
    """Returns (min, median) of a list of values, or the pair itself when given one."""
    if isinstance(values, tuple):
        return values
    return min(values), statistics.median(values)


def ratio(took, base):
    """Returns the ratios of the minima and of the medians."""
    (t0, t1), (b0, b1) = spread(took), spread(base)
    return t0 / b0, t1 / b1


def verdict(ok):
    return "met" if ok else "NOT met"


def figure(what, took, base, goal, scale=1000, unit="ms"):
    """Prints a figure against its baseline, each a list of seconds or a (min, median) pair (times
    scale gives unit), with the goal of the ratio (None: no goal); returns whether it is met."""
    (t0, t1), (b0, b1) = spread(took), spread(base)
    rmin, rmed = ratio(took, base)
    ok = goal is None or rmed <= goal
    print(f"  {what:<50} {t0 * scale:9.2f} / {t1 * scale:9.2f} {unit}"
          f"   baseline {b0 * scale:9.2f} / {b1 * scale:9.2f} {unit}"
          f"   ratio {rmin:5.2f} / {rmed:5.2f}"
          + (f"   goal at most {goal:g}: {verdict(ok)}" if goal is not None else ""))
    return ok


def baseline(what, base, scale=1000, unit="ms"):
    """Prints a baseline of the figures that follow."""
    b0, b1 = spread(base)
    print(f"  {what:<50} {b0 * scale:9.2f} / {b1 * scale:9.2f} {unit}   (baseline)")


def rate(what, value, goal, unit):
    """Prints a rate with the least it should be (None: no goal); returns whether it is met."""
    ok = goal is None or value >= goal
    print(f"  {what:<50} {value:14,.0f} {unit}" + (f"   goal at least {goal:,}: {verdict(ok)}" if goal else ""))
    return ok


def absolute(what, took, goal, scale=1000, unit="ms"):
    """Prints a figure whose goal is a quantity, not a ratio (the median at most goal)."""
    t0, t1 = spread(took)
    ok = t1 * scale <= goal
    print(f"  {what:<50} {t0 * scale:9.2f} / {t1 * scale:9.2f} {unit}   goal at most {goal:g} {unit}: {verdict(ok)}")
    return ok


def load():
    """Returns the machine's load averages as uptime prints them."""
    return "load average " + ", ".join(f"{x:.2f}" for x in os.getloadavg())
