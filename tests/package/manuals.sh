#!/usr/bin/env bash
# The manual pages name every command of korvane-cli, every option each one declares and
# its exit statuses, and korvane's own options; man renders them without a warning.
#   manuals.sh MAN_DIR KORVANE_CLI
set -euo pipefail
man_dir=$1
cli=$2
command -v man >/dev/null || exit 77
fail() { echo "FAIL: $*"; exit 1; }
export LC_ALL=C.UTF-8 MANWIDTH=200

render() { man --warnings -l "$1" 2>"$man_dir/warnings.txt"; }
page=$(render "$man_dir/korvane-cli.1.gz")
[ ! -s "$man_dir/warnings.txt" ] || { cat "$man_dir/warnings.txt"; fail "man warns about korvane-cli.1"; }
commands=$("$cli" --help | sed -n '/^commands:/,/^$/s/^  \([a-z][a-z0-9-]*\).*/\1/p')
[ -n "$commands" ] || fail "no commands in korvane-cli --help"
section=$(sed -n '/^EXIT STATUS/,/^SEE ALSO/p' <<<"$page")
for command in $commands; do
  grep -qE "^   $command\$" <<<"$page" || fail "no section for $command"
  grep -qE "^       $command( |$)" <<<"$section" || fail "no exit status for $command"
  for option in $("$cli" help --options "$command"); do
    option=${option%=}
    # Named in the command's own section, as its usage spells it.
    # grep reads to the end: with -q it would leave early and pipefail would take sed's
    # broken pipe for a missing option.
    sed -n "/^   $command\$/,/^   [a-z]/p" <<<"$page" | grep -F -- "$option" >/dev/null || fail "$command's $option is not in the manual"
  done
done

# The menus' own Chinese names come through as they are.
grep -qF "the window's 图片取模 makes it" <<<"$page" || fail "korvane-cli.1 loses the Chinese of --help"

page=$(render "$man_dir/korvane.1.gz")
[ ! -s "$man_dir/warnings.txt" ] || { cat "$man_dir/warnings.txt"; fail "man warns about korvane.1"; }
for text in --help --version 'Exit status: 0' 'korvane-cli' '文件 > 导入文本…'; do
  grep -qF -- "$text" <<<"$page" || fail "korvane.1 lacks $text"
done
echo ok
