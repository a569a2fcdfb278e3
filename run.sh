#!/usr/bin/env bash
# Installs what is needed, builds the program and starts it.
# Every time it installs the system data the build wrote into this machine's
# system folder (by default ~/.local/share/tavrin/Sistema) and the shipped
# user templates into the templates folder (ModelliPath), never over a table
# changed there. On first use it also prepares the user's registry (under
# $TAVRIN_REGISTRY, by default ~/.config/tavrin/registry) and the user's
# data folders.
# Usage: ./run.sh [document.qk5]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"

registry="${TAVRIN_REGISTRY:-${XDG_CONFIG_HOME:-$HOME/.config}/tavrin/registry}"
data="${XDG_DATA_HOME:-$HOME/.local/share}/tavrin"
export TAVRIN_REGISTRY="$registry"
"$here/build/bin/prepararegistro" --installa-sistema "$here/build/data/system" --system "$data/Sistema"
if [ ! -f "$registry/HKEY_LOCAL_MACHINE.ini" ]; then
  "$here/build/bin/prepararegistro" \
    --bin "$here/build/bin" \
    --system "$data/Sistema" \
    --data "$data/Documenti" \
    --temp "${XDG_CACHE_HOME:-$HOME/.cache}/tavrin/tmp" \
    --modelli "$data/Modelli" \
    --common "$data/Comune"
fi
"$here/build/bin/prepararegistro" --installa-modelli "$here/build/data/modelli"
exec "$here/build/bin/tavrin" "$@"
