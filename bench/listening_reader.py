#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
# Stands in for a screen reader while the bench runs: asks for the text, caret and focus events a reader
# listens to, so that the program's accessibility bridge sends them, and drops them as they come.
import pyatspi


def drop(event):
    pass


pyatspi.Registry.registerEventListener(drop, "object:text-changed", "object:text-caret-moved",
                                       "object:state-changed", "focus:")
pyatspi.Registry.start()
