#!/usr/bin/env bash
# Builds the RTF reader's libFuzzer target with clang and runs it for a while.
#   tests/fuzz/rtf/run-rtf-fuzzer.sh [seconds, default 60]
# Inputs that crash are added to regressions.txt (escaped text), which the
# platform tests read on every run.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
seconds="${1:-60}"
out="$root/build/fuzz-rtf"
mkdir -p "$out/corpus" "$out/artifacts"

src=("$root"/platform/richtext/Rtf*.cpp "$root"/platform/richtext/Cp1252.cpp
     "$root"/platform/richtext/RichFormat.cpp "$root"/platform/richtext/RichDocument.cpp)
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer \
  -I"$root/platform" -I"$root/platform/richtext" $(pkg-config --cflags Qt6Gui) \
  "$here/RtfFuzzer.cpp" "${src[@]}" $(pkg-config --libs Qt6Gui Qt6Core) -o "$out/rtf_fuzzer"

# Seeds: every regression line.
python3 - "$here/regressions.txt" "$out/corpus" <<'PY'
import sys, pathlib
lines = [l.rstrip('\n') for l in open(sys.argv[1], encoding='latin-1')]
for i, line in enumerate(l for l in lines if l and not l.startswith('#')):
    data = line.encode('latin-1').decode('unicode_escape').encode('latin-1')
    pathlib.Path(sys.argv[2], 'seed%03d' % i).write_bytes(data)
PY

export QT_QPA_PLATFORM=offscreen
status=0
"$out/rtf_fuzzer" "$out/corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
  -dict="$here/rtf.dict" -artifact_prefix="$out/artifacts/" -print_final_stats=1 || status=$?

# Keep what broke it as escaped lines.
python3 - "$out/artifacts" "$here/regressions.txt" <<'PY'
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
with open(sys.argv[2], 'a', encoding='latin-1') as f:
    for p in found:
        f.write(esc(p.read_bytes()) + '\n')
        print('added', p.name)
        p.unlink()
PY
exit $status
