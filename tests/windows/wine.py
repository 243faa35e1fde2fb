"""The Windows programs under Wine on our own Xvfb, driven as the e2e harness
drives the Qt window: the same display, screenshots, pictures and waits
(tests/e2e/harness.py), with the programs started through wine.

Wine runs in one prefix for all these tests (prepare_prefix.py makes it), with
its own window frames (no window manager is asked to draw them), so the X
window of a program is its whole Windows window and the outer size the
program reckons its origin from. The tests take turns in the prefix (ctest
RESOURCE_LOCK), and each ends its Wine processes with the wineserver.
"""

import argparse
import json
import os
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import harness  # noqa: E402
from harness import CANVAS_COLOUR, Failure, log, wait_for  # noqa: E402,F401


def win_path(path):
    """A Linux path as a Windows program under Wine sees it, on drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wine_env(prefix, display=None):
    """The first program of a Wine session binds its desktop to the display it
    has: every program of a test gets the test's display."""
    env = harness.test_env(os.environ)
    env.update(WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
               HOME=os.path.join(prefix, "casa"), DISPLAY=display.name if display else "")
    return env


def wine_program():
    for name in ("wine", "wine64"):
        for folder in os.environ.get("PATH", "").split(os.pathsep):
            if os.access(os.path.join(folder, name), os.X_OK):
                return os.path.join(folder, name)
    raise Failure("não há wine no PATH")


def run_wine(argv, env, timeout=60):
    """A Windows program to its end: its exit code and what it wrote. The
    output goes through a file: Wine's own helpers, started by the first
    program of a session, outlive it and would hold a pipe open."""
    with tempfile.TemporaryFile() as out:
        try:
            code = subprocess.run([wine_program()] + argv, env=env, stdin=subprocess.DEVNULL, stdout=out,
                                  stderr=subprocess.STDOUT, timeout=timeout).returncode
        except subprocess.TimeoutExpired:
            raise Failure("sem resposta em %ss: %s" % (timeout, " ".join(argv)))
        out.seek(0)
        return code, out.read().decode("utf-8", errors="replace")


def restart_wine(prefix):
    """A new wineserver, which reads the registry afresh."""
    end_wine(prefix)
    subprocess.run(["wineserver", "-p"], env=wine_env(prefix), stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)


def end_wine(prefix):
    """Every Wine process of the prefix, ours all, goes."""
    subprocess.run(["wineserver", "-k"], env=wine_env(prefix), capture_output=True, timeout=30)
    subprocess.run(["wineserver", "-w"], env=wine_env(prefix), capture_output=True, timeout=30)


def map_accents(display, letters="àáâãçéêíóôõúü"):
    """Gives each accented letter (and its capital) a key of its own for the
    whole test. Typing a letter the keyboard lacks, xdotool maps it onto a
    spare key, presses it and maps the key back at once; Wine may look at
    the keyboard only after the key is gone, and lose the letter."""
    with harness.XConnection(display.number) as x:
        low, high = x.min_keycode, x.max_keycode
        count = high - low + 1
        x.s.sendall(struct.pack("<BxHBBxx", 101, 2, low, count))  # GetKeyboardMapping
        reply = x._reply()
        per = reply[1]
        syms = struct.unpack_from("<%dI" % (count * per), reply, 32)
        spare = [low + i for i in range(count) if not any(syms[i * per:(i + 1) * per])]
        if len(spare) < len(letters):
            raise Failure("o teclado do Xvfb não tem teclas livres para as letras acentuadas")
        for keycode, letter in zip(spare, letters):
            lower, upper = ord(letter), ord(letter.upper())  # Latin-1 keysyms are the code points
            x.s.sendall(struct.pack("<BBHBBxxII", 100, 1, 2 + 2, keycode, 2, lower, upper))
        x.sync()


