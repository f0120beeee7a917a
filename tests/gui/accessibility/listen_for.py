#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
# Stands in for a screen reader that asks for the accessibility events EVENT... (pyatspi names:
# "object:text-changed", "object:text-caret-moved") and drops them as they come. Prints "listening"
# once registered, and stops when its standard input closes.
#   listen_for.py EVENT...
import sys

import pyatspi
from gi.repository import GLib


def drop(event):
    pass


def stop(*_):
    pyatspi.Registry.stop()
    return False


if len(sys.argv) > 1:
    pyatspi.Registry.registerEventListener(drop, *sys.argv[1:])
print("listening", flush=True)
GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, stop)
pyatspi.Registry.start()
