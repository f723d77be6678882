#!/usr/bin/env bash
# Bash completion of korvane-cli, run by bash-completion as an interactive shell runs it.
#   completion.sh COMPLETION_SCRIPT BIN_DIR
set -uo pipefail
[ -r /usr/share/bash-completion/bash_completion ] || exit 77
script=$(realpath "$1")
export PATH="$(realpath "$2"):$PATH"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p src/ui fonts
touch src/main.c jobs.korvane.json fonts/a.pcf

source /usr/share/bash-completion/bash_completion
source "$script"

failed=0
# complete LINE EXPECTED: the words offered for LINE (the cursor at its end), sorted.
complete_line() {
    local line=$1 expected=$2
    COMP_LINE=$line
    COMP_POINT=${#line}
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *' ' ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _korvane_cli korvane-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
    if [[ "$got" != "$expected " ]]; then
        echo "FAIL: '$line' offers '$got', not '$expected '"
        failed=1
    fi
}

complete_line "korvane-cli ch" "charset"
complete_line "korvane-cli r" "run"
complete_line "korvane-cli help sh" "show"
complete_line "korvane-cli charset --sc" "--scan="
complete_line "korvane-cli charset --scan " "band h page v"
complete_line "korvane-cli charset --scan=p" "page"
complete_line "korvane-cli generate --format " "a51 c51"
complete_line "korvane-cli charset --set g" "gb2312 gb2312-hanzi gbk"
complete_line "korvane-cli charset --set scan:s" "scan:src"
complete_line "korvane-cli charset --depf" "--depfile="
complete_line "korvane-cli run --list" "--list-outputs"
complete_line "korvane-cli run j" "jobs.korvane.json"
complete_line "korvane-cli send --parity " "E N O"
complete_line "korvane-cli charset --for " "gfx lvgl u8g2 vlw"
complete_line "korvane-cli image x.png --for " "lvgl"
complete_line "korvane-cli image x.png --color=index" "index1 index2 index4 index8"
complete_line "korvane-cli image x.png --color r" "rgb332 rgb565 rgb888"
complete_line "korvane-cli image x.png --byte-order " "be le"
complete_line "korvane-cli charset --bpp " "1 2 4 8"
complete_line "korvane-cli image x.png --fr" "--frames"
complete_line "korvane-cli charset --comp" "--compress"
complete_line "korvane-cli charset --out f" "fonts"
[ $failed = 0 ] && echo ok
exit $failed
