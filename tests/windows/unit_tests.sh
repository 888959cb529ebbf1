#!/usr/bin/env bash
# The reader's GoogleTest suite for Windows, under Wine in a fresh prefix, from
# its build folder, where the simulated instrument lies beside it. It runs on a
# virtual desktop of Wine's own: on a bare X display each dialog would wait for a
# window manager that is not there. The verdict is read from the suite's report,
# since the desktop does not hand back the program's exit status.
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
