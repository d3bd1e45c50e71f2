#!/bin/bash
# Keeps the game's mutable state with its owners: a variable that outlives a
# call (a non-const global, a namespace or file-scope static, a function's
# own `static` that is not const) in game/, shell/, effects/ or core/ may
# only live in a file of the owners list (tools/state_owners.txt), where the
# reset named beside it puts it back for its lifetime: `run` (the program's
# settings and loaded data), `game` (new_game) or `level` (start_level). A
# new one elsewhere would outlive the game that set it, and a test or a
# second game would start from what the last one left.
#
# Also checks the list itself: each owner file exists, still holds state,
# defines its reset, and that reset is called by its lifetime's call.
# Prints each breach and exits 1 when there is one.
#
# usage: tools/check_state.sh [ROOT [OWNERS]]
set -euo pipefail
owners=$(realpath "${2:-$(dirname "$0")/state_owners.txt}")
cd "${1:-$(dirname "$0")/..}"
folders="game shell effects core"

# Where each lifetime's call is defined: its reset must be called there.
declare -A lifetime_call=(
  [game]="shell/new_game.cpp:new_game"
  [level]="game/level.cpp:start_level"
)

breaches=0
breach() {
  echo "$1"
  breaches=$((breaches + 1))
}

# Prints "LINE: DECLARATION" for each definition of mutable state in a C++
# file. Comments, literals and preprocessor lines are set aside first; then
# each statement is read with the kind of scope it is in (namespace, class,
# function, initializer). A variable initialised with parentheses,
# `T name(args);`, reads as a function and is not seen: use `=` or braces.
scan() {
  awk '
    { src = src $0 "\n" }
    function trim(s) { gsub(/[ \t\n]+/, " ", s); sub(/^ /, "", s); sub(/ $/, "", s); return s }
    function add(ch) {
      if (stmt_line == 0 && ch !~ /[ \t\n]/) stmt_line = line
      stmt = stmt ch
    }
    # Without template arguments, initialiser, attributes.
    function declarator(s,   t, prev) {
      s = trim(s)
      gsub(/\[\[[^]]*\]\]/, "", s)
      do { prev = s; gsub(/<[^<>]*>/, "", s) } while (s != prev)
      t = s
      if (match(t, /[^=!<>]=[^=]/)) t = substr(t, 1, RSTART)
      if (index(t, "{}")) t = substr(t, 1, index(t, "{}") - 1)
      return trim(t)
    }
    function is_const(d,   after) {
      if (d ~ /(^|[^A-Za-z0-9_])constexpr([^A-Za-z0-9_]|$)/) return 1
      if (d ~ /&/) return 1   # a reference is never reseated
      after = d
      if (index(d, "*")) { after = d; sub(/.*\*/, "", after) }
      return after ~ /(^|[^A-Za-z0-9_])const([^A-Za-z0-9_]|$)/ ||
             (index(d, "*") == 0 && d ~ /(^|[^A-Za-z0-9_])const([^A-Za-z0-9_]|$)/)
    }
    function is_function(d) {
      if (d ~ /(^|[^A-Za-z0-9_])operator([^A-Za-z0-9_]|$)/) return 1
      if (!index(d, "(")) return 0
      return d !~ /\( *[*&]/    # (*name)(...): a pointer to a function
    }
    function report(s) { printf "%d: %s\n", stmt_line, trim(s) }
    function namespace_statement(s,   d, rest) {
      s = trim(s)
      if (s == "") return
      if (s ~ /^(using|typedef|template|extern|static_assert|friend|namespace)([^A-Za-z0-9_]|$)/) return
      # A type defined with no variable after it; a forward declaration.
      if (s ~ /^((static|const|constexpr|inline) )*(struct|class|union|enum)( |$)/) {
        if (index(s, "{}")) {
          rest = s; sub(/.*\{\}/, "", rest)
          if (trim(rest) == "") return
          d = declarator(s)
          if (!is_const(d) && !is_const(rest)) report(s)
          return
        }
        if (s !~ /[*&]/ && split(declarator(s), w, " ") <= 3) return
      }
      d = declarator(s)
      if (split(d, w, " ") < 2 && d !~ /[*&]/) return
      if (is_function(d) || is_const(d)) return
      report(s)
    }
    function function_statement(s,   d) {
      s = trim(s)
      if (s !~ /^(static|thread_local) /) return
      d = declarator(s)
      if (is_function(d) || is_const(d)) return
      report(s)
    }
    function class_statement(s,   d) {
      s = trim(s)
      if (s !~ /(^| )static /) return
      if (s !~ /(^| )(inline|thread_local) /) return   # defined outside, and seen there
      d = declarator(s)
      if (is_function(d) || is_const(d)) return
      report(s)
    }
    function open_scope(   t, k, outer) {
      t = trim(stmt)
      outer = kind[depth]
      if (t ~ /(^|[^A-Za-z0-9_])namespace([^A-Za-z0-9_]|$)/ || t == "extern \"\"") k = "ns"
      else if (outer == "init") k = (t ~ /[)\]]$/ || t ~ /\) *(mutable|noexcept)?( *->.*)?$/) ? "fn" : "init"
      else if (t ~ /(^|[^A-Za-z0-9_])operator([^A-Za-z0-9_]|$)/) k = "fn"
      else if (t ~ /[^=!<>]=([^=]|$)/ || t ~ /^=/) k = "init"
      else if (t ~ /^((static|const|constexpr|inline|typedef) )*(struct|class|union|enum)( |$)/ && !index(t, "(")) k = "class"
      else if (outer == "fn") k = (t ~ /^static /) ? "init" : "fn"
      else if (index(t, ")")) k = "fn"
      else if (outer == "class" && t ~ /^[A-Za-z_]/ && t !~ /^(public|private|protected)/) k = "init"
      else if (outer == "ns" && t != "") k = "init"
      else k = "fn"
      depth++
      kind[depth] = k
      saved[depth] = stmt
      saved_line[depth] = stmt_line
      stmt = ""; stmt_line = 0
    }
    function close_scope(   k) {
      k = kind[depth]
      stmt = saved[depth]; stmt_line = saved_line[depth]
      depth--
      if (k == "init" || k == "class") stmt = stmt " {} "
      else { stmt = ""; stmt_line = 0 }
    }
    function end_statement(   k) {
      k = kind[depth]
      if (k == "ns") namespace_statement(stmt)
      else if (k == "fn") function_statement(stmt)
      else if (k == "class") class_statement(stmt)
      stmt = ""; stmt_line = 0
    }
    END {
      n = length(src); line = 1; depth = 0; kind[0] = "ns"; bol = 1
      stmt = ""; stmt_line = 0
      i = 1
      while (i <= n) {
        c = substr(src, i, 1)
        if (c == "\n") { line++; bol = 1; add(" "); i++; continue }
        if (bol && c == "#") {
          while (i <= n && substr(src, i, 1) != "\n") {
            if (substr(src, i, 2) == "\\\n") { line++; i++ }
            i++
          }
          continue
        }
        if (c != " " && c != "\t") bol = 0
        two = substr(src, i, 2)
        if (two == "//") { while (i <= n && substr(src, i, 1) != "\n") i++; continue }
        if (two == "/*") {
          i += 2
          while (i <= n && substr(src, i, 2) != "*/") { if (substr(src, i, 1) == "\n") line++; i++ }
          i += 2; add(" "); continue
        }
        if (c == "\"" || c == "\047") {
          q = c; i++
          while (i <= n && substr(src, i, 1) != q) { if (substr(src, i, 1) == "\\") i++; i++ }
          i++; add(q); add(q); continue
        }
        if (c == "{") { open_scope(); i++; continue }
        if (c == "}") { if (depth > 0) close_scope(); i++; continue }
        if (c == ";") { end_statement(); i++; continue }
        add(c); i++
      }
    }
  ' "$1"
}

