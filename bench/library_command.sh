#!/usr/bin/env bash
# The whole `korvane-cli charset` of U+4E00-9FA5 (20,902 glyphs, Unifont 16 px, C51 text)
# side by side with bench_freetype_loop, a plain single-threaded FreeType program that loads,
# renders and packs the same glyphs from the font file and writes their blocks (the same bytes
# as PREFIX.bin). Interleaved hyperfine rounds so that the machine's load drifts over both
# alike; prints each command's median and range of wall time and of CPU time (user + system),
# and both as ratios to the loop's medians.
#
# usage: bench/library_command.sh [BUILD_DIR] [ROUNDS] [RUNS_PER_ROUND]
# With KORVANE_CLI_BEFORE=/path/to/an/older/korvane-cli its charset joins the rounds.
set -euo pipefail
build=$(realpath "${1:-build}")
rounds=${2:-5}
runs=${3:-3}
cli="$build/bin/korvane-cli"
loop="$build/bin/bench_freetype_loop"
font=/usr/share/fonts/opentype/unifont/unifont.otf
command -v hyperfine >/dev/null || { echo "library_command.sh: needs hyperfine (apt-get install hyperfine)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-bench-XXXXXX")
out=$(mktemp -d /dev/shm/korvane-bench-XXXXXX)
trap 'rm -rf "$work" "$out"' EXIT
export QT_QPA_PLATFORM=offscreen

names=(freetype-loop charset)
cmds=(
  "$loop $font 16 4E00 9FA5 $out/loop.bin"
  "$cli charset --set unicode:4E00-9FA5 --font Unifont --font-px 16 --dots 16 --format c51 --out $out/now"
)
if [ -n "${KORVANE_CLI_BEFORE:-}" ]; then
  names+=(before:charset)
  cmds+=("$KORVANE_CLI_BEFORE charset --set unicode:4E00-9FA5 --font Unifont --font-px 16 --dots 16 --format c51 --out $out/before")
fi
for ((r = 0; r < rounds; r++)); do
  for i in "${!cmds[@]}"; do
    hyperfine -N -w 1 -r "$runs" --output=null --export-json "$work/$i.$r.json" "${cmds[$i]}" >/dev/null 2>&1
  done
done
cmp "$out/loop.bin" "$out/now.bin" || echo "library_command.sh: the blocks differ from the loop's" >&2

python3 - "$work" "${names[@]}" <<'PY'
import json, statistics, sys, glob
work, names = sys.argv[1], sys.argv[2:]
base = None
for i, name in enumerate(names):
    wall, cpu = [], []
    for f in glob.glob(f"{work}/{i}.*.json"):
        r = json.load(open(f))["results"][0]
        wall += r["times"]
        cpu += [u + s for u, s in zip(r["user"], r["system"])] if "user" in r and isinstance(r["user"], list) else [r["user"] + r["system"]]
    w, c = statistics.median(wall) * 1e3, statistics.median(cpu) * 1e3
    if base is None:
        base = (w, c)
    print(f"{name:16s} wall median {w:6.1f} ms  range {min(wall)*1e3:6.1f} .. {max(wall)*1e3:6.1f}"
          f"   cpu median {c:6.1f} ms  range {min(cpu)*1e3:6.1f} .. {max(cpu)*1e3:6.1f}"
          f"   ({len(wall)} runs; {w / base[0]:.2f}x wall, {c / base[1]:.2f}x cpu)")
PY
