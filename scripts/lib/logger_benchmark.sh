# Measures teskvarnol-logger beside logger_floor (tests/benchmarks/logger_floor.cpp),
# both reading the simulated instrument at the same interval for the same time:
# CPU per reading (user + system), peak resident memory, and wake-ups (context
# switches of all threads) per second, with the metrics scraped once a second.
#
#   logger_benchmark BUILD_DIR [INTERVAL_SECONDS] [SECONDS]

# Prints "cpu_ticks hwm_kib switches" of a running process, all threads.
process_figures() {
    local pid=$1 ticks switches=0 task
    ticks=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
    for task in /proc/"$pid"/task/*; do
        switches=$((switches + $(awk '/^(non)?voluntary_ctxt_switches/ { s += $2 } END { print s }' \
            "$task/status")))
    done
    echo "$ticks $(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status") $switches"
}

# runs the command in the background for SECONDS, then prints its figures and
# the rows it wrote to FILE_GLOB; SCRAPE_PORT, when set, is scraped once a second.
measure_program() {
    local seconds=$1 rows_glob=$2
    shift 2
    "$@" 2>/dev/null &
    local pid=$! second figures
    sleep 0.5
    for ((second = 0; second < seconds; second++)); do
        if [ -n "${SCRAPE_PORT:-}" ]; then
            (exec 3<>"/dev/tcp/127.0.0.1/$SCRAPE_PORT" && printf 'GET /metrics HTTP/1.0\r\n\r\n' >&3 &&
                cat <&3 >/dev/null) 2>/dev/null || true
        fi
        sleep 1
    done
    figures=$(process_figures "$pid")
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    # shellcheck disable=SC2086
    echo "$figures $(cat $rows_glob | grep -c '^[0-9]')"
}

logger_benchmark() {
    local build=$1 interval=${2:-0.1} seconds=${3:-30}
    local work hertz
    work=$(mktemp -d)
    hertz=$(getconf CLK_TCK)
    local library_path="$PWD/$build/sim/full"
    mkdir "$work/logger"
    local logger floor
    logger=$(LD_LIBRARY_PATH=$library_path SCRAPE_PORT=19731 measure_program "$seconds" "$work/logger/*.csv" \
        "$build/logger/teskvarnol-logger" --data-dir "$work/logger" --interval "$interval" \
        --metrics 127.0.0.1:19731)
    floor=$(LD_LIBRARY_PATH=$library_path measure_program "$seconds" "$work/floor.csv" \
        "$build/tests/benchmarks/logger_floor" "$work/floor.csv" "$interval" "$((seconds + 5))")
    rm -rf "$work"
    awk -v hz="$hertz" -v s="$seconds" -v interval="$interval" -v logger="$logger" -v floor="$floor" '
        function report(name, figures,   f, cpu) {
            split(figures, f, " ")
            cpu = f[1] * 1000000 / hz / (f[4] > 0 ? f[4] : 1)
            printf "%-7s %8d readings  %8.1f us CPU/reading  %6.2f MiB peak RSS  %6.1f wake-ups/s\n",
                name, f[4], cpu, f[2] / 1024, f[3] / (s + 0.5)
            return cpu
        }
        BEGIN {
            printf "teskvarnol-logger beside its floor, a reading every %s s for %d s (logger scraped 1/s):\n", interval, s
            l = report("logger", logger)
            f = report("floor", floor)
            printf "CPU per reading: %.2fx the floor (goal <= 1.2x); goal RSS <= 12 MiB; wake-ups goal: %.1f/s + scrapes\n",
                (f > 0 ? l / f : 0), 1 / interval
        }'
}
