#!/bin/bash
# Builds the Debian packages from this checkout and proves them: the build
# passes its tests as an archive builder runs them, lintian finds no error or
# warning, a second build (without the tests) gives the same bytes, the
# desktop entries and the AppStream file validate, the packages install with
# apt, both installed programs play into level 1 as an ordinary user started
# from that user's home (a screenshot, then X), nothing is written outside the
# user's folders, and a purge leaves no file behind.
#
# usage: tools/package_test.sh [WORK_DIR]   (root, or a user with sudo)
# PACKAGE_TEST_SKIP: folders that other work on the same machine writes to
# meanwhile (say, other checkouts being built), left out of the check for
# files written outside the player's folders.
# Run by tools/test_all.sh after ctest. The first build runs every test, on
# that build's own data, on a machine where the packages are not installed
# (any installed ones are purged first), so that no test can lean on an
# installed data folder; the second, for the byte comparison, is built with
# DEB_BUILD_OPTIONS=nocheck, which is quicker and must give the same bytes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tests/e2e/x_session.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo

tools=(debhelper dpkg-dev lintian desktop-file-utils appstream xvfb xauth xdotool imagemagick x11-apps)
missing=()
for p in "${tools[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    $sudo apt-get update
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi

packages=(shooter shooter-gl shooter-data)
present=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' && present+=("$p")
done
if [ ${#present[@]} -gt 0 ]; then
    echo "purging the installed ${present[*]}: the tests of the build must not find them"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get purge -y "${present[@]}"
fi
[ ! -e /usr/share/games/shooter ] ||
    fail "/usr/share/games/shooter exists without the packages: remove it, the tests must not read it"

work=${1:-$(mktemp -d /tmp/shooter-package-XXXXXX)}
mkdir -p "$work"
user=shooter-player
cleanup() {
    if [ -n "${pid:-}" ]; then kill -9 "$pid" 2>/dev/null || true; fi
    if id "$user" > /dev/null 2>&1; then $sudo userdel -r "$user" 2>/dev/null || true; fi
}
trap cleanup EXIT

# The build works on a copy of the checkout's files (committed or not, no
# build folders), always at the same path.
copy_source() {   # destination
    rm -rf "$1"
    mkdir -p "$1"
    if git -C "$root" rev-parse --git-dir > /dev/null 2>&1; then
        (cd "$root" && git ls-files -z --cached --others --exclude-standard |
            xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
            tar --null -T - -cf -) | tar -xf - -C "$1"
    else
        (cd "$root" && tar --exclude=./build --exclude='./build-*' --exclude=./.git -cf - .) |
            tar -xf - -C "$1"
    fi
}
# What each failed test printed (ctest --verbose marks its lines with the
# test's number), last: a reader who sees only the end sees why.
failed_tests_output() {   # log
    local n
    for n in $(sed -n 's/^\t\([0-9]*\) - .*(\(Failed\|Timeout\|SEGFAULT\|Subprocess aborted\|Exception\|Not Run\))$/\1/p' "$1" | sort -u); do
        echo "== what test $n printed (its last 60 lines):"
        grep "^$n: " "$1" | tail -60
    done
}
build_packages() {   # output folder, DEB_BUILD_OPTIONS
    local log=$work/$(basename "$1")-build.log
    copy_source "$work/src/shooter"
    rm -f "$work"/src/*.deb "$work"/src/*.changes "$work"/src/*.buildinfo
    (cd "$work/src/shooter" && DEB_BUILD_OPTIONS="$2" dpkg-buildpackage -us -uc -b > "$log" 2>&1) ||
        { sed -n '/dh_auto_test/,$p' "$log" | tail -400 >&2; tail -60 "$log" >&2
          failed_tests_output "$log" >&2
          fail "dpkg-buildpackage failed (log: $log)"; }
    mkdir -p "$1"
    mv "$work"/src/*.deb "$work"/src/*.changes "$work"/src/*.buildinfo "$1/"
}

# The builds use every core (at most 8); debian/rules runs the tests as
# many at once.
. "$root/tools/cores.sh"
jobs=$(cores_up_to 8)
start=$(date +%s)
build_packages "$work/first" "parallel=$jobs"
echo "first package build, with its tests: $(($(date +%s) - start)) s"
grep -qE '^[0-9]+% tests passed' "$work/first-build.log" || fail "the first build ran no tests"
ls "$work/first"

# lintian: any error or warning fails (overrides, if ever needed, say why).
status=0
lintian --fail-on error,warning "$work"/first/*.changes > "$work/lintian.txt" 2>&1 || status=$?
cat "$work/lintian.txt"
[ "$status" -eq 0 ] && ! grep -qE '^[EW]: ' "$work/lintian.txt" ||
    fail "lintian reports errors or warnings (status $status)"
grep -q "No packages selected\|Skipping" "$work/lintian.txt" && fail "lintian checked nothing"

# Reproducible: the same checkout built again gives the same bytes, with or
# without the tests.
start=$(date +%s)
build_packages "$work/second" "nocheck parallel=$jobs"
echo "second package build, without tests: $(($(date +%s) - start)) s"
(cd "$work/first" && sha256sum *.deb) > "$work/first.sums"
(cd "$work/second" && sha256sum -c --quiet "$work/first.sums") ||
    fail "the second build differs from the first"
[ "$(ls "$work/second"/*.deb | wc -l)" -eq "$(ls "$work/first"/*.deb | wc -l)" ] ||
    fail "the two builds made different packages"
echo "both builds gave the same bytes: $(ls "$work/first"/*.deb | wc -l) packages"

# Install with apt, as a player would.
(cd "$work/first" && $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y ./*.deb) \
    > "$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "apt-get install failed"; }
installed=()
for deb in "$work"/first/*.deb; do installed+=("$(dpkg-deb -f "$deb" Package)"); done
for p in "${installed[@]}"; do dpkg -L "$p"; done | sort -u > "$work/installed_paths.txt"
for p in shooter shooter-gl; do
    [ -x /usr/games/$p ] || fail "/usr/games/$p is not installed"
    desktop-file-validate /usr/share/applications/$p.desktop || fail "$p.desktop does not validate"
done
metainfo=$(dpkg -L shooter-data | grep '^/usr/share/metainfo/.*\.metainfo\.xml$') ||
    fail "shooter-data has no AppStream metainfo"
appstreamcli validate --no-net "$metainfo" || fail "the metainfo does not validate"
for size in 64 128 256; do
    got=$(identify -format '%wx%h' /usr/share/icons/hicolor/${size}x$size/apps/shooter.png)
    [ "$got" = ${size}x$size ] || fail "the $size icon is $got"
done
man -l /usr/share/man/man6/shooter.6.gz > /dev/null 2>&1 || fail "shooter.6 does not format"
[ ! -e /usr/games/allegro.cfg ] || fail "allegro.cfg beside the program in /usr/games"

# An ordinary user plays each program from the home folder.
if id "$user" > /dev/null 2>&1; then $sudo userdel -r "$user" 2>/dev/null || true; fi
$sudo useradd -m -s /bin/bash "$user"
home=$(getent passwd "$user" | cut -d: -f6)
session=$work/session.sh
cat > "$session" <<'EOF'
#!/bin/bash
# In the player's X session: start the program, wait for the title, start
# a new game, check that a level is on screen, press S, then X.
set -u
program=$1
source "$2"
fail() { echo "FAIL: $*" >&2; exit 1; }
cd ~
mkdir -p shots
lit() { awk -v m="$(/usr/bin/convert "$1" -format '%[fx:mean]' info:)" 'BEGIN { exit !(m > 0.01) }'; }
on_menu() {
    awk -v d="$(difference "$1" /usr/share/games/shooter/menu.bmp)" 'BEGIN { exit !(d < 0.15) }'
}
"/usr/games/$program" > "shots/$program.out" 2> "shots/$program.err" &
pid=$!
for _ in $(seq 60); do
    kill -0 "$pid" 2>/dev/null || { cat "shots/$program.err" >&2; fail "$program ended at start-up"; }
    screenshot "shots/$program-title.png"
    on_menu "shots/$program-title.png" && break
    sleep 0.5
done
on_menu "shots/$program-title.png" || fail "$program: no title menu"
hold_key Return   # the first entry: a new game
sleep 1
hold_key Return   # the difficulty chooser's Normal, preselected: level 1
for _ in $(seq 60); do
    screenshot "shots/$program-level1.png"
    ! on_menu "shots/$program-level1.png" && lit "shots/$program-level1.png" && break
    sleep 0.5
done
! on_menu "shots/$program-level1.png" && lit "shots/$program-level1.png" ||
    fail "$program: level 1 did not start"
xdotool keydown Right keydown ctrl
sleep 1
xdotool keyup Right keyup ctrl
hold_key s
sleep 0.5
screenshot "shots/$program-playing.png"
hold_key x
wait_for_exit
[ "$status" -eq 0 ] || { cat "shots/$program.err" >&2; fail "$program: status $status after X"; }
echo "$program played into level 1 and quit with X"
EOF
chmod 755 "$session" "$work"
cp "$root/tests/e2e/x_session.sh" "$work/x_session.sh"
chmod 644 "$work/x_session.sh"

marker=$work/marker
touch "$marker"
sleep 1
for p in shooter shooter-gl; do
    $sudo runuser -u "$user" -- env -i HOME="$home" USER="$user" PATH=/usr/games:/usr/bin:/bin \
        SHOOTER_NO_MESSAGE_BOX=1 LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
        timeout 300 xvfb-run -a -s "-noreset -screen 0 640x480x24" bash "$session" "$p" "$work/x_session.sh" ||
        fail "$p did not play as $user"
done
[ -f "$home/screen01.bmp" ] || fail "shooter's screenshot is not in the player's home"
mkdir -p "$work/shots"
$sudo cp "$home"/shots/*.png "$home/screen01.bmp" "$work/shots/"
echo "pictures of the sessions: $work/shots"

# Nothing written outside the player's folders (temporary files aside; the
# X server, not the game, keeps its compiled keymaps in /var/lib/xkb). The
# programs run as the player, so what they write is the player's: files of
# other owners are this script's, the CI's or other work on the machine.
skip=()
for extra in ${PACKAGE_TEST_SKIP:-}; do skip+=(-o -path "$extra"); done
$sudo find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp \
    -o -path /var/lib/xkb -o -path "$home" -o -path "$work" ${skip[@]+"${skip[@]}"} \) -prune -o -newer "$marker" -user "$user" -print \
    > "$work/written.txt" || true
if [ -s "$work/written.txt" ]; then
    cat "$work/written.txt" >&2
    fail "the programs wrote outside $home"
fi
echo "nothing written outside $home"

# Purge: nothing of the packages is left.
$sudo env DEBIAN_FRONTEND=noninteractive apt-get purge -y "${installed[@]}" > "$work/purge.log" 2>&1 ||
    { cat "$work/purge.log" >&2; fail "apt-get purge failed"; }
left=()
while IFS= read -r path; do
    [ -e "$path" ] || [ -L "$path" ] || continue
    # Folders shared with the system (/usr/share, ...) stay; ours must go.
    if [ -d "$path" ] && [ ! -L "$path" ] && [[ $(basename "$path") != shooter* ]]; then continue; fi
    left+=("$path")
done < "$work/installed_paths.txt"
[ ${#left[@]} -eq 0 ] || fail "left after the purge: ${left[*]}"
[ ! -e /usr/share/games/shooter ] || fail "/usr/share/games/shooter is left after the purge"
echo "PASS: packages built, linted, reproducible, installed, played and purged"
