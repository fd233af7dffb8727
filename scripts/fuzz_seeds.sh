#!/usr/bin/env bash
# Seeds the corpus of every fuzz target in BUILD_DIR/corpus from the project's own
# files and the kept findings (tests/*/findings), once per file (a corpus keeps what
# the fuzzer added).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
corpus=$dir/corpus
bin=$dir/bin

# seed TARGET NAME [FIRST-LINE] FILE: the file, behind a first line when one is given.
seed() {
    local target=$1 name=$2
    mkdir -p "$corpus/$target"
    if [ $# -eq 4 ]; then
        { printf '%s\n' "$3"; cat "$4"; } >"$corpus/$target/seed-$name"
    else
        cat "$3" >"$corpus/$target/seed-$name"
    fi
}

for f in pmdemo/pmdemo.toml tests/*/findings/*.toml; do
    [ -f "$f" ] && seed machine_description "$(basename "$f")" "$f"
done

mkdir -p "$corpus/key_script" "$corpus/terminal_keys"
printf '%s' '{F5}meier{Tab}12,5{Tab}{Down} {KPEnter}{Esc}{Enter}' >"$corpus/key_script/seed-pmdemo"
printf '%s' '{Enter}{Wait:500}{KPEnter}{Swap:A}J{Enter}{Ctrl+C}{Shift+F1}{Alt+X}{Ctrl+Left}' \
    >"$corpus/key_script/seed-actions"
printf '\x1b[A\x1b[1;5D\x1bOP\x1b[15~\x1b[24;2~\xc3\xa4\x1b\x1bx\x03\r\x1bOM\x1b[200~x\x1b[201~' \
    >"$corpus/terminal_keys/seed-sequences"

seed message_file installer 9930 "$bin/ZBUPDATE.MSG"
seed message_file pmdemo 99703 "$bin/pmdemo-drive/PMDEMO.MSG"

for panel in HAUPT ADRESSE TERMIN FARBEN STADT WAIT; do
    seed panel_library "$panel" "$panel" "$bin/pmdemo-drive/PMDEMO.PAN"
done
for name in HLPHAUPT HLPADR HELPINDEX KEYSHELP; do
    seed help_file "$name" "$name" "$bin/pmdemo-drive/PMDEMO.HLP"
done
for f in tests/panel_library/findings/*; do
    case $f in
    *help*) cp "$f" "$corpus/help_file/finding-$(basename "$f")" ;;
    *msg*) cp "$f" "$corpus/message_file/finding-$(basename "$f")" ;;
    *.PAN | *.HLP) ;;
    *) cp "$f" "$corpus/panel_library/finding-$(basename "$f")" ;;
    esac
done

for f in demo/package/*.bat demo/package/*.BAT; do
    seed command_line "$(basename "$f")" "$f"
done
seed start_file ZEBSTART ABC demo/package/ZEBSTART.BAT

for f in "$bin"/demo/ZBZIP*.EXE; do
    seed package "$(basename "$f")" "$f"
done

for f in tests/installer/findings/*.pro; do
    [ -f "$f" ] && seed profile "$(basename "$f")" "$f"
done
mkdir -p "$corpus/profile"
printf '%-31s%-31s%-7s%-65s\x01\x00' 'C:\ZEB' 'C:\ZEB\DATEN' 'ABC' 'C:\EMU\RECEIVE.EXE' | tr ' ' '\0' \
    >"$corpus/profile/seed-written"
