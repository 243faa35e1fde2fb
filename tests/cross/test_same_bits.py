#!/usr/bin/env python3
"""The same lines give the same bits on another platform.

    test_same_bits.py --referencia pintaluz-lote --windows pintaluz-lote.exe --out DIR SCRIPT...
    test_same_bits.py --referencia pintaluz-lote --web pintaluz-lote.js --out DIR SCRIPT...

Each script (and the random ones made by random_commands.py) runs once with
the Linux pintaluz-lote and once with the other build, each in a folder of
its own: --estado on standard output, SALVAR and ABRIR in that folder, the
canvas saved at the end with --saida. The exit codes, the --estado lines
(Windows ends them with CR LF) and every picture file must be the same, byte
for byte. Each runs once more without --estado, where nothing reads the
arrow and its changes wait: the exit codes, the messages and the pictures.

The Windows build runs under Wine in a private prefix (DIR/../wine, made on
first use with no window: WINEDEBUG=-all, no Mono or Gecko), the web build
under node with its fetch turned off.
"""

import argparse
import os
import shutil
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
# Seeds and lengths of the random scripts: a few hundred lines in all.
RANDOM_SCRIPTS = [(1, 150), (2, 150), (3, 150), (20261223, 150)]
TIMEOUT = 120


def fail(msg):
    print(f"FALHOU: {msg}", file=sys.stderr)
    sys.exit(1)


class Runner:
    def __init__(self, name, argv, env=None, crlf=False):
        self.name, self.argv, self.env, self.crlf = name, argv, env, crlf

    def run(self, folder, args):
        t0 = time.monotonic()
        p = subprocess.run(self.argv + args, cwd=folder, env=self.env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=TIMEOUT)
        (folder / "saida-de-erro.txt").write_bytes(p.stderr)
        out = p.stdout.replace(b"\r\n", b"\n") if self.crlf else p.stdout
        err = p.stderr.replace(b"\r\n", b"\n") if self.crlf else p.stderr
        return p.returncode, out, err, time.monotonic() - t0


def wine_runner(exe, prefix):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.update(WINEPREFIX=str(prefix), WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
               WINEARCH="win64")
    wine = shutil.which("wine") or shutil.which("wine64")
    if not wine:
        fail("wine não encontrado")
    wineserver = shutil.which("wineserver") or str(Path(wine).with_name("wineserver"))
    # The server and Wine's own services stay up between the runs; started
    # here with no pipe of ours open, since whatever a run started would
    # hold its output open for as long as it lives.
    prefix.mkdir(parents=True, exist_ok=True)
    quiet = dict(env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                 check=False)
    subprocess.run([wineserver, "-p"], **quiet)
    fresh = not (prefix / "system.reg").exists()
    t0 = time.monotonic()
    subprocess.run([wine, "wineboot"] + (["--init"] if fresh else []), timeout=600, **quiet)
    print(f"Wine {'preparou o prefixo' if fresh else 'iniciou'} em {prefix} em {time.monotonic() - t0:.1f} s")
    return Runner("windows", [wine, str(exe)], env, crlf=True), [wineserver, "-k"], env


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


def compare_pictures(ref_dir, other_dir, label):
    problems = []
    ref = sorted(p.name for p in ref_dir.iterdir() if p.suffix.lower() == ".bmp")
    other = sorted(p.name for p in other_dir.iterdir() if p.suffix.lower() == ".bmp")
    if ref != other:
        problems.append(f"{label}: arquivos de imagem diferentes: {ref} e {other}")
    for name in sorted(set(ref) & set(other)):
        a, b = (ref_dir / name).read_bytes(), (other_dir / name).read_bytes()
        if a != b:
            problems.append(f"{label}: {name} difere a partir do byte {first_difference(a, b)} "
                            f"({len(a)} e {len(b)} bytes)")
    return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--referencia", required=True, type=Path)
    group = ap.add_mutually_exclusive_group(required=True)
    group.add_argument("--windows", type=Path)
    group.add_argument("--web", type=Path)
    ap.add_argument("--node", default="node")
    ap.add_argument("--wine-prefix", type=Path)
    ap.add_argument("--out", required=True, type=Path)
    ap.add_argument("scripts", nargs="*", type=Path)
    a = ap.parse_args()

    for program in (a.referencia, a.windows or a.web):
        if not program.is_file():
            fail(f"{program} não existe: compile-o antes (scripts/comum.sh, compilar_cruzado)")
    out = a.out.resolve()
    shutil.rmtree(out, ignore_errors=True)
    (out / "scripts").mkdir(parents=True)
    scripts = [s.resolve() for s in a.scripts]
    for seed, lines in RANDOM_SCRIPTS:
        path = out / "scripts" / f"aleatorio_{seed}.txt"
        with open(path, "wb") as f:
            subprocess.run([sys.executable, str(HERE / "random_commands.py"), str(seed), str(lines)],
                           stdout=f, check=True)
        scripts.append(path)

    reference = Runner("linux", [str(a.referencia.resolve())])
    cleanup = None
    if a.windows:
        other, cleanup, cleanup_env = wine_runner(a.windows.resolve(), (a.wine_prefix or out.parent / "wine").resolve())
    else:
        other = Runner("web", [a.node, "--no-experimental-fetch", str(a.web.resolve())])

    problems, lines, pictures = [], 0, 0
    times = {reference.name: 0.0, other.name: 0.0}
    try:
        for script, with_state in [(s, True) for s in scripts] + [(s, False) for s in scripts]:
            label = script.stem if with_state else script.stem + ".sem_estado"
            results = []
            for runner in (reference, other):
                folder = out / runner.name / label
                folder.mkdir(parents=True)
                # One run with a name, a file name and a window size of its own.
                special = script.stem.endswith("_2")
                entrada = "roteiro-ação.txt" if special else "entrada.txt"
                shutil.copyfile(script, folder / entrada)
                args = (["--estado"] if with_state else []) + ["--pasta", ".", "--saida", "final.bmp", entrada]
                if special:
                    args = ["--nome", "Conceição", "--janela", "800x600"] + args
                code, estado, erro, secs = runner.run(folder, args)
                times[runner.name] += secs
                (folder / "estado.json").write_bytes(estado)
                results.append((code, estado if with_state else erro, folder))
            (rc, re_, rdir), (oc, oe, odir) = results
            if rc != oc:
                problems.append(f"{label}: código de saída {rc} no Linux, {oc} em {other.name}")
            if re_ != oe:
                ra, ob = re_.split(b"\n"), oe.split(b"\n")
                i = first_difference(ra, ob)
                show = lambda v: v[i].decode("utf-8", "replace") if i < len(v) else "(fim)"
                what = "--estado" if with_state else "a saída de erro"
                problems.append(f"{label}: {what} difere na linha {i + 1}:\n  linux: {show(ra)}\n"
                                f"  {other.name}: {show(ob)}")
            problems += compare_pictures(rdir, odir, label)
            if with_state:
                lines += re_.count(b"\n") - 1
            pictures += sum(1 for p in rdir.iterdir() if p.suffix.lower() == ".bmp")
    finally:
        if cleanup:
            subprocess.run(cleanup, env=cleanup_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           check=False)

    print(f"{len(scripts)} scripts, {lines} linhas, {pictures} imagens; "
          f"linux {times[reference.name]:.1f} s, {other.name} {times[other.name]:.1f} s")
    if problems:
        for p in problems:
            print(p, file=sys.stderr)
        fail(f"{len(problems)} diferença(s) entre linux e {other.name}; as saídas estão em {out}")
    print(f"linux e {other.name}: os mesmos bits")


if __name__ == "__main__":
    main()
