# Measures teskvarnol-logger beside logger_floor (tests/benchmarks/logger_floor.cpp),
# both reading the simulated instrument at the same interval for the same time:
# CPU per reading (user + system), peak resident memory, and wake-ups (context
# switches of all threads) per second; the logger once on its own and once with
# its metrics scraped every second; then scraped with one, two and three
# simulated instruments, each behind a pseudo-terminal of its own, found
# through our serial driver.
#
#   logger_benchmark BUILD_DIR [INTERVAL_SECONDS] [SECONDS]

# Prints "cpu_ns hwm_kib switches" of a running process, summed over its threads:
# the scheduler's nanoseconds on a CPU, finer than the clock ticks of /proc/PID/stat.
process_figures() {
    local pid=$1 nanoseconds=0 switches=0 task
    for task in /proc/"$pid"/task/*; do
        nanoseconds=$((nanoseconds + $(cut -d' ' -f1 "$task/schedstat")))
        switches=$((switches + $(awk '/^(non)?voluntary_ctxt_switches/ { s += $2 } END { print s }' \
            "$task/status")))
    done
    echo "$nanoseconds $(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status") $switches"
}

# Runs the command in the background and prints its figures over SECONDS, from
# one second after its start so that loading it is left out: "cpu_ns hwm_kib
# switches rows", rows being those it wrote to ROWS_GLOB meanwhile. SCRAPE_PORT,
# when set, is scraped once a second.
measure_program() {
    local seconds=$1 rows_glob=$2
    shift 2
    "$@" 2>/dev/null &
    local pid=$! second first last first_rows last_rows
    sleep 1
    # shellcheck disable=SC2086
    first_rows=$(cat $rows_glob 2>/dev/null | grep -c '^[0-9]' || true)
    first=$(process_figures "$pid")
    for ((second = 0; second < seconds; second++)); do
        if [ -n "${SCRAPE_PORT:-}" ]; then
            (exec 3<>"/dev/tcp/127.0.0.1/$SCRAPE_PORT" && printf 'GET /metrics HTTP/1.0\r\n\r\n' >&3 &&
                cat <&3 >/dev/null) 2>/dev/null || true
        fi
        sleep 1
    done
    last=$(process_figures "$pid")
    # shellcheck disable=SC2086
    last_rows=$(cat $rows_glob | grep -c '^[0-9]')
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    awk -v first="$first" -v last="$last" -v rows=$((last_rows - first_rows)) 'BEGIN {
        split(first, a, " "); split(last, b, " ")
        print b[1] - a[1], b[2], b[3] - a[3], rows }'
}

# Plugs in COUNT simulated instruments below WORK, each behind a pseudo-terminal
# of its own, as the kernel shows USB serial devices (a sysfs and a /dev tree
# that the preload tty_roots_preload points our driver at); leaves their
# process ids in INSTRUMENT_PIDS.
plug_in_instruments() {
    local build=$1 work=$2 count=$3 i far
    INSTRUMENT_PIDS=()
    mkdir -p "$work/sysfs/class/tty" "$work/dev" "$work/system"
    for ((i = 0; i < count; i++)); do
        "$build/sim/tty_instrument" >"$work/instrument$i.out" &
        INSTRUMENT_PIDS+=($!)
        for _ in $(seq 100); do
            far=$(head -n 1 "$work/instrument$i.out")
            [ -n "$far" ] && break
            sleep 0.05
        done
        local usb="$work/sysfs/devices/pci0000:00/usb1/1-$i"
        mkdir -p "$usb/1-$i:1.0/ttyUSB$i" "$work/sysfs/class/tty/ttyUSB$i"
        echo "Tesk Varnol ZavediRarav" >"$usb/product"
        printf 'TV%06d\n' $((i + 1)) >"$usb/serial"
        echo 0403 >"$usb/idVendor"
        echo 6001 >"$usb/idProduct"
        ln -s "$usb/1-$i:1.0/ttyUSB$i" "$work/sysfs/class/tty/ttyUSB$i/device"
        ln -s "$far" "$work/dev/ttyUSB$i"
    done
}

# Figures of the logger scraped once a second with COUNT instruments plugged in.
measure_instruments() {
    local build=$1 interval=$2 seconds=$3 count=$4 work figures
    work=$(mktemp -d)
    plug_in_instruments "$build" "$work" "$count"
    mkdir "$work/data"
    figures=$(LD_LIBRARY_PATH=$PWD/$build/drivers/tty LD_PRELOAD=$PWD/$build/tests/tty_roots/libtty_roots_preload.so \
        TVTTY_TEST_SYSFS=$work/sysfs TVTTY_TEST_DEV=$work/dev TVTTY_TEST_SYSTEM=$work/system \
        SCRAPE_PORT=19732 measure_program "$seconds" "$work/data/*/*.csv" \
        "$build/logger/teskvarnol-logger" --data-dir "$work/data" --interval "$interval" \
        --metrics 127.0.0.1:19732)
    kill "${INSTRUMENT_PIDS[@]}" 2>/dev/null || true
    wait "${INSTRUMENT_PIDS[@]}" 2>/dev/null || true
    rm -rf "$work"
    echo "$figures"
}

