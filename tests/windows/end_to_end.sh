#!/usr/bin/env bash
# The Windows reader end to end under Wine: the real program, copied into folders
# of its own on drive C of a fresh prefix (and one on another drive), driven from
# outside by reader_remote, and the boxes, texts and data file it leaves compared
# with what they must be.
#   end_to_end.sh BUILD_FOLDER
set -euo pipefail
build=$(realpath "$1")
source "$(dirname "$0")/wine_session.sh"

failures=0
remote="$build/tests/windows/reader_remote.exe"

# install_reader FOLDER [DRIVER_VARIANT]: the program in C:\FOLDER, with the
# simulated driver of that variant beside it.
install_reader() {
    mkdir -p "$drive_c/$1"
    cp "$build/TeskVarnol_USB_reader.exe" "$drive_c/$1/"
    case "${2:-}" in
    full) cp "$build/sim/Ftd2xx.dll" "$drive_c/$1/" ;;
    ?*) cp "$build/sim/$2/Ftd2xx.dll" "$drive_c/$1/" ;;
    esac
}

# run_reader FOLDER STEP...: starts the program in C:\FOLDER (or in FOLDER, a
# path on this machine), drives it with the steps (the last of which ends it) and
# leaves what the remote saw in FOLDER/seen.log.
run_reader() {
    local folder="$1"
    [[ "$folder" = /* ]] || folder="$drive_c/$folder"
    shift
    rm -f "$folder/remote.log"
    (cd "$folder" && exec wine TeskVarnol_USB_reader.exe >/dev/null 2>&1) &
    local reader=$!
    wine "$remote" "$(win_path "$folder/remote.log")" "$@" || true
    await_reader "$reader" "$folder"
    tr -d '\r' <"$folder/remote.log" >"$folder/seen.log"
}

# await_reader PID FOLDER: the reader started there ends by itself within ten
# seconds, or everything in the prefix is ended and the run fails.
await_reader() {
    for _ in $(seq 100); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    echo "FAIL: the reader in $2 did not end" >&2
    failures=$((failures + 1))
    wineserver -k
}

# expect NAME FILE: the lines of FILE (without heartbeat and values) against the
# expected ones on standard input.
expect() {
    if diff -u - <(grep -v '^\(heartbeat\|values\):' "$2") >"$session_folder/diff"; then
        echo "ok: $1"
    else
        echo "FAIL: $1" >&2
        cat "$session_folder/diff" >&2
        failures=$((failures + 1))
    fi
}

check() {
    if eval "$2"; then
        echo "ok: $1"
    else
        echo "FAIL: $1" >&2
        failures=$((failures + 1))
    fi
}

box() {
    echo "box: TeskVarnol_USB_reader | $1 | $2"
}

# The driver is missing, or lacks FT_Read: what the user sees at start.
binding_failure_boxes() {
    box icon "FT_Close is not valid!"
    box icon "FT_OpenEx is not valid!"
    box "no icon" "No Tesk Varnol"
    box icon "FT_OpenEx is not valid!"
    box icon "FT_SetFlowControl is not valid!"
    box icon "FT_SetBaudRate is not valid!"
    box "no icon" "data rate not OK"
    box icon "FT_SetDataCharacteristics is not valid!"
    box icon "FT_SetTimeouts is not valid!"
    echo "status: No Tesk Varnol  !"
    echo "enabled: Start=0 Stop=0 REC=0 END=0 Exit=1"
}

install_reader no_driver
run_reader no_driver boxes state click:1005
expect "no driver library: the ten boxes, then the status" "$drive_c/no_driver/seen.log" <<EXPECTED
$(box icon "Error: Can't Load ft8u245.dll")
$(binding_failure_boxes)
EXPECTED

install_reader without_read without_read
run_reader without_read boxes state click:1005
expect "a driver without FT_Read" "$drive_c/without_read/seen.log" <<EXPECTED
$(box icon "Error: Can't Find FT_Read")
$(binding_failure_boxes)
EXPECTED

install_reader without_get_status without_get_status
run_reader without_get_status boxes state click:1005
expect "a driver without FT_GetStatus" "$drive_c/without_get_status/seen.log" <<EXPECTED
$(box icon "Error: Can't Find FT_GetStatus")
status: TeskVarnol SIMUL    
enabled: Start=1 Stop=0 REC=0 END=0 Exit=1
EXPECTED

# Start, REC, END and Exit with the simulated instrument: a block appended after
# what the file held, its lines in the C run time's text mode.
install_reader recording full
printf 'earlier block\r\r\n' >"$drive_c/recording/U_data.txt"
run_reader recording boxes state click:1000 sleep:3500 click:1012 sleep:3500 click:1013 \
    sleep:1200 click:1005
expect "the simulated instrument is identified" "$drive_c/recording/seen.log" <<EXPECTED
status: TeskVarnol SIMUL    
enabled: Start=1 Stop=0 REC=0 END=0 Exit=1
EXPECTED
data="$drive_c/recording/U_data.txt"
reading='[0-2][0-9]:[0-5][0-9]:[0-5][0-9] [+-][0-9]+\.[0-9]{3} *  [+-][0-9]+\.[0-9]{3} *\r'
check "the data file: old content, header, readings, end line" "
    head -c 16 '$data' | cmp -s - <(printf 'earlier block\r\r\n') &&
    sed -n 2p '$data' | cmp -s - <(printf 'Time       t(C)        R(ohm)\r\r\n') &&
    [ \$(sed -n '3,\$p' '$data' | sed '\$d' | grep -Pcx '$reading') -ge 2 ] &&
    [ \$(sed -n '3,\$p' '$data' | sed '\$d' | grep -vPcx '$reading') -eq 0 ] &&
    tail -n 1 '$data' | cmp -s - <(printf 'end recording\r\r\n')"

# Two readers started in one folder: the first records; the second finds the file
# held, says so at start and again at REC, and writes nothing; the first's file is
# neither emptied nor interleaved, and grows on while the second runs.
install_reader two_readers full
two="$drive_c/two_readers"
printf 'earlier block\r\r\n' >"$two/U_data.txt"
(cd "$two" && exec wine TeskVarnol_USB_reader.exe >/dev/null 2>&1) &
first_reader=$!
wine "$remote" "$(win_path "$two/first.log")" boxes click:1000 sleep:1500 click:1012 sleep:2500 ||
    true
size_before_second=$(stat -c %s "$two/U_data.txt")
(cd "$two" && exec wine TeskVarnol_USB_reader.exe >/dev/null 2>&1) &
second_reader=$!
wine "$remote" "$(win_path "$two/second.log")" box new click:1000 sleep:1500 click:1012 box state \
    click:1013 click:1005 gone || true
await_reader "$second_reader" "$two"
size_after_second=$(stat -c %s "$two/U_data.txt")
wine "$remote" "$(win_path "$two/first.log")" sleep:2000 click:1013 sleep:500 click:1005 gone || true
await_reader "$first_reader" "$two"
tr -d '\r' <"$two/second.log" >"$two/second_seen.log"
held='C:\two_readers\U_data.txt: another reader records into it, or another program holds it'
expect "the second reader: the file is held, said at start and at REC" "$two/second_seen.log" <<EXPECTED
$(box "no icon" " can not open file -U_data.txt- to write
$held")
$(box "no icon" " can not write to file -U_data.txt-
$held")
status: TeskVarnol SIMUL    
enabled: Start=0 Stop=1 REC=0 END=1 Exit=1
EXPECTED
check "the first reader's file: its old block, then one recording alone, grown throughout" "
    [ ! -s '$two/first.log' ] &&
    [ $size_after_second -gt $size_before_second ] &&
    [ \$(stat -c %s '$two/U_data.txt') -gt $size_after_second ] &&
    head -c 16 '$two/U_data.txt' | cmp -s - <(printf 'earlier block\r\r\n') &&
    [ \$(grep -c '^Time' '$two/U_data.txt') -eq 1 ] &&
    [ \$(grep -c '^end recording' '$two/U_data.txt') -eq 1 ] &&
    sed -n 2p '$two/U_data.txt' | grep -q '^Time' &&
    [ \$(sed -n '3,\$p' '$two/U_data.txt' | sed '\$d' | grep -Pcx '$reading') -ge 8 ] &&
    [ \$(sed -n '3,\$p' '$two/U_data.txt' | sed '\$d' | grep -vPcx '$reading') -eq 0 ] &&
    tail -n 1 '$two/U_data.txt' | cmp -s - <(printf 'end recording\r\r\n')"

# The validation box at Start, after which the run goes on; the About box from
# the window menu's command and from its masked neighbour, with readings going on
# while it is open.
install_reader boxes full
run_reader boxes boxes type:1014:abc click:1000 box sleep:1500 state sysmenu:16 sleep:3000 \
    state box sysmenu:31 box click:1005
about="box: About TeskVarnol_USB_reader | icon | TeskVarnol_USB_reader V2019 Copyright (C) Tesk Varnol. GPL 3 or later."
expect "the validation box; the About box, twice" "$drive_c/boxes/seen.log" <<EXPECTED
$(box icon "Please enter an integer.")
status: TeskVarnol SIMUL    
enabled: Start=0 Stop=1 REC=1 END=0 Exit=1
status: TeskVarnol SIMUL    
enabled: Start=0 Stop=1 REC=1 END=0 Exit=1
$about
$about
EXPECTED
check "readings go on while the About box is open" \
    "[ \$(grep -c '^values: C=+' '$drive_c/boxes/seen.log') -eq 2 ] &&
     [ \$(grep '^values:' '$drive_c/boxes/seen.log' | sort -u | wc -l) -eq 2 ]"

# Alt+Space, typed on the X display, opens the real window menu; its last entry
# is ours and opens the About box.
install_reader keys full
(cd "$drive_c/keys" && exec wine TeskVarnol_USB_reader.exe >/dev/null 2>&1) &
keys_reader=$!
wine "$remote" "$(win_path "$drive_c/keys/remote.log")" boxes || true
window=$(xdotool search --onlyvisible --name '^TeskVarnol_USB_reader$' | head -n 1)
timeout 10 xdotool windowfocus --sync "$window" key --window "$window" alt+space || true
sleep 0.5
xdotool key End Return
wine "$remote" "$(win_path "$drive_c/keys/remote.log")" box click:1005 gone || true
await_reader "$keys_reader" "$drive_c/keys"
tr -d '\r' <"$drive_c/keys/remote.log" >"$drive_c/keys/seen.log"
expect "Alt+Space and the window menu's last entry" "$drive_c/keys/seen.log" <<EXPECTED
$about
EXPECTED

# Enter on the control that has the focus when the dialog opens, Start, starts a
# run as a click would.
install_reader enter full
run_reader enter boxes enter sleep:1500 state click:1005
expect "Enter on the initially focused Start starts a run" "$drive_c/enter/seen.log" <<EXPECTED
focus: 1000
status: TeskVarnol SIMUL    
enabled: Start=0 Stop=1 REC=1 END=0 Exit=1
EXPECTED

# recorded FILE: FILE ends in a whole recording, with at least one reading.
recorded() {
    [ -f "$1" ] && grep -q '^Time' "$1" && [ "$(grep -Pc "$reading" "$1")" -ge 1 ] &&
        tail -n 1 "$1" | grep -q '^end recording'
}

# data_files_on_c_since MARKER: the data files on drive C written after MARKER.
data_files_on_c_since() {
    find -L "$drive_c" -name U_data.txt -newer "$1"
}

# The portable program unpacked on another drive records beside itself, and
# writes nothing on drive C.
portable="$session_folder/drive_e/TeskVarnol"
mkdir -p "$portable"
ln -s "$session_folder/drive_e" "$WINEPREFIX/dosdevices/e:"
unzip -q "$build/TeskVarnol-Reader-1.0.0.1-portable.zip" -d "$portable"
cp "$build/sim/Ftd2xx.dll" "$portable/"
touch "$session_folder/before_portable"
run_reader "$portable" boxes click:1000 sleep:2500 click:1012 sleep:2500 click:1005
check "the portable program on drive E records beside itself, nothing on drive C" "
    recorded '$portable/U_data.txt' &&
    [ -z \"\$(data_files_on_c_since '$session_folder/before_portable')\" ]"

# The recording viewer, copied onto drive C and driven from outside like a user:
# the list, the problems and the status bar; a CSV, a CSV for a spreadsheet in a
# locale of decimal commas, and a PNG through the save dialog; the date of a
# recording given in its dialog; the file followed while the reader records into
# it; and the command line's summary of ten million readings.
viewer_start=$(date +%s)
viewer_remote="$build/tests/windows/viewer_remote.exe"

# viewer_in FOLDER [FILE]: starts the viewer in C:\FOLDER on FILE (U_data.txt).
viewer_in() {
    cp "$build/viewer/win32/teskvarnol-viewer.exe" "$drive_c/$1/"
    (cd "$drive_c/$1" && exec wine teskvarnol-viewer.exe "${2:-U_data.txt}" >/dev/null 2>&1) &
}

mkdir -p "$drive_c/viewer"
printf 'old text\r\nTime       t(C)        R(ohm)\r\r\n23:59:59 +23.456    +1091.347\r\n00:00:01 -0.002     +980.000 \r\nend recording\r\r\nTime       t(C)        R(ohm)\r\r\n08:00:00 +1.000     +2.000   \r\n' \
    >"$drive_c/viewer/U_data.txt"
# Numbers as a German locale writes them, for the spreadsheet's form.
wine reg add 'HKCU\Control Panel\International' /v sDecimal /d , /f >/dev/null 2>&1
viewer_in viewer
wine "$viewer_remote" 'C:\viewer\remote.log' window status-is:Following list status \
    'save:101:1:C:\viewer\all.csv' 'save:101:2:C:\viewer\sheet.csv' date:2026-12-17 list \
    quit || true
wine reg add 'HKCU\Control Panel\International' /v sDecimal /d . /f >/dev/null 2>&1
# The status bar's second part reads out where the pointer happens to be.
tr -d '\r' <"$drive_c/viewer/remote.log" | sed '/^status: /s/ | .*//' >"$drive_c/viewer/seen.log"
expect "the viewer's list, problems and status; the list again, dated" \
    "$drive_c/viewer/seen.log" <<EXPECTED
columns: # | Start | Duration | Readings | Min °C | Max °C | Mean °C | Ended
row: 1 | day 1 23:59:59.000 | 00:00:02.000 | 2 | -0.002 | 23.456 | 11.727 | yes
row: 2 | day 2 08:00:00.000 | 00:00:00.000 | 1 | 1.000 | 1.000 | 1.000 | no
title: U_data.txt - TeskVarnol recording viewer
status: Following C:\viewer\U_data.txt
problems: Problems in the file: 1
problem: line 1: text outside a recording: old text
columns: # | Start | Duration | Readings | Min °C | Max °C | Mean °C | Ended
row: 1 | 2026-12-16 23:59:59.000 | 00:00:02.000 | 2 | -0.002 | 23.456 | 11.727 | yes
row: 2 | 2026-12-17 08:00:00.000 | 00:00:00.000 | 1 | 1.000 | 1.000 | 1.000 | no
EXPECTED
check "the viewer exports the chosen recording as CSV, and for a spreadsheet with decimal commas, quoted" "
    cmp -s '$drive_c/viewer/all.csv' <(printf 'recording,time_of_day,elapsed_s,celsius,fahrenheit,ohms\r\n2,08:00:00.000,0.000,1.000,33.800,2.000\r\n') &&
    cmp -s '$drive_c/viewer/sheet.csv' <(printf 'recording;time_of_day;elapsed_s;celsius;fahrenheit;ohms\r\n2;\"08:00:00,000\";\"0,000\";\"1,000\";\"33,800\";\"2,000\"\r\n')"

# A few hours of readings, the newest recording plotted, exported as PNG: its
# caption above, and both curves in their colours.
mkdir -p "$drive_c/picture"
"$(dirname "$0")/../../scripts/generate-recording" "$drive_c/picture/U_data.txt" 20000 7200
viewer_in picture
wine "$viewer_remote" 'C:\picture\remote.log' window status-is:Following \
    'save:103:1:C:\picture\plot.png' cursor:300 cursor:700 sleep:300 \
    'save:103:1:C:\picture\cursors.png' quit || true
picture="$drive_c/picture/plot.png"
# pixels_of COLOUR: how many pixels of the PNG are of that colour.
pixels_of() {
    convert "$picture" -alpha off -fill white +opaque "$1" -fill black -opaque "$1" \
        -format '%[fx:round((1-mean)*w*h)]' info:
}
check "the PNG holds both curves in their colours and the caption above them" "
    [ \"\$(identify -format '%m' '$picture')\" = PNG ] &&
    [ \$(identify -format '%w' '$picture') -ge 1000 ] &&
    [ \$(pixels_of '#C0392B') -gt 2000 ] && [ \$(pixels_of '#2471A3') -gt 2000 ] &&
    [ \$(convert '$picture' -crop 400x30+0+0 -threshold 50% -negate -format '%[fx:round(mean*w*h)]' info:) -gt 100 ]"
# The same with both cursors: their lines and the box of their figures, in
# their colour, where the plot without them has none of it.
check "the PNG shows both cursors and their figures, as the window does" "
    [ \$(pixels_of '#282828') -lt 100 ] &&
    [ \$(picture='$drive_c/picture/cursors.png' pixels_of '#282828') -gt 700 ]"
cp "$picture" "$build/viewer-export.png"
cp "$drive_c/picture/cursors.png" "$build/viewer-export-cursors.png"
echo "(the PNGs, $(identify -format '%wx%h' "$picture"), kept as $build/viewer-export.png and viewer-export-cursors.png)"

# The reader records into a file the viewer follows: the readings come in, and
# the recording shows as ended once the reader ends it.
install_reader follow full
(cd "$drive_c/follow" && exec wine TeskVarnol_USB_reader.exe >/dev/null 2>&1) &
follow_reader=$!
wine "$remote" 'C:\follow\reader.log' boxes click:1000 sleep:1500 click:1012 sleep:2000 || true
viewer_in follow
wine "$viewer_remote" 'C:\follow\viewer.log' window status-is:Following rows-at-least:1 list \
    sleep:3000 list || true
wine "$remote" 'C:\follow\reader.log' click:1013 sleep:500 click:1005 gone || true
await_reader "$follow_reader" "$drive_c/follow"
wine "$viewer_remote" 'C:\follow\viewer.log' sleep:1500 list quit || true
readings_of_rows() {
    tr -d '\r' <"$drive_c/follow/viewer.log" | grep '^row: 1 |' | cut -d'|' -f4,8 | tr -d ' '
}
readings_of_rows >"$session_folder/followed"
check "the viewer follows the reader's recording as it grows, and sees it end ($(tr '\n' ' ' <"$session_folder/followed"))" "
    [ \$(wc -l <'$session_folder/followed') -eq 3 ] &&
    [ \$(sed -n 1p '$session_folder/followed' | cut -d'|' -f1) -ge 1 ] &&
    [ \$(sed -n 2p '$session_folder/followed' | cut -d'|' -f1) -gt \$(sed -n 1p '$session_folder/followed' | cut -d'|' -f1) ] &&
    [ \$(sed -n 1p '$session_folder/followed' | cut -d'|' -f2) = no ] &&
    [ \$(sed -n 3p '$session_folder/followed' | cut -d'|' -f2) = yes ] &&
    [ \$(sed -n 3p '$session_folder/followed' | cut -d'|' -f1) -eq \$(grep -c '^[0-2][0-9]:' '$drive_c/follow/U_data.txt') ]"

# Ten million readings summarised from the command line: its time beside the
# time wc -l takes to count the lines, and the most memory it held.
big="$session_folder/ten_million.txt"
generate_start=$(date +%s%N)
"$(dirname "$0")/../../scripts/generate-recording" "$big"
generated_ms=$((($(date +%s%N) - generate_start) / 1000000))
wc_start=$(date +%s%N)
lines=$(wc -l <"$big")
wc_ms=$((($(date +%s%N) - wc_start) / 1000000))
/usr/bin/time -f '%e %M' -o "$session_folder/summary_time" \
    wine "$build/viewer/win32/teskvarnol-viewer.exe" --summary "$(win_path "$big")" \
    >"$session_folder/summary" 2>"$session_folder/summary_err" || true
read -r summary_seconds summary_kib <"$session_folder/summary_time"
check "--summary of ten million readings lists their 116 recordings" "
    [ \$(wc -l <'$session_folder/summary') -eq 117 ] && [ ! -s '$session_folder/summary_err' ] &&
    tail -n 1 '$session_folder/summary' | grep -q '^116  13:00:00.000  17:46:39.000  *64000 '"
echo "(--summary of 10 M readings under Wine: ${summary_seconds} s, at most $((summary_kib / 1024)) MiB; wc -l of its $lines lines: $wc_ms ms; generating them: $((generated_ms / 1000)) s)"
rm -f "$big"
echo "(the viewer's checks took $(($(date +%s) - viewer_start)) s)"

# The setup program: a silent install for all users; the simulated shortcut
# started as the shell starts it, recording into the user's documents; the
# viewer's shortcut opening the file there; a silent uninstall that takes
# everything it installed away and leaves the data.
installed="$drive_c/Program Files/TeskVarnol"
menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/TeskVarnol"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\TeskVarnolReader'
wine "$build/TeskVarnol-Reader-1.0.0.1-setup.exe" /S
check "a silent install puts the program, the viewer, the simulated copy, shortcuts and uninstaller" "
    [ -f '$installed/TeskVarnol_USB_reader.exe' ] &&
    [ -f '$installed/teskvarnol-viewer.exe' ] && [ -f '$menu/TeskVarnol recording viewer.lnk' ] &&
    [ -f '$installed/simulated/TeskVarnol_USB_reader.exe' ] &&
    [ -f '$installed/simulated/Ftd2xx.dll' ] && [ ! -e '$installed/Ftd2xx.dll' ] &&
    [ -f '$menu/TeskVarnol USB reader.lnk' ] &&
    [ -f '$menu/TeskVarnol USB reader (simulated instrument).lnk' ] &&
    wine reg query '$uninstall_key' /v UninstallString 2>/dev/null | grep -q Uninstall.exe"
# The entry's size in KiB, as Add/Remove Programs shows it, near what lies there.
estimated=$(wine reg query "$uninstall_key" /v EstimatedSize 2>/dev/null | grep -o '0x[0-9a-f]*' || echo 0)
actual=$(du -sk --apparent-size "$installed" | cut -f1)
check "the uninstall entry's EstimatedSize ($((estimated)) KiB) is what was installed ($actual KiB)" "
    [ $((estimated)) -ge $((actual * 9 / 10)) ] && [ $((estimated)) -le $((actual * 11 / 10)) ]"

shortcut="C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\TeskVarnol\\TeskVarnol USB reader (simulated instrument).lnk"
rm -f "$session_folder/installed.log"
wine start "$shortcut"
wine "$remote" "$(win_path "$session_folder/installed.log")" boxes state click:1000 sleep:2500 \
    click:1012 sleep:2500 click:1005 gone || true
tr -d '\r' <"$session_folder/installed.log" >"$session_folder/installed_seen.log"
expect "the installed program finds the simulated instrument" "$session_folder/installed_seen.log" <<EXPECTED
status: TeskVarnol SIMUL    
enabled: Start=1 Stop=0 REC=0 END=0 Exit=1
EXPECTED
recorded=$(find -L "$drive_c/users" -path '*/Documents/TeskVarnol/simulated/U_data.txt' | head -n 1)
check "it records into Documents\\TeskVarnol\\simulated, not into Documents\\TeskVarnol" "
    [ -n '$recorded' ] && recorded '$recorded' && [ ! -e '${recorded%/simulated/*}/U_data.txt' ]"

# The installed program, either copy, ends a moment after its dialog; its file
# must not be in use.
await_installed_reader_end() {
    for _ in $(seq 100); do
        pgrep -f 'TeskVarnol.(simulated.)?TeskVarnol_USB_reader\.exe' >/dev/null || break
        sleep 0.1
    done
}
await_installed_reader_end

# The real shortcut, without FTDI's driver here, shows the missing driver and
# starts in Documents\TeskVarnol, whose data file stays empty; the simulated
# recording is left as it was.
real_shortcut="C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\TeskVarnol\\TeskVarnol USB reader.lnk"
cp "$recorded" "$session_folder/simulated_recording"
wine start "$real_shortcut"
wine "$remote" "$(win_path "$session_folder/real_shortcut.log")" boxes state click:1005 gone ||
    true
tr -d '\r' <"$session_folder/real_shortcut.log" >"$session_folder/real_shortcut_seen.log"
expect "the real shortcut finds no driver" "$session_folder/real_shortcut_seen.log" <<EXPECTED
$(box icon "Error: Can't Load ft8u245.dll")
$(binding_failure_boxes)
EXPECTED
check "it starts in Documents\\TeskVarnol, records nothing, and leaves the simulated file" "
    [ -f '${recorded%/simulated/*}/U_data.txt' ] && [ ! -s '${recorded%/simulated/*}/U_data.txt' ] &&
    cmp -s '$recorded' '$session_folder/simulated_recording'"
await_installed_reader_end

# The viewer's shortcut opens the U_data.txt the reader's shortcut records into.
viewer_shortcut="C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\TeskVarnol\\TeskVarnol recording viewer.lnk"
wine start "$viewer_shortcut"
wine "$viewer_remote" "$(win_path "$session_folder/viewer_shortcut.log")" window \
    'status-is:Following ' status quit || true
check "the viewer's shortcut follows Documents\\TeskVarnol\\U_data.txt" "
    tr -d '\\r' <'$session_folder/viewer_shortcut.log' | grep -qx 'problems: Problems in the file: none' &&
    tr -d '\\r' <'$session_folder/viewer_shortcut.log' | grep '^status: Following ' |
        grep -qF '\\Documents\\TeskVarnol\\U_data.txt | '"

# With Documents on another drive (a home drive, a redirected folder), the
# shortcut records there and writes nothing on drive C.
documents_drive="$session_folder/drive_h"
mkdir -p "$documents_drive/Documents"
ln -s "$documents_drive" "$WINEPREFIX/dosdevices/h:"
# move_documents FOLDER: the user's Documents is FOLDER (a Windows path) from now on.
move_documents() {
    for folders in "User Shell Folders" "Shell Folders"; do
        wine reg add "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\$folders" \
            /v Personal /d "$1" /f >/dev/null 2>&1
    done
}
move_documents 'H:\Documents'
touch "$session_folder/before_documents_h"
wine start "$shortcut"
wine "$remote" "$(win_path "$session_folder/documents_h.log")" boxes click:1000 sleep:2500 \
    click:1012 sleep:2500 click:1005 gone || true
check "with Documents on drive H, it records into H:\\Documents\\TeskVarnol\\simulated, nothing on drive C" "
    recorded '$documents_drive/Documents/TeskVarnol/simulated/U_data.txt' &&
    [ -z \"\$(data_files_on_c_since '$session_folder/before_documents_h')\" ]"
await_installed_reader_end

# refused NAME ARGUMENT...: the installed reader started with the arguments says
# why in its box, shows no dialog, ends with 1 and writes no data file.
refused() {
    local name=$1
    shift
    touch "$session_folder/before_$name"
    rm -f "$session_folder/$name.log"
    local status=0
    (cd "$installed" && exec wine TeskVarnol_USB_reader.exe "$@" >/dev/null 2>&1) &
    local reader=$!
    wine "$remote" "$(win_path "$session_folder/$name.log")" lone-box || true
    await_reader "$reader" "$installed"
    wait "$reader" || status=$?
    tr -d '\r' <"$session_folder/$name.log" >"$session_folder/${name}_seen.log"
    check "$name: ends with 1 ($status) and writes no data file" "
        [ $status -eq 1 ] && [ -z \"\$(find -L '$drive_c' '$documents_drive' -name U_data.txt \
            -newer '$session_folder/before_$name')\" ]"
}

# Where Documents cannot be made, the reader says so and records nowhere else.
printf 'not a folder\n' >"$documents_drive/not_a_folder"
move_documents 'H:\not_a_folder'
refused unmade_documents --documents
expect "with Documents a file, the reader cannot make its folder" \
    "$session_folder/unmade_documents_seen.log" <<EXPECTED
$(box icon 'Cannot find or create the folder Documents\TeskVarnol.')
EXPECTED
move_documents 'H:\Documents'
refused unknown_folder --documents elsewhere
expect "a folder the shortcuts never name is refused" "$session_folder/unknown_folder_seen.log" <<EXPECTED
$(box icon 'Unknown argument; use --documents alone or --documents simulated.')
EXPECTED

# The setup and the uninstaller, run silently while the reader runs, end with an
# error and leave every installed file as it was. The files are marked first, so
# that a rewrite of any of them would show.
find "$installed" -type f -exec touch -d '2001-02-03 04:05' {} +
printf 'an earlier version\r\n' >"$installed/README.txt"
installed_files() {
    (cd "$installed" && find . -type f -printf '%p %s %T@\n' | sort && find . -type f -exec sha256sum {} + | sort)
}
installed_files >"$session_folder/installed_before"
wine start "$shortcut"
wine "$remote" "$(win_path "$session_folder/running.log")" boxes || true
setup_status=0
wine "$build/TeskVarnol-Reader-1.0.0.1-setup.exe" /S || setup_status=$?
# _?= runs the uninstaller in place, so that its own exit code comes back. Wine
# would quote a path with a space, and the uninstaller then miss it: the folder is
# given through a drive of its own.
ln -s "$drive_c/Program Files" "$WINEPREFIX/dosdevices/p:"
uninstall_status=0
wine "$installed/Uninstall.exe" /S '_?=P:\TeskVarnol' || uninstall_status=$?
# Gone again, so that Wine names the installed files on drive C once more.
rm "$WINEPREFIX/dosdevices/p:"
# And as a deployment tool runs it: the quiet uninstall the entry registers.
quiet_status=0
wine "$build/tests/windows/deploy_tool.exe" || quiet_status=$?
check "silent setup and uninstall while the reader runs: an error, no file touched" "
    [ $setup_status -ne 0 ] && [ $uninstall_status -ne 0 ] && [ $quiet_status -eq 2 ] &&
    installed_files | cmp -s - '$session_folder/installed_before' &&
    wine reg query '$uninstall_key' /v UninstallString >/dev/null 2>&1"
echo "(setup exit code $setup_status, uninstaller exit code $uninstall_status, the registered quiet uninstall's $quiet_status)"
wine "$remote" "$(win_path "$session_folder/running.log")" click:1005 gone || true
await_installed_reader_end

wine "$installed/Uninstall.exe" /S
# The uninstaller runs on from a copy of itself, so its end is watched for.
for _ in $(seq 150); do
    [ -e "$installed" ] || break
    sleep 0.2
done
check "a silent uninstall removes what was installed and leaves the data" "
    [ ! -e '$installed' ] && [ ! -e '$menu' ] &&
    ! wine reg query '$uninstall_key' >/dev/null 2>&1 && [ -f '$recorded' ] &&
    [ -f '${recorded%/simulated/*}/U_data.txt' ]"

# A setup into a folder of the user's choice: the next one, told no folder,
# updates that one; one told another folder installs a second copy there, which
# the first copy's uninstaller then leaves alone, entry and shortcuts too; the
# quiet uninstall the entry registers removes that copy whole.
tools="$drive_c/Tools/TeskVarnol"
other="$drive_c/Other/TeskVarnol"
wine "$build/TeskVarnol-Reader-1.0.0.1-setup.exe" /S '/D=C:\Tools\TeskVarnol'
wine "$build/TeskVarnol-Reader-1.0.0.1-setup.exe" /S
check "a setup without a folder updates the one installed in C:\\Tools" "
    [ -f '$tools/TeskVarnol_USB_reader.exe' ] && [ ! -e '$installed' ] &&
    wine reg query '$uninstall_key' /v InstallLocation 2>/dev/null | tr -d '\\r' | grep -q 'C:\\\\Tools\\\\TeskVarnol\$'"
wine "$build/TeskVarnol-Reader-1.0.0.1-setup.exe" /S '/D=C:\Other\TeskVarnol'
wine "$tools/Uninstall.exe" /S '_?=C:\Tools\TeskVarnol'
check "the first copy's uninstaller leaves the second copy's entry and shortcuts" "
    [ ! -e '$tools/TeskVarnol_USB_reader.exe' ] && [ -f '$other/TeskVarnol_USB_reader.exe' ] &&
    [ -f '$menu/TeskVarnol recording viewer.lnk' ] &&
    wine reg query '$uninstall_key' /v InstallLocation 2>/dev/null | tr -d '\\r' | grep -q 'C:\\\\Other\\\\TeskVarnol\$'"
quiet_status=0
wine "$build/tests/windows/deploy_tool.exe" || quiet_status=$?
# What the uninstaller cannot take while it runs, a helper takes once it ended.
for _ in $(seq 150); do
    [ -e "$other" ] || break
    sleep 0.2
done
check "the registered quiet uninstall ends with 0 and removes its copy whole ($quiet_status)" "
    [ $quiet_status -eq 0 ] && [ ! -e '$other' ] && [ ! -e '$menu' ] &&
    ! wine reg query '$uninstall_key' >/dev/null 2>&1"

# This version over a later one: a silent setup refuses, with its own exit code,
# and changes nothing.
wine "$build/tests/windows/TeskVarnol-Reader-99.0.0.0-setup.exe" /S
installed_files >"$session_folder/later_files"
older_status=0
wine "$build/TeskVarnol-Reader-1.0.0.1-setup.exe" /S || older_status=$?
check "a silent setup of 1.0.0.1 over 99.0.0.0 refuses with exit code 3 ($older_status)" "
    [ $older_status -eq 3 ] && installed_files | cmp -s - '$session_folder/later_files' &&
    wine reg query '$uninstall_key' /v DisplayVersion 2>/dev/null | grep -q '99\.0\.0\.0'"
wine "$installed/Uninstall.exe" /S
for _ in $(seq 150); do
    [ -e "$installed" ] || break
    sleep 0.2
done

[ "$failures" -eq 0 ] || { echo "$failures Windows end-to-end check(s) failed" >&2; exit 1; }
echo "All Windows end-to-end checks passed"
