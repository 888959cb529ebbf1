# What the reader's screen work costs under a real X server (Xvfb): CPU per second
# during a run with a recording, beside the floor doing the least the same screen
# work needs, both measured at the same time; and the reader's wake-ups while idle.

# Wake-ups per second of the reader's main thread over $2 seconds with no run.
idle_wakeups_per_second() {
    local reader=$1 seconds=$2
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
        "$1" >/dev/null 2>&1 &
        pid=$!
        sleep 3
        switches() { awk "/ctxt_switches/ { s += \$2 } END { print s }" /proc/$pid/task/$pid/status; }
        before=$(switches); sleep "$2"; after=$(switches)
        kill $pid
        awk -v a="$before" -v b="$after" -v s="$2" "BEGIN { printf \"%.2f\", (b - a) / s }"
    ' _ "$reader" "$seconds"
}

screen_benchmark() {
    local build=$1 seconds=${SCREEN_SECONDS:-60}
    local folder
    folder=$(mktemp -d)
    echo
    echo "Under Xvfb, ${seconds} s of a run with a recording (SCREEN_SECONDS sets it):"
    (
        cd "$folder"
        "$OLDPWD/scripts/lib/cpu-per-second" -s "$seconds" \
            --then "bash '$OLDPWD/scripts/lib/start_recording.sh'" -- "$OLDPWD/$build/TeskVarnol_USB_reader" >reader.txt &
        # The floor starts at once and has no clicks to wait for; it is measured
        # over the same stretch of time.
        "$OLDPWD/scripts/lib/cpu-per-second" -s "$seconds" -w 5 \
            -- "$OLDPWD/$build/tests/benchmarks/floor_dialog" --tick >floor.txt
        wait
    )
    local reader floor
    reader=$(cut -d= -f2 "$folder/reader.txt")
    floor=$(cut -d= -f2 "$folder/floor.txt")
    awk -v r="$reader" -v f="$floor" 'BEGIN {
        printf "reader %.2f ms CPU per second, floor %.2f ms, ratio %.2f\n", r, f, r / f }'
    echo "reader idle: $(idle_wakeups_per_second "$build/TeskVarnol_USB_reader" 10) wake-ups per second of its main thread"
    rm -rf "$folder"
}
