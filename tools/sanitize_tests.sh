#!/bin/bash
# Runs the whole unit-test suite, and the sound maker's tests that live
# beside it, in an AddressSanitizer + UndefinedBehaviorSanitizer build
# (build-asan). Any report stops the run with a failure.
# tools/test_all.sh calls it after ctest.
#
# usage: tools/sanitize_tests.sh [extra unit_tests arguments, e.g. --gtest_filter=...]
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/cores.sh
build=build-asan
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g"

mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" > "$build/build.log"
cmake --build "$build" --target unit_tests sounds_test -j"$(nproc)" >> "$build/build.log" || {
    tail -40 "$build/build.log" >&2; exit 1; }

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$PWD/tools/sanitize_tests.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
(cd "$build/tools/make_sounds" && ./sounds_test --gtest_brief=1)
cd "$build/tests"
# A few processes, each running its share of the tests one after the other:
# every game a test starts is a new game (shell/new_game.h), whatever the
# tests before it played in that process. SANITIZE_JOBS processes (default:
# one a core, at most 4), each with gtest's shard of the tests.
jobs=${SANITIZE_JOBS:-$(cores_up_to 4)}
pids=()
for ((i = 0; i < jobs; i++)); do
    GTEST_TOTAL_SHARDS=$jobs GTEST_SHARD_INDEX=$i ./unit_tests --gtest_brief=1 "$@" > "shard$i.log" 2>&1 &
    pids+=($!)
done
status=0
for ((i = 0; i < jobs; i++)); do
    s=0
    wait "${pids[i]}" || s=$?
    cat "shard$i.log"
    [ "$s" -eq 0 ] || { echo "FAIL: shard $i of $jobs, status $s" >&2; status=1; }
done
[ "$status" -eq 0 ] || exit 1
echo "unit tests clean under AddressSanitizer and UndefinedBehaviorSanitizer ($jobs processes)"
