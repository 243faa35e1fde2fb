#!/usr/bin/env python3
"""The window's memory over a long typed session, as in docs/desempenho.md.

    python3 bench/memoria_janela.py --build build [--linhas 3000] [--bloco 250] [--acumular]

Starts the window under its own Xvfb, types the lines of a lesson again and
again (moves, turns, colours, figures, SALVAR and ABRIR, clearing), and after each block
reads the window's resident memory (VmRSS) and its peak (VmHWM) from /proc.
Memory is flat when the resident size stops growing after the first blocks:
the undo history has a limit, and nothing else should keep a line. With
--acumular the lesson never clears the screen («l» left out), so the drawing
under every undo step keeps growing: the history's worst case. «abrir\\aula»
goes too, since the picture it lays under the canvas makes a fresh start of
the drawing as well.
"""

import argparse
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import harness  # noqa: E402

LESSON = [
    "cor 4", "f 50", "e 90", "f 50", "ce 20", "arcoe 30,120", "qd 40", "td 30", "re 25",
    "pular 10,20", "gf 45", "espiral 3", "arvore 6", "g 3", "ic", "cd 15", "ic", "g 1",
    "fd 2", "salvar\\aula", "abrir\\aula", "l", "i",
]


def kib(pid, field):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("--linhas", type=int, default=3000)
    ap.add_argument("--bloco", type=int, default=250)
    ap.add_argument("--acumular", action="store_true")
    args = ap.parse_args()
    lesson = [l for l in LESSON if not (args.acumular and l in ("l", "abrir\\aula"))]
    bindir = os.path.join(os.path.abspath(args.build), "bin")
    workdir = tempfile.mkdtemp(prefix="pintaluz-memoria-")
    procs = harness.Processes()
    try:
        display = harness.Display(procs, workdir)
        win = harness.Window(display, procs, bindir, workdir, ["--nome", "Ana", "--sem-saudacao"])
        win.find()
        display.focus(win.wid)
        win.locate_canvas()
        pid = win.proc.pid
        print("linhas  VmRSS (MiB)  VmHWM (MiB)")
        print("%6d  %11.1f  %11.1f" % (0, kib(pid, "VmRSS") / 1024, kib(pid, "VmHWM") / 1024))
        typed = 0
        while typed < args.linhas:
            for _ in range(args.bloco):
                line = lesson[typed % len(lesson)]
                display.type(line + "\n", delay=3)
                typed += 1
            # Typed this fast, a key now and then is lost or doubled, and
            # «ARVORE 66» runs for ever: Esc stops whatever runs, and the box
            # is emptied; then it must answer.
            display.key("Escape", "ctrl+a", "BackSpace")
            try:
                win.send_line("f 0", delay=1)
            except harness.Failure:
                display.screenshot().save_png(os.path.join(workdir, "tela.png"))
                print("a janela não respondeu; a tela em", os.path.join(workdir, "tela.png"))
                raise
            win.check_alive()
            print("%6d  %11.1f  %11.1f" % (typed, kib(pid, "VmRSS") / 1024, kib(pid, "VmHWM") / 1024), flush=True)
    finally:
        procs.kill_all()


if __name__ == "__main__":
    main()