if [ "${STATE_SCAN:-}" ]; then scan "$STATE_SCAN"; exit 0; fi

# The owners list: file, reset, lifetime; # starts a comment.
files=() resets=() lifetimes=()
declare -A owner=()
while read -r file reset lifetime _; do
  [ -z "$file" ] || [[ $file == \#* ]] && continue
  files+=("$file") resets+=("$reset") lifetimes+=("$lifetime")
  owner[$file]=1
done < "$owners"

for file in $(find $folders -type f \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | sort); do
  found=$(scan "$file")
  if [ -n "${owner[$file]:-}" ]; then
    [ -n "$found" ] || breach "$file: listed as an owner of state but holds none"
    continue
  fi
  while IFS= read -r hit; do
    [ -n "$hit" ] && breach "$file:$hit: mutable state outside the files that own it"
  done <<< "$found"
done

# The body of function $2 in file $1: from its definition to the first
# closing brace at the start of a line.
body_of() {
  awk -v f="$2" '
    !inside && $0 ~ "^[A-Za-z].*[^A-Za-z0-9_]" f "\\(.*\\{ *$" { inside = 1; next }
    inside && /^\}/ { exit }
    inside { print }' "$1" 2>/dev/null || true
}

for i in "${!files[@]}"; do
  file=${files[$i]} reset=${resets[$i]} lifetime=${lifetimes[$i]}
  if [ ! -f "$file" ]; then
    breach "$file: listed as an owner of state but missing"
    continue
  fi
  # A call, a definition or an assignment of the reset.
  used="(^|[^A-Za-z0-9_])$reset *(\\(|=[^=])"
  grep -qE "$used" "$file" || breach "$file: $reset, its reset, is not there"
  case $lifetime in
    run) ;;
    game|level)
      call=${lifetime_call[$lifetime]}
      caller=${call%%:*} function=${call#*:}
      body_of "$caller" "$function" | grep -qE "$used" ||
        breach "$file: $reset, its reset, is not called by $function ($caller)"
      ;;
    *) breach "$file: lifetime '$lifetime' is not run, game or level" ;;
  esac
done

if [ "$breaches" -gt 0 ]; then
  echo "$breaches state breach(es); see tools/state_owners.txt"
  exit 1
fi
echo "state owners ok"
