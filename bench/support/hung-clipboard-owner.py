#!/usr/bin/python3
"""An application that hangs while it owns the clipboard.

Takes the CLIPBOARD selection with a real server time (from a property change on a window of its own),
prints "owned", and from then on reads no event: whoever asks it for the clipboard's content waits for
an answer that never comes. Runs until it is killed.

Usage: hung-clipboard-owner.py
"""
import sys
import time

from Xlib import X, Xatom, display

d = display.Display()
window = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, event_mask=X.PropertyChangeMask)
window.change_property(Xatom.WM_NAME, Xatom.STRING, 8, b"hung clipboard owner")
d.flush()
while True:
    event = d.next_event()
    if event.type == X.PropertyNotify:
        break
window.set_selection_owner(d.intern_atom("CLIPBOARD"), event.time)
d.sync()
if d.get_selection_owner(d.intern_atom("CLIPBOARD")) != window:
    sys.exit("hung-clipboard-owner: the clipboard was not taken")
print("owned", flush=True)
while True:
    time.sleep(3600)
