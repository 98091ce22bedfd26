#!/usr/bin/python3
"""Drives Mirnavo on a running Wayland compositor (sway) from outside, as a user does: keys
through the virtual-keyboard protocol (wtype), the window's app id, title and logical size from
the compositor (swaymsg), the fields read by accessible name over AT-SPI, screenshots with grim.

Usage: drive_wayland_window.py PROGRAM FORM.ui WORK_DIR CAPTION [SCREENSHOT_DIR]
Needs WAYLAND_DISPLAY, SWAYSOCK and a D-Bus session with the accessibility bus, an fcitx5 with
Mozc on that session, and a keyboard already connected to the seat (see wayland_end_to_end.sh).
Exit status 0 when every check passes, 1 otherwise.
"""

import json
import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

from atspi_fields import find_application, form_fields, text_fields

APP_ID = "org.mirnavo.Mirnavo"
# The client area with the substitute face, laid out at 96 dpi.
DESIGNED_SIZE = (382, 134)
OUTPUT = "HEADLESS-1"
# Division by zero and the type-cast failure, each with the "." that the error box adds.
ZERO_DIVIDE = "0 による浮動小数点数除算."
TYPE_CAST = "String型から Double 型へのバリアント型変換はできません."


class Failure(Exception):
    pass


def pump_events():
    """Delivers the AT-SPI events that have arrived. Those a program sent before answering a
    query have arrived once the answer has."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_until(what, probe, seconds=20):
    """Polls probe() until it returns something true and returns that; fails with what and the
    last value seen when the deadline passes."""
    deadline = time.monotonic() + seconds
    last = None
    while True:
        pump_events()
        try:
            last = probe()
        except Exception as error:  # Objects come and go while the program works.
            last = error
        else:
            if last:
                return last
        if time.monotonic() >= deadline:
            raise Failure(f"{what} (last seen: {last!r})")
        time.sleep(0.05)


def wait_for_state(what, read, wanted, seconds=20):
    """Polls read() until it returns wanted; fails with the last state read."""
    seen = []

    def matches():
        seen[:] = [read()]
        return seen[0] == wanted

    try:
        wait_until(what, matches, seconds)
    except Failure:
        raise Failure(f"{what}: expected {wanted}, last seen {seen[0] if seen else None}") \
            from None


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def sway(*command):
    return json.loads(run("swaymsg", "-r", *command))


def toplevel(title):
    """The client window of that title as the compositor sees it, or None."""
    stack = [sway("-t", "get_tree")]
    while stack:
        node = stack.pop()
        if node.get("pid") and node.get("name") == title:
            return node
        stack.extend(node.get("nodes", []) + node.get("floating_nodes", []))
    return None


def logical_size(node):
    geometry = node["geometry"]
    return geometry["width"], geometry["height"]


def output_scale():
    return next(o["scale"] for o in sway("-t", "get_outputs") if o["name"] == OUTPUT)


def set_output_scale(scale):
    run("swaymsg", f"output {OUTPUT} scale {scale}")
    wait_until(f"the output at scale {scale}", lambda: output_scale() == float(scale))


def screenshot(node, path):
    """The window's client area, without the compositor's title bar and border, once the
    compositor shows it: the buffer the client attached may reach the screen a frame later, so
    the picture is taken again until it has more than one colour and two grabs agree."""
    outer, inner = node["rect"], node["window_rect"]
    x, y = outer["x"] + inner["x"], outer["y"] + inner["y"]
    geometry = f"{x},{y} {inner['width']}x{inner['height']}"
    previous = [None]

    def steady():
        run("grim", "-g", geometry, path)
        with open(path, "rb") as picture:
            grabbed = picture.read()
        drawn = int(run("identify", "-format", "%k", path)) > 1
        same = grabbed == previous[0]
        previous[0] = grabbed
        return drawn and same

    wait_until(f"a steady picture of the window for {os.path.basename(path)}", steady)


def type_keys(*arguments):
    """wtype's own syntax: text, or -k KEY, -M/-m MODIFIER."""
    run("wtype", *arguments)


