"""The Windows window under Wine, measured from outside: no switch in the
program. Needs a mingw-w64 build (./scripts/windows.sh), Xvfb, xdotool and
xwd; runs in a Wine prefix of its own.

    python3 bench/windows.py [--bin build-windows/bin] [--runs 5]

- arranque: from launching `wine pintaluz.exe --nome ... --sem-saudacao`
  (the wineserver already up, as on a desktop where Wine runs) to the window
  on screen with the canvas painted and the box ready for keys;
- ARVORE 18: `--executar` of ten lines «ARVORE 18» and `--sair` (each line
  runs once the last one's figure has ended and been shown; the window
  paints the last frame before it goes), less the same start with an empty
  script, a tenth of it; against pintaluz-lote.exe with the same lines less
  an empty script; the ratio taken pair by pair. Ten lines, so that Wine's
  start, which varies by tens of milliseconds, does not drown a figure of
  tens of milliseconds;
- repouso: CPU seconds of the window's process over 5 s with nothing to do;
- the size of pintaluz.exe.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

TREES = 10
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "windows"))
import wine  # noqa: E402
import harness  # noqa: E402


def timed(argv, env, stdin=None):
    t0 = time.monotonic()
    subprocess.run(argv, env=env, stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.monotonic() - t0


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", default=os.path.join(HERE, "..", "build-windows", "bin"))
    ap.add_argument("--runs", type=int, default=5)
    a = ap.parse_args()
    bindir = os.path.abspath(a.bin)
    exe, lote = os.path.join(bindir, "pintaluz.exe"), os.path.join(bindir, "pintaluz-lote.exe")
    tmp = tempfile.mkdtemp(prefix="bench-windows-")
    prefix = os.path.join(tmp, "wine")
    subprocess.run([sys.executable, os.path.join(HERE, "..", "tests", "windows", "prepare_prefix.py"), prefix],
                   check=True, stdout=subprocess.DEVNULL)
    procs = harness.Processes()
    try:
        display = harness.Display(procs, tmp)
        env = wine.wine_env(prefix, display)
        subprocess.run(["wineserver", "-p"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        w = wine.wine_program()
        empty, tree = os.path.join(tmp, "vazio.txt"), os.path.join(tmp, "arvore.txt")
        open(empty, "w").close()
        with open(tree, "w") as f:
            f.write("ARVORE 18\n" * TREES)
        timed([w, exe, "--version"], env)  # the first start loads what the others find ready

        starts, ratios, window_tree, lote_tree, idle = [], [], [], [], []
        for _ in range(a.runs):
            t0 = time.monotonic()
            p = procs.start([w, exe, "--nome", "Ana", "--sem-saudacao", "--pasta", wine.win_path(tmp)], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            win = wine.Window.__new__(wine.Window)
            win.display, win.proc, win.log_path = display, p, os.devnull
            wid = harness.wait_for("a janela", lambda: display.windows("^Pintaluz$"), 30, interval=0.005)[0]
            win.wid = wid
            x, y, _, _ = display.geometry(wid)
            harness.wait_for("a tela pintada", lambda: display.screenshot().pixel(x + 20, y + 60) == wine.CANVAS_COLOUR,
                             30, interval=0.005)
            starts.append(time.monotonic() - t0)
            time.sleep(1)
            c0 = cpu_seconds(p.pid)
            time.sleep(5)
            idle.append(cpu_seconds(p.pid) - c0)
            display.close(wid)
            p.wait(timeout=30)

            base = timed([w, exe, "--nome", "A", "--sem-saudacao", "--executar", wine.win_path(empty), "--sair"], env)
            full = timed([w, exe, "--nome", "A", "--sem-saudacao", "--executar", wine.win_path(tree), "--sair"], env)
            with open(empty) as f:
                lbase = timed([w, lote, "-"], env, stdin=f)
            with open(tree) as f:
                lfull = timed([w, lote, "-"], env, stdin=f)
            window_tree.append((full - base) / TREES)
            lote_tree.append((lfull - lbase) / TREES)
            ratios.append((full - base) / (lfull - lbase))

        ms = lambda xs: "%.0f ms" % (statistics.median(xs) * 1000)  # noqa: E731
        print("| Medida (pintaluz.exe no Wine, Xvfb) | Mediana (%d rodadas) | Objetivo |" % a.runs)
        print("|---|---|---|")
        print("| Arranque até a tela pintada e a caixa pronta | %s (%s a %s) | ≤ 300 ms |"
              % (ms(starts), ms([min(starts)]), ms([max(starts)])))
        print("| «ARVORE 18», janela (Enter ao último quadro) | %s | |" % ms(window_tree))
        print("| «ARVORE 18», pintaluz-lote.exe | %s | |" % ms(lote_tree))
        comma = lambda v: ("%.2f" % v).replace(".", ",")  # noqa: E731
        print("| janela ÷ lote, par a par | %s (%s a %s) | ≤ 1,3 |"
              % (comma(statistics.median(ratios)), comma(min(ratios)), comma(max(ratios))))
        print("| CPU em repouso, 5 s | %s s | ≈ 0 |" % comma(statistics.median(idle)))
        print("| pintaluz.exe | %.0f KB | < 3 MB |" % (os.path.getsize(exe) / 1024))
    finally:
        procs.kill_all()
        wine.end_wine(prefix)


main()
