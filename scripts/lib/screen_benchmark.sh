# What the reader's start-up and screen work cost under a real X server (Xvfb), each
# beside the floor in the same run (tests/benchmarks/floor_dialog.cpp: a bare Qt dialog
# of the reader's template, size and font request that, with --tick, does once a second
# the least a poll cycle shows and records):
# - start-up to the shown window and resident memory, the two started in turns;
# - the instructions each executes to its window and over a stretch of a run with a
#   recording (callgrind: the same count however busy the machine is);
# - the CPU each uses per second during a run with a recording, in turns;
# - the reader's wake-ups while no run is active.
# On a machine with more than two cores all of it runs on two (SCREEN_CPUS, "0,1"),
# the machine the goals are set for.

# The command prefix that keeps a program on the benchmark's two cores.
on_two_cores() {
    if [ "$(nproc)" -gt 2 ]; then
        echo taskset -c "${SCREEN_CPUS:-0,1}"
    fi
}

# Runs the rest of the line on a display of its own, on the benchmark's cores with its
# X server; the server goes when it ends.
with_display() {
    $(on_two_cores) xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb "$@"
}

# Wake-ups per second of the reader's main thread over $2 seconds with no run.
idle_wakeups_per_second() {
    local reader=$1 seconds=$2
    with_display bash -c '
        "$1" >/dev/null 2>&1 &
        pid=$!
        sleep 3
        switches() { awk "/ctxt_switches/ { s += \$2 } END { print s }" /proc/$pid/task/$pid/status; }
        before=$(switches); sleep "$2"; after=$(switches)
        kill $pid
        awk -v a="$before" -v b="$after" -v s="$2" "BEGIN { printf \"%.2f\", (b - a) / s }"
    ' _ "$reader" "$seconds"
}

# Instructions the program executes until it asks the X server to map its window.
instructions_to_window() {
    with_display bash -c '
        valgrind --tool=callgrind --dump-before=xcb_map_window \
            --callgrind-out-file="$PWD/to-window.%p" "$@" >/dev/null 2>&1 &
        pid=$!
        for _ in $(seq 600); do
            compgen -G "to-window.$pid.1" >/dev/null && break
            sleep 0.1
        done
        kill $pid; wait $pid
        awk "/^summary:/ { print \$2 }" "to-window.$pid.1"
        rm -f to-window.$pid*
    ' _ "$@"
}

# Instructions per second the program executes over $2 seconds, from 8 seconds after the
# shell command $1 (clicks, or nothing) ran with its display.
instructions_per_second() {
    local then=$1 seconds=$2
    shift 2
    with_display bash -c '
        then=$1 seconds=$2
        shift 2
        valgrind --tool=callgrind --callgrind-out-file="$PWD/stretch.%p" "$@" >/dev/null 2>&1 &
        pid=$!
        sleep 12
        bash -c "$then"
        sleep 8
        callgrind_control --zero $pid >/dev/null 2>&1
        sleep "$seconds"
        callgrind_control --dump $pid >/dev/null 2>&1
        sleep 1
        kill $pid; wait $pid
        awk -v s="$seconds" "/^summary:/ { printf \"%.0f\", \$2 / s; exit }" stretch.$pid.1
        rm -f stretch.$pid*
    ' _ "$then" "$seconds" "$@"
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

screen_benchmark() {
    local build=$1 seconds=${SCREEN_SECONDS:-20} rounds=${SCREEN_ROUNDS:-6}
    local reader="$PWD/$build/TeskVarnol_USB_reader"
    local floor="$PWD/$build/tests/benchmarks/floor_dialog"
    local clicks="bash '$PWD/scripts/lib/start_recording.sh'"
    local two_cores folder
    two_cores=$(on_two_cores)
    folder=$(mktemp -d)
    echo
    echo "The reader under Xvfb beside the floor${two_cores:+, on cores ${SCREEN_CPUS:-0,1}}:"
    (
        cd "$folder"
        LD_LIBRARY_PATH="$OLDPWD/$build/tests/benchmarks/instant" with_display \
            "$OLDPWD/$build/tests/benchmarks/startup_benchmark" "${STARTUP_ROUNDS:-10}" \
            "$floor" "$reader"

        echo "Instructions (callgrind):"
        local reader_count floor_count
        floor_count=$(instructions_to_window "$floor")
        reader_count=$(LD_LIBRARY_PATH="$OLDPWD/$build/tests/benchmarks/instant" \
            instructions_to_window "$reader")
        awk -v r="$reader_count" -v f="$floor_count" 'BEGIN {
            printf "  to the window: reader %.1f M, floor %.1f M, ratio %.3f\n", r / 1e6, f / 1e6, r / f }'
        floor_count=$(instructions_per_second "" 40 "$floor" --tick)
        reader_count=$(instructions_per_second "$clicks" 40 "$reader")
        awk -v r="$reader_count" -v f="$floor_count" 'BEGIN {
            printf "  per second of a run with a recording: reader %.2f M, floor %.2f M, ratio %.3f\n",
                r / 1e6, f / 1e6, r / f }'

        echo "CPU per second of a run with a recording, ${seconds} s each, ${rounds} rounds in turns" \
            "(SCREEN_SECONDS, SCREEN_ROUNDS):"
        local round reader_ms floor_ms
        for round in $(seq "$rounds"); do
            reader_ms=$($two_cores "$OLDPWD/scripts/lib/cpu-per-second" -s "$seconds" \
                --then "$clicks" -- "$reader" | cut -d= -f2)
            floor_ms=$($two_cores "$OLDPWD/scripts/lib/cpu-per-second" -s "$seconds" -w 5 \
                -- "$floor" --tick | cut -d= -f2)
            echo "$reader_ms $floor_ms" >>cpu.txt
            awk -v r="$reader_ms" -v f="$floor_ms" -v n="$round" 'BEGIN {
                printf "  round %d: reader %.2f ms, floor %.2f ms, ratio %.3f\n", n, r, f, r / f }'
        done
        awk -v r="$(cut -d' ' -f1 cpu.txt | median)" -v f="$(cut -d' ' -f2 cpu.txt | median)" \
            -v q="$(awk '{ print $1 / $2 }' cpu.txt | median)" 'BEGIN {
            printf "  medians: reader %.2f ms, floor %.2f ms; the rounds'"'"' ratios %.3f (goal 1.10)\n", r, f, q }'
    )
    echo "reader idle: $(idle_wakeups_per_second "$build/TeskVarnol_USB_reader" 10) wake-ups per second of its main thread"
    rm -rf "$folder"
}
