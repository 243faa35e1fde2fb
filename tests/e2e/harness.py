"""Drives the real pintaluz window under Xvfb and compares what it shows with
what pintaluz-lote renders for the same lines.

Standard library only. Screenshots come from xwd (parsed here), lote's
picture from its BMP output (parsed here), so no image library is needed.
Every process started here is killed when the test ends, however it ends.
"""

import argparse
import ctypes
import json
import os
import re
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

CANVAS_COLOUR = (192, 255, 255)
CANVAS_W, CANVAS_H = 614, 408
VISIBLE_H = 384  # the command box covers the canvas from here down
# The help object sits over the canvas in the top-right corner; the lote
# picture has no such widget, so its corner is never compared.
HELP_CORNER = (560, 0, CANVAS_W, 40)


class Failure(Exception):
    pass


def log(*args):
    print("[e2e]", *args, flush=True)


# --- processes --------------------------------------------------------------

_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_parent():
    # A test killed by ctest's timeout must not leave Xvfb or the window behind.
    _libc.prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    os.setsid()


class Processes:
    def __init__(self):
        self.procs = []

    def start(self, argv, **kw):
        kw.setdefault("stdin", subprocess.DEVNULL)
        p = subprocess.Popen(argv, preexec_fn=_die_with_parent, **kw)
        self.procs.append(p)
        return p

    def kill_all(self):
        # TERM first, so that Xvfb removes its lock and socket; KILL what stays.
        for sig, grace in ((signal.SIGTERM, 3), (signal.SIGKILL, 5)):
            for p in reversed(self.procs):
                if p.poll() is None:
                    try:
                        os.killpg(p.pid, sig)
                    except ProcessLookupError:
                        pass
            for p in reversed(self.procs):
                try:
                    p.wait(timeout=grace)
                except subprocess.TimeoutExpired:
                    pass


def run(argv, timeout=20, **kw):
    if "input" not in kw:
        kw.setdefault("stdin", subprocess.DEVNULL)
    try:
        return subprocess.run(argv, capture_output=True, timeout=timeout, **kw)
    except subprocess.TimeoutExpired:
        raise Failure("sem resposta em %ss: %s" % (timeout, " ".join(argv)))


# How long to wait for what the window must do in answer to a key: a bound
# against a hang, not a speed asked of it. A machine busy with other builds
# and tests can take seconds to show a typed line.
PATIENCE = 30.0


def wait_for(what, predicate, timeout=10.0, interval=0.05):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("esperou %.0fs: %s" % (timeout, what))
        time.sleep(interval)


# --- images -----------------------------------------------------------------

class Image:
    """RGB, 3 bytes a pixel, rows top to bottom."""

    def __init__(self, w, h, data):
        assert len(data) == w * h * 3
        self.w, self.h, self.data = w, h, bytes(data)

    def pixel(self, x, y):
        i = (y * self.w + x) * 3
        return tuple(self.data[i:i + 3])

    def crop(self, x, y, w, h):
        if x < 0 or y < 0 or x + w > self.w or y + h > self.h:
            raise Failure("recorte %dx%d+%d+%d fora da imagem %dx%d" % (w, h, x, y, self.w, self.h))
        rows = [self.data[((y + r) * self.w + x) * 3:((y + r) * self.w + x + w) * 3] for r in range(h)]
        return Image(w, h, b"".join(rows))

    def count(self, colour):
        px = bytes(colour)
        return sum(1 for i in range(0, len(self.data), 3) if self.data[i:i + 3] == px)

    def save_png(self, path):
        raw = b"".join(b"\0" + self.data[r * self.w * 3:(r + 1) * self.w * 3] for r in range(self.h))

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
            f.write(chunk(b"IEND", b""))


def _channel(value, mask):
    shift = (mask & -mask).bit_length() - 1
    top = mask >> shift
    return ((value & mask) >> shift) * 255 // top


