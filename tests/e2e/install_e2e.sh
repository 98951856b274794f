#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what an operator gets:
# the program in lib/morvak with bin/morvak a link to it, its manual page
# (rendered by man without warnings) and the example MORVAK.CFG; started
# through the link, the program looks for MORVAK.CFG next to its own file;
# --help and --version print and exit with 0.
# Usage: install_e2e.sh <build directory>
set -uo pipefail

build=$1
export LANG=C.UTF-8 LC_ALL=C.UTF-8
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
program=$prefix/bin/morvak
page=$prefix/share/man/man1/morvak.1
example=$prefix/share/doc/morvak/examples/MORVAK.CFG
[[ -f $prefix/lib/morvak/morvak && -x $prefix/lib/morvak/morvak ]] || fail "no program at lib/morvak/morvak"
[[ $(readlink "$program") == ../lib/morvak/morvak ]] || fail "bin/morvak is not the link ../lib/morvak/morvak"
[[ -f $page ]] || fail "no manual page at share/man/man1/morvak.1"
[[ -f $example ]] || fail "no example at share/doc/morvak/examples/MORVAK.CFG"

if command -v man >/dev/null; then
  rendered=$(MANWIDTH=80 man --warnings -l "$page" 2>"$prefix/man.err")
  [[ -s $prefix/man.err ]] && fail "man reports: $(cat "$prefix/man.err")"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS CONFIGURATION KEYS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES \
      "SEE ALSO"; do
    grep -q "^$section\$" <<<"$rendered" || fail "manual page without the section $section"
  done
  grep -q 'morvak --help' <<<"$rendered" || fail "manual page without the command line"
  grep -q 'ADRESSE 2:240/100' <<<"$rendered" || fail "manual page without the example MORVAK.CFG"
  grep -q 'Ctrl-F5' <<<"$rendered" || fail "manual page without the keys"
  grep -q 'crashmail(1), binkd(8)' <<<"$rendered" || fail "manual page without crashmail and binkd in SEE ALSO"
  grep -q 'ROUTE "2:240/100"' <<<"$rendered" || fail "manual page without the worked example"
  awk 'length > 80' <<<"$rendered" | grep -q . && fail "manual page wider than 80 columns"
else
  echo "man is not installed: the manual page is not rendered"
fi
grep -q '^NETMAIL ' "$example" && grep -q '^\[BOSS\]' "$example" || fail "example MORVAK.CFG incomplete"

help=$("$program" --help </dev/null)
status=$?
[[ $status == 0 ]] || fail "--help ended with $status"
[[ $(head -n 1 <<<"$help") == "Aufruf:" ]] || fail "--help does not start with the usage text"
[[ $(wc -l <<<"$help") == 18 ]] || fail "--help is not the 18 lines of the usage text"
grep -q '^    über die zu hatchende Datei enthält\.$' <<<"$help" || fail "--help without its last line"

# Without a configuration the console names the file it looked for.
console=$("$program" </dev/null)
grep -qF "Kann $(readlink -f "$prefix")/lib/morvak/MORVAK.CFG nicht" <<<"$console" ||
  fail "started through bin/morvak, the program did not look for lib/morvak/MORVAK.CFG"

version=$("$program" --version </dev/null)
status=$?
[[ $status == 0 ]] || fail "--version ended with $status"
[[ $version == "  MORVAK v1.0    TICer für Terminate/Termail" ]] || fail "--version printed: $version"

if ((failures)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "install checks passed"
