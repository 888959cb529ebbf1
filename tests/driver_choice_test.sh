#!/usr/bin/env bash
# The driver the launcher and scripts/run choose, for each way of asking and each
# machine: what the loader would find and what is plugged in are given to the
# choice, the rest is the real script. A real driver is never the simulated
# instrument, and the simulated instrument always runs in its own data folder.
# Usage: driver_choice_test.sh DRIVER_CHOICE_SCRIPT
set -uo pipefail
script=$(readlink -f "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/drivers/tty" "$work/drivers/sim" "$work/ftdi"
for library in drivers/tty drivers/sim ftdi; do
    : >"$work/$library/libftd2xx.so"
done
failed=0

fail() {
    echo "FAILED: $*" >&2
    failed=1
}

# choice CHOICE LIBRARY DEVICE: runs choose_driver from a fresh folder here/ on a
# machine where the loader finds LIBRARY (none when empty) and DEVICE is the
# plugged-in instrument (none when empty); prints the status, the folder the
# choice left the shell in, and LD_LIBRARY_PATH, one a line, and leaves what it
# said in said.
choice() {
    rm -rf "$work/here"
    mkdir "$work/here"
    (
        cd "$work/here" || exit 1
        unset LD_LIBRARY_PATH
        # shellcheck source=../packaging/driver-choice.sh.in
        source "$script"
        # shellcheck disable=SC2317 # called by choose_driver
        installed_d2xx_library() { [ -n "$found_library" ] && echo "$found_library"; }
        # shellcheck disable=SC2317
        plugged_in_instrument() { [ -n "$plugged_device" ] && echo "$plugged_device"; }
        found_library=$2 plugged_device=$3
        choose_driver "$1" "$work/drivers/tty" "$work/drivers/sim"
        echo "status $?"
        echo "${PWD#"$work/"}"
        echo "${LD_LIBRARY_PATH-(unset)}"
    ) 2>"$work/said"
}

# NAME CHOICE LIBRARY DEVICE FOLDER LIBRARY_PATH SAID: the choice succeeds,
# leaves the shell in FOLDER (below the work folder) and LD_LIBRARY_PATH as
# LIBRARY_PATH, and says SAID.
expect() {
    local name=$1 wanted
    wanted="status 0"$'\n'"$5"$'\n'"$6"
    local got
    got=$(choice "$2" "$3" "$4")
    [ "$got" = "$wanted" ] || fail "$name: ended as \"$got\", not \"$wanted\""
    grep -qF -- "$7" "$work/said" || fail "$name: did not say \"$7\": $(cat "$work/said")"
}

tty=$work/drivers/tty sim=$work/drivers/sim
simulated_words="Using the simulated instrument ($sim/libftd2xx.so): its readings are not real."

expect "real, nothing found: our driver" real "" "" here "$tty" \
    "no instrument is plugged in: using the reader's own driver"
expect "real, the instrument plugged in: our driver" real "" /dev/ttyUSB3 here "$tty" \
    "plugged in at /dev/ttyUSB3"
expect "real, FTDI's library: the loader's own" real "$work/ftdi/libftd2xx.so" "" here "(unset)" \
    "FTDI's D2XX library installed on this machine ($work/ftdi/libftd2xx.so)"
expect "real, the simulated instrument on the loader's path: as simulated" real \
    "$sim/libftd2xx.so" "" here/simulated "$sim" "$simulated_words"
expect "simulated, whatever is there" simulated "$work/ftdi/libftd2xx.so" /dev/ttyUSB0 \
    here/simulated "$sim" "$simulated_words"
expect "scripts/run, nothing found: simulated" real-else-simulated "" "" here/simulated "$sim" \
    "$simulated_words"
expect "scripts/run, the instrument plugged in: our driver" real-else-simulated "" /dev/ttyUSB0 \
    here "$tty" "plugged in at /dev/ttyUSB0"
expect "scripts/run, FTDI's library" real-else-simulated "$work/ftdi/libftd2xx.so" "" here \
    "(unset)" "FTDI's D2XX library installed on this machine"

# scripts/run's fall-back says what --simulate says, word for word.
choice simulated "" "" >/dev/null
grep -vF -- "--simulate:" "$work/said" >"$work/said_by_simulate"
choice real-else-simulated "" "" >/dev/null
grep -vF "No D2XX library is installed" "$work/said" | cmp -s - "$work/said_by_simulate" ||
    fail "scripts/run's fall-back does not say what --simulate says: $(cat "$work/said")"

# A simulated/ that cannot be made (a file has its name) fails the choice, with
# the system's reason and the folder, and no driver is chosen.
mkdir -p "$work/blocked"
: >"$work/blocked/simulated"
# shellcheck source=../packaging/driver-choice.sh.in
got=$(cd "$work/blocked" && unset LD_LIBRARY_PATH && source "$script" &&
    if choose_driver simulated "$tty" "$sim" 2>"$work/said"; then echo "status 0"; else
        echo "status $?"; fi && echo "${LD_LIBRARY_PATH-(unset)}")
[ "$got" = $'status 1\n(unset)' ] ||
    fail "a file named simulated: ended as \"$got\", not as a failure"
grep -qF "File exists" "$work/said" && grep -qF \
    "cannot make or enter the simulated instrument's data folder $work/blocked/simulated" \
    "$work/said" || fail "a file named simulated: said $(cat "$work/said")"

exit "$failed"
