#!/usr/bin/python3
"""A drag source that never hands its data over, as an archive manager busy extracting before it answers.

Owns XdndSelection, sends a window of the given class XdndEnter offering text/uri-list and XdndPosition
at the given point of the screen, prints "entered"; after `drop-after` seconds sends XdndDrop and
prints "dropped". It reads the target's answers and prints "finished accepted" or "finished refused"
when the target ends the drop, but never answers a request for the selection's data. Runs until it is
killed.

Usage: hung-drag-source.py <window class> <x> <y> <drop-after seconds>
"""
import select
import sys
import time

from Xlib import X, Xatom, display, protocol

window_class, x, y, drop_after = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])

d = display.Display()
root = d.screen().root
source = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, event_mask=X.PropertyChangeMask)
source.change_property(Xatom.WM_NAME, Xatom.STRING, 8, b"hung drag source")
d.flush()
while True:
    event = d.next_event()
    if event.type == X.PropertyNotify:
        now = event.time
        break
atom = d.intern_atom
source.set_selection_owner(atom("XdndSelection"), now)
d.sync()


def target():
    for window in root.query_tree().children:
        try:
            if window_class in (window.get_wm_class() or ()) and window.get_attributes().map_state == X.IsViewable:
                return window
        except Exception:  # the window closed meanwhile
            continue
    return None


notch = None
while notch is None:
    notch = target()
    if notch is None:
        time.sleep(0.05)


def send(kind, words):
    message = protocol.event.ClientMessage(window=notch, client_type=atom(kind),
                                           data=(32, [source.id] + words + [0] * (4 - len(words))))
    notch.send_event(message, event_mask=0)
    d.flush()


send("XdndEnter", [5 << 24, atom("text/uri-list"), 0, 0])
send("XdndPosition", [0, (x << 16) | y, now, atom("XdndActionCopy")])
print("entered", flush=True)


def serve(seconds):
    """Reads the target's answers for `seconds`; requests for the data are left unanswered."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while d.pending_events():
            event = d.next_event()
            if event.type == X.ClientMessage and event.client_type == atom("XdndFinished"):
                accepted = event.data[1][1] & 1
                print("finished accepted" if accepted else "finished refused", flush=True)
        select.select([d], [], [], max(0.0, min(0.1, end - time.monotonic())))


serve(drop_after)
send("XdndDrop", [0, now])
print("dropped", flush=True)
serve(3600 * 24)
