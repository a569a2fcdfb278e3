#!/usr/bin/env bash
# Builds the RTF reader's libFuzzer target with clang and runs it.
#
#   run-rtf-fuzzer.sh [seconds]
#       Runs for a while (default 60 s); inputs that break the reader are
#       added to regressions.txt (escaped text), which the platform tests read
#       on every run.
#   run-rtf-fuzzer.sh --check --runs N [--seed S] [--out DIR]
#       A repeatable run (the tests use it): N inputs from a fixed seed,
#       starting from the regression lines only. The source tree is left as it
#       is: an input that breaks the reader makes the run fail, and its escaped
#       line is printed to be added to regressions.txt by hand.
#
# --out DIR is where the build and the corpus go (default build/fuzz-rtf);
# $CLANGXX names the compiler (default clang++).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"

seconds=60
runs=""
seed=""
check=0
out="$root/build/fuzz-rtf"
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --check) check=1; shift ;;
    -h|--help) sed -n '2,16p' "$0"; exit 0 ;;
    [0-9]*) seconds="$1"; shift ;;
    *) echo "run-rtf-fuzzer.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
if [ "$check" = 1 ] && [ -z "$runs" ]; then
  echo "run-rtf-fuzzer.sh: --check needs --runs" >&2
  exit 2
fi
mkdir -p "$out/obj" "$out/artifacts"
export CLANGXX="${CLANGXX:-clang++}"

# Build: one object per source, in parallel, rebuilt when the source or a
# header of the reader is newer.
flags=(-std=c++20 -O1 -fPIC -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
       -I"$root/platform" -I"$root/platform/richtext")
read -r -a qtflags <<< "$(pkg-config --cflags Qt6Gui)"
src=("$here/RtfFuzzer.cpp" "$root"/platform/richtext/Rtf*.cpp "$root"/platform/richtext/Cp1252.cpp
     "$root"/platform/richtext/RichFormat.cpp "$root"/platform/richtext/RichDocument.cpp
     "$root"/platform/richtext/TableSpacing.cpp "$root"/platform/richtext/TableFit.cpp "$root"/platform/richtext/TableOutlines.cpp "$root"/platform/richtext/PageLayout.cpp "$root"/platform/richtext/PageKeeps.cpp
     "$root"/platform/richtext/ChunkedLayout.cpp "$root"/platform/richtext/TextGeometry.cpp "$root"/platform/richtext/PageRenderer.cpp "$root"/platform/richtext/PageField.cpp)
headers=("$root"/platform/richtext/*.h)
newest_header="$(ls -t "${headers[@]}" | head -n1)"
objs=()
stale=()
for s in "${src[@]}"; do
  o="$out/obj/$(basename "$s" .cpp).o"
  objs+=("$o")
  if [ ! -f "$o" ] || [ "$s" -nt "$o" ] || [ "$newest_header" -nt "$o" ]; then
    stale+=("$s")
  fi
done
if [ ${#stale[@]} -gt 0 ]; then
  printf '%s\n' "${stale[@]}" | OBJ="$out/obj" xargs -P "$(nproc)" -I{} sh -c \
    's="$1"; shift; exec "$CLANGXX" "$@" -c "$s" -o "$OBJ/$(basename "$s" .cpp).o"' sh {} "${flags[@]}" "${qtflags[@]}"
fi
"$CLANGXX" -fsanitize=fuzzer,address,undefined "${objs[@]}" $(pkg-config --libs Qt6Gui Qt6Core) -o "$out/rtf_fuzzer"

# Seeds: every regression line. A check starts from these alone, so that the
# same seed always gives the same run.
corpus="$out/corpus"
[ "$check" = 1 ] && rm -rf "$corpus" "$out/artifacts" && mkdir -p "$out/artifacts"
mkdir -p "$corpus"
python3 - "$here/regressions.txt" "$corpus" <<'PY'
import sys, pathlib
lines = [l.rstrip('\n') for l in open(sys.argv[1], encoding='latin-1')]
for i, line in enumerate(l for l in lines if l and not l.startswith('#')):
    data = line.encode('latin-1').decode('unicode_escape').encode('latin-1')
    pathlib.Path(sys.argv[2], 'seed%03d' % i).write_bytes(data)
PY

export QT_QPA_PLATFORM=offscreen
# Measuring text loads fonts; fontconfig's caches live until the end.
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
limits=(-max_total_time="$seconds")
run=()
if [ -n "$runs" ]; then
  # The same seed gives the same run: no corpus reloads on a timer, no random
  # hash seed, and fixed addresses (compared pointers feed the mutations).
  limits=(-runs="$runs" -reload=0)
  export QT_HASH_SEED=0
  setarch "$(uname -m)" -R true 2>/dev/null && run=(setarch "$(uname -m)" -R)
fi
[ -n "$seed" ] && limits+=(-seed="$seed")
status=0
"${run[@]}" "$out/rtf_fuzzer" "$corpus" "${limits[@]}" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
  -dict="$here/rtf.dict" -artifact_prefix="$out/artifacts/" -print_final_stats=1 || status=$?

# What broke it, as escaped lines: added to regressions.txt, or only printed
# in a check.
target="$here/regressions.txt"
[ "$check" = 1 ] && target=""
python3 - "$out/artifacts" "$target" <<'PY'
import sys, pathlib
def esc(b):
    s = ''
    for c in b:
        if c == 0x5c: s += '\\\\'
        elif c == 0x0a: s += '\\n'
        elif c == 0x0d: s += '\\r'
        elif 0x20 <= c < 0x7f: s += chr(c)
        else: s += '\\x%02x' % c
    return s
found = sorted(pathlib.Path(sys.argv[1]).glob('*-*'))
for p in found:
    line = esc(p.read_bytes())
    if sys.argv[2]:
        with open(sys.argv[2], 'a', encoding='latin-1') as f:
            f.write(line + '\n')
        print('added', p.name)
        p.unlink()
    else:
        print('Found an input that breaks the RTF reader (%s); its line for tests/fuzz/rtf/regressions.txt:' % p.name)
        print(line)
PY
exit $status
