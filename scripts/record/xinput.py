#!/usr/bin/env python3
"""Plays scripted input into the game's window on an X display (a virtual one under xvfb-run),
through the X server's test extension, as a player's keyboard and mouse would: the game sees
ordinary key, button and focus events.

  scripts/record/xinput.py ACTIONS.json

ACTIONS is a list of [action, ...] entries, run in order:
  ["wait", seconds]            real seconds
  ["move", x, y]               the pointer to window pixel (x, y)
  ["click", x, y]              left button pressed and released there
  ["drag", button, dx, dy, n]  button held (3 = right) while the pointer moves dx, dy in n steps
  ["key", name, seconds]       a key (X keysym name: "w", "space", "h", "Return") held that long
  ["unfocus"], ["focus"]       the window loses the keyboard focus, or gets it back
Waits up to 60 s for a window named "Mischief" first. Needs libX11 and libXtst.
"""
import ctypes
import json
import sys
import time

x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
REVERT_TO_PARENT = 2


def find_window(dpy, window, name):
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    if not x11.XQueryTree(dpy, window, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                          ctypes.byref(count)):
        return 0
    for i in range(count.value):
        title = ctypes.c_char_p()
        if x11.XFetchName(dpy, children[i], ctypes.byref(title)) and title.value == name:
            return children[i]
        found = find_window(dpy, children[i], name)
        if found:
            return found
    return 0


def main():
    actions = json.load(open(sys.argv[1]))
    dpy = x11.XOpenDisplay(None)
    if not dpy:
        sys.exit("xinput: no X display (run under xvfb-run)")
    root = x11.XDefaultRootWindow(dpy)
    window = 0
    for _ in range(600):
        window = find_window(dpy, root, b"Mischief")
        if window:
            break
        time.sleep(0.1)
    if not window:
        sys.exit("xinput: no game window within 60 s")
    pos = [0, 0]

    def motion(x, y):
        pos[0], pos[1] = x, y
        xtst.XTestFakeMotionEvent(dpy, -1, int(x), int(y), 0)
        x11.XFlush(dpy)

    for a in actions:
        kind = a[0]
        if kind == "wait":
            time.sleep(a[1])
        elif kind == "move":
            motion(a[1], a[2])
        elif kind == "click":
            motion(a[1], a[2])
            time.sleep(0.05)
            xtst.XTestFakeButtonEvent(dpy, 1, 1, 0)
            x11.XFlush(dpy)
            time.sleep(0.1)
            xtst.XTestFakeButtonEvent(dpy, 1, 0, 0)
            x11.XFlush(dpy)
        elif kind == "drag":
            button, dx, dy, n = a[1], a[2], a[3], a[4]
            xtst.XTestFakeButtonEvent(dpy, button, 1, 0)
            x11.XFlush(dpy)
            x0, y0 = pos
            for i in range(1, n + 1):
                time.sleep(0.03)
                motion(x0 + dx * i / n, y0 + dy * i / n)
            xtst.XTestFakeButtonEvent(dpy, button, 0, 0)
            x11.XFlush(dpy)
        elif kind == "key":
            code = x11.XKeysymToKeycode(dpy, x11.XStringToKeysym(a[1].encode()))
            if not code:
                sys.exit(f"xinput: no key '{a[1]}'")
            xtst.XTestFakeKeyEvent(dpy, code, 1, 0)
            x11.XFlush(dpy)
            time.sleep(a[2])
            xtst.XTestFakeKeyEvent(dpy, code, 0, 0)
            x11.XFlush(dpy)
        elif kind == "focus":
            x11.XSetInputFocus(dpy, window, REVERT_TO_PARENT, 0)
            x11.XFlush(dpy)
        elif kind == "unfocus":
            x11.XSetInputFocus(dpy, root, REVERT_TO_PARENT, 0)
            x11.XFlush(dpy)
        else:
            sys.exit(f"xinput: unknown action '{kind}'")
        x11.XSync(dpy, 0)


if __name__ == "__main__":
    main()
