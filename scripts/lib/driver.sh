# Chooses the driver library the reader will load: the D2XX library installed on
# this machine when the loader can find one, else the simulated instrument.
d2xx_installed() {
    local dir
    local -a dirs
    IFS=: read -ra dirs <<<"${LD_LIBRARY_PATH:-}"
    for dir in "${dirs[@]}"; do
        [ -n "$dir" ] && [ -e "$dir/libftd2xx.so" ] && return 0
    done
    /sbin/ldconfig -p 2>/dev/null | grep -q 'libftd2xx\.so '
}

use_simulated_instrument() {
    export LD_LIBRARY_PATH="$PWD/build/sim/full${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
}

choose_driver() {
    if d2xx_installed; then
        echo "Using the D2XX library installed on this machine."
    else
        use_simulated_instrument
        echo "No D2XX library is installed: starting with the simulated instrument" \
            "(build/sim/full/libftd2xx.so)."
    fi
}
