"""What Orca really says while a keyboard user meters a call with WENDRAK.

Starts Orca and the program on a private desktop (orcasession.py), drives the program by keys as
a blind user would, and checks what was spoken after each step. Fails, with what was said, when
a step is not heard as it should be; fails too when Orca cannot be started.

    tst_orca.py <path to the wendrak binary>
"""

import datetime
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from orcasession import OrcaSession, SessionError, wait_until  # noqa: E402

FAILURES = []


def check(condition, message, said=None):
    if not condition:
        FAILURES.append(message)
        print("FAIL: " + message + (f"\n      Orca said: {said!r}" if said is not None else ""),
              file=sys.stderr)
    return condition


class User:
    """Keys pressed and what Orca said in answer."""

    def __init__(self, session):
        self.session = session
        self.speech = session.speech

    def press(self, *keys, expect=(), absent=(), answered=True, seconds=10):
        """Presses the keys; what Orca said, once it said something (unless the keys may go
        unanswered), the expected words among it, and went quiet."""
        self.speech.mark()
        self.session.key(*keys)
        if answered:
            wait_until(seconds, self.speech.since_mark)
        self.speech.wait_for(*expect, seconds=seconds)
        said = self.speech.settle()
        for word in expect:
            check(word in said, f"after {' '.join(keys)}: {word!r} was not said", said)
        for word in absent:
            check(word not in said, f"after {' '.join(keys)}: {word!r} was said", said)
        return said

    def type(self, text):
        self.speech.mark()
        self.session.type(text)
        return self.speech.settle()

    def go_to(self, name, key="Tab", tries=25):
        """Moves the focus with Tab (or Shift+Tab) until Orca names the control; what it said."""
        for _ in range(tries):
            self.speech.mark()
            self.session.key(key)
            wait_until(10, self.speech.since_mark)
            said = self.speech.settle(quiet=0.5)
            if said.startswith(name):
                return said
        check(False, f"{name!r} was never reached with {key}")
        return ""


def city_lit_then_region50(user):
    # At start-up City's lamp is lit.
    said = user.go_to("City", key="shift+Tab")
    check("ausgewählt" in said and "nicht ausgewählt" not in said and "Radioknopf" in said,
          "City is not heard as the chosen radio button", said)
    said = user.press("Tab", expect=["Region 50", "nicht ausgewählt", "Radioknopf"])
    said = user.press("space", expect=["ausgewählt"], absent=["nicht ausgewählt"])
    user.press("shift+Tab", expect=["City", "nicht ausgewählt"])
    user.press("Tab", expect=["Region 50", "ausgewählt"], absent=["nicht ausgewählt"])
    # The arrows move within the group as Tab does; Space chooses.
    user.press("Down", expect=["Region 200", "nicht ausgewählt"])
    user.press("Up", expect=["Region 50", "ausgewählt"], absent=["nicht ausgewählt"])


