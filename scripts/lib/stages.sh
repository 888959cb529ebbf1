# Times a script's stages and prints their minutes when the script ends, failed
# or not, so that the slowest stage is seen. A caller that runs the script as a
# part of its own work sets STAGE_TIMES to a file: the stages are then added to
# that file, and the caller prints them with its own (add_stage_times).

stage_times=()    # "seconds<TAB>name" of each stage ended
stage_name=
stage_start=

# Ends the stage under way and begins the one named.
stage() {
    end_stage
    stage_name=$1
    stage_start=$(date +%s)
    echo "== $1"
}

end_stage() {
    [ -n "$stage_name" ] && stage_times+=("$(($(date +%s) - stage_start))	$stage_name")
    stage_name=
}

# Adds the stages another script recorded in the file named.
add_stage_times() {
    end_stage
    [ -f "$1" ] || return 0
    local line
    while IFS= read -r line; do stage_times+=("$line"); done <"$1"
}

print_stage_minutes() {
    local status=$?
    end_stage
    [ ${#stage_times[@]} -eq 0 ] && return 0
    if [ -n "${STAGE_TIMES:-}" ]; then
        printf '%s\n' "${stage_times[@]}" >>"$STAGE_TIMES"
        return 0
    fi
    echo
    echo "Minutes per stage$([ "$status" -ne 0 ] && echo ", the last one failed"):"
    printf '%s\n' "${stage_times[@]}" |
        awk -F'\t' '{ total += $1; printf "  %6.1f  %s\n", $1 / 60, $2 }
                    END { printf "  %6.1f  in all\n", total / 60 }'
    return 0
}
trap print_stage_minutes EXIT
