"""The session's table of cases (tests/data/session/cases.txt) played into
the real window by pintaluz-casos.exe, under Wine on our own Xvfb."""

import os

import wine  # first: it finds the e2e harness
import harness  # noqa: E402


def test(ctx):
    cases = os.path.join(os.path.dirname(os.path.abspath(ctx.golden)), "session", "cases.txt")
    code, said = wine.run_wine([os.path.join(ctx.bin, "pintaluz-casos.exe"), wine.win_path(cases)],
                               wine.wine_env(ctx.prefix, ctx.display), timeout=240)
    for line in said.splitlines():
        if line.startswith(("ok:", "FALHOU", "...")) or "casos" in line:
            harness.log(line)
    if code != 0:
        raise harness.Failure("pintaluz-casos.exe saiu com %d" % code)


if __name__ == "__main__":
    raise SystemExit(wine.main(test, timeout=300))
