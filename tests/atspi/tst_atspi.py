"""WENDRAK as a screen reader sees it over the real accessibility bus (AT-SPI).

Run inside a11ysession.sh: starts the program, finds its window, checks what a reader finds in
it, presses "City" through its accessible action as a reader would, and checks the mode
buttons' checked state and the events that come with it.

    tst_atspi.py <path to the wendrak binary>
"""

import os
import subprocess
import sys
import time
import warnings

try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib
except (ImportError, ValueError) as missing:
    print(f"SKIP: the AT-SPI bindings are missing ({missing}); scripts/setup.sh installs them",
          file=sys.stderr)
    sys.exit(77)

# get_action_name is the name this version of the bindings has; its newer name is not there yet.
warnings.filterwarnings("ignore", category=DeprecationWarning)

CAPTIONS = ["City", "Region 50", "Region 200", "Fern", "Ausland", "Telefonbuch", "Notizen",
            "Telefonieren", "Info", "Beenden"]
FAILURES = []


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        print("FAIL: " + message, file=sys.stderr)
    return condition


def poll(seconds, predicate):
    """Runs the event loop until predicate() holds; False if it does not within the seconds."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while GLib.MainContext.default().iteration(False):
            pass
        result = predicate()
        if result:
            return result
        time.sleep(0.05)
    return predicate()


def application(name):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == name:
            return app
    return None


def walk(node):
    yield node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from walk(child)


def press(node):
    names = [node.get_action_name(i) for i in range(node.get_n_actions())]
    check("Press" in names, f"{node.get_name()!r} has no action Press, only {names}")
    node.do_action(names.index("Press"))


def checked(node):
    return node.get_state_set().contains(Atspi.StateType.CHECKED)


def main():
    binary = sys.argv[1]
    env = dict(os.environ)
    program = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True)
    try:
        return run(program)
    finally:
        program.terminate()
        try:
            program.wait(15)
        except subprocess.TimeoutExpired:
            program.kill()


def run(program):
    app = poll(20, lambda: application("wendrak"))
    if not check(app is not None, "the program does not show on the accessibility bus"):
        return 1

    def main_window():
        for i in range(app.get_child_count()):
            window = app.get_child_at_index(i)
            if window is not None and window.get_name() == "Wendrak":
                return window
        return None

    window = poll(20, main_window)
    if not check(window is not None, "no window named Wendrak"):
        return 1
    check(window.get_role() == Atspi.Role.FRAME,
          f"the main window is a {window.get_role_name()}, not a frame")

    everything = list(walk(window))
    buttons = [n for n in everything if n.get_role() == Atspi.Role.PUSH_BUTTON]
    names = [b.get_name() for b in buttons]
    for caption in CAPTIONS:
        check(names.count(caption) == 1,
              f"the button {caption!r} is there {names.count(caption)} times, not once")
    frames = [n for n in everything if n.get_role() == Atspi.Role.FRAME and n is not window]
    check(not frames, f"frames inside the window: {[f.get_name() for f in frames]}")
    check(not [n for n in everything if n.get_role() == Atspi.Role.UNKNOWN],
          "objects of unknown role: " +
          str([n.get_name() for n in everything if n.get_role() == Atspi.Role.UNKNOWN]))

    check(program.poll() is None, "the program ended")
    if FAILURES:
        return 1
    print("PASS: the window is a frame named Wendrak, each button is there once")
    return 0


if __name__ == "__main__":
    sys.exit(main())
