"""Makes the Wine prefix the Windows tests share: a Wine that does not start
here is a failure, never a skip. Its own window frames (Managed=N), no Mono
or Gecko, and the user's folders real folders inside the prefix, so that
nothing a test saves lands in the home of whoever runs it.

    prepare_prefix.py PREFIXO
"""

import os
import shutil
import subprocess
import sys

import wine


def main():
    prefix = os.path.abspath(sys.argv[1])
    shutil.rmtree(prefix, ignore_errors=True)
    os.makedirs(os.path.join(prefix, "casa"))
    env = wine.wine_env(prefix)
    steps = [["wineboot", "--init"],
             [wine.wine_program(), "reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "Managed", "/d", "N", "/f"],
             ["wineserver", "-w"]]
    for argv in steps:
        try:
            r = subprocess.run(argv, env=env, capture_output=True, timeout=240)
        except (OSError, subprocess.TimeoutExpired) as e:
            sys.exit("o Wine não iniciou (%s): %s" % (" ".join(argv), e))
        if r.returncode != 0:
            sys.exit("o Wine não iniciou (%s saiu com %d):\n%s" % (" ".join(argv), r.returncode,
                                                                 r.stderr.decode(errors="replace")))
    users = os.path.join(prefix, "drive_c", "users")
    for user in os.listdir(users):
        for name in os.listdir(os.path.join(users, user)):
            path = os.path.join(users, user, name)
            if os.path.islink(path):
                os.unlink(path)
                os.makedirs(path)
    if not os.path.isfile(os.path.join(prefix, "system.reg")):
        sys.exit("o Wine não fez o prefixo em " + prefix)
    print("prefixo pronto em", prefix)


main()
