#!/usr/bin/env bash
# O pacote Debian, a partir de uma compilação já feita (por padrão build-testes/, a do ./scripts/testar.sh):
# monta com o cpack, passa o lintian (nenhum erro) e, como root, instala com o
# apt-get, desenha com o pintaluz-lote instalado e remove o pacote.
#
#   ./scripts/testar-pacote.sh [PASTA_DA_COMPILACAO]
#
# Sem ser root só monta e verifica o pacote. Se o pintaluz já estiver
# instalado na máquina, não mexe nele.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/comum.sh"

PASTA="$(cd "${1:-$RAIZ/build-testes}" && pwd)"
[ -f "$PASTA/CPackConfig.cmake" ] || erro "$PASTA não é uma compilação do Pintaluz (rode antes ./scripts/testar.sh)"
for programa in cpack dpkg-shlibdeps file lintian; do
  command -v "$programa" >/dev/null 2>&1 || erro "falta o $programa (o ./scripts/testar.sh instala o que falta)"
done

titulo "Montando o pacote em $PASTA"
rm -f "$PASTA"/pintaluz_*.deb
(cd "$PASTA" && cpack -G DEB)
PACOTE="$(echo "$PASTA"/pintaluz_*.deb)"
[ -f "$PACOTE" ] || erro "o cpack não gerou o pacote"
dpkg-deb --info "$PACOTE"

titulo "lintian"
# Erros reprovam; os avisos ficam no registro.
codigo=0
saida="$(lintian --fail-on error "$PACOTE" 2>&1)" || codigo=$?
grep -v 'not recommended' <<<"$saida" || true
[ "$codigo" -eq 0 ] || erro "o lintian achou erros no pacote"
echo "lintian: nenhum erro."

if [ "$(id -u)" -ne 0 ]; then
  echo "Não é root: a instalação do pacote com o apt-get fica para a integração contínua."
  exit 0
fi
if [ "$(dpkg-query -W -f='${db:Status-Status}' pintaluz 2>/dev/null)" = "installed" ]; then
  echo "O pintaluz já está instalado nesta máquina: o teste não o substitui nem o remove."
  exit 0
fi

TEMP="$(mktemp -d)"
remover() {
  if [ "$(dpkg-query -W -f='${db:Status-Status}' pintaluz 2>/dev/null)" = "installed" ]; then
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -q pintaluz >/dev/null || true
  fi
  rm -rf "$TEMP"
}
trap remover EXIT

titulo "Instalando com o apt-get"
DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$PACOTE"

titulo "Desenhando com o pintaluz-lote instalado"
printf 'COR 4\nGROSSURA 3\nCIRCULOE 40\nPULAR -100,-50\nCOR 2\nARVORE 5\n' >"$TEMP/flor.txt"
/usr/bin/pintaluz-lote --saida "$TEMP/instalado.png" "$TEMP/flor.txt"
"$PASTA/bin/pintaluz-lote" --saida "$TEMP/compilado.png" "$TEMP/flor.txt"
cmp "$TEMP/instalado.png" "$TEMP/compilado.png" || erro "o pintaluz-lote instalado desenhou outra coisa"
file "$TEMP/instalado.png"
versao="$(/usr/bin/pintaluz --version)"
echo "$versao"
[ "$versao" = "pintaluz $(dpkg-deb -f "$PACOTE" Version)" ] || erro "pintaluz --version diz «$versao»"
/usr/bin/pintaluz --help | grep -q '/usr/share/pintaluz/Logo.txt' ||
  erro "o pintaluz instalado não acha /usr/share/pintaluz/Logo.txt"
man -w pintaluz pintaluz-lote || erro "o man não acha as páginas de manual"

titulo "Removendo o pacote"
arquivos="$(dpkg-query -L pintaluz | grep -E '^/usr/(bin|share/pintaluz)')"
DEBIAN_FRONTEND=noninteractive apt-get remove -y -q pintaluz
estado="$(dpkg-query -W -f='${db:Status-Status}' pintaluz 2>/dev/null || true)"
[ "$estado" != "installed" ] && [ "$estado" != "config-files" ] || erro "o pacote ficou: $estado"
while read -r f; do
  [ ! -e "$f" ] || [ "$f" = /usr/bin ] || [ "$f" = /usr/share ] || erro "ficou depois da remoção: $f"
done <<<"$arquivos"
echo "Pacote instalado, usado e removido."
