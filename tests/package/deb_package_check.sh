#!/usr/bin/env bash
# Builds the Debian package from a copy of the source tree in a scratch
# folder, without its tests (the suite has run before), and checks what an
# operator installs: lintian's verdict, the file list, the conffile, the
# links, the dependencies, and the program unpacked into a scratch root
# answering --version and hatching the demo sample there. Nothing is
# installed into the machine and nothing is left outside the scratch folder.
# Skipped when dpkg-buildpackage, lintian or tmux is missing, or a build
# dependency of the package (as a user who cannot install it).
# Usage: deb_package_check.sh [build jobs]   (KEEP=1 keeps the scratch folder)
set -uo pipefail

source=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${1:-$(nproc)}
export LANG=C.UTF-8 LC_ALL=C.UTF-8
for tool in dpkg-buildpackage dpkg-deb lintian tmux; do
  command -v "$tool" >/dev/null || { echo "package check skipped: no $tool"; exit 0; }
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/morvak-deb.XXXXXX")
scratch=$(readlink -f "$scratch")
export TMPDIR=$scratch/tmp  # the compiler's and the tools' temporary files too
mkdir "$TMPDIR"
export TMUX_TMPDIR=$scratch  # the tmux socket stays in the scratch folder
socket=morvak-deb-$$
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null
  [[ -n ${KEEP:-} ]] || rm -rf "$scratch"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
finish() {
  if ((failures)); then
    echo "$failures package check(s) failed"
    exit 1
  fi
  echo "package checks passed"
  exit 0
}

# The tree as a clean clone has it plus the changes not committed yet.
tree=$scratch/morvak
mkdir "$tree"
if git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
  git -C "$source" ls-files -z --cached --others --exclude-standard |
    tar -C "$source" --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -C "$tree" -xf -
else
  tar -C "$source" --exclude=./build --exclude='./obj-*' -cf - . | tar -C "$tree" -xf -
fi

echo "== package build"
if ! unmet=$(cd "$tree" && dpkg-checkbuilddeps -Pnocheck 2>&1); then
  echo "package check skipped: ${unmet#dpkg-checkbuilddeps: }"
  exit 0
fi
if ! (cd "$tree" && DEB_BUILD_OPTIONS="nocheck parallel=$jobs" \
      dpkg-buildpackage -us -uc -b -Pnocheck >"$scratch/build.log" 2>&1); then
  tail -n 40 "$scratch/build.log"
  fail "dpkg-buildpackage"
  finish
fi
version=$(cd "$tree" && dpkg-parsechangelog -S Version)
deb=$scratch/morvak_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || { fail "no package $(basename "$deb")"; finish; }
echo "built $(basename "$deb")"

# lintian: no error and no warning but those on the maintainer's address on
# localhost (named so by older and newer lintian).
address_tags='bogus-mail-host|bogus-mail-host-in-debian-changelog|maintainer-address-is-on-localhost|debian-changelog-file-contains-invalid-email-address'
lintian --tag-display-limit 0 "$deb" >"$scratch/lintian.txt" 2>&1
cat "$scratch/lintian.txt"
complaints=$(grep -E '^[EW]: ' "$scratch/lintian.txt" |
  grep -vE "^E: morvak: ($address_tags) .*morvak@localhost")
[[ -z $complaints ]] || fail "lintian: $complaints"

# The files, their modes and the links; no other file.
expected="-rw-r--r-- ./etc/morvak/MORVAK.CFG
lrwxrwxrwx ./usr/bin/morvak -> ../lib/morvak/morvak
lrwxrwxrwx ./usr/lib/morvak/MORVAK.CFG -> /etc/morvak/MORVAK.CFG
-rwxr-xr-x ./usr/lib/morvak/morvak
-rw-r--r-- ./usr/share/doc/morvak/README.md.gz
-rw-r--r-- ./usr/share/doc/morvak/changelog.gz
-rw-r--r-- ./usr/share/doc/morvak/copyright
-rw-r--r-- ./usr/share/doc/morvak/examples/MORVAK.CFG
-rw-r--r-- ./usr/share/man/man1/morvak.1.gz"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { $2 = $3 = $4 = $5 = ""; print }' |
  tr -s ' ' | LC_ALL=C sort -k 2)
[[ $files == "$expected" ]] || fail "file list differs:$(diff <(echo "$expected") <(echo "$files"))"

[[ $(dpkg-deb -I "$deb" conffiles) == /etc/morvak/MORVAK.CFG ]] ||
  fail "conffiles: $(dpkg-deb -I "$deb" conffiles)"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libncursesw6 libdeflate0; do
  grep -qE "(^|, )$library( |,|$)" <<<"$depends" || fail "Depends without $library: $depends"
