#!/usr/bin/env bash
# A edição para Windows, compilada no Linux com o mingw-w64 do Debian: o
# pintaluz.exe (a janela), o pintaluz-lote.exe, o instalador .msi (wixl) e o
# zip portátil, em build-windows/bin/. O Logo.txt é escrito pelo próprio
# programa, rodado no Wine.
#
#   ./scripts/windows.sh
#
# A pasta é reaproveitada: uma segunda vez só compila o que mudou.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/comum.sh"

instalar_pacotes "${PACOTES_WINDOWS[@]}"
PASTA="${PINTALUZ_PASTA_WINDOWS:-$RAIZ/build-windows}"
compilar_cruzado windows "$PASTA" pintaluz pintaluz-lote pintaluz_msi pintaluz_zip
titulo "Pronto"
ls -l "$PASTA"/bin/pintaluz.exe "$PASTA"/bin/pintaluz-lote.exe "$PASTA"/bin/*.msi "$PASTA"/bin/*.zip