class Lote:
    """pintaluz-lote.exe under Wine: the picture the window must show."""

    def __init__(self, exe, prefix, workdir, display):
        # A folder of its own: its SALVAR must not write over the window's files.
        self.exe, self.prefix, self.workdir, self.n = exe, prefix, os.path.join(workdir, "lote"), 0
        self.display = display
        os.makedirs(self.workdir, exist_ok=True)

    def render(self, lines, janela=None, nome=None):
        self.n += 1
        out = os.path.join(self.workdir, "lote-%d.bmp" % self.n)
        argv = [wine_program(), self.exe, "--estado", "--saida", win_path(out), "--pasta", win_path(self.workdir)]
        if janela:
            argv += ["--janela", "%dx%d" % tuple(janela)]
        if nome is not None:
            argv += ["--nome", nome]
        r = harness.run(argv + ["-"], input="".join(l + "\n" for l in lines).encode(),
                        env=wine_env(self.prefix, self.display),
                        timeout=120)
        if r.returncode != 0:
            raise Failure("pintaluz-lote.exe saiu com %d: %s" % (r.returncode, r.stderr.decode(errors="replace")))
        states = [json.loads(l) for l in r.stdout.decode().splitlines() if l.strip().startswith("{")]
        if len(states) != len(lines) + 1:
            raise Failure("pintaluz-lote.exe deu %d estados para %d linhas" % (len(states), len(lines)))
        return harness.read_bmp(out), states[-1]


class Window(harness.Window):
    """A running pintaluz.exe; the canvas is found in its screenshot."""

    def __init__(self, display, procs, exe, prefix, workdir, args, pasta=True):
        self.display, self.workdir, self.prefix = display, workdir, prefix
        self.log_path = os.path.join(workdir, "pintaluz-%d.log" % time.monotonic_ns())
        argv = [wine_program(), exe] + (["--pasta", win_path(workdir)] if pasta else []) + list(args)
        self.started = time.monotonic()
        self.proc = procs.start(argv, env=wine_env(prefix, display), stdout=open(self.log_path, "wb"),
                                stderr=subprocess.STDOUT)
        self.wid = None
        self.canvas_at = None

    def find(self, timeout=60):
        return super().find(timeout)

    def locate_canvas(self, shot=None):
        """Inside the frame: the first row with 200 pixels of the design
        colour, from the first such column near the left edge."""
        x, y, w, h = self.outer()
        shot = shot or self.display.screenshot()
        for dy in range(0, h - harness.VISIBLE_H + 1):
            for dx in range(0, 16):
                if all(shot.pixel(x + dx + i, y + dy) == CANVAS_COLOUR for i in range(0, 200, 7)) and all(
                        shot.pixel(x + dx + i, y + dy) == CANVAS_COLOUR for i in range(200)):
                    self.canvas_at = (x + dx, y + dy)
                    log("janela %dx%d+%d+%d, tela em %d,%d" % (w, h, x, y, x + dx, y + dy))
                    return self.canvas_at
        raise Failure("não encontrei a tela (cor %s) na janela %dx%d+%d+%d" % (CANVAS_COLOUR, w, h, x, y))

    def janela(self):
        """The outer size, as pintaluz-lote --janela takes it."""
        return self.outer()[2:]

    def wait_exit(self, timeout=30):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("o pintaluz.exe não terminou em %ds" % timeout)


def main(test, timeout=300, screen="1024x768x24"):
    """Runs test(ctx) with a hard deadline; exit 0 on success, 1 on failure."""
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True, help="a pasta bin de uma compilação para Windows")
    ap.add_argument("--prefixo", required=True, help="o prefixo do Wine, feito por prepare_prefix.py")
    ap.add_argument("--out", required=True, help="pasta para registros e imagens do teste")
    ap.add_argument("--golden", help="os roteiros de referência (tests/data/golden)")
    ap.add_argument("--readme", help="o README.md, de onde vem a primeira lição")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    workdir = tempfile.mkdtemp(prefix="run-", dir=os.path.abspath(args.out))
    prefix = os.path.abspath(args.prefixo)
    if not os.path.isfile(os.path.join(prefix, "system.reg")):
        log("FALHOU: o prefixo do Wine não está pronto:", prefix)
        return 1

    bindir = os.path.abspath(args.bin)

    def context(procs):
        # One wineserver for the whole test: without it each program would
        # wait for the last one's server to go and a new one to start.
        # One already running (a test before that left it) answers as well.
        subprocess.run(["wineserver", "-p"], env=wine_env(prefix), stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        display = harness.Display(procs, workdir, size=screen)
        map_accents(display)
        ctx = argparse.Namespace(bin=bindir, workdir=workdir, display=display, procs=procs, prefix=prefix,
                                 restart_wine=lambda: restart_wine(prefix),
                                 golden=args.golden, readme=args.readme,
                                 lote=Lote(os.path.join(bindir, "pintaluz-lote.exe"), prefix, workdir, display))
        ctx.window = lambda *a, **kw: Window(display, procs, os.path.join(bindir, "pintaluz.exe"), prefix, workdir,
                                             list(a), **kw)
        return ctx

    return harness.run_test(test, context, workdir, timeout, after=lambda: end_wine(prefix))