def phone_book(user):
    said = user.go_to("Telefonbuch", key="Tab")
    check("Kontrollkästchen" in said, "Telefonbuch is not a check box", said)
    user.press("space", expect=["ausgewählt"])
    user.go_to("Telefonbuch. Liste")
    # The two pairs of small buttons, each told by what it acts on.
    user.press("Tab", expect=["Gewählten Eintrag entfernen"])
    user.press("Tab", expect=["Neuen Eintrag hinzufügen"])
    user.press("space", expect=["Name"])
    user.type("Anna")
    # Orca 43 takes the caret of an empty Qt line edit for the focus and says nothing on Tab;
    # where-am-I names the field.
    user.press("Tab", answered=False)
    user.press("KP_Enter", expect=["Tel:"])
    user.type("030 1234")
    user.press("Tab", expect=["Gewählten Listeneintrag entfernen"])
    user.press("Tab", expect=["Name und Nummer hinzufügen"])
    said = user.press("space", expect=["Eintrag Anna gespeichert"])
    check(said.count("gespeichert") == 1, "the entry was announced more than once", said)
    # The focus is on the stored entry; Enter shows its number.
    user.press("Return", expect=["Nummer 030 1234"])

    # A second entry: the panel offers the last name chosen, so typing replaces it.
    user.go_to("Neuen Eintrag hinzufügen")
    user.press("space", expect=["Name"])
    user.type("Bert")
    user.press("Tab", answered=False)
    user.type("040 5678")
    user.go_to("Name und Nummer hinzufügen")
    said = user.press("space", expect=["Eintrag Bert gespeichert"], absent=["AnnaBert"])
    # Removed by its button, the entry is told once, and the list is not read out.
    user.go_to("Gewählten Eintrag entfernen", key="shift+Tab")
    said = user.press("space", expect=["Eintrag Bert entfernt"], absent=["Liste mit", "Anna"])
    check(said.count("entfernt") == 1, "the removal was announced more than once", said)
    # Delete in the list removes the chosen entry too.
    user.go_to("Telefonbuch. Liste", key="shift+Tab")
    user.press("Down", expect=["Anna"])
    user.press("Delete", expect=["Eintrag Anna entfernt"])
    # And another entry to be found behind the other views.
    user.go_to("Neuen Eintrag hinzufügen")
    user.press("space", expect=["Name"])
    user.type("Carla")
    user.go_to("Name und Nummer hinzufügen")
    user.press("space", expect=["Eintrag Carla gespeichert"])


def country(user):
    user.go_to("Ausland", key="shift+Tab")
    user.press("space", expect=["ausgewählt"])
    user.go_to("Länder")
    user.press("Down")
    said = user.press("Down")
    said = user.press("Return", expect=["gewählt, Vorwahl"])
    chosen = re.search(r"Benachrichtigung (\S[^,]*) gewählt, Vorwahl (\d+)", said)
    check(chosen is not None, "no country with its prefix was announced", said)
    # End lands on the last country, not on one of the empty rows after it.
    user.press("End", expect=["Zypern"])
    user.press("Down", answered=False, absent=["leer"])
    return chosen.groups() if chosen else ("", "")


def review(user):
    """Flat review, line by line from the top; the lines that were read."""
    lines = [user.press("KP_Home")]
    while len(lines) < 40 and lines[-3:] != ["", "", ""]:
        lines.append(user.press("KP_Page_Up", answered=False))
    return [line for line in lines if line]


def only_what_is_shown(user):
    # The country list in front: the phone book behind it is not read.
    lines = review(user)
    said = " / ".join(lines)
    check(lines, "flat review read nothing", said)
    check("Carla" not in said, "flat review read the phone book behind the country list", said)