logger_benchmark() {
    local build=$1 interval=${2:-0.2} seconds=${3:-30}
    local work
    work=$(mktemp -d)
    local library_path="$PWD/$build/sim/full"
    mkdir "$work/logger" "$work/scraped"
    local logger scraped floor
    logger=$(LD_LIBRARY_PATH=$library_path measure_program "$seconds" "$work/logger/*/*.csv" \
        "$build/logger/teskvarnol-logger" --data-dir "$work/logger" --interval "$interval")
    scraped=$(LD_LIBRARY_PATH=$library_path SCRAPE_PORT=19731 measure_program "$seconds" \
        "$work/scraped/*/*.csv" "$build/logger/teskvarnol-logger" --data-dir "$work/scraped" \
        --interval "$interval" --metrics 127.0.0.1:19731)
    floor=$(LD_LIBRARY_PATH=$library_path measure_program "$seconds" "$work/floor.csv" \
        "$build/tests/benchmarks/logger_floor" "$work/floor.csv" "$interval" "$((seconds + 5))")
    rm -rf "$work"
    local one two three
    one=$(measure_instruments "$build" "$interval" "$seconds" 1)
    two=$(measure_instruments "$build" "$interval" "$seconds" 2)
    three=$(measure_instruments "$build" "$interval" "$seconds" 3)
    awk -v s="$seconds" -v interval="$interval" -v logger="$logger" -v scraped="$scraped" \
        -v floor="$floor" -v one="$one" -v two="$two" -v three="$three" '
        function report(name, figures,   f, cpu) {
            split(figures, f, " ")
            cpu = f[1] / 1000 / (f[4] > 0 ? f[4] : 1)
            printf "%-16s %6d readings  %8.1f us CPU/reading  %6.2f MiB peak RSS  %6.1f wake-ups/s\n",
                name, f[4], cpu, f[2] / 1024, f[3] / s
            return cpu
        }
        BEGIN {
            printf "teskvarnol-logger beside its floor, a reading asked for every %s s, for %d s:\n", interval, s
            l = report("logger", logger)
            m = report("logger, scraped", scraped)
            report("1 instrument", one)
            report("2 instruments", two)
            report("3 instruments", three)
            f = report("floor", floor)
            printf "CPU per reading: %.2fx the floor, %.2fx scraped once a second (goal <= 1.2x);", \
                (f > 0 ? l / f : 0), (f > 0 ? m / f : 0)
            printf " goal peak RSS <= 8 MiB scraped with 2 instruments;"
            printf " goal wake-ups %.1f/s an instrument + scrapes\n", 1 / interval
        }'
}
