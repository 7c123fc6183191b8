#!/usr/bin/python3
"""Looks up views in the list of a window's views that the application writes (one JSON object per
line: class, depth, frame, title, toolTip, enabled, on, focused, hidden, reachable).

  views.py LIST centre NAME   the centre "x y" of the first view named NAME that a click reaches
  views.py LIST has NAME      succeeds when a view named NAME is in front (a click at it reaches it)
  views.py LIST on NAME       succeeds when the switch named NAME in front is on
  views.py LIST focused       succeeds when a view in front holds the keyboard's focus
  views.py LIST names         every name in front, one a line

A view is named by its title (a button's, a label's or a text field's text) or its tool tip.
Status 1, and for centre a line listing the names in front, when there is none.
"""
import json
import sys


def views(path):
    with open(path, encoding="utf-8") as listing:
        return [json.loads(line) for line in listing if line.strip()]


def in_front(listed):
    return [v for v in listed if v.get("reachable") and not v.get("hidden")]


def names(view):
    return [n for n in (view.get("title"), view.get("toolTip")) if n]


def named(listed, name):
    return next((v for v in in_front(listed) if name in names(v)), None)


def main(path, question, name=None):
    listed = views(path)
    if question == "names":
        for view in in_front(listed):
            for n in names(view):
                print(n)
        return 0
    if question == "focused":
        return 0 if any(v.get("focused") for v in in_front(listed)) else 1
    view = named(listed, name)
    if question == "has":
        return 0 if view else 1
    if question == "on":
        return 0 if view and view.get("on") else 1
    if view is None:
        seen = sorted({n.replace("\n", " ") for v in in_front(listed) for n in names(v)})
        print(f"no view named “{name}” is in front; the names in front: " + ", ".join(f"“{n}”" for n in seen))
        return 1
    x, y, width, height = view["frame"]
    print(f"{round(x + width / 2)} {round(y + height / 2)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