def parse_xwd(blob):
    """ZPixmap TrueColor dumps, as xwd writes them for a 24-bit screen."""
    head = struct.unpack(">25I", blob[:100])
    header_size, version, fmt, depth, w, h = head[:6]
    byte_order, bpp, bpl, vclass = head[7], head[11], head[12], head[13]
    rmask, gmask, bmask, ncolors = head[14], head[15], head[16], head[19]
    if version != 7 or fmt != 2 or bpp not in (24, 32) or vclass not in (4, 5):
        raise Failure("formato xwd inesperado: versão %d formato %d %d bpp classe %d" % (version, fmt, bpp, vclass))
    off = header_size + 12 * ncolors
    pixels = blob[off:off + bpl * h]
    if len(pixels) < bpl * h:
        raise Failure("xwd truncado")
    step = bpp // 8
    out = bytearray(w * h * 3)
    little = byte_order == 0
    standard = (rmask, gmask, bmask) == (0xFF0000, 0xFF00, 0xFF)
    for y in range(h):
        row = pixels[y * bpl:y * bpl + w * step]
        o = out[y * w * 3:(y + 1) * w * 3]
        if standard and little:
            o[0::3], o[1::3], o[2::3] = row[2::step], row[1::step], row[0::step]
        elif standard and step == 4:
            o[0::3], o[1::3], o[2::3] = row[1::4], row[2::4], row[3::4]
        else:
            for x in range(w):
                v = int.from_bytes(row[x * step:(x + 1) * step], "little" if little else "big")
                o[x * 3:x * 3 + 3] = bytes((_channel(v, rmask), _channel(v, gmask), _channel(v, bmask)))
        out[y * w * 3:(y + 1) * w * 3] = o
    return Image(w, h, out)


def read_bmp(path):
    with open(path, "rb") as f:
        blob = f.read()
    if blob[:2] != b"BM":
        raise Failure("%s não é BMP" % path)
    offset = struct.unpack_from("<I", blob, 10)[0]
    w, h, _planes, bpp, compression = struct.unpack_from("<iiHHI", blob, 18)
    if bpp not in (24, 32) or compression not in (0, 3):
        raise Failure("%s: BMP de %d bits, compressão %d" % (path, bpp, compression))
    step = bpp // 8
    bpl = (w * step + 3) & ~3
    top_down = h < 0
    h = abs(h)
    out = bytearray(w * h * 3)
    for y in range(h):
        src = y if top_down else h - 1 - y
        row = blob[offset + src * bpl:offset + src * bpl + w * step]
        o = bytearray(w * 3)
        o[0::3], o[1::3], o[2::3] = row[2::step], row[1::step], row[0::step]
        out[y * w * 3:(y + 1) * w * 3] = o
    return Image(w, h, out)


def diff(actual, expected, masks=()):
    """Pixels that differ outside the masked rectangles (x0, y0, x1, y1)."""
    if (actual.w, actual.h) != (expected.w, expected.h):
        raise Failure("tamanhos diferentes: %dx%d e %dx%d esperados" % (actual.w, actual.h, expected.w, expected.h))
    bad = []
    a, e, w = actual.data, expected.data, actual.w
    for y in range(actual.h):
        ra, re_ = a[y * w * 3:(y + 1) * w * 3], e[y * w * 3:(y + 1) * w * 3]
        if ra == re_:
            continue
        for x in range(w):
            if ra[x * 3:x * 3 + 3] != re_[x * 3:x * 3 + 3] and not any(
                    m[0] <= x < m[2] and m[1] <= y < m[3] for m in masks):
                bad.append((x, y))
    return bad


