#!/usr/bin/env bash
# A 2048 x 2048 photograph-like PNG to a TFT panel's pixels by korvane-cli image, end to end
# (decoding, coding, writing dot.bin and abc1.txt), beside ImageMagick decoding the same PNG
# and writing raw RGB (convert in.png -depth 8 rgb:out.raw), in interleaved hyperfine rounds so
# that the machine's load drifts over every command alike. Prints each command's median and
# range and its ratio to ImageMagick's; the dithered commands also to their plain ones.
#
# usage: bench/picture_colour.sh [BUILD_DIR] [ROUNDS] [RUNS_PER_ROUND] [SIDE]
set -euo pipefail
build=$(realpath "${1:-build}")
rounds=${2:-5}
runs=${3:-3}
side=${4:-2048}
cli="$build/bin/korvane-cli"
command -v hyperfine >/dev/null || { echo "picture_colour.sh: needs hyperfine (apt-get install hyperfine)" >&2; exit 2; }
command -v convert >/dev/null || { echo "picture_colour.sh: needs ImageMagick (apt-get install imagemagick)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export QT_QPA_PLATFORM=offscreen
# Smooth colour with fine detail, 8 bits a channel, as a photograph gives.
convert -seed 3 -size "${side}x${side}" plasma:fractal -depth 8 "in.png"
mkdir -p plain dither dots565 grey4

names=() bases=() cmds=()
add() { names+=("$1"); bases+=("$2"); cmds+=("$3"); }
add "imagemagick rgb" "imagemagick rgb" "convert in.png -depth 8 rgb:out.raw"
add "rgb565" "imagemagick rgb" "$cli image in.png --tiles --dots 256 --color rgb565 --dir plain"
add "rgb565 --dither" "rgb565" "$cli image in.png --tiles --dots 256 --color rgb565 --dither --dir dither"
add "gray4" "imagemagick rgb" "$cli image in.png --tiles --dots 256 --color gray4 --dir grey4"
add "gray4 --dither" "gray4" "$cli image in.png --tiles --dots 256 --color gray4 --dither --dir grey4"
add "1 bit" "imagemagick rgb" "$cli image in.png --tiles --dots 256 --dir dots565"
add "1 bit --dither" "1 bit" "$cli image in.png --tiles --dots 256 --dither --dir dots565"

for ((r = 0; r < rounds; r++)); do
  for i in "${!cmds[@]}"; do
    hyperfine -N -w 1 -r "$runs" --output=null --export-json "$work/$i.$r.json" "${cmds[$i]}" >/dev/null 2>&1
  done
done

echo "load: $(uptime)"
python3 - "$work" "${#names[@]}" "${names[@]}" "${bases[@]}" <<'PY'
import json, statistics, sys, glob
work, n = sys.argv[1], int(sys.argv[2])
names, bases = sys.argv[3:3 + n], sys.argv[3 + n:3 + 2 * n]
med = {}
for i, name in enumerate(names):
    times = []
    for f in glob.glob(f"{work}/{i}.*.json"):
        times += json.load(open(f))["results"][0]["times"]
    ms = [t * 1000 for t in times]
    med[name] = statistics.median(ms)
    ratio = med[name] / med[bases[i]]
    print(f"{name:18s} median {med[name]:7.1f} ms  range {min(ms):7.1f} .. {max(ms):7.1f} ms"
          f"  ({len(ms)} runs, {ratio:.2f}x {bases[i]})")
PY
