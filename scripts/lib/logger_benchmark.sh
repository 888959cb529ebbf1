# Measures teskvarnol-logger beside logger_floor (tests/benchmarks/logger_floor.cpp),
# both reading the simulated instrument at the same interval for the same time:
# CPU per reading (user + system), peak resident memory, and wake-ups (context
# switches of all threads) per second; the logger once on its own and once with
# its metrics scraped every second.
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

logger_benchmark() {
    local build=$1 interval=${2:-0.2} seconds=${3:-30}
    local work
    work=$(mktemp -d)
    local library_path="$PWD/$build/sim/full"
    mkdir "$work/logger" "$work/scraped"
    local logger scraped floor
    logger=$(LD_LIBRARY_PATH=$library_path measure_program "$seconds" "$work/logger/*.csv" \
        "$build/logger/teskvarnol-logger" --data-dir "$work/logger" --interval "$interval")
    scraped=$(LD_LIBRARY_PATH=$library_path SCRAPE_PORT=19731 measure_program "$seconds" \
        "$work/scraped/*.csv" "$build/logger/teskvarnol-logger" --data-dir "$work/scraped" \
        --interval "$interval" --metrics 127.0.0.1:19731)
    floor=$(LD_LIBRARY_PATH=$library_path measure_program "$seconds" "$work/floor.csv" \
        "$build/tests/benchmarks/logger_floor" "$work/floor.csv" "$interval" "$((seconds + 5))")
    rm -rf "$work"
    awk -v s="$seconds" -v interval="$interval" -v logger="$logger" -v scraped="$scraped" \
        -v floor="$floor" '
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
            f = report("floor", floor)
            printf "CPU per reading: %.2fx the floor, %.2fx scraped once a second (goal <= 1.2x);", \
                (f > 0 ? l / f : 0), (f > 0 ? m / f : 0)
            printf " goal RSS <= 12 MiB; goal wake-ups %.1f/s + scrapes\n", 1 / interval
        }'
}
