#!/usr/bin/env bash
# End-to-end test of the toolkit on a real terminal: runs the demo program
# in tmux at 80x25 and checks frame glyphs and colors, a mouse click, the
# terminal after Ctrl-C and SIGTERM, and a terminal smaller than 80x24.
# Usage: terminal_e2e.sh <demo program>
set -uo pipefail

demo=$1
command -v tmux >/dev/null || { echo "tmux not installed"; exit 77; }
export LANG=C.UTF-8 LC_ALL=C.UTF-8

socket="tui-e2e-$$-$RANDOM"
work=$(mktemp -d)
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

tm() { tmux -L "$socket" "$@"; }

# Polls the pane until `pattern` (an extended regex) appears; 10 s at most.
wait_for() {
  local pane=$1 pattern=$2
  for _ in $(seq 1 100); do
    tm capture-pane -p -t "$pane" | grep -Eq -- "$pattern" && return 0
    sleep 0.1
  done
  echo "--- pane $pane while waiting for: $pattern"
  tm capture-pane -p -t "$pane"
  return 1
}

hex() { printf '%s' "$1" | od -An -tx1 | tr -s ' \n' ' '; }

start_shell() {  # name columns rows
  tm -f /dev/null new-session -d -s "$1" -x "$2" -y "$3" -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 \
    "bash --norc --noprofile"
  wait_for "$1" '[$#] ?$' || return 1
}

# Runs the demo in the pane's shell, with the terminal settings saved
# before and after and the exit code printed.
run_demo() {  # pane tag
  tm send-keys -t "$1" "stty -g > $work/$2.before; $demo; echo \"EXIT \$?\"; stty -g > $work/$2.after; echo END-$2" Enter
}

terminal_is_normal() {  # pane tag
  wait_for "$1" "^END-$2" || { fail "$2: the shell did not come back"; return; }
  cmp -s "$work/$2.before" "$work/$2.after" || fail "$2: terminal settings not restored"
  local modes
  modes=$(tm display -p -t "$1" '#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag} #{cursor_flag}')
  [[ $modes == "0 0 0 1" ]] || fail "$2: alternate screen, mouse or cursor left on ($modes)"
}

# 1. Frame glyphs and colors, a mouse click, Ctrl-C.
start_shell main 80 25 || exit 1
run_demo main ctrl-c
wait_for main 'Klick oder Taste' || { fail "demo did not show its window"; exit 1; }
screen=$(tm capture-pane -p -t main)
grep -q '╒═\[■\]═════════════ Demo ═════════════════╕' <<<"$screen" || fail "top frame line"
grep -q '│ Klick oder Taste; Esc Ende             │' <<<"$screen" || fail "inner text and sides"
grep -q '╘════════════════════════════════════════╛' <<<"$screen" || fail "bottom frame line"
colors=$(tm capture-pane -e -p -t main | sed -n 7p)
# 7Fh white on light grey for the frame, 71h blue on grey for the square,
# 1Eh yellow on blue for the title.
grep -q $'\e\\[97m\e\\[47m╒═\\[\e\\[34m■\e\\[97m\\]' <<<"$colors" || fail "frame and close box colors: $(cat -v <<<"$colors")"
grep -q $'\e\\[93m\e\\[44m Demo ' <<<"$colors" || fail "title colors: $(cat -v <<<"$colors")"
shadow=$(tm capture-pane -e -p -t main | sed -n 8p)
grep -q $'│\e\\[90m\e\\[40m░░' <<<"$shadow" || fail "shadow colors: $(cat -v <<<"$shadow")"

tm send-keys -t main -H $(hex $'\e[<0;30;12M') $(hex $'\e[<0;30;12m')
wait_for main 'clicked 30,12 hit 1' || fail "SGR click not at its cell"
tm send-keys -t main -H $(hex $'\e[M !&') $(hex $'\e[M#!&')   # X10 press/release at column 1, row 6
wait_for main 'clicked 1,6 hit 0' || fail "X10 click not at its cell"
tm send-keys -t main -H $(hex $'\e[<0;23;7M') $(hex $'\e[<0;23;7m')  # the close box's square
wait_for main 'clicked 23,7 hit 10' || fail "click on the close box"
tm send-keys -t main -H $(hex $'\e[1;2D')
wait_for main 'command 10 key 4B00' || fail "Shift-Left"
tm send-keys -t main C-c
terminal_is_normal main ctrl-c
wait_for main '^EXIT 0' || fail "Ctrl-C did not end the demo normally"
wait_for main '^tui demo: console text für später' || fail "console text not readable after the run"

