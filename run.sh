#!/usr/bin/env bash
# Installs what is needed, builds the program and starts it.
# Usage: ./run.sh [document.qk5]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
exec "$here/build/bin/tavrin" "$@"
