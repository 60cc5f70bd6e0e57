"""A private desktop in which Orca speaks, and a log of every word it says.

OrcaSession starts, in a temporary directory of its own: Xvfb on a free display, a session
D-Bus, the accessibility bus, speech-dispatcher with an output module that appends each spoken
text to a file instead of sounding it, and Orca with settings of its own. Then a program is
started in it and driven by keys (xdotool); Speech tells what was spoken since a mark.

Where any piece cannot start, SessionError says which and why: a test fails with it, it does
not skip.
"""

import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
MODULES = "/usr/lib/speech-dispatcher-modules"
SYSTEM_PYTHON = "/usr/bin/python3"  # Orca's bindings are the system's


class SessionError(Exception):
    """A piece of the desktop did not start."""


def wait_until(seconds, predicate, step=0.05):
    """predicate()'s first true value within the seconds, else its last value."""
    end = time.monotonic() + seconds
    while True:
        result = predicate()
        if result or time.monotonic() >= end:
            return result
        time.sleep(step)


class Speech:
    """What Orca said: one utterance per line of the log that the output module writes."""

    def __init__(self, path):
        self.path = path
        self._mark = 0

    def all_said(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as log:
                return log.read().splitlines()
        except FileNotFoundError:
            return []

    def mark(self):
        """From now on: what is said after this call."""
        self._mark = len(self.all_said())

    def since_mark(self):
        return self.all_said()[self._mark:]

    def text(self):
        """All utterances since the mark as one line, in the order they were said. Orca cuts
        its speech at the ends of sentences ("1.12. 26" comes as "1.12." and "26"); here they
        are one text again."""
        return re.sub(r"\s+", " ", " ".join(self.since_mark())).strip()

    def wait_for(self, *words, seconds=10):
        """Waits until every word was said since the mark; what was said, or None."""
        def heard():
            said = self.text()
            return all(w in said for w in words)
        return self.text() if wait_until(seconds, heard) else None

    def settle(self, quiet=0.7, seconds=8):
        """Waits until nothing more is said for `quiet` seconds; what was said since the mark."""
        end = time.monotonic() + seconds
        count, since = len(self.all_said()), time.monotonic()
        while time.monotonic() < end:
            time.sleep(0.05)
            now = len(self.all_said())
            if now != count:
                count, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                break
        return self.text()


class OrcaSession:
    def __init__(self, locale="de_DE.UTF-8"):
        self.locale = locale
        self.work = tempfile.mkdtemp(prefix="wendrak-orca-")
        self.env = {}
        self._processes = []  # (name, Popen), started in this order
        self.speech = Speech(os.path.join(self.work, "spoken.log"))
        self.orca_debug = os.path.join(self.work, "orca-debug.out")

    # --- the pieces, in the order they start -------------------------------------------------

    def start(self):
        for tool in ("Xvfb", "dbus-daemon", "dbus-send", "speech-dispatcher", "orca", "unshare",
                     "xdotool",
                     "localedef", LAUNCHER, SYSTEM_PYTHON):
            if not shutil.which(tool):
                raise SessionError(f"{tool} is missing; scripts/setup.sh installs it")
        self._prepare_environment()
        self._start_x()
        self._start_dbus()
        self._start_accessibility_bus()
        self._start_speech()
        self._start_orca()

    def _path(self, *parts):
        path = os.path.join(self.work, *parts)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        return path

    def _prepare_environment(self):
        home = self._path("home", ".")
        runtime = self._path("runtime", ".")
        os.chmod(runtime, 0o700)
        # The locale of a German desktop, built here so the machine needs none generated.
        locales = self._path("locale", ".")
        name = self.locale
        language, _, charset = name.partition(".")
        built = subprocess.run(["localedef", "-i", language, "-f", charset or "UTF-8",
                                os.path.join(locales, name)],
                               capture_output=True, text=True)
        if not os.path.isdir(os.path.join(locales, name)):
            raise SessionError(f"the locale {name} could not be built: {built.stderr.strip()}")
        keep = {k: v for k, v in os.environ.items()
                if k in ("PATH", "TMPDIR", "LSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS")}
        self.env = dict(keep, HOME=home, XDG_RUNTIME_DIR=runtime,
                        XDG_CONFIG_HOME=self._path("config", "."),
                        XDG_DATA_HOME=self._path("data", "."),
                        XDG_CACHE_HOME=self._path("cache", "."),
                        LOCPATH=locales, LANG=name, LC_ALL=name, LANGUAGE=language.split("_")[0],
                        NO_AT_BRIDGE="0", GTK_A11Y="atspi")
        # Sound goes nowhere; the words go to the log.
        with open(os.path.join(home, ".asoundrc"), "w") as asoundrc:
            asoundrc.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n")

    def _spawn(self, name, argv, **kwargs):
        log = open(self._path("logs", name + ".log"), "w")
        kwargs.setdefault("stdout", log)
        process = subprocess.Popen(argv, env=self.env, stderr=log, start_new_session=True,
                                   **kwargs)
        self._processes.append((name, process))
        return process

    def log_of(self, name):
        try:
            with open(os.path.join(self.work, "logs", name + ".log"), errors="replace") as log:
                return log.read()
        except FileNotFoundError:
            return ""

    def _fail(self, message, name=None):
        detail = f"\n--- {name} said:\n{self.log_of(name)[-3000:]}" if name else ""
        raise SessionError(message + detail)

    def _start_x(self):
        read_end, write_end = os.pipe()
        self._spawn("xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                             "1024x768x24", "-nolisten", "tcp"], pass_fds=(write_end,))
        os.close(write_end)
        number = b""
        end = time.monotonic() + 15
        os.set_blocking(read_end, False)
        while not number.endswith(b"\n") and time.monotonic() < end:
            try:
                chunk = os.read(read_end, 16)
                if chunk == b"":
                    break
                number += chunk
            except BlockingIOError:
                time.sleep(0.05)
        os.close(read_end)
        if not number.strip():
            self._fail("Xvfb did not start within 15 s", "xvfb")
        self.env["DISPLAY"] = ":" + number.decode().strip()

    def _start_dbus(self):
        process = self._spawn("dbus", ["dbus-daemon", "--session", "--nofork", "--print-address"],
                              stdout=subprocess.PIPE)
        address = process.stdout.readline().decode().strip()
        if not address:
            self._fail("the session D-Bus did not start", "dbus")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def _dbus_send(self, *args):
        return subprocess.run(["dbus-send", "--session", "--print-reply", *args], env=self.env,
                              capture_output=True, text=True, timeout=20)

    def _start_accessibility_bus(self):
        # Asking for its address starts the bus launcher, and it the registry.
        reply = self._dbus_send("--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress")
        if reply.returncode != 0:
            self._fail("the accessibility bus did not start: " + reply.stderr.strip())
        self._dbus_send("--dest=org.a11y.Bus", "/org/a11y/bus",
                        "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                        "string:IsEnabled", "variant:boolean:true")

    def _start_speech(self):
        config = self._path("speechd", "modules", "log.conf")
        spoken = self.speech.path
        with open(config, "w") as module:
            # Each text on a line of its own; the quoting of $DATA is the module's own.
            module.write(f"GenericExecuteSynth \"printf '%s\\\\n' \\'$DATA\\' >> {spoken}\"\n")
            module.write('GenericCmdDependency "printf"\n')
            for language in ("de", "en"):
                module.write(f'AddVoice "{language}" "MALE1" "log"\n')
                module.write(f'GenericLanguage "{language}" "{language}" "utf-8"\n')
            module.write('DefaultVoice "log"\n')
        with open(self._path("speechd", "speechd.conf"), "w") as conf:
            conf.write(f'LogLevel 3\nLogDir "{self._path("logs", ".")}"\n'
                       'AddModule "log" "sd_generic" "log.conf"\nDefaultModule log\n'
                       'LanguageDefaultModule "de" "log"\nLanguageDefaultModule "en" "log"\n'
                       'AudioOutputMethod "alsa"\n')
        socket = self._path("runtime", "speechd.sock")
        self.env["SPEECHD_ADDRESS"] = "unix_socket:" + socket
        self._spawn("speech-dispatcher", ["speech-dispatcher", "--run-single", "--timeout", "0",
                                          "--config-dir", self._path("speechd", "."),
                                          "--socket-path", socket, "--module-dir", MODULES])
        if not wait_until(15, lambda: os.path.exists(socket)):
            self._fail("speech-dispatcher did not open its socket within 15 s",
                       "speech-dispatcher")

    def _orca_settings(self):
        general = {
            "enableSpeech": True,
            "speechServerInfo": None,
            "enableKeyEcho": False,
            "enableEchoByCharacter": False,
            "enableEchoByWord": False,
            "enableSound": False,
            "enableBraille": False,
            "enableBrailleMonitor": False,
            "enableTutorialMessages": False,
            "speakDescription": True,
            "onlySpeakDisplayedText": False,
            "enableSpeechIndentation": False,
            "keyboardLayout": 1,  # desktop: the keypad's keys are Orca's
            "orcaModifierKeys": ["Insert", "KP_Insert"],
            "startingProfile": ["Default", "default"],
            "activeProfile": ["Default", "default"],
            "profile": ["Default", "default"],
        }
        return {"general": general, "pronunciations": {}, "keybindings": {},
                "profiles": {"default": {"profile": ["Default", "default"],
                                         "pronunciations": {}, "keybindings": {}}}}

    def _start_orca(self):
        prefs = self._path("orca", ".")
        with open(os.path.join(prefs, "user-settings.conf"), "w") as settings:
            json.dump(self._orca_settings(), settings, indent=4)
        self.speech.mark()
        # Orca runs once per user: it will not start beside another Orca of the same user, and
        # --replace would kill that one (the user's own screen reader, or a parallel test run's).
        # In a process namespace of its own it sees no other Orca and is seen by none.
        self._spawn("orca", ["unshare", "--user", "--map-current-user", "--pid", "--fork",
                             "--mount-proc", "--kill-child=SIGKILL",
                             "orca", "--user-prefs", prefs, "--debug-file", self.orca_debug])
        # Orca says that it runs once it listens to the desktop.
        if self.speech.wait_for(seconds=30) is None or not wait_until(
                30, lambda: self.speech.since_mark()):
            self._fail("Orca said nothing within 30 s of its start", "orca")
        self.speech.settle()

    # --- the program under test --------------------------------------------------------------

    def start_program(self, argv, env=None):
        environment = dict(self.env, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1",
                           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        environment.update(env or {})
        log = open(self._path("logs", "program.log"), "w")
        program = subprocess.Popen(argv, env=environment, stdout=log, stderr=log,
                                   start_new_session=True)
        self._processes.append(("program", program))
        return program

    def focus_window(self, title, seconds=20):
        """Gives the window the keyboard focus, as a window manager does with a new window."""
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                                f"^{title}$", "windowfocus", "--sync"], env=self.env,
                               capture_output=True, text=True, timeout=seconds)
        if found.returncode != 0:
            raise SessionError(f"no window {title!r} to focus: {found.stderr.strip()}")

    def key(self, *keys, delay_ms=60):
        """Presses the keys one after another (xdotool key names: Tab, space, KP_Enter)."""
        subprocess.run(["xdotool", "key", "--delay", str(delay_ms), *keys], env=self.env,
                       check=True, timeout=30)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "40", text], env=self.env, check=True,
                       timeout=60)

    def alive(self, name):
        return all(p.poll() is None for n, p in self._processes if n == name)

    # --- the end ---------------------------------------------------------------------------

    def stop(self):
        # The last started first, each before the next, so no program loses its display or bus
        # while it ends.
        for _, process in reversed(self._processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait(5)
        self._processes.clear()

    def remove(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        self.stop()
        if not os.environ.get("WENDRAK_KEEP_ORCA_SESSION"):
            self.remove()
        else:
            print(f"kept: {self.work}")
        return False