class Window:
    """The running program over AT-SPI: its fields by accessible name."""

    def __init__(self, application_name, form_path):
        self.application_name = application_name
        self.name_of = {field["object"]: field["name"] for field in form_fields(form_path)}
        self.inserted = {}
        self.watched = set()
        pyatspi.Registry.registerEventListener(self._record, "object:text-changed:insert")

    def close(self):
        pyatspi.Registry.deregisterEventListener(self._record, "object:text-changed:insert")

    def _record(self, event):
        name = event.source.name
        if name in self.watched:
            self.inserted.setdefault(name, []).append(event.any_data)

    def watch(self, *objects):
        """Starts recording the texts inserted into these fields, from now on."""
        for obj in objects:
            self.watched.add(self.name_of[obj])
            self.inserted[self.name_of[obj]] = []

    def insertions(self, obj):
        pump_events()
        return self.inserted.get(self.name_of[obj], [])

    def application(self):
        application = find_application(self.application_name)
        if application is None:
            desktop = pyatspi.Registry.getDesktop(0)
            names = [desktop.getChildAtIndex(i).name for i in range(desktop.childCount)]
            raise Failure(f"no application {self.application_name!r} on the accessibility bus, "
                          f"only {names}")
        return application

    def fields(self):
        found = {field.name: field for field in text_fields(self.application())}
        return {obj: found[name] for obj, name in self.name_of.items() if name in found}

    def texts(self, *objects):
        fields = self.fields()
        result = {}
        for obj in objects:
            text = fields[obj].queryText()
            result[obj] = text.getText(0, text.characterCount)
        return result

    def focus(self):
        """The focused field, its text, caret and selection; None when no field has focus."""
        for obj, field in self.fields().items():
            if field.getState().contains(pyatspi.STATE_FOCUSED):
                text = field.queryText()
                selections = [text.getSelection(i) for i in range(text.getNSelections())]
                return {"field": obj, "text": text.getText(0, text.characterCount),
                        "caret": text.caretOffset, "selections": selections}
        return None

    def dialog(self):
        """The error box over AT-SPI: its caption and the texts of its labels."""
        application = self.application()
        for i in range(application.childCount):
            window = application.getChildAtIndex(i)
            if window is None or window.getRole() not in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT):
                continue
            labels = []
            stack = [window]
            while stack:
                node = stack.pop()
                for j in range(node.childCount):
                    child = node.getChildAtIndex(j)
                    if child is None:
                        continue
                    if child.getRole() == pyatspi.ROLE_LABEL and child.name:
                        labels.append(child.name)
                    stack.append(child)
            return {"caption": window.name, "labels": labels}
        return None


def check_equal(what, got, expected):
    if got != expected:
        raise Failure(f"{what}: {got!r}, expected {expected!r}")


def wait_for_texts(window, expected, what):
    wait_for_state(what, lambda: window.texts(*expected), expected)


def wait_for_focus(window, obj, text, caret=None, selected=False):
    """Waits until obj has focus with text, and either the whole text selected or nothing
    selected and the caret at caret."""
    wanted = {"field": obj, "text": text}
    if selected:
        wanted["selections"] = [(0, len(text))]
    else:
        wanted.update(selections=[], caret=caret)
    wait_for_state(f"focus in {obj}",
                   lambda: {key: value for key, value in (window.focus() or {}).items()
                            if key in wanted}, wanted)


def wait_for_window(title="Mirnavo"):
    return wait_until(f"a window titled {title!r}",
                      lambda: (node := toplevel(title)) and node["visible"] and node)


def check_native(node):
    # XWayland windows carry a window class instead; the app id is the desktop entry's name.
    check_equal("shell", node.get("shell"), "xdg_shell")
    check_equal("app id", node.get("app_id"), APP_ID)


def start(program, log_path, extra_environment=None):
    environment = dict(os.environ)
    environment.update(extra_environment or {})
    log = open(log_path, "w")
    return subprocess.Popen([program], env=environment, stdout=log, stderr=subprocess.STDOUT)


def close_and_check_exit(process):
    """Closes the window as the compositor's close action does; the program must end with 0."""
    run("swaymsg", f'[app_id="{APP_ID}"] kill')
    try:
        status = process.wait(timeout=20)
    except subprocess.TimeoutExpired:
        process.kill()
        raise Failure("the program did not end after its window was closed")
    check_equal("exit code", status, 0)


def trigger_error_box(caption):
    """From the first activation (unit price focused with its "0" selected): unit price 1,
    distance 1, economy "0." divides by zero."""
    type_keys("1", "-k", "Tab", "1", "-k", "Tab", "0.")
    return wait_for_window(caption)


