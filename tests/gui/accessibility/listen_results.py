#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
# Listens to the window of process PID through AT-SPI, as a screen reader does, while it does each
# ACTION in turn, and prints as JSON the text and caret events the text named NAME sent after each.
#   listen_results.py PID NAME ACTION...
# An ACTION is "click:BUTTON NAME" (the button's action), "caret:OFFSET" or "select:START:END" (on the
# text, through its Text interface).
import json
import sys

import pyatspi
from gi.repository import GLib

from read_results import application, find

PAUSE_MS = 700


def main():
    pid, name, actions = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
    app = application(pid)
    if app is None:
        return
    window = app.getChildAtIndex(0)
    box = find(window, lambda n: n.name == name)
    if box is None:
        print(json.dumps({"error": "no text named %s" % name}))
        return
    heard = []

    def listen(event):
        if event.source is None or event.source.name != name:
            return
        entry = {"type": event.type, "start": event.detail1, "length": event.detail2}
        if event.type.startswith("object:text-changed"):
            entry["textLength"] = len(event.any_data or "")
            entry["text"] = event.any_data or ""
        heard[-1]["events"].append(entry)

    def act(index):
        if index >= len(actions):
            pyatspi.Registry.stop()
            return False
        action = actions[index]
        heard.append({"action": action, "events": []})
        kind, _, argument = action.partition(":")
        if kind == "click":
            button = find(window, lambda n: n.name == argument and n.getRoleName() == "push button")
            button.queryAction().doAction(0)
        elif kind == "caret":
            box.queryText().setCaretOffset(int(argument))
        elif kind == "select":
            start, end = (int(a) for a in argument.split(":"))
            box.queryText().setSelection(0, start, end)
        GLib.timeout_add(PAUSE_MS, act, index + 1)
        return False

    pyatspi.Registry.registerEventListener(listen, "object:text-changed", "object:text-caret-moved")
    GLib.timeout_add(PAUSE_MS, act, 0)
    pyatspi.Registry.start()
    print(json.dumps({"heard": heard}))


main()
