#!/usr/bin/env python3
"""The built program's end with a large notebook, as a user has it: SIGTERM (which saves as
"Beenden" does) to the end of the process, against writing the same bytes to a new file, syncing
it and renaming it over the old one, in the same run. Medians of several runs; the ratio is the
figure to quote.

    exitbench.py <wendrak binary> [megabytes (100)] [runs (5)]
"""

import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time


def notebook_text(megabytes):
    # Windows-1252 with CR LF, umlauts and quotes: every code path of the stored form. Unquoted,
    # so the program's own (quoted) form differs and the end of the run really writes it.
    line = 'Anruf bei Müller wegen "Rechnung", 3 Einheiten à 0,23 DM; Grüße an Jürgen\r\n'
    block = line.encode("cp1252") * 1024
    count = megabytes * 1024 * 1024 // len(block)
    return block * count


def write_synced(path, data):
    # On disk before the timing: no write-back of the setup is counted in either figure.
    with open(path, "wb") as out:
        out.write(data)
        out.flush()
        os.fsync(out.fileno())


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def wait_until_idle(process, timeout=120):
    # Read the files and shown the window: its CPU time stands still for a while.
    deadline = time.monotonic() + timeout
    last = -1
    still = 0
    while time.monotonic() < deadline:
        if process.poll() is not None:
            raise SystemExit(f"the program ended early with status {process.returncode}")
        now = cpu_ticks(process.pid)
        still = still + 1 if now == last else 0
        if still >= 10:
            return
        last = now
        time.sleep(0.1)
    raise SystemExit("the program did not settle")


def program_exit_ms(binary, work, text):
    env = dict(os.environ)
    for name in ("data", "config", "cache", "runtime"):
        os.makedirs(os.path.join(work, name), mode=0o700, exist_ok=True)
    env.update(XDG_DATA_HOME=os.path.join(work, "data"),
               XDG_CONFIG_HOME=os.path.join(work, "config"),
               XDG_CACHE_HOME=os.path.join(work, "cache"),
               XDG_RUNTIME_DIR=os.path.join(work, "runtime"))
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    data = os.path.join(work, "data", "wendrak")
    os.makedirs(data, exist_ok=True)
    notebook = os.path.join(data, "notizen.txt")
    write_synced(notebook, text)
    with open(os.path.join(work, "wendrak.log"), "wb") as log:
        process = subprocess.Popen([binary], env=env, stdout=log, stderr=log)
    try:
        wait_until_idle(process)
        inode = os.stat(notebook).st_ino
        start = time.monotonic()
        process.send_signal(signal.SIGTERM)
        # A blocking waitpid: wait() with a timeout polls, in steps of up to 50 ms.
        status = process.wait()
        elapsed = (time.monotonic() - start) * 1000
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    if status != 0:
        raise SystemExit(f"the program ended with status {status}")
    if os.stat(notebook).st_ino == inode:
        raise SystemExit("the notebook was not written at the end")
    return elapsed


def floor_ms(work, text):
    # What any save of these bytes costs at least: a new file, written, synced, renamed over.
    target = os.path.join(work, "floor.txt")
    write_synced(target, text)
    start = time.monotonic()
    temporary = target + ".neu"
    descriptor = os.open(temporary, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
    try:
        view = memoryview(text)
        while view:
            view = view[os.write(descriptor, view):]
        os.fsync(descriptor)
    finally:
        os.close(descriptor)
    os.rename(temporary, target)
    return (time.monotonic() - start) * 1000


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    binary = sys.argv[1]
    megabytes = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    text = notebook_text(megabytes)
    exits, floors = [], []
    for _ in range(runs):
        work = tempfile.mkdtemp(prefix="wendrak-exit-")
        try:
            exits.append(program_exit_ms(binary, work, text))
            floors.append(floor_ms(work, text))
        finally:
            shutil.rmtree(work)
    exit_median = statistics.median(exits)
    floor_median = statistics.median(floors)
    print(f"exit of the program with a {megabytes} MB notebook (SIGTERM to its end): "
          f"median {exit_median:.0f} ms of {runs} ({', '.join(f'{ms:.0f}' for ms in exits)})")
    print(f"write, sync, rename of the same bytes: median {floor_median:.0f} ms "
          f"({', '.join(f'{ms:.0f}' for ms in floors)})")
    print(f"ratio {exit_median / floor_median:.2f}x (goal <= 1.5x)")


if __name__ == "__main__":
    main()
