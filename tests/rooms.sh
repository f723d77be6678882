#!/usr/bin/env bash
# Each room of the source includes only the rooms it may use (README, "Development"): core
# nothing but itself, the engines core, the fronts the engines, nothing the rooms above the
# one including. The frameworks are kept apart by the link: a room that does not link Qt
# Widgets cannot find its headers.
#   rooms.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 1
rooms="core render picture serial jobs kit res views shell cli"
declare -A may=(
  [core]="core"
  [render]="core render"
  [picture]="core picture"
  [serial]="core serial"
  [jobs]="core render picture jobs"
  [kit]="kit"
  [res]="res"
  [views]="core render picture serial jobs kit res views"
  [shell]="core render picture serial jobs kit res views shell"
  [cli]="core render picture serial cli"
)
status=0
for room in $rooms; do
  for other in $rooms; do
    [[ " ${may[$room]} " == *" $other "* ]] && continue
    if hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$other/" "$room" \
                --include='*.cpp' --include='*.h' --include='*.c'); then
      echo "$room/ may not use $other/:"
      echo "$hits"
      status=1
    fi
  done
done
exit $status
