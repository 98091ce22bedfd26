#!/usr/bin/python3
"""Drives the running program with X key events and checks what Orca spoke, read from Orca's
transcript (its debug log, one "SPEECH OUTPUT" line per utterance, see orca_transcript.py).

Usage: screen_reader_speech.py FORM.ui TRANSCRIPT ERROR_BOX_CAPTION

Tabs through the five input fields typing the example, and checks: each field is spoken by its
full accessible name on focus; each value is spoken whole; the new difference is announced
once the typing has paused, never for a value typed on the way unless the keys rested for a
pause before it (a busy machine can stall between two keys), and never while the error box is
open; the error box is read with its caption and text; a change that leaves the difference as it
was is not announced. Exit status 0 when all holds; 1 with the transcript's
last utterances otherwise.
"""

import datetime
import re
import subprocess
import sys
import time

from atspi_fields import form_fields

TAB_ORDER = ["Edit1", "Edit2", "Edit4", "Edit3", "Edit5"]
EXAMPLE = {"Edit1": "148.5", "Edit2": "350", "Edit4": "12.3", "Edit3": "350", "Edit5": "18.7"}
EXAMPLE_DIFFERENCE = "1446.39"
# Row 1 alone, before row 2's economy is typed.
ROW_1_DIFFERENCE = "4226.31"
# Row 2's economy 18.75 instead of 18.7.
CHANGED_DIFFERENCE = "1453.81"
FAILURE_MESSAGE = "String型から Double 型へのバリアント型変換はできません."
# The pause the program waits for before it speaks; its timer never fires early.
PAUSE_SECONDS = 0.7
# Longer than the pause with room for a busy machine: the time given to an announcement that
# must not come.
SILENCE_SECONDS = 2.0
DEADLINE_SECONDS = 30

UTTERANCE = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*)'(?: voice=\w+)? ?\{")


class Failure(Exception):
    pass


def seconds_of_day(moment):
    return moment.hour * 3600 + moment.minute * 60 + moment.second + moment.microsecond / 1e6


def now():
    """This moment on the clock of Orca's time stamps (local time of day)."""
    return seconds_of_day(datetime.datetime.now())


def elapsed(since, until):
    """Seconds from one time of day to a later one, across midnight too."""
    difference = until - since
    return difference + 86400 if difference < -43200 else difference


class Transcript:
    def __init__(self, path):
        self.path = path

    def utterances(self):
        """Every (time of day, text) that Orca has spoken so far."""
        spoken = []
        with open(self.path, encoding="utf-8", errors="replace") as log:
            for line in log:
                match = UTTERANCE.match(line)
                if match:
                    hours, minutes, seconds, text = match.groups()
                    spoken.append((int(hours) * 3600 + int(minutes) * 60 + float(seconds), text))
        return spoken

    def mark(self):
        return len(self.utterances())

    def wait(self, start, wanted, what, seconds=DEADLINE_SECONDS):
        """The index of the first utterance from index start on for which wanted(text) holds,
        waiting for it; Failure when none comes in time."""
        deadline = time.monotonic() + seconds
        while True:
            spoken = self.utterances()
            for index in range(start, len(spoken)):
                if wanted(spoken[index][1]):
                    return index
            if time.monotonic() >= deadline:
                raise Failure(f"Orca did not speak {what}; it said since: "
                              f"{[text for _, text in spoken[start:]][-20:]}")
            time.sleep(0.1)

    def silent(self, start, unwanted, what, seconds=SILENCE_SECONDS):
        """Fails if an utterance from index start on matches within the given time."""
        try:
            index = self.wait(start, unwanted, what, seconds)
        except Failure:
            return
        raise Failure(f"Orca spoke {self.utterances()[index][1]!r}, but {what}")


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True)


class Keys:
    """Types text one key an xdotool run and keeps, for each key, the times of day its run
    started and ended: the key reached the X server somewhere in between."""

    def __init__(self):
        self.spans = []

    def type(self, text):
        for char in text:
            start = now()
            xdotool("type", char)
            self.spans.append((start, now()))
            # At a brisk human pace: each key rewrites five results, and a burst of their events
            # faster than Orca takes them puts it in its flood mode, which drops notifications.
            time.sleep(0.12)

    def rest_before(self, when):
        """The seconds from the last key that surely came before the time of day `when` to it,
        at least (the key's run may have sent it later than it started); None before any key."""
        starts = [start for start, end in self.spans if elapsed(end, when) >= 0]
        return elapsed(starts[-1], when) if starts else None


def check_each_after_a_pause(spoken, keys, what):
    """Each (time of day, text) announcement came a pause after the last key before it, and
    none repeats the one before it."""
    for position, (when, text) in enumerate(spoken):
        rest = keys.rest_before(when)
        if rest is not None and rest < PAUSE_SECONDS:
            raise Failure(f"{what}, Orca announced {text!r} {rest:.3f} s after a key, before the "
                          f"pause of {PAUSE_SECONDS} s; it announced {[t for _, t in spoken]}")
        check(position == 0 or text != spoken[position - 1][1],
              f"{what}, Orca announced {text!r} twice in a row")


