#!/usr/bin/env bash
# The GoogleTest suites for Windows, under Wine in a fresh prefix, from their
# build folder. The reader's, where the simulated instrument lies beside it, runs
# on a virtual desktop of Wine's own: on a bare X display each dialog would wait
# for a window manager that is not there. Its verdict is read from the suite's
# report, since the desktop does not hand back the program's exit status. The
# viewer's model and files, which open no window, run as they are, in central
# Europe, whose summer time their timestamps are checked against.
#   unit_tests.sh BUILD_FOLDER
set -euo pipefail
build=$(realpath "$1")
source "$(dirname "$0")/wine_session.sh"
cd "$build/tests/windows"
report="$session_folder/report.xml"
# The simulated instrument lies beside the tests: a test that does not find it
# fails, as under ctest.
export READER_TESTS_REQUIRE_DRIVER=1
wine explorer /desktop=tests,1024x768 reader_windows_tests.exe --gtest_brief=1 \
    --gtest_output="xml:$(win_path "$report")"
grep -q '<testsuites tests="[1-9][0-9]*" failures="0" disabled="0" errors="0"' "$report" || {
    echo "The Windows unit tests failed" >&2
    exit 1
}
start=$(date +%s%N)
TZ=Europe/Berlin wine viewer_windows_tests.exe --gtest_brief=1 || {
    echo "The Windows viewer's unit tests failed" >&2
    exit 1
}
echo "The Windows viewer's unit tests took $((($(date +%s%N) - start) / 1000000)) ms"
