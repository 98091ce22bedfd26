#!/usr/bin/python3
"""Runs Debian's Orca screen reader with everything it would speak written to a transcript.

Usage: orca_transcript.py TRANSCRIPT PREFS_DIR

Orca's debug log holds a "SPEECH OUTPUT: '...'" line for each utterance, written before any
synthesizer is asked; the caller keeps the speech daemon from starting (SPEECHD_CMD pointing
nowhere), so nothing is heard. Orca is started from its own modules rather than /usr/bin/orca:
that script renames the process "orca", then refuses to start beside another Orca of the same
user and is found by a real Orca's --replace, which kills it; and it writes its log through a
block buffer, which a test reading the log as it grows cannot wait on. The log describes in
full only the events that move the focus or show something: dumping every event's object over
D-Bus slows Orca down so much that a burst of text events from the results puts it in its
"flood" mode, in which it drops every other object's events, notifications among them.
"""

import re
import sys


def main():
    transcript, prefs_dir = sys.argv[1], sys.argv[2]
    from orca import debug

    debug.debugLevel = debug.LEVEL_ALL
    debug.eventDebugLevel = debug.LEVEL_OFF
    debug.eventDebugFilter = re.compile(r"focus:|window:|object:state-changed:(focused|showing)")
    debug.debugFile = open(transcript, "w", buffering=1, encoding="utf-8")

    from orca import orca

    manager = orca.getSettingsManager()
    if not manager:
        print("Orca's settings manager did not start", file=sys.stderr)
        return 1
    manager.activate(prefs_dir, {})
    sys.path.insert(0, manager.getPrefsDir())
    return orca.main()


if __name__ == "__main__":
    sys.exit(main())
