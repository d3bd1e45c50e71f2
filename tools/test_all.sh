#!/bin/bash
# Sets up a Debian 12 machine for this project, builds everything and runs
# every test. README.md shows this as the test command and .ci/run calls it.
# Run as root or as a user with sudo; apt-get runs only for missing packages.
set -euo pipefail
cd "$(dirname "$0")/.."

# Keep in step with the apt-get line at the top of README.md (a test checks).
packages=(
  cmake g++ pkg-config zlib1g-dev liballegro4-dev freepats libfreetype-dev
  fonts-dejavu-core libgtest-dev libbenchmark-dev libpixman-1-dev xvfb xauth
  xdotool imagemagick x11-apps x11-utils alsa-utils libasound2-plugins libsdl2-dev
  libfluidsynth-dev timgm6mb-soundfont libgl-dev libgl1-mesa-dri mesa-utils
  clang libclang-rt-14-dev
  emscripten chromium python3-websocket fluidsynth vorbis-tools
)

# Each phase says how long it took, for finding where the time goes.
phase_start=$SECONDS
phase_took() {   # name
    echo "== time: $1 $((SECONDS - phase_start)) s (the command so far: $SECONDS s)"
    phase_start=$SECONDS
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi
phase_took packages

# Builds use every core; the phases below divide the cores among them.
# Here only what the phases share: the programs and the data (the install
# test, the browser build and the fuzzers' seeds); the package build below
# builds everything, its tests too.
cores=$(nproc)
cmake -S . -B build
cmake --build build -j"$cores" --target shooter shooter-gl pictures sound_data level_scripts
phase_took build

# Every test runs once, inside the Debian package build that runs them as an
# archive builder does (debian/rules: the tests that need no display must pass
# the first time; a test driving a real X server, label x11, runs once more
# when it fails, since a loaded machine can hold a press past a test's wait). Here, only what
# that build cannot run: the install of this build's tree.
ctest --test-dir build --output-on-failure -R '^install_tree$' --repeat until-pass:2
phase_took install_tree

# Then three streams at once, sharing nothing (folders, X displays, ports):
# the Debian packages; the unit tests under the sanitizers; the browser
# build and its tests, then the fuzzers. Each keeps the cores busy while the
# others wait (the end-to-end and browser tests mostly wait for a picture),
# and the sanitizer stream, which has only processor work to do, runs at a
# lower priority so that the tests that wait for pictures are not held up.
# What runs beside is shown when it ends; its failure fails the command, and
# leaving early stops it.
beside_logs=$(mktemp -d)
declare -A beside_pid
stop_beside() {
    local p
    for p in ${beside_pid[@]+"${beside_pid[@]}"}; do
        pkill -TERM -g "$p" 2>/dev/null || true   # the stream and all it started
    done
    rm -rf "$beside_logs"
}
trap stop_beside EXIT
start_beside() {   # name command...
    local name=$1
    shift
    # A process group of its own (setsid), so that leaving early stops all
    # of it. A function given here sets its own shell options.
    # (A command run as `cmd || status=$?` would run with errexit off.)
    setsid bash -c 'start=$SECONDS
        ("${@:2}")
        status=$?
        echo "== time: $1 beside $((SECONDS - start)) s"
        exit $status' bash "$name" "$@" > "$beside_logs/$name" 2>&1 &
    beside_pid[$name]=$!
}
end_beside() {   # name
    local status=0
    wait "${beside_pid[$1]}" || status=$?
    cat "$beside_logs/$1"
    unset "beside_pid[$1]"
    return $status
}
web_and_fuzz() {
    set -euo pipefail
    # shooter-web over build/data (emscripten cannot run our data makers):
    # its pieces under Node and the page in headless chromium; then every
    # fuzz target for FUZZ_SECONDS (default 45) each.
    local s=$SECONDS
    emcmake cmake -S . -B build-web -DSHOOTER_NATIVE_DATA="$PWD/build/data"
    cmake --build build-web -j"$cores"
    echo "== time: web_build $((SECONDS - s)) s"
    s=$SECONDS
    ctest --test-dir build-web --output-on-failure -L web
    echo "== time: web_tests $((SECONDS - s)) s"
    s=$SECONDS
    bash fuzz/run_all.sh "${FUZZ_SECONDS:-45}" build/data
    echo "== time: fuzz $((SECONDS - s)) s"
}
export -f web_and_fuzz
export cores

# The unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer;
# the Debian packages, built with their tests and without (same bytes),
# linted, installed, played by an ordinary user, purged (it installs the
# packaging tools it needs).
start_beside sanitizers nice -n 10 bash tools/sanitize_tests.sh
start_beside web_and_fuzz web_and_fuzz
bash tools/package_test.sh
phase_took package_test
end_beside web_and_fuzz
phase_took "web and fuzz (beside)"
end_beside sanitizers
phase_took "sanitizers (beside)"
