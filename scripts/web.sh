#!/usr/bin/env bash
# A edição web: instala o emscripten do Debian, compila o site estático em
# build-web/site/ e o serve em http://127.0.0.1:8080/ (Ctrl+C para parar).
#
#   ./scripts/web.sh                só compilar e servir
#   ./scripts/web.sh --so-compilar  só compilar
#
# A pasta build-web/site/ é o site inteiro: copiada para qualquer servidor de
# arquivos estáticos, funciona do mesmo jeito.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/comum.sh"

SO_COMPILAR=0
case "${1:-}" in
  --so-compilar) SO_COMPILAR=1 ;;
  "") ;;
  *) erro "opção desconhecida: $1 (use --so-compilar ou nada)" ;;
esac

instalar_pacotes "${PACOTES_WEB[@]}"
PASTA="${PINTALUZ_PASTA_WEB:-$RAIZ/build-web}"
compilar_cruzado web "$PASTA" pintaluz_site
echo "Site pronto em $PASTA/site"
[ "$SO_COMPILAR" -eq 1 ] && exit 0

titulo "Servindo em http://127.0.0.1:8080/ (Ctrl+C para parar)"
exec python3 -m http.server 8080 --bind 127.0.0.1 --directory "$PASTA/site"
