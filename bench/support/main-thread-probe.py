#!/usr/bin/python3
"""How long the application's main thread keeps X events waiting, seen from outside the process.

Every `interval` ms the probe sends one of the application's windows an EWMH ping (_NET_WM_PING), which
Qt answers from its main thread by sending the message back to the root window; the time to the answer
bounds how long the main thread was busy elsewhere. Runs for `seconds`, then prints one line:
"main thread: longest answer N ms, median M ms, P pings (L lost)". A ping unanswered within 5 s counts
as lost and as a 5 s stall.

Usage: main-thread-probe.py <window class> <seconds> [interval ms]
"""
import select
import statistics
import sys
import time

from Xlib import X, display, protocol

window_class, seconds = sys.argv[1], float(sys.argv[2])
interval = float(sys.argv[3]) / 1000 if len(sys.argv) > 3 else 0.05

d = display.Display()
root = d.screen().root
WM_PROTOCOLS = d.intern_atom("WM_PROTOCOLS")
NET_WM_PING = d.intern_atom("_NET_WM_PING")
root.change_attributes(event_mask=X.StructureNotifyMask | X.SubstructureNotifyMask)


def target():
    for window in root.query_tree().children:
        try:
            names = window.get_wm_class() or ()
            if window_class in names and window.get_attributes().map_state == X.IsViewable:
                return window
        except Exception:  # the window closed meanwhile
            continue
    return None


def answered(stamp, deadline):
    while time.monotonic() < deadline:
        while d.pending_events():
            event = d.next_event()
            if (event.type == X.ClientMessage and event.client_type == WM_PROTOCOLS
                    and event.data[1][0] == NET_WM_PING and event.data[1][1] == stamp):
                return True
        select.select([d], [], [], max(0.0, deadline - time.monotonic()))
    return False


answers, lost, stamp = [], 0, 1
end = time.monotonic() + seconds
while time.monotonic() < end:
    window = target()
    if window is None:
        time.sleep(interval)
        continue
    stamp += 1
    message = protocol.event.ClientMessage(window=window, client_type=WM_PROTOCOLS,
                                           data=(32, [NET_WM_PING, stamp, window.id, 0, 0]))
    sent = time.monotonic()
    window.send_event(message, event_mask=0)
    d.flush()
    if answered(stamp, sent + 5):
        answers.append((time.monotonic() - sent) * 1000)
    else:
        lost += 1
        answers.append(5000.0)
    time.sleep(interval)

if answers:
    print(f"main thread: longest answer {max(answers):.1f} ms, median {statistics.median(answers):.1f} ms, "
          f"{len(answers)} pings ({lost} lost)")
else:
    print("main thread: no window to ping")
