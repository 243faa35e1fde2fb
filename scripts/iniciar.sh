#!/usr/bin/env bash
# Instala o que falta, compila o Pintaluz e abre a janela.
# Os argumentos vão para o programa: ./scripts/iniciar.sh --nome Ana
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/comum.sh"

PASTA="${PINTALUZ_PASTA_COMPILACAO:-$RAIZ/build}"

instalar_pacotes "${PACOTES_PROGRAMA[@]}"
compilar "$PASTA" -DBUILD_TESTING=OFF -DPINTALUZ_BENCHMARKS=OFF
titulo "Abrindo o Pintaluz"
exec "$PASTA/bin/pintaluz" "$@"