def call(user, session, country):
    said = user.go_to("Telefonieren", key="Tab")
    started = datetime.datetime.now()
    said = user.press("space", expect=["Gespräch begonnen"])
    heard = re.search(r"Gespräch begonnen, (\d{1,2}):(\d\d) Uhr", said)
    if check(heard is not None, "the start of the call was not told with its time", said):
        told = started.replace(hour=int(heard.group(1)), minute=int(heard.group(2)))
        check(abs((told - started.replace(second=0, microsecond=0)).total_seconds()) <= 60,
              f"the start time {heard.group(0)!r} is not the time of the call", said)
    check(said.count("Gespräch begonnen") == 1, "the start was announced more than once", said)

    # Back on the call button: the running call is told with it.
    said = user.go_to("Auflegen", key="Tab")
    check(re.search(r"Gespräch läuft seit \d{1,2}:\d\d Uhr, \d+,\d\d DM, noch: \d+ Sekunden?",
                    said), "the call button does not tell the running call", said)

    # Twelve seconds of a running call with nothing done: nothing is said.
    session.speech.mark()
    time.sleep(12)
    quiet = session.speech.text()
    check(quiet == "", "something was said during 12 s of a call", quiet)

    # Where-am-I on the call button: the amounts and the seconds, as they are now.
    said = user.press("KP_Enter", expect=["Auflegen", "Gespräch läuft"])
    running = re.search(r"Gespräch läuft seit \d{1,2}:\d\d Uhr, (\d+,\d\d) DM, noch: (\d+) "
                        r"Sekunden?, Vorwahl (\d+), ([^,]+), Gebühren seit [\d. ]+: (\d+,\d\d) DM",
                        said)
    if check(running is not None, "where-am-I does not tell cost, seconds and month", said):
        cost = running.group(1)
        check(cost != "0,00", "the cost during the call is zero", said)
        check(running.group(3, 4) == (country[1], country[0]),
              f"where-am-I does not tell the prefix {country[1]} of {country[0]}", said)
        said = user.press("KP_Enter", expect=["Gespräch läuft"])
        again = re.search(r"noch: (\d+) Sekunden?", said)
        check(again is not None and again.group(1) != running.group(2),
              "the seconds left are not read fresh at each question", said)

    # Flat review, line by line from the top (after an earlier one): each caption once, each
    # display as it shows, and not the prefix behind the red frame.
    lines = review(user)
    said = " / ".join(lines)
    check(lines.count("Gebühren aktuell:") == 1 and "Gebühren aktuell" not in
          [line.rstrip(":") for line in lines if line != "Gebühren aktuell:"],
          "flat review does not read the caption of the cost once", said)
    check(len([line for line in lines if line.startswith("Gebühren seit 1.")]) == 1,
          "flat review does not read the month's caption once", said)
    check(len([line for line in lines if re.fullmatch(r"\d+,\d\d DM", line)]) == 2,
          "flat review does not read the two amounts", said)
    check(any(re.search(r"noch: \d+ Sekunden?$", line) for line in lines),
          "flat review does not read the seconds left", said)
    check(not any(country[1] in line for line in lines),
          "flat review reads the prefix behind the red frame", said)

    # A zone pressed during the call is refused, and says so.
    user.go_to("Fern", key="shift+Tab")
    said = user.press("space", expect=["Während eines Gesprächs nicht möglich"])
    check(said.count("nicht möglich") == 1, "the refusal was said more than once", said)
    user.go_to("Auflegen", key="Tab")

    said = user.press("space", expect=["Gespräch beendet"])
    ended = re.search(r"Gespräch beendet, (\d+,\d\d) DM", said)
    check(ended is not None and ended.group(1) != "0,00",
          "the end of the call was not told with its cost", said)
    check(said.count("Gespräch beendet") == 1, "the end was announced more than once", said)


def overview(user, session):
    """The call overview by ear: each row heard once, the chosen month and the sums' total
    told, the saved statement named with its folder."""
    # A second call, so the table has a row to move to.
    user.go_to("Telefonieren", key="Tab")
    user.press("space", expect=["Gespräch begonnen"])
    user.go_to("Auflegen", key="Tab")
    user.press("space", expect=["Gespräch beendet"])
    today = datetime.date.today().strftime("%d.%m.%Y")
    user.press("ctrl+g", expect=["Gesprächsübersicht"], seconds=20)
    user.speech.wait_for("Anrufliste gelesen", seconds=20)
    said = user.press("Tab", expect=["Monat"])
    said = user.press("Down", expect=["alle Monate gewählt", "2 Anrufe"])
    check(said.count("gewählt") == 1, "the chosen month was told more than once", said)
    said = user.press("Up", expect=["gewählt", "2 Anrufe"])
    user.press("Tab", expect=["Gespräche"])
    user.press("Down", answered=False)
    user.press("Down", answered=False)
    said = user.press("Up", expect=[today])
    check(said.count(today) == 1, "a row of the calls was heard more than once", said)
    check(said.count(" DM") == 1, "a row's amount was heard more than once", said)
    user.press("Tab", expect=["Sortieren nach"])
    said = user.press("Tab", expect=["Summen", "2 Anrufe", "DM"])
    check(said.count("2 Anrufe") == 1, "the sums' total was not heard once", said)
    user.press("Down", expect=["Je Zone"])
    said = user.press("Down", expect=["Ausland", "2 Anrufe"])
    check(said.count("Anrufe") == 1, "a row of the sums was heard more than once", said)
    user.press("alt+p", expect=["Als PDF speichern"], seconds=20)
    said = user.press("Return", expect=["Gespeichert:", "im Ordner"], seconds=20)
    check(re.search(r"Gespeichert: Gebuehren-\d{4}-\d\d\.pdf im Ordner /", said) is not None,
          "the saved statement was not named with its folder", said)
    # No window manager hands the focus back when a dialog closes.
    session.focus_window("Gesprächsübersicht.*")
    user.speech.settle()
    user.press("Escape", answered=False)
    session.focus_window("Wendrak")
    user.speech.wait_for("Wendrak", seconds=10)
    user.speech.settle()


