#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
# Reads the window of process PID through AT-SPI, as a screen reader does, and prints what it finds as
# JSON: the window's role and name, the name of each of its combo boxes, what labels it and its text (null
# when it has no text interface), and for the text named NAME its role,
# states, text, and at each OFFSET the line (AT-SPI's LINE_START boundary) and the attribute run.
#   read_results.py PID NAME OFFSET...
import json
import sys

import pyatspi


def shown_text(node):
    try:
        text = node.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, text.characterCount)


def find(node, test, depth=0):
    if node is None or depth > 20:
        return None
    if test(node):
        return node
    for i in range(node.childCount):
        found = find(node.getChildAtIndex(i), test, depth + 1)
        if found is not None:
            return found
    return None


def application(pid):
    """The application of process PID on the desktop, or None (after printing why)."""
    desktop = pyatspi.Registry.getDesktop(0)
    app = next((a for a in desktop if a is not None and a.get_process_id() == pid), None)
    if app is None:
        print(json.dumps({"error": "no application with pid %d" % pid}))
    return app


def find_all(node, test, found, depth=0):
    if node is None or depth > 20:
        return found
    if test(node):
        found.append(node)
    for i in range(node.childCount):
        find_all(node.getChildAtIndex(i), test, found, depth + 1)
    return found


def labels(node):
    """The names of what labels NODE, in the order a reader speaks them."""
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def main():
    pid, name, offsets = int(sys.argv[1]), sys.argv[2], [int(a) for a in sys.argv[3:]]
    app = application(pid)
    if app is None:
        return
    window = app.getChildAtIndex(0)
    box = find(window, lambda n: n.name == name)
    combos = find_all(window, lambda n: n.getRoleName() == "combo box", [])
    out = {"window": {"role": window.getRoleName(), "name": window.name},
           "combos": [{"name": c.name, "labels": labels(c), "text": shown_text(c)} for c in combos]}
    if box is not None:
        text = box.queryText()
        states = box.getState()
        out["box"] = {
            "role": box.getRoleName(),
            "readOnly": not states.contains(pyatspi.STATE_EDITABLE),
            "multiLine": states.contains(pyatspi.STATE_MULTI_LINE),
            "text": text.getText(0, text.characterCount),
            "lines": [list(text.getTextAtOffset(o, pyatspi.TEXT_BOUNDARY_LINE_START)) for o in offsets],
            "runs": [list(text.getAttributes(o)[1:]) for o in offsets],
        }
    print(json.dumps(out))


if __name__ == "__main__":
    main()
