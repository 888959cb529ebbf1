# Chooses the driver library the reader will load, and says which and why:
# FTDI's D2XX library when the loader can find one; else the reader's own driver
# over the kernel's serial driver when the instrument is plugged in; else the
# simulated instrument.

readonly INSTRUMENT_DESCRIPTION="Tesk Varnol ZavediRarav"

d2xx_installed() {
    local dir
    local -a dirs
    IFS=: read -ra dirs <<<"${LD_LIBRARY_PATH:-}"
    for dir in "${dirs[@]}"; do
        [ -n "$dir" ] && [ -e "$dir/libftd2xx.so" ] && return 0
    done
    # Read to the end: a reader that stops at the first match would break the pipe,
    # and under pipefail a found library would count as missing.
    /sbin/ldconfig -p 2>/dev/null | awk '$1 == "libftd2xx.so" { found = 1 } END { exit !found }'
}

# Prints the /dev/ttyUSBn of a plugged-in instrument, if there is one.
plugged_in_instrument() {
    local entry port
    for entry in /sys/class/tty/ttyUSB*; do
        port=$(readlink -f "$entry/device" 2>/dev/null) || continue
        if [ "$(cat "$port/../../product" 2>/dev/null)" = "$INSTRUMENT_DESCRIPTION" ]; then
            echo "/dev/${entry##*/}"
            return 0
        fi
    done
    return 1
}

# The loader takes an empty or relative entry of LD_LIBRARY_PATH against the
# folder a program is started in; keeps only the absolute ones, so that the reader
# never loads a driver from there.
drop_relative_library_paths() {
    local dir
    local -a dirs kept=()
    IFS=: read -ra dirs <<<"${LD_LIBRARY_PATH:-}"
    for dir in "${dirs[@]}"; do
        [[ "$dir" == /* ]] && kept+=("$dir")
    done
    local absolute
    absolute=$(IFS=:; echo "${kept[*]}")
    [ "${LD_LIBRARY_PATH:-}" = "$absolute" ] && return 0
    echo "Leaving out the empty and relative entries of LD_LIBRARY_PATH" \
        "(\"$LD_LIBRARY_PATH\"): through them the loader would look for the driver in" \
        "the folder the reader is started from."
    if [ -n "$absolute" ]; then
        export LD_LIBRARY_PATH="$absolute"
    else
        unset LD_LIBRARY_PATH
    fi
}

use_driver_folder() {
    export LD_LIBRARY_PATH="$1${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
}

use_simulated_instrument() {
    use_driver_folder "$PWD/build/sim/full"
}

choose_driver() {
    local device
    drop_relative_library_paths
    if d2xx_installed; then
        echo "Using FTDI's D2XX library installed on this machine."
    elif device=$(plugged_in_instrument); then
        use_driver_folder "$PWD/build/drivers/tty"
        echo "No D2XX library is installed, but the instrument is plugged in at $device:" \
            "using the reader's own driver over the kernel's serial driver" \
            "(build/drivers/tty/libftd2xx.so)."
    else
        use_simulated_instrument
        echo "No D2XX library is installed and no instrument is plugged in:" \
            "starting with the simulated instrument (build/sim/full/libftd2xx.so)."
    fi
}
