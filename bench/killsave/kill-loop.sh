#!/usr/bin/env bash
# Kills a saving process with SIGKILL at random moments, again and again, and
# counts what a user would lose:
#   losses     the document is missing, unreadable, older than the last save
#              that reported success, or backup 1 holds neither the version
#              before it nor the document itself;
#   leftovers  temporary files still beside the document after the next
#              complete save.
# Usage: bench/killsave/kill-loop.sh [rounds] (default 200), after a build.
# Exits non-zero when anything was lost or left behind.
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
tool="$here/build/bin/bench_killsave"
rounds="${1:-200}"
[ -x "$tool" ] || { echo "manca $tool: compilare prima" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
doc="$work/documenti/Ponte.qk5"
mkdir -p "$work/documenti"
export TMPDIR="$work"
# A copy of its own, so that a rebuild meanwhile changes nothing here.
cp "$tool" "$work/bench_killsave" && tool="$work/bench_killsave"

losses=0
kills_in_save=0
for ((i = 1; i <= rounds; i++)); do
  log="$work/log"
  "$tool" salva "$doc" "$work/lavoro" >"$log" 2>&1 &
  pid=$!
  # 0.2 to 1.5 seconds: several saves, then a kill somewhere inside one.
  sleep "$(awk -v s="$RANDOM" 'BEGIN { srand(s); printf "%.3f", 0.2 + rand() * 1.3 }')"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  last="$(grep -o '^salvato [0-9]*' "$log" | tail -1 | cut -d' ' -f2)"
  read -r _ d _ b < <("$tool" verifica "$doc" | tr '\n' ' ')
  d="${d:--1}"; b="${b:--1}"
  if ls -A "$work/documenti" | grep -q '^\.'; then kills_in_save=$((kills_in_save + 1)); fi
  bad=""
  [ -n "$last" ] && [ "$d" -lt "$last" ] && bad="documento $d, ultimo salvataggio riuscito $last"
  [ "$d" -lt 0 ] && [ -n "$last$(ls "$work/documenti")" ] && bad="documento illeggibile"
  [ "$d" -gt 1 ] && [ "$b" -ne $((d - 1)) ] && [ "$b" -ne "$d" ] && bad="documento $d, backup1 $b"
  if [ -n "$bad" ]; then
    losses=$((losses + 1))
    echo "giro $i: $bad"
  fi
done

# One complete save: it removes what the killed saves left.
"$tool" salva "$doc" "$work/lavoro" 1 >/dev/null
leftovers=$(ls -A "$work/documenti" | grep -c '^\.' || true)
echo "rounds: $rounds; kills that left a temporary behind: $kills_in_save"
echo "after one more save: $(ls -A "$work/documenti" | tr '\n' ' ')"
echo "losses: $losses (goal 0): $([ "$losses" -eq 0 ] && echo met || echo 'not met')"
echo "leftovers: $leftovers (goal 0): $([ "$leftovers" -eq 0 ] && echo met || echo 'not met')"
[ "$losses" -eq 0 ] && [ "$leftovers" -eq 0 ]
