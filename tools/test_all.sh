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

cmake -S . -B build
cmake --build build -j2
phase_took build

# Every test runs once, inside the Debian package build that runs them as an
# archive builder does (debian/rules: the tests that need no display must pass
# the first time; a test driving a real X server, label x11, runs once more
# when it fails, since a loaded machine can hold a press past a test's wait). Here, only what
# that build cannot run: the install of this build's tree.
ctest --test-dir build --output-on-failure -R '^install_tree$' --repeat until-pass:2
phase_took install_tree

# Two phases at a time, one a core: each pair shares nothing (folders, X
# displays, ports), and run one after the other they would take the machine
# past CI's time. What runs beside is shown when it ends; its failure fails
# the command, and leaving early stops it.
beside_logs=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$beside_logs"' EXIT
start_beside() {   # log command...
    local log=$1
    shift
    (
        start=$SECONDS
        status=0
        "$@" || status=$?
        echo "== time: $log beside $((SECONDS - start)) s"
        exit $status
    ) > "$beside_logs/$log" 2>&1 &
    beside_pid=$!
}
end_beside() {   # log
    local status=0
    wait "$beside_pid" || status=$?
    cat "$beside_logs/$1"
    return $status
}

# The unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
# beside the Debian packages: built with their tests and without (same
# bytes), linted, installed, played by an ordinary user, purged (it installs
# the packaging tools it needs).
start_beside sanitize.log bash tools/sanitize_tests.sh
bash tools/package_test.sh
phase_took package_test
end_beside sanitize.log
phase_took "package_test and sanitizers"

# Every fuzz target for FUZZ_SECONDS (default 45) each, beside shooter-web:
# the browser build over build/data (emscripten cannot run our data makers),
# its pieces under Node and the page in headless chromium.
start_beside fuzz.log bash fuzz/run_all.sh "${FUZZ_SECONDS:-45}" build/data
emcmake cmake -S . -B build-web -DSHOOTER_NATIVE_DATA="$PWD/build/data"
cmake --build build-web -j2
phase_took web_build
ctest --test-dir build-web --output-on-failure -L web
phase_took web_tests
end_beside fuzz.log
phase_took "web and fuzz"
