#!/usr/bin/env bash
# The launcher as the desktop entries and a terminal start it, laid out as
# installed with a stand-in reader that reports the folder it runs in and the
# loader's path: the real entry and a plain start never take the simulated
# instrument, whatever this machine has installed or plugged in, and keep the
# data file where they always did; --simulate and the simulated entry run in
# simulated/ below that.
# Usage: launcher_start_test.sh LAUNCHER DRIVER_CHOICE_SCRIPT DESKTOP_ENTRY_FOLDER
set -uo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
mkdir -p "$prefix/bin" "$prefix/lib/teskvarnol-reader" "$prefix/lib/teskvarnol/tty" \
    "$prefix/lib/teskvarnol/sim"
cp "$1" "$prefix/bin/teskvarnol-reader"
cp "$2" "$prefix/lib/teskvarnol-reader/driver-choice.sh"
entries=$3
: >"$prefix/lib/teskvarnol/tty/libftd2xx.so"
: >"$prefix/lib/teskvarnol/sim/libftd2xx.so"
cat >"$prefix/lib/teskvarnol-reader/TeskVarnol_USB_reader" <<'EOF'
#!/bin/sh
echo "$PWD"
echo "${LD_LIBRARY_PATH-}"
EOF
chmod +x "$prefix/bin/teskvarnol-reader" "$prefix/lib/teskvarnol-reader/TeskVarnol_USB_reader"
sim=$prefix/lib/teskvarnol/sim
home=$work/home
failed=0

fail() {
    echo "FAILED: $*" >&2
    failed=1
}

# The arguments of a desktop entry's Exec line, after the program.
menu_arguments() {
    sed -n 's/^Exec=teskvarnol-reader//p' "$entries/$1"
}

# start NAME FOLDER ARGUMENT...: runs the launcher from FOLDER in a clean
# environment; sets reader_folder and library_path from what the reader saw.
start() {
    local name=$1 folder=$2
    shift 2
    mkdir -p "$folder"
    local seen
    seen=$(cd "$folder" && env -i PATH="$PATH" HOME="$home" "$prefix/bin/teskvarnol-reader" "$@" \
        2>"$work/$name.err")
    reader_folder=$(sed -n 1p <<<"$seen")
    library_path=$(sed -n 2p <<<"$seen")
    grep -qxF "teskvarnol-reader: Data file: $reader_folder/U_data.txt" "$work/$name.err" ||
        fail "$name: the launcher did not name $reader_folder/U_data.txt: $(cat "$work/$name.err")"
}

# expect_real NAME FOLDER: the reader ran in FOLDER without the simulated
# instrument on the loader's path.
expect_real() {
    [ "$reader_folder" = "$2" ] || fail "$1: the reader ran in $reader_folder, not in $2"
    [[ ":$library_path:" != *":$sim:"* ]] || fail "$1: the simulated instrument is on the path"
}

# expect_simulated NAME FOLDER: the reader ran in FOLDER with the simulated
# instrument first on the loader's path.
expect_simulated() {
    [ "$reader_folder" = "$2" ] || fail "$1: the reader ran in $reader_folder, not in $2"
    [[ "$library_path" == "$sim" || "$library_path" == "$sim:"* ]] ||
        fail "$1: the loader's path is \"$library_path\", not the simulated instrument's"
}

read -ra arguments <<<"$(menu_arguments com.teskvarnol.reader.desktop)"
start menu "$home" "${arguments[@]}"
expect_real menu "$home/Documents/TeskVarnol"

read -ra arguments <<<"$(menu_arguments com.teskvarnol.reader.simulated.desktop)"
start simulated_menu "$home" "${arguments[@]}"
expect_simulated simulated_menu "$home/Documents/TeskVarnol/simulated"

start terminal "$work/here"
expect_real terminal "$work/here"

start terminal_simulated "$work/here" --simulate
expect_simulated terminal_simulated "$work/here/simulated"

exit "$failed"
