#!/bin/bash
# Keeps the layering of ARCHITECTURE.md from eroding: every #include "folder/..."
# of a source file must name a folder its own folder may use, only the Allegro
# binding includes allegro.h, only gl/platform_sdl.cpp includes SDL, and the game
# logic has no #if blocks (a binding is chosen by linking, never by the
# preprocessor). Prints each breach and exits 1 when there is one.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# Folders each folder may include from, besides itself.
declare -A allowed=(
  [files]=""
  [formats]="files"
  [render]="formats files"
  [core]="render files"
  [effects]="core render files"
  [replay]="render formats files"
  [game]="effects core replay render user files"
  [shell]="game effects core replay render user files"
  [user]="files"
  [allegro]="render formats files"
  [gl]="render formats files"
  [headless]="render formats files"
  [web]="render formats files headless"
)
# Test drivers of the headless binding play the real game.
drivers_re='^headless/(autopilot|game_start)\.'
# Folders of their own that sit under a layer but are not part of it.
exempt_re='^gl/(tests|render_tests|e2e)/'

breaches=0
breach() {
  echo "$1"
  breaches=$((breaches + 1))
}

for folder in "${!allowed[@]}"; do
  [ -d "$folder" ] || continue
  while IFS= read -r file; do
    [[ $file =~ $exempt_re ]] && continue
    may="$folder ${allowed[$folder]}"
    [[ $file =~ $drivers_re ]] && may="$may shell game effects core replay"
    while IFS=: read -r line target; do
      used=${target%%/*}
      [[ " $may " == *" $used "* ]] || breach "$file:$line: $folder/ may not include $target"
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/' "$file" |
             sed -E 's/^([0-9]+):[^"]*"([^"]*)".*/\1:\2/' || true)
  done < <(find "$folder" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
done

# Platform libraries stay inside their binding.
while IFS= read -r hit; do
  [[ $hit == allegro/* ]] || breach "$hit: only allegro/ includes allegro.h"
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<allegro' \
           game shell effects core replay render formats files gl headless web 2>/dev/null | grep -vE "$exempt_re" || true)
while IFS= read -r hit; do
  [[ $hit == gl/platform_sdl.cpp:* ]] || breach "$hit: only gl/platform_sdl.cpp includes SDL"
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<SDL' \
           game shell effects core replay render formats gl headless allegro web 2>/dev/null |
         grep -vE "$exempt_re" || true)

# No circles among the game's own files: a file and its header are one node,
# and no node may reach itself through the includes of the others.
declare -A edges=()
while IFS= read -r file; do
  node=${file%.*}
  while IFS= read -r target; do
    [ "${target%.*}" = "$node" ] || edges[$node]+=" ${target%.*}"
  done < <(grep -hE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/' "$file" |
           sed -E 's/^[^"]*"([^"]*)".*/\1/' || true)
done < <(find game shell effects core replay user files -type f \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | sort)
declare -A colour=()   # unset: unseen, 1: on the current path, 2: done
path=()
visit() {
  local node=$1 next
  colour[$node]=1
  path+=("$node")
  for next in ${edges[$node]:-}; do
    if [ "${colour[$next]:-0}" = 1 ]; then
      local i cycle=""
      for ((i = ${#path[@]} - 1; i >= 0; i--)); do
        cycle="${path[$i]} -> $cycle"
        [ "${path[$i]}" = "$next" ] && break
      done
      breach "include circle: $cycle$next"
    elif [ -z "${colour[$next]:-}" ]; then
      visit "$next"
    fi
  done
  unset 'path[${#path[@]}-1]'
  colour[$node]=2
}
for node in $(printf '%s\n' "${!edges[@]}" | sort); do
  [ -z "${colour[$node]:-}" ] && visit "$node"
done

# The game logic is the same source in every program.
while IFS= read -r hit; do
  breach "$hit: no #if in the game logic"
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif)\b' game shell effects core 2>/dev/null || true)

if [ "$breaches" -gt 0 ]; then
  echo "$breaches layering breach(es); see ARCHITECTURE.md"
  exit 1
fi
echo "layering ok"