def info(user):
    said = user.press("F1", expect=["INFO", "weiter", "WENDRAK",
                                    "Mit WENDRAK haben Sie immer den Überblick"],
                      absent=["Strich", "- -"])
    user.press("space", expect=["weiter", "Die Funktionen", "In der Kopfleiste sehen Sie"])
    user.press("Escape", expect=["Wendrak"])
    # F1 brings it up again, for Ctrl+Q to end the program from there.
    user.press("F1", expect=["INFO"])


BLOCK = re.compile(r"(Montag|Dienstag|Mittwoch|Donnerstag|Freitag|Samstag|Sonntag)"
                   r"( \(Feiertag\))? \d{1,2}(:\d\d)* bis \d{1,2}(:\d\d)* Uhr, [^,]+, "
                   r"\d+ Sekunden je Einheit, \d+,\d\d DM je Minute")


def planner(user):
    # Ctrl+T opens the week of the country chosen before, on the block of now.
    said = user.press("ctrl+t", expect=["Sekunden je Einheit", "DM je Minute"])
    check(BLOCK.search(said) and ", jetzt" in said,
          "the block of now is not read as one sentence", said)
    # The arrows go block by block, each read as its sentence (a country: a block a day).
    key = "Left" if datetime.date.today().weekday() == 6 else "Right"
    said = user.press(key, expect=["Sekunden je Einheit"])
    check(BLOCK.search(said) and ", jetzt" not in said,
          f"{key} does not read the next block as one sentence", said)
    user.press("Escape", expect=["Wendrak"])


def main():
    binary = os.path.abspath(sys.argv[1])
    try:
        with OrcaSession() as session:
            session.speech.mark()
            program = session.start_program([binary])
            session.focus_window("Wendrak")
            said = session.speech.wait_for("Wendrak", "Notizbuch", seconds=30)
            if not check(said is not None, "the window was not announced",
                         session.speech.text()):
                return 1
            check(session.speech.settle().count("Wendrak") == 1, "the window was told twice",
                  session.speech.text())
            user = User(session)
            chosen = []
            for case in (city_lit_then_region50, phone_book, lambda u: chosen.extend(country(u)),
                         only_what_is_shown, lambda u: call(u, session, chosen), planner,
                         lambda u: overview(u, session), info):
                case(user)
                if not session.alive("program"):
                    check(False, "the program ended: " + session.log_of("program")[-2000:])
                    return 1
            # Ctrl+Q in the info window ends the program as "Beenden" does.
            session.key("ctrl+q")
            check(wait_until(15, lambda: program.poll() is not None),
                  "Ctrl+Q did not end the program")
            check(program.poll() in (None, 0), f"the program ended with {program.poll()}")
            if FAILURES:
                print("All that Orca said:\n  " + "\n  ".join(session.speech.all_said()[-80:]),
                      file=sys.stderr)
    except SessionError as error:
        print(f"FAIL: Orca could not be started: {error}", file=sys.stderr)
        return 1
    if FAILURES:
        print(f"{len(FAILURES)} checks failed", file=sys.stderr)
        return 1
    print("PASS: Orca said the amounts, the zones, the calls, the entries, the country, a block "
          "of the planner, the overview, the info text and nothing during 12 s of a call")
    return 0


if __name__ == "__main__":
    sys.exit(main())