def main_run(program, form, work, shots, caption):
    """The full session at scale 1; returns the error box's logical size."""
    set_output_scale(1)
    log_path = os.path.join(work, "main.log")
    process = start(program, log_path, {"QT_IM_MODULE": "fcitx", "WAYLAND_DEBUG": "client"})
    window = Window(os.path.basename(program), form)
    try:
        node = wait_for_window()
        check_native(node)
        check_equal("logical size at scale 1", logical_size(node), DESIGNED_SIZE)
        wait_for_texts(window, {f"Edit{n}": "0" for n in range(1, 11)}, "at start")
        wait_for_focus(window, "Edit1", "0", selected=True)

        # The example, row by row in Tab order: unit price, row 1, row 2.
        type_keys("150", "-k", "Tab", "100", "-k", "Tab", "15", "-k", "Tab", "100", "-k", "Tab",
                  "20")
        wait_for_texts(window, {"Edit1": "150", "Edit2": "100", "Edit4": "15", "Edit3": "100",
                                "Edit5": "20", "Edit6": "6.67", "Edit7": "5.00",
                                "Edit8": "1000.50", "Edit9": "750.00", "Edit10": "250.5"},
                       "the example")
        if shots:
            screenshot(wait_for_window(), os.path.join(shots, "wayland-example-scale-1.png"))

        # Tab and Shift+Tab visit the input fields only, wrap around, and select what they enter.
        texts = {"Edit1": "150", "Edit2": "100", "Edit4": "15", "Edit3": "100", "Edit5": "20"}
        walk = [("Tab", "Edit1"), ("Tab", "Edit2"), ("Tab", "Edit4"), ("Tab", "Edit3"),
                ("Tab", "Edit5"), ("shift+Tab", "Edit3"), ("shift+Tab", "Edit4"),
                ("shift+Tab", "Edit2"), ("shift+Tab", "Edit1"), ("shift+Tab", "Edit5"),
                ("Tab", "Edit1"), ("Tab", "Edit2"), ("Tab", "Edit4")]
        for key, obj in walk:
            if key.startswith("shift+"):
                type_keys("-M", "shift", "-k", "Tab", "-m", "shift")
            else:
                type_keys("-k", key)
            wait_for_focus(window, obj, texts[obj], selected=True)

        # Row 1's economy "0." divides by zero: the box, then the same field, caret after "0.".
        window.watch("Edit6")
        type_keys("0.")
        box = wait_for_window(caption)
        check_native(box)
        box_size = logical_size(box)
        dialog = wait_until("the error box over AT-SPI", window.dialog)
        check_equal("error box caption", dialog["caption"], caption)
        if ZERO_DIVIDE not in dialog["labels"]:
            raise Failure(f"error box texts {dialog['labels']}, expected {ZERO_DIVIDE!r}")
        if not box["focused"]:
            raise Failure("the error box does not have the keyboard")
        if shots:
            screenshot(box, os.path.join(shots, "wayland-error-box-scale-1.png"))
        type_keys("-k", "Return")
        wait_until("the error box to close", lambda: toplevel(caption) is None)
        wait_for_focus(window, "Edit4", "0.", caret=2)
        # Nothing of row 1 was written by the failing run.
        check_equal("row 1 outputs after the failure", window.insertions("Edit6"), [])
        type_keys("5")
        wait_for_texts(window, {"Edit4": "0.5", "Edit6": "200.00", "Edit8": "30000.00",
                                "Edit10": "29250"}, "typing on after the error box")

        japanese_input(window, caption, shots)

        # The output's scale changing under the running program keeps the layout. (Qt 6.4
        # goes on drawing at the old buffer scale until the next start; the compositor scales
        # that picture.)
        set_output_scale("1.5")
        wait_until("the program told of the output's new scale", lambda: re.search(
            r"wl_output@\d+\.scale\(2\).*wl_output@\d+\.done\(\)", read_text(log_path),
            re.DOTALL))
        # A key handled after the change: whatever the change set off has run by then.
        type_keys("-k", "Tab")
        wait_for_focus(window, "Edit4", "0.5", selected=True)
        node = wait_for_window()
        check_equal("logical size after the change to scale 1.5", logical_size(node),
                    DESIGNED_SIZE)
        if shots:
            screenshot(node, os.path.join(shots, "wayland-scale-changed-to-1.5.png"))
        close_and_check_exit(process)
        return box_size
    finally:
        if process.poll() is None:
            process.kill()
        window.close()