def diff_picture(actual, expected, bad):
    out = bytearray(expected.data)
    for i in range(0, len(out), 3):
        out[i:i + 3] = bytes(c // 3 + 170 for c in out[i:i + 3])
    for x, y in bad:
        i = (y * expected.w + x) * 3
        out[i:i + 3] = b"\xff\x00\x00"
    return Image(expected.w, expected.h, out)


# --- X ----------------------------------------------------------------------

class Display:
    """Our own Xvfb on a free display number. With no window manager (the
    default) a window's frame is the window itself, at the position the
    program asked for, and nobody hands the focus back when a box closes;
    wm=True runs openbox on it, as a light desktop would."""

    def __init__(self, procs, workdir, size="1024x768x24", wm=False):
        r, w = os.pipe()
        self.proc = procs.start(["Xvfb", "-displayfd", str(w), "-screen", "0", size, "-nolisten", "tcp",
                                 "-noreset"], pass_fds=(w,), stdout=subprocess.DEVNULL,
                                stderr=open(os.path.join(workdir, "xvfb.log"), "wb"))
        os.close(w)
        number = b""
        deadline = time.monotonic() + 15
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline or self.proc.poll() is not None:
                raise Failure("o Xvfb não iniciou (ver xvfb.log)")
            chunk = os.read(r, 16)
            if not chunk:
                break
            number += chunk
        os.close(r)
        self.number = int(number.strip())
        self.name = ":%d" % self.number
        self.env = dict(os.environ, DISPLAY=self.name)
        log("Xvfb em", self.name)
        self.width, self.height = (int(v) for v in size.split("x")[:2])
        # Keys must reach a window because it has the focus, not because the
        # pointer happens to lie over it.
        self.xdotool("mousemove", self.width - 4, self.height - 4)
        self.wm = None
        if wm:
            home = tempfile.mkdtemp(prefix="openbox-", dir=workdir)
            self.wm = procs.start(["openbox", "--sm-disable"], env=dict(self.env, HOME=home),
                                  stdout=subprocess.DEVNULL, stderr=open(os.path.join(workdir, "openbox.log"), "wb"))
            wait_for("o openbox no ar", lambda: self._wm_running(), 15)
            log("openbox em", self.name)

    def _wm_running(self):
        if self.wm.poll() is not None:
            raise Failure("o openbox terminou (ver openbox.log)")
        with XConnection(self.number) as x:
            return x.get_property(x.root, x.atom("_NET_SUPPORTING_WM_CHECK")) is not None

    def xdotool(self, *args, timeout=20):
        r = run(["xdotool"] + [str(a) for a in args], env=self.env, timeout=timeout)
        if r.returncode != 0:
            raise Failure("xdotool %s: %s" % (" ".join(map(str, args)), r.stderr.decode(errors="replace").strip()))
        return r.stdout.decode()

    def windows(self, name):
        r = run(["xdotool", "search", "--onlyvisible", "--name", name], env=self.env)
        return [int(x) for x in r.stdout.split()]

    def geometry(self, wid):
        """The window's place on the screen and its size, frame not included.
        Asked of the server itself: xdotool counts a manager's frame twice."""
        with XConnection(self.number) as x:
            return x.place(wid) + x.size(wid)

    def screenshot(self):
        r = run(["xwd", "-root", "-silent"], env=self.env)
        if r.returncode != 0:
            raise Failure("xwd: " + r.stderr.decode(errors="replace"))
        return parse_xwd(r.stdout)

    def type(self, text, delay=25):
        if text:
            self.xdotool("type", "--delay", delay, "--", text)

    def key(self, *keys):
        self.xdotool("key", "--delay", 40, *keys)

    def focus(self, wid):
        self.xdotool("windowfocus", "--sync", wid)

    def close(self, wid):
        """What a window manager's close button sends: WM_DELETE_WINDOW."""
        with XConnection(self.number) as x:
            protocols, delete = x.atom("WM_PROTOCOLS"), x.atom("WM_DELETE_WINDOW")
            x.send_event(wid, struct.pack("<BBHII5I", 33, 32, 0, wid, protocols, delete, 0, 0, 0, 0))
            x.sync()

    def frame_size(self, wid):
        with XConnection(self.number) as x:
            while True:
                parent = x.parent(wid)
                if parent in (0, x.root):
                    return x.size(wid)
                wid = parent

    def own_selections(self, text):
        """Puts text on the clipboard and in the primary selection, as a text
        editor would when the user copies or selects it."""
        return SelectionOwner(self.number, text)


class XConnection:
    """A bare X connection, for the few requests no tool on the test machine makes."""

    def __init__(self, number):
        self.s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.s.settimeout(5)
        self.s.connect("/tmp/.X11-unix/X%d" % number)
        self.s.sendall(struct.pack("<BxHHHHxx", 0x6C, 11, 0, 0, 0))
        head = _recv(self.s, 8)
        if head[0] != 1:
            raise Failure("o servidor X recusou a conexão")
        setup = _recv(self.s, struct.unpack_from("<H", head, 6)[0] * 4)
        self.id_base = struct.unpack_from("<I", setup, 4)[0]
        self.min_keycode, self.max_keycode = setup[26], setup[27]
        vendor_len, = struct.unpack_from("<H", setup, 16)
        formats = setup[21]
        screens_at = 32 + (vendor_len + 3) // 4 * 4 + 8 * formats
        self.root, = struct.unpack_from("<I", setup, screens_at)
        self.events = []

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.s.close()

    def _reply(self):
        """The next reply; events that come first are kept, errors fail."""
        while True:
            packet = _recv(self.s, 32)
            if packet[0] == 1:
                extra = struct.unpack_from("<I", packet, 4)[0] * 4
                return packet + (_recv(self.s, extra) if extra else b"")
            if packet[0] == 0:
                raise Failure("erro X %d" % packet[1])
            self.events.append(packet)

    def atom(self, name):
        n = name.encode()
        pad = (4 - len(n) % 4) % 4
        self.s.sendall(struct.pack("<BBHHxx", 16, 0, 2 + (len(n) + pad) // 4, len(n)) + n + b"\0" * pad)
        return struct.unpack_from("<I", self._reply(), 8)[0]

    def get_property(self, window, prop):
        self.s.sendall(struct.pack("<BBHIIIII", 20, 0, 6, window, prop, 0, 0, 1 << 20))
        reply = self._reply()
        kind, = struct.unpack_from("<I", reply, 8)
        return None if kind == 0 else reply[32:]

    def parent(self, window):
        self.s.sendall(struct.pack("<BxHI", 15, 2, window))  # QueryTree
        return struct.unpack_from("<I", self._reply(), 12)[0]

    def place(self, window):
        self.s.sendall(struct.pack("<BxHIIhh", 40, 4, window, self.root, 0, 0))  # TranslateCoordinates
        return struct.unpack_from("<hh", self._reply(), 12)

    def size(self, window):
        self.s.sendall(struct.pack("<BxHI", 14, 2, window))  # GetGeometry
        return struct.unpack_from("<HH", self._reply(), 16)

    def change_property(self, window, prop, kind, fmt, data):
        units = len(data) // (fmt // 8)
        pad = (4 - len(data) % 4) % 4
        self.s.sendall(struct.pack("<BBHIIIBxxxI", 18, 0, 6 + (len(data) + pad) // 4, window, prop, kind, fmt,
                                   units) + data + b"\0" * pad)

    def send_event(self, window, event, mask=0):
        self.s.sendall(struct.pack("<BBHII", 25, 0, 11, window, mask) + event)

    def sync(self):
        self.s.sendall(struct.pack("<BxH", 43, 1))  # GetInputFocus: its reply means all before it went out
        self._reply()


class SelectionOwner:
    """Owns CLIPBOARD and PRIMARY with one text until stopped, answering
    requests from a thread of its own."""

    def __init__(self, number, text):
        self.x = XConnection(number)
        x = self.x
        self.data = text.encode("utf-8")
        self.window = x.id_base | 1
        # An input-only window of our own, never mapped: the selections' owner.
        x.s.sendall(struct.pack("<BBHIIhhHHHHII", 1, 0, 8, self.window, x.root, 0, 0, 1, 1, 0, 2, 0, 0))
        self.targets = x.atom("TARGETS")
        self.texts = {x.atom(n) for n in ("UTF8_STRING", "text/plain;charset=utf-8", "STRING", "TEXT", "text/plain")}
        self.atom_type = 4  # ATOM
        for name in ("CLIPBOARD", "PRIMARY"):
            x.s.sendall(struct.pack("<BxHIII", 22, 4, self.window, x.atom(name), 0))
        x.sync()
        self.x.s.settimeout(None)
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        x = self.x
        try:
            while True:
                packet = x.events.pop(0) if x.events else _recv(x.s, 32)
                if packet[0] & 0x7F != 30:  # SelectionRequest
                    continue
                when, _owner, requestor, selection, target, prop = struct.unpack_from("<6I", packet, 4)
                prop = prop or target
                if target == self.targets:
                    x.change_property(requestor, prop, self.atom_type, 32,
                                      struct.pack("<%dI" % (1 + len(self.texts)), self.targets, *self.texts))
                elif target in self.texts:
                    x.change_property(requestor, prop, target, 8, self.data)
                else:
                    prop = 0  # refused
                x.send_event(requestor, struct.pack("<BxHIIIII", 31, 0, when, requestor, selection, target, prop)
                             + b"\0" * 8)
        except (OSError, Failure):
            pass  # stopped

    def stop(self):
        try:
            self.x.s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.x.s.close()


def _recv(s, n):
    buf = b""
    while len(buf) < n:
        chunk = s.recv(n - len(buf))
        if not chunk:
            raise Failure("o servidor X fechou a conexão")
        buf += chunk
    return buf


# --- the programs -----------------------------------------------------------

def test_env(base):
    env = dict(base)
    for k in ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_FONT_DPI",
              "QT_STYLE_OVERRIDE", "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS"):
        env.pop(k, None)
    env["QT_QPA_PLATFORM"] = "xcb"
    # The program's parsing must not follow the locale: run where it would.
    env["LC_ALL"] = "pt_BR.UTF-8" if _have_locale("pt_BR.utf8") else "C.UTF-8"
    return env


def _have_locale(name):
    try:
        out = subprocess.run(["locale", "-a"], capture_output=True, timeout=10).stdout.decode().lower()
    except (OSError, subprocess.TimeoutExpired):
        return False
    return name.lower() in out.split()


class Lote:
    def __init__(self, bindir, workdir, env):
        self.exe = os.path.join(bindir, "pintaluz-lote")
        self.workdir, self.env, self.n = workdir, env, 0

    def render(self, lines, janela=None, nome=None):
        """The canvas and the last state after the lines."""
        self.n += 1
        out = os.path.join(self.workdir, "lote-%d.bmp" % self.n)
        argv = [self.exe, "--estado", "--saida", out, "--pasta", self.workdir]
        if janela:
            argv += ["--janela", "%dx%d" % janela]
        if nome is not None:
            argv += ["--nome", nome]
        r = run(argv + ["-"], input="".join(l + "\n" for l in lines).encode(), env=self.env, timeout=60)
        if r.returncode != 0:
            raise Failure("pintaluz-lote saiu com %d: %s" % (r.returncode, r.stderr.decode(errors="replace")))
        states = [json.loads(l) for l in r.stdout.decode().splitlines() if l.strip()]
        if len(states) != len(lines) + 1:
            raise Failure("pintaluz-lote deu %d estados para %d linhas" % (len(states), len(lines)))
        return read_bmp(out), states[-1]


def arrow_mask(state):
    xs, ys = [], []
    for line in state["turtle"][1:]:
        if line["visible"]:
            xs += [line["x1"], line["x2"]]
            ys += [line["y1"], line["y2"]]
    if not xs:
        return None
    return (int(min(xs)) - 3, int(min(ys)) - 3, int(max(xs)) + 4, int(max(ys)) + 4)


class Window:
    """A running pintaluz and the place of its canvas on the screen."""

    def __init__(self, display, procs, bindir, workdir, args, extra_env=None):
        self.display, self.workdir = display, workdir
        self.log_path = os.path.join(workdir, "pintaluz.log")
        env = test_env(display.env)
        env["XDG_RUNTIME_DIR"] = tempfile.mkdtemp(dir=workdir)
        env["HOME"] = workdir
        env.update(extra_env or {})
        self.proc = procs.start([os.path.join(bindir, "pintaluz"), "--pasta", workdir] + args, env=env,
                                stdout=open(self.log_path, "wb"), stderr=subprocess.STDOUT)
        self.wid = None
        self.canvas_at = None

    def alive(self):
        return self.proc.poll() is None

    def check_alive(self):
        if not self.alive():
            raise Failure("o pintaluz terminou (código %s); saída:\n%s" % (self.proc.returncode, self.output()))

    def output(self):
        try:
            with open(self.log_path, "rb") as f:
                return f.read().decode(errors="replace")
        except OSError:
            return ""

    def find(self, timeout=20):
        def one():
            self.check_alive()
            ws = self.display.windows("^Pintaluz$")
            return ws[0] if len(ws) == 1 else None

        self.wid = wait_for("a janela Pintaluz", one, timeout)
        return self.wid

    def outer(self):
        return self.display.geometry(self.wid)

    def frame_size(self):
        """The outer size with the window manager's frame, as the program
        reckons its origin from it; without a manager, the window's own."""
        return self.display.frame_size(self.wid)

    def locate_canvas(self, shot=None):
        """The canvas is the central widget: flush with the window's left edge,
        its top the first row in the design colour below the menu bar."""
        x, y, w, h = self.outer()
        shot = shot or self.display.screenshot()
        for dy in range(0, h - VISIBLE_H + 1):
            if all(shot.pixel(x + dx, y + dy) == CANVAS_COLOUR for dx in range(0, 200)):
                self.canvas_at = (x, y + dy)
                log("janela %dx%d+%d+%d, tela em %d,%d" % (w, h, x, y, x, y + dy))
                return self.canvas_at
        raise Failure("não encontrei a tela (cor %s) na janela %dx%d+%d+%d" % (CANVAS_COLOUR, w, h, x, y))

    def canvas(self, shot=None):
        shot = shot or self.display.screenshot()
        return shot.crop(self.canvas_at[0], self.canvas_at[1], CANVAS_W, VISIBLE_H)

    def box(self, shot=None):
        """The visible part of the command box, inside its frame."""
        shot = shot or self.display.screenshot()
        x, y = self.canvas_at
        return shot.crop(x + 3, y + VISIBLE_H + 2, 560, CANVAS_H - VISIBLE_H - 2)

    def dialog(self, what, exclude=(), timeout=15):
        """The one visible box captioned "Logo" not in exclude."""
        def found():
            self.check_alive()
            ws = [w for w in self.display.windows("^Logo$") if w not in exclude]
            return ws[0] if len(ws) == 1 else None

        return wait_for(what, found, timeout)

    def dismiss(self, wid, keys=("Return",)):
        """Closes a box with its keys; a window manager would then give the
        main window the focus back, and without one we do."""
        self.display.focus(wid)
        self.display.key(*keys)
        wait_for("a caixa fechada", lambda: wid not in self.display.windows(""), 10)
        self.check_alive()
        self.display.focus(self.wid)

    def answer_name(self, name, who=""):
        """Types `name` into the name prompt and closes the greeting after it,
        both boxes captioned "Logo"; `who` tells a later prompt apart in a
        failure's words."""
        prompt = self.dialog("a pergunta do nome" + who)
        self.display.focus(prompt)
        self.display.type(name)
        self.display.key("Return")
        wait_for("a pergunta fechada", lambda: prompt not in self.display.windows(""), 10)
        self.dismiss(self.dialog("a saudação" + who, exclude=(prompt,)))

    def send_line(self, line, delay=25):
        """Types a line into the focused box and presses Enter; the box must
        show the text before Enter and be empty after it."""
        self.display.type(line, delay)
        if line.strip():
            wait_for("o texto «%s» na caixa" % line, lambda: ink_columns(self.box()) >= 3, PATIENCE)
        self.display.key("Return")
        wait_for("a caixa vazia depois de «%s»" % line, lambda: ink_columns(self.box()) <= 2, PATIENCE)
        self.check_alive()

    def expect_canvas(self, expected, masks=(), timeout=PATIENCE, name="tela"):
        """Waits until the canvas equals the expected picture outside the masks;
        on failure leaves the pictures beside the test's log."""
        expected = expected.crop(0, 0, CANVAS_W, VISIBLE_H)
        masks = [m for m in masks if m] + [HELP_CORNER]
        deadline = time.monotonic() + timeout
        while True:
            self.check_alive()
            actual = self.canvas()
            bad = diff(actual, expected, masks)
            if not bad:
                return actual
            if time.monotonic() > deadline:
                break
            time.sleep(0.1)
        for tag, img in (("janela", actual), ("esperado", expected), ("diferenca", diff_picture(actual, expected, bad))):
            img.save_png(os.path.join(self.workdir, "%s-%s.png" % (name, tag)))
        xs, ys = [p[0] for p in bad], [p[1] for p in bad]
        x, y = bad[0]
        raise Failure("%s: %d pixels diferentes em x %d..%d, y %d..%d; o primeiro (%d,%d) é %s na janela e %s no "
                      "lote; imagens em %s" % (name, len(bad), min(xs), max(xs), min(ys), max(ys), x, y,
                                              actual.pixel(x, y), expected.pixel(x, y),
                                              os.path.join(self.workdir, name + "-*.png")))


def ink_columns(img):
    """Columns holding dark pixels: text in the box, or only the cursor."""
    cols = 0
    for x in range(img.w):
        for y in range(img.h):
            r, g, b = img.pixel(x, y)
            if r + g + b < 300:
                cols += 1
                break
    return cols


# --- running a test ---------------------------------------------------------

def main(test, timeout=120):
    """Runs test(ctx) with a hard deadline; exit 0 on success, 1 on failure."""
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True, help="pasta com pintaluz e pintaluz-lote")
    ap.add_argument("--out", required=True, help="pasta para registros e imagens do teste")
    ap.add_argument("--captura", help="salva aqui uma captura da janela (PNG)")
    ap.add_argument("--openbox", action="store_true", help="com o gerenciador de janelas openbox na tela")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    workdir = tempfile.mkdtemp(prefix="run-", dir=os.path.abspath(args.out))

    def context(procs):
        display = Display(procs, workdir, wm=args.openbox)
        ctx = argparse.Namespace(bin=os.path.abspath(args.bin), workdir=workdir, display=display, procs=procs,
                                 wm=args.openbox,
                                 lote=Lote(os.path.abspath(args.bin), workdir, test_env(os.environ)),
                                 captura=args.captura)
        ctx.window = lambda *a: Window(display, procs, ctx.bin, workdir, list(a))
        return ctx

    return run_test(test, context, workdir, timeout)


def run_test(test, context, workdir, timeout, after=lambda: None):
    """test(context(procs)) with a hard deadline: 0 when it passes, 1 when it
    fails, said with where its records are; every process it started ends,
    then after()."""
    def expired(_sig, _frame):
        raise Failure("o teste passou do limite de %ds" % timeout)

    signal.signal(signal.SIGALRM, expired)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    signal.alarm(timeout)
    procs = Processes()
    try:
        test(context(procs))
    except Failure as e:
        log("FALHOU:", e)
        log("registros em", workdir)
        return 1
    finally:
        signal.alarm(0)
        procs.kill_all()
        after()
    log("passou")
    return 0
