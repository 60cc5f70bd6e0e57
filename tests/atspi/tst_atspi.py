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
# The zones are one group, of which one is chosen; the two views are on or off; the rest are
# pressed.
ROLES = [Atspi.Role.RADIO_BUTTON] * 5 + [Atspi.Role.CHECK_BOX] * 2 + [Atspi.Role.PUSH_BUTTON] * 3
BUTTON_ROLES = (Atspi.Role.PUSH_BUTTON, Atspi.Role.RADIO_BUTTON, Atspi.Role.CHECK_BOX)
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
    buttons = [n for n in everything if n.get_role() in BUTTON_ROLES]
    names = [b.get_name() for b in buttons]
    for caption, role in zip(CAPTIONS, ROLES):
        if check(names.count(caption) == 1,
                 f"the button {caption!r} is there {names.count(caption)} times, not once"):
            button = buttons[names.index(caption)]
            check(button.get_role() == role,
                  f"{caption!r} is a {button.get_role_name()}, not a {role.value_nick}")

    # The cost of the call is read as it is shown, labelled by its caption.
    def targets(node, kind):
        found = []
        for relation in node.get_relation_set():
            if relation.get_relation_type() == kind:
                found += [relation.get_target(i) for i in range(relation.get_n_targets())]
        return found

    captions = [n for n in everything
                if n.get_role() == Atspi.Role.LABEL and n.get_name() == "Gebühren aktuell:"]
    if check(len(captions) == 1, f"{len(captions)} captions 'Gebühren aktuell:', not one"):
        labelled = targets(captions[0], Atspi.RelationType.LABEL_FOR)
        # The decimal separator is the session's.
        check([t.get_name() for t in labelled] in (["0,00 DM"], ["0.00 DM"]),
              f"the caption labels {[t.get_name() for t in labelled]}, not the cost 0,00 DM")
        if labelled:
            by = [t.get_name() for t in targets(labelled[0], Atspi.RelationType.LABELLED_BY)]
            check(by == ["Gebühren aktuell:"], f"the cost is labelled by {by}")
    frames = [n for n in everything if n.get_role() == Atspi.Role.FRAME and n is not window]
    check(not frames, f"frames inside the window: {[f.get_name() for f in frames]}")
    check(not [n for n in everything if n.get_role() == Atspi.Role.UNKNOWN],
          "objects of unknown role: " +
          str([n.get_name() for n in everything if n.get_role() == Atspi.Role.UNKNOWN]))

    city = buttons[names.index("City")]
    fern = buttons[names.index("Fern")]

    changes = []

    def on_change(event):
        if event.source is not None and event.source.get_name() in ("City", "Fern"):
            changes.append((event.source.get_name(), event.detail1))

    listener = Atspi.EventListener.new(on_change)
    listener.register("object:state-changed:checked")

    # At start-up City is chosen; Fern, then City again, as a reader's user would choose.
    check(poll(5, lambda: checked(city)), "City is not checked at start-up")
    press(fern)
    check(poll(5, lambda: checked(fern) and not checked(city)),
          "after pressing Fern, Fern is not checked alone")
    press(city)
    check(poll(5, lambda: checked(city) and not checked(fern)),
          "after pressing City, City is not checked alone")
    check(poll(5, lambda: ("City", 1) in changes),
          f"no state change to checked came from City: {changes}")
    check(("Fern", 0) in changes, f"no state change to unchecked came from Fern: {changes}")
    listener.deregister("object:state-changed:checked")

    # During a call the lamp pair beside the call button blinks at every clock tick; a reader
    # hears nothing of it.
    heard = []

    def on_event(event):
        source = event.source
        heard.append((event.type, source.get_name() if source is not None else None))

    everything_heard = Atspi.EventListener.new(on_event)
    everything_heard.register("object:")
    call = buttons[names.index("Telefonieren")]
    press(call)
    check(poll(5, lambda: call.get_name() == "Auflegen"), "the call did not start")
    heard.clear()
    poll(1.5, lambda: False)
    lamps = [h for h in heard if h[1] and "lampe" in h[1].lower()]
    check(not lamps, f"{len(lamps)} events from lamps in 1.5 s of a call: {lamps[:4]}")
    press(call)
    check(poll(5, lambda: call.get_name() == "Telefonieren"), "the call did not end")
    everything_heard.deregister("object:")

    check(program.poll() is None, "the program ended")
    if FAILURES:
        return 1
    print("PASS: the window is a frame named Wendrak, each button is there once, City and Fern "
          "are checked as they are pressed, and the blinking lamps are not heard")
    return 0


if __name__ == "__main__":
    sys.exit(main())
