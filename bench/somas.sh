#!/usr/bin/env bash
# Checksums of what pintaluz-lote writes for the long scripts: every
# `--estado` byte and the final picture (BMP), the first 16 hex digits of
# sha256; then the same scripts without `--estado`. A speed change must
# leave every line the same.
#
#   bench/somas.sh PASTA_DA_COMPILACAO > somas.txt
set -euo pipefail
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
LOTE="$1/bin/pintaluz-lote"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT

roteiros=("$RAIZ"/tests/data/golden/*.txt "$RAIZ"/bench/grossuras.txt)
printf 'ARVORE 20\n' > "$TMP/arvore20.txt"
printf 'GROSSURA 5\nARVORE 18\n' > "$TMP/arvore18_grossura5.txt"
printf 'INVERTERCOR\nARVORE 16\n' > "$TMP/arvore16_inverte.txt"
python3 -c 'print("ESPIRAL 91\n" * 2000, end="")' > "$TMP/espiral91_x2000.txt"
python3 -c 'print("CIRCULOE 100\n" * 20000, end="")' > "$TMP/circuloe100_x20000.txt"
python3 -c 'print("".join(f"ESPIRAL {g}\n" for g in range(1, 361)), end="")' > "$TMP/espirais_1_a_360.txt"
for seed in 1 2 3 4 5 6 7 8; do
  python3 "$RAIZ/tests/cross/random_commands.py" "$seed" 400 > "$TMP/aleatorio_$seed.txt"
done
roteiros+=("$TMP"/*.txt)

# One run: its exit code (part of the outcome too: SALVAR, ABRIR), then the
# checksums of the records, the picture and the messages.
rodar() {
  local r="$1"; shift
  pasta="$TMP/pasta"
  rm -rf "$pasta" && mkdir -p "$pasta"
  set +e
  "$LOTE" --pasta "$pasta" "$@" --saida "$TMP/tela.bmp" "$r" > "$TMP/estado.json" 2> "$TMP/erro.txt"
  codigo=$?
  set -e
  estado=$(sha256sum < "$TMP/estado.json" | cut -c1-16)
  erro=$(sha256sum < "$TMP/erro.txt" | cut -c1-16)
  tela=$( [ -f "$TMP/tela.bmp" ] && sha256sum < "$TMP/tela.bmp" | cut -c1-16 || echo -)
  rm -f "$TMP/tela.bmp"
}

# Each script with the records, then without them (nothing then reads the
# arrow: its changes wait), the picture and the messages the same.
for r in "${roteiros[@]}"; do
  rodar "$r" --estado
  printf '%-28s %s %s %s %s\n' "$(basename "$r")" "$codigo" "$estado" "$tela" "$erro"
done
for r in "${roteiros[@]}"; do
  rodar "$r"
  printf '%-28s %s %s %s\n' "$(basename "$r" .txt).sem_estado" "$codigo" "$tela" "$erro"
done
