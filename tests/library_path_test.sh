#!/usr/bin/env bash
# Before they start the reader, the launcher and scripts/run keep only the
# absolute entries of LD_LIBRARY_PATH, and say so when they leave any out.
# Usage: library_path_test.sh DRIVER_CHOICE_SCRIPT
set -euo pipefail
source "$1"

failed=0
expect() {
    local given=$1 wanted=$2 said
    export LD_LIBRARY_PATH="$given"
    said=$(drop_relative_library_paths 2>&1; echo "=${LD_LIBRARY_PATH-(unset)}")
    if [ "${said##*=}" != "$wanted" ]; then
        echo "LD_LIBRARY_PATH \"$given\" became \"${said##*=}\", not \"$wanted\"" >&2
        failed=1
    fi
    if [ "$given" = "$wanted" ] && [ "$said" != "=$wanted" ]; then
        echo "LD_LIBRARY_PATH \"$given\" was left as it was, yet it said: $said" >&2
        failed=1
    fi
}

expect "/opt/ftdi:/usr/local/lib" "/opt/ftdi:/usr/local/lib"
expect ":/opt/ftdi" "/opt/ftdi"
expect "/opt/ftdi:" "/opt/ftdi"
expect "/opt/ftdi::/usr/local/lib" "/opt/ftdi:/usr/local/lib"
expect ".:/opt/ftdi:lib:./x:../y" "/opt/ftdi"
expect "." "(unset)"
expect "" ""
unset LD_LIBRARY_PATH
said=$(drop_relative_library_paths 2>&1; echo "=${LD_LIBRARY_PATH-(unset)}")
if [ "$said" != "=(unset)" ]; then
    echo "An unset LD_LIBRARY_PATH became: $said" >&2
    failed=1
fi
exit "$failed"