done
[[ $(dpkg-deb -f "$deb" Suggests) == "binkd, crashmail" ]] ||
  fail "Suggests: $(dpkg-deb -f "$deb" Suggests)"

root=$scratch/root
dpkg-deb -x "$deb" "$root" || { fail "dpkg-deb -x"; finish; }
config=$root/etc/morvak/MORVAK.CFG
grep -qE '^NETMAIL /var/spool/ftn/netmail( |$)' "$config" || fail "conffile without NETMAIL /var/spool/ftn/netmail"
grep -qE '^OUTBOUND /var/spool/ftn/outb( |$)' "$config" || fail "conffile without OUTBOUND /var/spool/ftn/outb"
grep -q '^\[BOSS\]' "$config" || fail "conffile without a [BOSS] section"
cmp -s "$root/usr/share/doc/morvak/examples/MORVAK.CFG" "$source/doc/MORVAK.CFG" ||
  fail "the example is not doc/MORVAK.CFG"

program=$root/usr/bin/morvak
version_line=$("$program" --version </dev/null)
[[ $? == 0 && $version_line == "  MORVAK v1.0    TICer für Terminate/Termail" ]] ||
  fail "--version printed: $version_line"

# The demo sample in the scratch root as on an installed system: its
# netmails in var/spool/ftn/netmail, the operator's exported netmail and
# file in home/point, and as the scratch configuration the package's own
# with its folders moved into the root, linked next to the program in place
# of the link to /etc.
spool=$root/var/spool/ftn
operator=$root/home/point
mkdir -p "$spool/netmail" "$spool/outb" "$operator"
cp "$source"/demo-data/netmail/* "$spool/netmail/"
cp -R "$source/demo-data/exported.txt" "$source/demo-data/hatch" "$operator/"
sed -i "s|/var/spool/ftn/|$spool/|" "$config"
ln -sfn "$config" "$root/usr/lib/morvak/MORVAK.CFG"

inside() {  # every path named resolves to a place in the scratch root
  local path real
  for path; do
    real=$(readlink -f "$path")
    [[ $real == "$root"/* ]] || fail "$path resolves outside the scratch root: $real"
  done
}
netmail=$(awk 'toupper($1) == "NETMAIL" { print $2 }' "$config")
outbound=$(awk 'toupper($1) == "OUTBOUND" { print $2 }' "$config")
inside "$program" "$root/usr/lib/morvak/MORVAK.CFG" "$netmail" "$outbound" \
  "$operator/exported.txt" "$operator/hatch/MORVDEMO.TXT"

# Until the screen shows `text` (the bound only ends a hung run).
wait_for() {
  local text=$1 tries
  for ((tries = 0; tries < 600; tries++)); do
    tmux -L "$socket" capture-pane -p 2>/dev/null | grep -qF "$text" && return 0
    sleep 0.1
  done
  return 1
}
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$operator" \
  "'$program' exported.txt; echo \$? >'$scratch/status'; sleep 600"
if wait_for MORVDEMO.TXT; then
  tmux -L "$socket" send-keys Enter
  wait_for_status() {
    local tries
    for ((tries = 0; tries < 600; tries++)); do
      [[ -s $scratch/status ]] && return 0
      sleep 0.1
    done
    return 1
  }
  if wait_for_status; then
    [[ $(cat "$scratch/status") == 0 ]] || fail "the hatch ended with $(cat "$scratch/status")"
  else
    fail "the hatch did not end; the screen: $(tmux -L "$socket" capture-pane -p)"
  fi
else
  fail "no entry screen with MORVDEMO.TXT; the screen: $(tmux -L "$socket" capture-pane -p)"
fi

shopt -s nullglob nocaseglob
tics=("$outbound"/MO*.TIC)
flows=("$outbound"/00f00064.cl[o])
flow=${flows[0]:-$outbound/00f00064.CLO}
if ((${#tics[@]} != 1)); then
  fail "not one TIC file in the outbound: ${tics[*]}"
else
  inside "${tics[0]}"
  grep -q $'^Area NODEDIFF\r$' "${tics[0]}" || fail "TIC file without Area NODEDIFF"
  grep -q $'^File MORVDEMO.TXT\r$' "${tics[0]}" || fail "TIC file without File MORVDEMO.TXT"
  # gzip ends with the CRC-32 of its input, least significant byte first.
  crc=$(gzip -c "$operator/hatch/MORVDEMO.TXT" | tail -c 8 | head -c 4 | od -An -tx1 |
    awk '{ printf "%s%s%s%s", toupper($4), toupper($3), toupper($2), toupper($1) }')
  grep -q "^CRC $crc"$'\r$' "${tics[0]}" || fail "TIC file without CRC $crc"
  [[ -f $flow ]] && grep -qxF "^${tics[0]}" <(tr -d '\r' <"$flow") ||
    fail "flow file without ^${tics[0]}"
fi
finish
