#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
# Listens to process PID through AT-SPI for SECONDS seconds, as a screen reader does, and prints as
# JSON what it would announce of each message box: for every window it is told became active, the
# window's role and name, the texts of its labels and its buttons, read at that moment; and every
# change of focus. Prints "ready" on a line of its own once it listens.
#   listen_boxes.py PID SECONDS
import json
import sys

import pyatspi
from gi.repository import GLib

from read_results import find


def texts(window, role):
    found = []

    def walk(node, depth):
        if node is None or depth > 10:
            return
        if node.getRoleName() == role and node.getState().contains(pyatspi.STATE_SHOWING):
            found.append(node.name)
        for i in range(node.childCount):
            walk(node.getChildAtIndex(i), depth + 1)

    walk(window, 0)
    return found


def main():
    pid, seconds = int(sys.argv[1]), float(sys.argv[2])
    heard = []

    def ours(event):
        try:
            return event.source is not None and event.source.get_process_id() == pid
        except Exception:
            return False

    def activated(event):
        if not ours(event):
            return
        window = event.source
        heard.append({"event": "activate", "role": window.getRoleName(), "name": window.name,
                      "labels": texts(window, "label"), "buttons": texts(window, "push button")})

    def focused(event):
        if ours(event):
            heard.append({"event": "focus", "role": event.source.getRoleName(), "name": event.source.name})

    pyatspi.Registry.registerEventListener(activated, "window:activate")
    pyatspi.Registry.registerEventListener(focused, "focus:")
    # As a screen reader does: the names it keeps are kept up to date by these events.
    pyatspi.Registry.registerEventListener(lambda event: None, "object:property-change:accessible-name",
                                           "object:state-changed:showing", "object:children-changed")
    GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
    GLib.idle_add(lambda: print("ready", flush=True) and False)
    pyatspi.Registry.start()
    print(json.dumps(heard), flush=True)


main()
