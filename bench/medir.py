#!/usr/bin/env python3
"""Pintaluz's performance figures, as in docs/desempenho.md.

    python3 bench/medir.py [--build build] [--runs 5] [--site build-web/site] [motor] [lote] [janela] [devagar] [metas]

motor:  the engine alone (engine_bench), moves per second against the bare
        reference turtle of bench/reference.h with the same pen width.
lote:   whole processes: pintaluz-lote against pintaluz-referencia on the
        same tree, with pen widths 1 and 5, and pintaluz-lote's peak memory
        for ARVORE 12 and 20.
programa: whole processes: pintaluz-lote on REPITA 100000 [F 1 D 1]
        against the same 200 000 lines typed, the same picture; and
        programa_bench (a line as long as the box takes, read and checked).
janela: the window under Xvfb (its own server unless DISPLAY is set), with
        PINTALUZ_MEDIR=1: start-up to the name prompt, ARVORE 18 from Enter to
        the last frame, frames per second, and Esc to the figure stopping,
        Esc sent by xdotool as a synthetic key event.
metas:  the five goals of the third performance round in one run, with the
        machine's state at the time: «ARVORE 20», «ESPIRAL 91» × 2000 and
        «CIRCULOE 100» × 20 000 against pintaluz-referencia (pairs in turn,
        pinned to one processor where taskset exists); the page's first
        «ARVORE 18» against pintaluz-lote (bench/web/medir.mjs, with --site);
        the window's resident memory after 2 000 typed lines
        (bench/memoria_janela.py).
devagar: the window under Xvfb at «Aula > Velocidade: Devagar» (chosen by
        the menu's keys): FRENTE 100 from Enter to its end, the frames per
        second meanwhile, and the CPU the window takes while it walks.

Times are medians over the runs; the machine is shared, so a ratio taken run
by run is worth more than any absolute time.
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def median(xs):
    return statistics.median(xs) if xs else float("nan")


def run_process(cmd, stdin_path=None):
    """Wall seconds, CPU seconds and peak resident MiB of one whole process."""
    stdin = open(stdin_path, "rb") if stdin_path else subprocess.DEVNULL
    start = time.perf_counter()
    p = subprocess.Popen(cmd, stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, ru = os.wait4(p.pid, 0)
    wall = time.perf_counter() - start
    if stdin_path:
        stdin.close()
    if status != 0:
        raise SystemExit(f"falhou ({status}): {' '.join(cmd)}")
    return wall, ru.ru_utime + ru.ru_stime, ru.ru_maxrss / 1024.0


def script(tmp, text):
    path = os.path.join(tmp, f"linhas-{abs(hash(text))}.txt")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text + "\n")
    return path


# --- motor -------------------------------------------------------------------

def motor(bindir, runs):
    out = subprocess.run(
        [os.path.join(bindir, "engine_bench"), "--benchmark_format=json",
         f"--benchmark_repetitions={runs}", "--benchmark_report_aggregates_only=true"],
        check=True, capture_output=True, text=True).stdout
    rows = [b for b in json.loads(out)["benchmarks"] if b.get("aggregate_name") == "median"]
    ref = {}
    for b in rows:
        if b["run_name"].startswith("BM_Referencia/"):
            words = b["label"].split()
            ref[(" ".join(words[:2]), words[3])] = b["movimentos"]
    print("| Figura | Modo | Grossura | Motor (movimentos/s) | Referência (movimentos/s) | Motor ÷ referência (tempo) |")
    print("|---|---|---|---|---|---|")
    for b in rows:
        if not b["run_name"].startswith("BM_Motor/"):
            continue
        words = b["label"].split()
        figure = " ".join(words[:2])
        mode, width = words[2], words[4]
        r = ref.get((figure, width))
        ratio = r / b["movimentos"] if r else float("nan")
        print(f"| «{figure}» | {mode} | {width} | {b['movimentos'] / 1e6:.2f} M | {r / 1e6:.2f} M | {ratio:.2f} |")
    print()
    print("| Linha (do início, depois do preparo) | CPU | Objetivo |")
    print("|---|---|---|")
    for b in rows:
        if b["run_name"].startswith("BM_Linha/"):
            ms = b["cpu_time"] / 1000  # microseconds in the JSON
            print(f"| «{b['label']}» | {ms:.3f} ms | {'≤ 1 ms' if ms <= 1 else '**> 1 ms**'} |")


# --- lote --------------------------------------------------------------------

def lote(bindir, runs, tmp):
    exe = os.path.join(bindir, "pintaluz-lote")
    ref = os.path.join(bindir, "pintaluz-referencia")
    # CPU seconds of each whole process: on a shared machine waiting for a
    # processor is not the program's cost. The minimum is the run the others
    # disturbed least.
    print("| Árvore | pintaluz-lote (s de CPU, mediana / mínimo) | referência (idem) | lote ÷ referência (mediana par a par / mínimos) | Objetivo |")
    print("|---|---|---|---|---|")
    # A wide pen is set against the same capsules filled in plain spans.
    goals = {(20, 1): "≤ 1,3 (a mediana)", (18, 5): "≤ 1,5 (a mediana)"}
    for depth, width in ((16, 1), (18, 1), (20, 1), (18, 5)):
        text = f"ARVORE {depth}" if width == 1 else f"GROSSURA {width}\nARVORE {depth}"
        path = script(tmp, text)
        a, b, ratios = [], [], []
        run_process([exe, path])  # warm-up
        for _ in range(runs):
            ca = run_process([exe, path])[1]
            cb = run_process([ref, "arvore", str(depth), str(width)])[1]
            a.append(ca)
            b.append(cb)
            ratios.append(ca / max(cb, 1e-3))
        label = str(depth) if width == 1 else f"{depth}, grossura {width}"
        print(f"| {label} | {median(a):.3f} / {min(a):.3f} | {median(b):.3f} / {min(b):.3f} | "
              f"{median(ratios):.2f} / {min(a) / max(min(b), 1e-3):.2f} | {goals.get((depth, width), '')} |")
    peaks = {}
    for depth in (12, 20):
        path = script(tmp, f"ARVORE {depth}")
        peaks[depth] = median([run_process([exe, path])[2] for _ in range(max(1, runs // 2))])
    print()
    print(f"Memória máxima de pintaluz-lote: ARVORE 12 {peaks[12]:.1f} MiB, ARVORE 20 {peaks[20]:.1f} MiB, "
          f"diferença {peaks[20] - peaks[12]:.2f} MiB")
    return peaks


# --- programa ----------------------------------------------------------------

def programa(bindir, runs, tmp):
    exe = os.path.join(bindir, "pintaluz-lote")
    turns = 100000
    repeated = script(tmp, f"REPITA {turns} [F 1 D 1]")
    typed = script(tmp, "\n".join(["F 1\nD 1"] * turns))
    a, b, ratios = [], [], []
    run_process([exe, repeated])  # warm-up
    for _ in range(runs):
        ca = run_process([exe, repeated])[1]
        cb = run_process([exe, typed])[1]
        a.append(ca)
        b.append(cb)
        ratios.append(ca / max(cb, 1e-3))
    print("| Script | pintaluz-lote (s de CPU, mediana / mínimo) |")
    print("|---|---|")
    print(f"| REPITA {turns} [F 1 D 1] | {median(a):.3f} / {min(a):.3f} |")
    print(f"| as {2 * turns} linhas digitadas | {median(b):.3f} / {min(b):.3f} |")
    print()
    print(f"REPITA ÷ linhas (mediana par a par): {median(ratios):.2f}; objetivo ≤ 1,5")
    out = subprocess.run(
        [os.path.join(bindir, "programa_bench"), "--benchmark_format=json",
         f"--benchmark_repetitions={runs}", "--benchmark_report_aggregates_only=true"],
        check=True, capture_output=True, text=True).stdout
    print()
    print("| programa_bench | Tempo (mediana) | |")
    print("|---|---|---|")
    for row in json.loads(out)["benchmarks"]:
        if row.get("aggregate_name") != "median":
            continue
        extra = row.get("label", "")
        if "primitivas" in row:
            extra = f"{row['primitivas'] / 1e6:.2f} M primitivas/s"
        print(f"| {row['run_name']} | {row['real_time']:.2f} {row['time_unit']} | {extra} |")


# --- janela ------------------------------------------------------------------

class Window:
    """One pintaluz process with PINTALUZ_MEDIR=1, its timestamps read as they come."""

    def __init__(self, bindir, args, env):
        self.t0 = time.monotonic_ns()
        self.p = subprocess.Popen([os.path.join(bindir, "pintaluz")] + args, env=env,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE, text=True)
        self.events = []
        self.cond = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.p.stderr:
            parts = line.split()
            if len(parts) >= 3 and parts[0] == "pintaluz-medir":
                with self.cond:
                    self.events.append((parts[1], int(parts[2]), " ".join(parts[3:])))
                    self.cond.notify_all()

    def wait(self, pred, timeout=60):
        with self.cond:
            if not self.cond.wait_for(lambda: pred(self.events), timeout):
                self.close()
                raise SystemExit(f"a janela não respondeu: {self.events[-5:]}")
            return list(self.events)

    def close(self):
        self.p.terminate()
        try:
            self.p.wait(5)
        except subprocess.TimeoutExpired:
            self.p.kill()


def first(events, what, after=0, detail=None):
    for name, t, d in events:
        if name == what and t > after and (detail is None or d == detail):
            return t
    return None


def start_display():
    if os.environ.get("DISPLAY"):
        return os.environ["DISPLAY"], None
    for n in range(90, 100):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            server = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for _ in range(100):
                if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                    return f":{n}", server
                time.sleep(0.05)
            server.kill()
    raise SystemExit("não foi possível iniciar o Xvfb")


def janela(bindir, runs, tmp):
    display, server = start_display()
    env = dict(os.environ, DISPLAY=display, PINTALUZ_MEDIR="1", QT_QPA_PLATFORM="xcb")
    folder = ["--pasta", tmp]
    try:
        # Start-up: from starting the process to the name prompt on screen.
        startup = []
        for _ in range(runs + 1):
            w = Window(bindir, folder, env)
            ev = w.wait(lambda ev: first(ev, "janela", detail="Logo"))
            startup.append((first(ev, "janela", detail="Logo") - w.t0) / 1e6)
            w.close()
        startup = startup[1:]  # the first warms the caches

        # ARVORE 18 from Enter to the last frame, each run paired with
        # pintaluz-lote drawing the same tree right after it. The lote's
        # start-up is not the figure: an empty script, run beside it, is
        # taken off its time (both wall clock, as the window's is).
        path = script(tmp, "ARVORE 18")
        empty = script(tmp, "")
        exe = os.path.join(bindir, "pintaluz-lote")
        run_process([exe, path])
        total, fps, longest, lote_ms, ratios = [], [], [], [], []
        for _ in range(runs):
            w = Window(bindir, ["--nome", "Ana", "--sem-saudacao", "--executar", path] + folder, env)
            ev = w.wait(lambda ev: (f := first(ev, "fim")) and first(ev, "quadro", after=f))
            w.close()
            enter, end = first(ev, "enter"), first(ev, "fim")
            last = first(ev, "quadro", after=end)
            frames = [t for name, t, _ in ev if name == "quadro" and enter < t <= last]
            total.append((last - enter) / 1e6)
            fps.append(len(frames) / ((last - enter) / 1e9))
            detail = next(d for name, _, d in ev if name == "fim")
            longest.append(int(detail.split("maior_us=")[1]) / 1000)
            figure = (run_process([exe, path])[0] - run_process([exe, empty])[0]) * 1000
            lote_ms.append(figure)
            ratios.append(total[-1] / max(figure, 1e-3))

        # Esc half a second into ARVORE 22, as a key event from outside.
        path = script(tmp, "ARVORE 22")
        esc, esc_tool, fps_long = [], [], []
        for _ in range(runs):
            w = Window(bindir, ["--nome", "Ana", "--sem-saudacao", "--executar", path] + folder, env)
            ev = w.wait(lambda ev: first(ev, "enter"))
            time.sleep(0.5)
            wid = subprocess.run(["xdotool", "search", "--name", "^Pintaluz$"], env=env, capture_output=True,
                                 text=True).stdout.split()[0]
            sent = time.monotonic_ns()
            subprocess.run(["xdotool", "key", "--window", wid, "Escape"], env=env, check=True, capture_output=True)
            ev = w.wait(lambda ev: first(ev, "parada"))
            # From the key event reaching the window to the figure stopped;
            # the key tool's own start-up, before it, is not the window's.
            esc.append((first(ev, "parada") - first(ev, "esc")) / 1e6)
            esc_tool.append((first(ev, "parada") - sent) / 1e6)
            enter, stop = first(ev, "enter"), first(ev, "esc")
            frames = [t for name, t, _ in ev if name == "quadro" and enter < t <= stop]
            fps_long.append(len(frames) / ((stop - enter) / 1e9))
            w.close()
    finally:
        if server:
            server.terminate()

    print("| Medida (janela sob Xvfb) | Mediana | Objetivo |")
    print("|---|---|---|")
    print(f"| Arranque até a pergunta do nome | {median(startup):.0f} ms | < 300 ms |")
    print(f"| «ARVORE 18», do Enter ao último quadro | {median(total):.0f} ms | ≤ 1,5 × lote |")
    print(f"| pintaluz-lote «ARVORE 18», sem o arranque (menos um roteiro vazio) | {median(lote_ms):.0f} ms | |")
    print(f"| janela ÷ lote, mediana par a par | {median(ratios):.2f} | ≤ 1,5 |")
    print(f"| Quadros por segundo durante «ARVORE 18» | {median(fps):.0f} | ≥ 30 |")
    print(f"| Quadros por segundo durante «ARVORE 22», até o Esc | {median(fps_long):.0f} | ≥ 30 |")
    print(f"| Fatia mais longa | {median(longest):.1f} ms | ≈ 7 ms |")
    print(f"| Esc, da tecla na janela até a figura parar | {median(esc):.1f} ms | < 100 ms |")
    print(f"| o mesmo, desde o lançamento do xdotool | {median(esc_tool):.0f} ms | |")


def devagar(bindir, runs, tmp):
    display, server = start_display()
    env = dict(os.environ, DISPLAY=display, PINTALUZ_MEDIR="1", QT_QPA_PLATFORM="xcb")

    def keys(*k):
        subprocess.run(["xdotool", "key", "--delay", "40"] + list(k), env=env, check=True, capture_output=True)

    def cpu_seconds(pid):
        f = open(f"/proc/{pid}/stat").read().split(")")[1].split()
        return (int(f[11]) + int(f[12])) / os.sysconf("SC_CLK_TCK")

    total, fps, cpu = [], [], []
    try:
        for _ in range(runs):
            w = Window(bindir, ["--nome", "Ana", "--sem-saudacao", "--pasta", tmp], env)
            w.wait(lambda ev: first(ev, "janela", detail="Pintaluz"))
            wid = subprocess.run(["xdotool", "search", "--sync", "--name", "^Pintaluz$"], env=env,
                                 capture_output=True, text=True).stdout.split()[0]
            subprocess.run(["xdotool", "windowfocus", "--sync", wid], env=env, capture_output=True)
            time.sleep(0.3)
            keys("alt+u")
            time.sleep(0.3)
            keys("d")
            time.sleep(0.3)
            subprocess.run(["xdotool", "type", "--delay", "20", "FRENTE 100"], env=env, check=True)
            c0, t0 = cpu_seconds(w.p.pid), time.monotonic()
            keys("Return")
            time.sleep(0.8)  # inside the walk
            cpu.append(100 * (cpu_seconds(w.p.pid) - c0) / (time.monotonic() - t0))
            # A walked line is no figure: its end is the last frame, after
            # which the window rests.
            w.wait(lambda ev: first(ev, "enter"), timeout=20)
            time.sleep(3)
            ev = list(w.events)
            w.close()
            enter = first(ev, "enter")
            frames = [t for name, t, _ in ev if name == "quadro" and t > enter]
            end = frames[-1]
            total.append((end - enter) / 1e6)
            fps.append(len(frames) / ((end - enter) / 1e9))
    finally:
        if server:
            server.terminate()
    print("| Medida (janela sob Xvfb, «Devagar») | Mediana | Objetivo |")
    print("|---|---|---|")
    print(f"| «FRENTE 100», do Enter ao último quadro | {median(total):.0f} ms | ≈ 1 s |")
    print(f"| Quadros por segundo enquanto a tartaruga anda | {median(fps):.0f} | ≥ 30 |")
    print(f"| CPU do processo enquanto ela anda (0,8 s depois do Enter) | {median(cpu):.0f} % | |")


# --- metas -------------------------------------------------------------------

def load():
    return os.getloadavg()[0]


def metas(bindir, runs, tmp, site):
    exe = os.path.join(bindir, "pintaluz-lote")
    ref = os.path.join(bindir, "pintaluz-referencia")
    # One processor for both sides of a pair: on a shared machine a move to
    # another core is noise, not the program.
    pin = ["taskset", "-c", str(os.cpu_count() - 1)] if shutil.which("taskset") else []
    out = os.path.join(tmp, "metas.bmp")
    rows = (
        ("«ARVORE 20»", "ARVORE 20", ["arvore", "20"]),
        ("«ESPIRAL 91» × 2000", "\n".join(["ESPIRAL 91"] * 2000), ["espiral", "91", "1", "2000"]),
        ("«CIRCULOE 100» × 20 000", "\n".join(["CIRCULOE 100"] * 20000), ["circulo", "100", "1", "20"]),
    )
    print(f"Carga da máquina no começo: {load():.1f} em {os.cpu_count()} processadores")
    print()
    print("| Medida | pintaluz-lote (s de CPU, mediana) | referência (idem) | lote ÷ referência (mediana par a par) | Objetivo |")
    print("|---|---|---|---|---|")
    for label, text, args in rows:
        path = script(tmp, text)
        lote_cmd = pin + [exe, "--saida", out, path]
        ref_cmd = pin + [ref] + args
        run_process(lote_cmd)
        run_process(ref_cmd)
        a, b, ratios = [], [], []
        for _ in range(max(runs, 7)):
            ca = run_process(lote_cmd)[1]
            cb = run_process(ref_cmd)[1]
            a.append(ca)
            b.append(cb)
            ratios.append(ca / max(cb, 1e-3))
        r = median(ratios)
        print(f"| {label} | {median(a):.3f} | {median(b):.3f} | {r:.2f} | ≤ 1,2 {'(sim)' if r <= 1.2 else '(**não**)'} |")
    if site:
        mjs = os.path.join(HERE, "web", "medir.mjs")
        res = subprocess.run(["node", mjs, "--site", site, "--lote", exe, "--vezes", str(max(runs, 5))],
                             capture_output=True, text=True)
        line = next((l for l in res.stdout.splitlines() if l.startswith("ARVORE 18:")), None)
        if line is None:
            print(f"| a página, «ARVORE 18» | (falhou: {res.stderr.strip()[-200:]}) | | | ≤ 1,5 |")
        else:
            ratio = float(line.split("razão")[1].split()[0])
            page = line.split("página")[1].split("ms")[0].strip()
            lote_ms = line.split("pintaluz-lote")[1].split("ms")[0].strip()
            print(f"| a página, primeira «ARVORE 18» (ms do Enter ao último quadro) | {lote_ms} ms | | "
                  f"página {page} ms ÷ lote: {ratio:.2f} | ≤ 1,5 {'(sim)' if ratio <= 1.5 else '(**não**)'} |")
    if shutil.which("Xvfb") and shutil.which("xdotool"):
        res = subprocess.run([sys.executable, os.path.join(HERE, "memoria_janela.py"), "--build",
                              os.path.dirname(bindir), "--linhas", "2000", "--bloco", "500"],
                             capture_output=True, text=True)
        last = [l.split() for l in res.stdout.splitlines() if l.split() and l.split()[0].isdigit()]
        if last:
            rss = float(last[-1][1])
            print(f"| a janela, VmRSS depois de {last[-1][0]} linhas | {rss:.1f} MiB | | | ≤ 50 MiB "
                  f"{'(sim)' if rss <= 50 else '(**não**)'} |")
        else:
            print(f"| a janela, VmRSS | (falhou: {res.stderr.strip()[-200:]}) | | | ≤ 50 MiB |")
    print()
    print(f"Carga da máquina no fim: {load():.1f}")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(os.path.dirname(HERE), "build"))
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--site", help="the web edition's site folder, for metas")
    ap.add_argument("parts", nargs="*", default=["motor", "lote", "janela"])
    a = ap.parse_args()
    bindir = os.path.join(os.path.abspath(a.build), "bin")
    for tool in ("Xvfb", "xdotool"):
        if ("janela" in a.parts or "devagar" in a.parts) and not shutil.which(tool):
            raise SystemExit(f"falta {tool} (apt-get install xvfb xdotool)")
    with tempfile.TemporaryDirectory() as tmp:
        print(f"Máquina: {os.uname().machine}, {os.cpu_count()} processadores, "
              f"{open('/proc/cpuinfo').read().split('model name')[1].split(':')[1].splitlines()[0].strip()}")
        print()
        if "motor" in a.parts:
            motor(bindir, a.runs)
            print()
        if "lote" in a.parts:
            lote(bindir, a.runs, tmp)
            print()
        if "programa" in a.parts:
            programa(bindir, a.runs, tmp)
            print()
        if "janela" in a.parts:
            janela(bindir, a.runs, tmp)
        if "devagar" in a.parts:
            devagar(bindir, a.runs, tmp)
        if "metas" in a.parts:
            metas(bindir, a.runs, tmp, a.site and os.path.abspath(a.site))


if __name__ == "__main__":
    sys.exit(main())