# 2. SIGTERM while the window is shown.
tm send-keys -t main clear Enter
run_demo main sigterm
wait_for main 'Klick oder Taste' || fail "demo did not start again"
shell=$(tm display -p -t main '#{pane_pid}')
demo_pid=$(pgrep -P "$shell" -f "$demo" | head -n 1)
if [[ -n $demo_pid ]]; then kill -TERM "$demo_pid"; else fail "demo process not found"; fi
terminal_is_normal main sigterm
wait_for main '^EXIT 143' || fail "SIGTERM did not end the demo by the signal"

# 3. A resize redraws the whole screen.
tm send-keys -t main clear Enter
run_demo main resize
wait_for main 'Klick oder Taste' || fail "demo did not start for the resize"
tm resize-window -t main -x 60 -y 20  # cuts off the right and bottom of the screen
sleep 0.3
tm resize-window -t main -x 80 -y 25
wait_for main '╒═\[■\]═════════════ Demo' || fail "frame not redrawn after a resize"
[[ $(tm capture-pane -p -t main | sed -n 25p) == "$(printf '░%.0s' $(seq 80))" ]] || fail "last row not redrawn after a resize"
tm send-keys -t main Escape
terminal_is_normal main resize

# 4. A terminal without colors and mouse: monochrome attributes (the
# frame's 70h as reverse video), no mouse reporting.
tm send-keys -t main clear Enter
tm send-keys -t main "TERM=vt100 $demo; echo END-mono" Enter
wait_for main 'Klick oder Taste' || fail "demo did not start on vt100"
mono=$(tm capture-pane -e -p -t main | sed -n 7p)
grep -q $'\e\\[7m╒═\\[' <<<"$mono" || fail "monochrome frame not in reverse video: $(cat -v <<<"$mono")"
[[ $(tm display -p -t main '#{mouse_any_flag}') == 0 ]] || fail "mouse reporting on a terminal without mouse"
tm send-keys -t main Escape
wait_for main '^END-mono' || fail "demo on vt100 did not end"

# 5. 80x24 is large enough. A smaller terminal gets a notice with both
# sizes instead of the screen; keys typed meanwhile are dropped, and once
# the terminal is large enough the window is shown.
start_shell fits80x24 80 24 || fail "fits80x24: no shell"
run_demo fits80x24 fits80x24
wait_for fits80x24 'Klick oder Taste' || fail "80x24: no window"
tm send-keys -t fits80x24 Escape
terminal_is_normal fits80x24 fits80x24
wait_for fits80x24 '^EXIT 0' || fail "80x24: wrong exit code"
for size in "79 25" "60 20"; do
  read -r columns rows <<<"$size"
  pane="small${columns}x${rows}"
  start_shell "$pane" "$columns" "$rows" || { fail "$pane: no shell"; continue; }
  run_demo "$pane" "$pane"
  wait_for "$pane" "Terminal zu klein: ${columns}x${rows} Zeichen" || fail "$pane: no notice"
  wait_for "$pane" 'Bitte auf mindestens 80x24 vergrößern' || fail "$pane: no size needed"
  tm send-keys -t "$pane" -l 'xyz'
  tm resize-window -t "$pane" -x 80 -y 25
  wait_for "$pane" 'Klick oder Taste' || fail "$pane: no window once large enough"
  tm capture-pane -p -t "$pane" | grep -q 'command' && fail "$pane: keys typed at the notice reached the window"
  tm send-keys -t "$pane" Escape
  terminal_is_normal "$pane" "$pane"
  wait_for "$pane" '^EXIT 0' || fail "$pane: wrong exit code"
  tm capture-pane -p -t "$pane" | grep -q 'xyz\|yz' && fail "$pane: keys typed at the notice reached the shell"
done

# 6. No terminal at all: console text on standard output, no window, and
# end of input counts as the key.
output=$(timeout 10 "$demo" </dev/null 2>&1)
status=$?
[[ $status == 2 ]] || fail "without a terminal: exit code $status"
grep -q '^tui demo: console text für später$' <<<"$output" || fail "without a terminal: console text missing"
grep -q '^window error 8100$' <<<"$output" || fail "without a terminal: no error 8100"

if ((failures)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all terminal checks passed"