def check(condition, message):
    if not condition:
        raise Failure(message)


def run(form_path, transcript_path, caption):
    fields = {field["object"]: field for field in form_fields(form_path)}
    names = {obj: fields[obj]["name"] for obj in TAB_ORDER}
    difference_name = fields["Edit10"]["name"]
    announcement = re.compile(re.escape(difference_name) + r" [0-9]")
    transcript = Transcript(transcript_path)
    keys = Keys()

    def announced(difference):
        return lambda text: f"{difference_name} {difference}" in text

    def announcements(start, end):
        return [(when, text) for when, text in transcript.utterances()[start:end]
                if announcement.search(text)]

    def speaks_name(obj):
        # The name in full, then the role or the end of the utterance; a label spoken in its
        # place, or a name cut short, does not match.
        name = names[obj]
        return lambda text: text == name + "." or text.startswith(name + " ")

    # The window's first activation entered the unit price field.
    transcript.wait(0, speaks_name("Edit1"), f"the name {names['Edit1']!r} on entering the window")

    # The example, typed field by field.
    for position, obj in enumerate(TAB_ORDER):
        if position > 0:
            start = transcript.mark()
            xdotool("key", "Tab")
            transcript.wait(start, speaks_name(obj), f"the name {names[obj]!r} on Tab")
        value = EXAMPLE[obj]
        if obj != TAB_ORDER[-1]:
            keys.type(value)
            continue
        # Tabbing here was a pause: row 1's difference is spoken before row 2's economy is typed.
        transcript.wait(0, announced(ROW_1_DIFFERENCE), f"the difference {ROW_1_DIFFERENCE}")
        last_field_start = transcript.mark()
        keys.type(value)

    # The example's difference last, each announcement on the way only after the keys rested.
    index = transcript.wait(last_field_start, announced(EXAMPLE_DIFFERENCE),
                            f"the difference {EXAMPLE_DIFFERENCE} after the typing")
    check_each_after_a_pause(announcements(last_field_start, index + 1), keys,
                             "while row 2's economy was typed")
    transcript.silent(index + 1, announcement.search, "the difference had been announced already")

    # Once round the fields again: each value spoken whole right after the field's name.
    for obj in TAB_ORDER:
        start = transcript.mark()
        xdotool("key", "Tab")
        name_index = transcript.wait(start, speaks_name(obj), f"the name {names[obj]!r}")
        value = EXAMPLE[obj]
        transcript.wait(name_index + 1, lambda text: True, f"anything after {names[obj]!r}")
        after_name = transcript.utterances()[name_index + 1][1]
        check(after_name == value or after_name.startswith(value + " ") or after_name == value + ".",
              f"{names[obj]!r} then {after_name!r}: its value {value!r} is not spoken whole")

    # Row 2's economy becomes 18.75, and at once 18.75x, which fails: the error box opens while
    # the new difference waits for the pause.
    xdotool("key", "End")
    start = transcript.mark()
    keys.type("5x")
    box_index = transcript.wait(start, lambda text: FAILURE_MESSAGE in text, "the error box's text")
    check(any(caption in text for _, text in transcript.utterances()[start:]),
          f"the error box's caption {caption!r} was not spoken: "
          f"{[text for _, text in transcript.utterances()[start:]]}")
    # Only a machine that stalled between the two keys for a pause announces the new difference
    # before the box opens; then closing the box leaves nothing to announce.
    before_box = announcements(start, box_index)
    check_each_after_a_pause(before_box, keys, "before the error box opened")
    check(not before_box or CHANGED_DIFFERENCE in before_box[-1][1],
          f"before the error box opened, Orca announced {before_box}")
    # The box's button has the focus once Orca has read it out.
    transcript.wait(start, lambda text: text.startswith("OK "), "the error box's OK button")
    transcript.silent(box_index, announcement.search, "the error box is open")
    start = transcript.mark()
    closed = now()
    xdotool("key", "Return")
    if before_box:
        transcript.silent(start, announcement.search, "the difference had been announced already")
    else:
        index = transcript.wait(start, announced(CHANGED_DIFFERENCE),
                                f"the difference {CHANGED_DIFFERENCE} after the error box")
        when = transcript.utterances()[index][0]
        check(elapsed(closed, when) >= PAUSE_SECONDS,
              f"the difference was spoken {elapsed(closed, when):.3f} s after the box was closed")

    # Removing the "x" recalculates the same difference: nothing to announce. Removing the "5"
    # gives the example's difference back, which is announced once more.
    start = transcript.mark()
    xdotool("key", "BackSpace")
    transcript.silent(start, announcement.search, "the difference did not change")
    xdotool("key", "BackSpace")
    index = transcript.wait(start, announced(EXAMPLE_DIFFERENCE),
                            f"the difference {EXAMPLE_DIFFERENCE} once more")
    spoken = [text for _, text in announcements(start, index + 1)]
    check(len(spoken) == 1, f"after two Backspaces, Orca announced {spoken}")


def main():
    try:
        run(sys.argv[1], sys.argv[2], sys.argv[3])
    except Failure as failure:
        print(f"FAIL: {failure}")
        return 1
    print("screen reader: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
