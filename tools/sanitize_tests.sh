#!/bin/bash
# Runs the whole unit-test suite, and the sound maker's tests that live
# beside it, in an AddressSanitizer + UndefinedBehaviorSanitizer build
# (build-asan). Any report stops the run with a failure.
# tools/test_all.sh calls it after ctest.
#
# usage: tools/sanitize_tests.sh [extra unit_tests arguments, e.g. --gtest_filter=...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-asan
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g"

mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" > "$build/build.log"
cmake --build "$build" --target unit_tests sounds_test -j2 >> "$build/build.log" || {
    tail -40 "$build/build.log" >&2; exit 1; }

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$PWD/tools/sanitize_tests.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
(cd "$build/tools/make_sounds" && ./sounds_test --gtest_brief=1)
cd "$build/tests"
# One process for them all: every game a test starts is a new game
# (shell/new_game.h), whatever the tests before it played.
./unit_tests --gtest_brief=1 "$@"
echo "unit tests clean under AddressSanitizer and UndefinedBehaviorSanitizer"
