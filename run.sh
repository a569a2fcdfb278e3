#!/usr/bin/env bash
# Installs what is needed, builds the program and starts it.
# On first use it prepares the user's registry (under $TAVRIN_REGISTRY, by
# default ~/.config/tavrin/registry) and the user's data folders.
# Usage: ./run.sh [document.qk5]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"

registry="${TAVRIN_REGISTRY:-${XDG_CONFIG_HOME:-$HOME/.config}/tavrin/registry}"
if [ ! -f "$registry/HKEY_LOCAL_MACHINE.ini" ]; then
  data="${XDG_DATA_HOME:-$HOME/.local/share}/tavrin"
  TAVRIN_REGISTRY="$registry" "$here/build/bin/prepararegistro" \
    --bin "$here/build/bin" \
    --system "$here/build/data/system" \
    --data "$data/Documenti" \
    --temp "${XDG_CACHE_HOME:-$HOME/.cache}/tavrin/tmp" \
    --modelli "$data/Modelli" \
    --common "$data/Comune"
fi
export TAVRIN_REGISTRY="$registry"
exec "$here/build/bin/tavrin" "$@"