def japanese_input(window, caption, shots):
    """fcitx5 with Mozc through its Qt 6 module: a composition changes nothing, its commit is
    one change."""
    type_keys("-M", "shift", "-k", "Tab", "-m", "shift")
    wait_for_focus(window, "Edit2", "100", selected=True)
    # Switches the focused input context to Mozc, as the trigger key would, until fcitx5 says
    # it is active (state 2); before fcitx5 knows the field, the switch has nothing to act on.
    def mozc_active():
        run("fcitx5-remote", "-o")  # fails while fcitx5 cannot be reached: polled again
        return run("fcitx5-remote").strip() == "2"

    wait_until("fcitx5 to know the field", mozc_active)

    # 「ひゃく」 converted to 百: not a number, so its one change shows one error box.
    window.watch("Edit2", "Edit6")
    type_keys("hyaku")
    if shots:
        # For the eye only: nothing outside the program tells when the composition is drawn.
        screenshot(wait_for_window(), os.path.join(shots, "wayland-composing.png"))
    type_keys("-k", "space")
    type_keys("-k", "Return")
    wait_for_window(caption)
    dialog = wait_until("the error box over AT-SPI", window.dialog)
    if TYPE_CAST not in dialog["labels"]:
        raise Failure(f"error box texts {dialog['labels']}, expected {TYPE_CAST!r}")
    check_equal("texts that reached row 1's distance", window.insertions("Edit2"), ["百"])
    check_equal("row 1 outputs", window.insertions("Edit6"), [])
    type_keys("-k", "Return")
    wait_until("the error box to close", lambda: toplevel(caption) is None)
    wait_for_focus(window, "Edit2", "百", caret=1)

    # Full-width digits from Mozc replace the selected 百 in one commit: row 1 computes once.
    window.watch("Edit2", "Edit6")
    type_keys("-M", "ctrl", "a", "-m", "ctrl")
    wait_for_focus(window, "Edit2", "百", selected=True)
    type_keys("200")
    type_keys("-k", "Return")
    wait_for_texts(window, {"Edit2": "２００", "Edit6": "400.00", "Edit8": "60000.00"},
                   "after committing ２００")
    check_equal("texts that reached row 1's distance", window.insertions("Edit2"), ["２００"])
    # Each run writes the fuel used and then cuts it; a commit split into "２", "２０" would
    # also have written 4.00 and 40.00.
    written = window.insertions("Edit6")
    if not written or any(not value.startswith("400.") for value in written):
        raise Failure(f"fuel used written {written}, expected only 400.00 and its uncut form")
    run("fcitx5-remote", "-c")


def read_text(path):
    with open(path, encoding="utf-8", errors="replace") as log:
        return log.read()


def wait_for_buffer(log_path, size, buffer_scale):
    """Waits until the client's protocol log shows a surface set to buffer_scale and a buffer
    of size times that scale."""
    wanted = f", {size[0] * buffer_scale}, {size[1] * buffer_scale}, "

    def drawn():
        lines = read_text(log_path).splitlines()
        return (any(f"set_buffer_scale({buffer_scale})" in line for line in lines) and
                any("create_buffer(" in line and wanted in line for line in lines))

    wait_until(f"a buffer of {size} at scale {buffer_scale}", drawn)


def scale_run(program, work, shots, caption, scale, box_size):
    """A fresh start at the given output scale: the designed logical size, drawn at the
    output's buffer scale, and the error box at its size from scale 1."""
    set_output_scale(scale)
    log_path = os.path.join(work, f"scale-{scale}.log")
    # The client's side of the protocol, to see the buffers it draws into.
    process = start(program, log_path, {"WAYLAND_DEBUG": "client"})
    try:
        node = wait_for_window()
        check_native(node)
        check_equal(f"logical size at scale {scale}", logical_size(node), DESIGNED_SIZE)
        # Qt draws at the integer scale that the output announces (2 for 1.25, 1.5 and 2); the
        # compositor brings that down to a fractional scale. A buffer of the logical size
        # would be an upscaled bitmap.
        buffer_scale = -(-int(float(scale) * 100) // 100)
        wait_for_buffer(log_path, DESIGNED_SIZE, buffer_scale)
        if shots:
            screenshot(node, os.path.join(shots, f"wayland-scale-{scale}.png"))
        box = trigger_error_box(caption)
        check_equal(f"error box logical size at scale {scale}", logical_size(box), box_size)
        wait_for_buffer(log_path, box_size, buffer_scale)
        if shots:
            screenshot(box, os.path.join(shots, f"wayland-error-box-scale-{scale}.png"))
        type_keys("-k", "Return")
        wait_until("the error box to close", lambda: toplevel(caption) is None)
        close_and_check_exit(process)
    finally:
        if process.poll() is None:
            process.kill()


def main():
    program, form, work, caption = sys.argv[1:5]
    shots = sys.argv[5] if len(sys.argv) > 5 else None
    try:
        box_size = main_run(program, form, work, shots, caption)
        print(f"scale 1: app id {APP_ID}, {DESIGNED_SIZE[0]}x{DESIGNED_SIZE[1]}, "
              f"error box {box_size[0]}x{box_size[1]}: ok")
        for scale in ("1.25", "1.5", "2"):
            scale_run(program, work, shots, caption, scale, box_size)
            print(f"scale {scale}: same logical sizes, drawn at the output's buffer scale: ok")
    except Failure as failure:
        print("FAIL:", failure)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
