#!/usr/bin/env bash
# Clicks Start, then REC, in the reader's window on the current X display.
set -euo pipefail
window=$(xdotool search --sync --name '^TeskVarnol_USB_reader$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$window")"
# A point given in the main dialog's units (233 x 124 of them).
click() {
    xdotool mousemove --window "$window" $((WIDTH * $1 / 233)) $((HEIGHT * $2 / 124)) click 1
    sleep 0.5
}
click 29 54  # Start
click 197 90 # REC
