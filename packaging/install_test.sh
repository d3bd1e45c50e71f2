#!/bin/bash
# Installs the build into a temporary prefix, checks the tree, moves it (the
# launchers find their paths themselves) and starts every installed launcher
# under Xvfb: the game must come up and quit with X, status 0.
# Run by ctest inside tests/e2e/x_server.sh 640x480x24.
#
# usage: install_test.sh BUILD_DIR "INSTALLED PROGRAMS" "PROGRAMS TO START"
set -euo pipefail
source "$(dirname "$0")/../tests/e2e/x_session.sh"
build=$1 programs=$2 started=$3

fail() { echo "FAIL: $*" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || fail "no X display; run under tests/e2e/x_server.sh"

make_work_dir shooter-install

cmake --install "$build" --prefix "$work/first" > "$work/install.log" ||
    { cat "$work/install.log" >&2; fail "cmake --install failed"; }

prefix=$work/first
expect_file() { [ -f "$prefix/$1" ] || fail "$1 was not installed"; }
for size in 64 128 256; do
    expect_file share/icons/hicolor/${size}x$size/apps/shooter.png
    got=$(identify -format '%wx%h' "$prefix/share/icons/hicolor/${size}x$size/apps/shooter.png")
    [ "$got" = ${size}x$size ] || fail "the $size icon is $got"
done
expect_file share/metainfo/org.example.shooter.metainfo.xml
expect_file lib/shooter/allegro.cfg
expect_file share/shooter/patches/default.cfg
for f in font.bmp ship.bmp menu.bmp particle8.bmp pause.bmp item.wav activate.wav \
         level0.mid credits.mid wave1.dat; do
    expect_file share/shooter/data/$f
done
[ ! -e "$prefix/share/shooter/data/allegro.cfg" ] || fail "allegro.cfg belongs beside the program"
for p in $programs; do
    [ -x "$prefix/bin/$p" ] || fail "bin/$p is not an executable launcher"
    [ -x "$prefix/lib/shooter/$p" ] || fail "lib/shooter/$p is not installed"
    expect_file share/man/man6/$p.6
    desktop=$prefix/share/applications/$p.desktop
    [ -f "$desktop" ] || fail "share/applications/$p.desktop was not installed"
    grep -qx "Exec=$p" "$desktop" && grep -qx "Icon=shooter" "$desktop" &&
        grep -qx "Type=Application" "$desktop" || fail "$p.desktop lacks Exec, Icon or Type"
    if command -v desktop-file-validate > /dev/null; then desktop-file-validate "$desktop"; fi
done
echo "installed tree:"
(cd "$prefix" && find . -path ./share/shooter/data -prune -o -path ./share/shooter/patches/freepats -prune -o -print | sort)
echo "./share/shooter/data: $(ls "$prefix/share/shooter/data" | wc -l) files"

# The tree moves as a whole; the launchers are started from elsewhere.
mv "$work/first" "$work/moved"
prefix=$work/moved
cd /
for p in $started; do
    # On a busy machine the X connection is now and then refused at start-up:
    # such a run says nothing about the installation; retry it.
    for attempt in 1 2 3; do
        "$prefix/bin/$p" > "$work/$p.out" 2> "$work/$p.err" &
        pid=$!
        sleep 4
        kill -0 "$pid" 2>/dev/null && break
        grep -q "^Couldn't initialise Allegro" "$work/$p.err" || break
    done
    kill -0 "$pid" 2>/dev/null || { cat "$work/$p.err" >&2; fail "$p ended by itself"; }
    hold_key x
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && fail "$p did not quit with X"
    status=0
    wait "$pid" || status=$?
    pid=""
    [ "$status" -eq 0 ] || { cat "$work/$p.err" >&2; fail "$p: status $status after X"; }
    echo "bin/$p starts the game in its data folder and quits with X"
done
echo "PASS: install tree and launchers"
