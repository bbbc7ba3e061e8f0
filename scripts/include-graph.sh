#!/usr/bin/env bash
# Prints which src/ folders include which (an arrow per pair, with how many includes),
# and fails, naming the include, when an arrow goes up or sideways between the layers:
#   engine, controls  -> platform
#   platform          -> platform/linux (its own Linux readers)
#   platform/linux    -> platform
#   platform/qt       -> platform, platform/linux
#   ui                -> engine, controls, platform, platform/qt
#   app               -> everything below it (it assembles the world)
# Usage: include-graph.sh [src folder]
set -u
src=${1:-"$(dirname "$0")/../src"}
cd "$src" || exit 2

allowed() {
  case "$1" in
    engine | controls) [[ $2 == platform ]] ;;
    platform) [[ $2 == platform/linux ]] ;;
    platform/linux) [[ $2 == platform ]] ;;
    platform/qt) [[ $2 == platform || $2 == platform/linux ]] ;;
    ui) [[ $2 =~ ^(engine|controls|platform|platform/qt)$ ]] ;;
    app) [[ $2 =~ ^(ui|engine|controls|platform|platform/qt|platform/linux)$ ]] ;;
    app/version) [[ $2 == controls ]] ;;
    *) false ;;
  esac
}

arrows=$(grep -rnE --include='*.h' --include='*.cpp' --include='*.in' '^#include "[^"]+/[^"/]+"' . |
  sed -E 's|^\./([^:]+):([0-9]+):#include "([^"]+)".*|\1:\2 \3|' |
  while read -r where header; do
    from=$(dirname "${where%%:*}") to=$(dirname "$header")
    [[ $from == "$to" ]] || echo "$from $to $where"
  done)

status=0
while read -r from to count; do
  [[ -n $from ]] || continue
  mark=""
  allowed "$from" "$to" || { mark="  <- not allowed"; status=1; }
  printf '%-15s -> %-15s %3d%s\n' "$from" "$to" "$count" "$mark"
done < <(awk 'NF { n[$1 " " $2]++ } END { for (k in n) print k, n[k] }' <<<"$arrows" | sort)

if ((status)); then
  echo "Includes against the layers:"
  while read -r from to where; do
    allowed "$from" "$to" || echo "  $where includes from $to/"
  done <<<"$arrows"
fi
exit $status
