#!/usr/bin/env bash
# korvane-cli charset's outputs side by side, end to end: the display libraries' fonts
# (--for u8g2, --for lvgl) beside today's library of the same set, and the compressed library
# (--compress) beside the uncompressed one, in interleaved hyperfine rounds so that the
# machine's load drifts over all commands alike. Prints each command's median and range and
# its ratio to the library it stands beside, with its CPU time's median and ratio; the fonts on
# three set sizes (95, 6,763 and 21,886 characters), to see the time grow with the glyphs; and
# the fonts' sizes in a 32-bit target's memory next to the raw 1-bit cells.
#
# usage: bench/charset_outputs.sh [BUILD_DIR] [ROUNDS] [RUNS_PER_ROUND]
set -euo pipefail
build=$(realpath "${1:-build}")
rounds=${2:-5}
runs=${3:-3}
cli="$build/bin/korvane-cli"
command -v hyperfine >/dev/null || { echo "charset_outputs.sh: needs hyperfine (apt-get install hyperfine)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export QT_QPA_PLATFORM=offscreen
font="--font Unifont --font-px 16"

# name, base (the name its ratio is to), command
names=() bases=() cmds=()
add() { names+=("$1"); bases+=("$2"); cmds+=("$3"); }
for set in ascii gb2312-hanzi gbk; do
  add "$set:library" "$set:library" "$cli charset --set $set $font --dots 16 --out lib-$set"
  add "$set:u8g2" "$set:library" "$cli charset --set $set $font --for u8g2 --out u8g2-$set"
  add "$set:lvgl" "$set:library" "$cli charset --set $set $font --for lvgl --out lvgl-$set"
done
add "gb2312-hanzi:u8g2 16x16" "gb2312-hanzi:library" "$cli charset --set gb2312-hanzi $font --dots 16 --for u8g2 --out u8g2-box"
add "gbk:compressed" "gbk:library" "$cli charset --set gbk $font --dots 16 --compress --out zip-gbk"

for ((r = 0; r < rounds; r++)); do
  for i in "${!cmds[@]}"; do
    hyperfine -N -w 1 -r "$runs" --output=null --export-json "$work/$i.$r.json" "${cmds[$i]}" >/dev/null 2>&1
  done
done

python3 - "$work" "${#names[@]}" "${names[@]}" "${bases[@]}" <<'PY'
import json, statistics, sys, glob
work, n = sys.argv[1], int(sys.argv[2])
names, bases = sys.argv[3:3 + n], sys.argv[3 + n:3 + 2 * n]
med, cpu = {}, {}
for i, name in enumerate(names):
    times, used = [], []
    for f in glob.glob(f"{work}/{i}.*.json"):
        r = json.load(open(f))["results"][0]
        times += r["times"]
        # CPU time (user + system, every thread; hyperfine gives a round's mean): steadier than
        # wall time on a shared machine.
        if isinstance(r.get("user"), list):
            used += [u + s for u, s in zip(r["user"], r["system"])]
        elif "user" in r:
            used.append(r["user"] + r["system"])
    ms = [t * 1000 for t in times]
    med[name] = statistics.median(ms)
    cpu[name] = statistics.median(used) * 1000 if used else float("nan")
    ratio = med[name] / med[bases[i]] if bases[i] in med else float("nan")
    cpuRatio = cpu[name] / cpu[bases[i]] if bases[i] in cpu else float("nan")
    print(f"{name:26s} median {med[name]:7.1f} ms  range {min(ms):7.1f} .. {max(ms):7.1f} ms"
          f"  ({len(ms)} runs, {ratio:.2f}x {bases[i]}); cpu {cpu[name]:7.1f} ms ({cpuRatio:.2f}x)")
glyphs = {"ascii": 95, "gb2312-hanzi": 6763, "gbk": 21886}
for kind in ("library", "u8g2", "lvgl"):
    a, h, g = (med[f"{s}:{kind}"] for s in glyphs)
    print(f"{kind:8s} beyond the 95-glyph run: {(h - a) / (glyphs['gb2312-hanzi'] - 95) * 1000:6.2f} us a glyph"
          f" for 6,763, {(g - a) / (glyphs['gbk'] - 95) * 1000:6.2f} us for 21,886")
PY

# The fonts' sizes, as the command reports them, next to 32 bytes a glyph.
for format in u8g2 lvgl; do
  "$cli" charset --set gb2312-hanzi $font --for "$format" --out "size-$format" | sed "s/^/$format: /"
done
echo "raw 1-bit 16 x 16 cells of the 6,763 hanzi: $((6763 * 32)) bytes"
