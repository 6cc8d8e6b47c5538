#!/bin/bash
# The README's "Your first net", key by key, in a real 80x25 terminal (tmux): from an empty data
# directory to a compiled nodelist and a report, then a second start that shows what was stored.
# The programs come from the build tree, with the report programs on PATH; the forms from the
# menu file the build keeps beside tallyman's folder, as an installed one is kept.
#   first_net_walkthrough.sh TALLYMAN_BINARY TMR_0001_BINARY
# Exits 77 (skipped) when tmux is not installed.
set -u
tallyman=$1 report=$2
command -v tmux >/dev/null || { echo "tmux not installed: skipped"; exit 77; }

work=$(mktemp -d /tmp/firstnet.XXXXXX)
session=firstnet$$
trap 'tmux kill-session -t $session 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/tallyman" "$work/nodelist"
printf '%s\r\n' ';A nodelist of one net' \
  'Zone,2,Europe,Somewhere,Z_Coord,1-555,9600,CM' \
  'Host,250,Net_250,London,Host_Sysop,1-555,9600,CM' \
  ',1,First_Node,London,First_Sysop,1-555,9600' \
  'Hub,2,Hub_Node,London,Hub_Sysop,1-555,9600' > "$work/nodelist/NODELIST.017"
spec=$work/nodelist/NODELIST

fail() {
  echo "FAILED: $1"
  tmux capture-pane -p -t $session 2>/dev/null | awk '{ printf "%02d|%s\n", NR, $0 }'
  exit 1
}
screen() { tmux capture-pane -p -t $session; }
# Waits up to 10 seconds for text on the screen.
expect() {
  for _ in $(seq 100); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "the screen never showed: $1"
}
keys() {
  for k in "$@"; do
    tmux send-keys -t $session "$k"
    sleep 0.1
  done
}
start() {
  tmux kill-session -t $session 2>/dev/null
  tmux new-session -d -s $session -x 80 -y 25 \
    "cd '$work/tallyman' && PATH='$(dirname "$report")':\$PATH TALLYMAN='$work/tallyman' '$tallyman'; echo ENDED \$?; sleep 60"
}

# 1. The data directory; the first start.
start
expect "v2.10"
keys Enter
expect "-RUN SETUP-"
expect "Menu Options"

# 2. The network definitions: the Fidonet line gets the nodelist spec.
keys S
expect "Configuration Options"
keys D
expect "NETWORK DEFINITIONS"
keys Down Enter
expect "Enter name for network:"
keys Enter
expect "Enter the nodelist spec:"
keys "$spec" Enter
expect "Fidonet       $spec"
keys Escape
expect "Configuration Options"

# 3. The default net.
keys G
expect "Default Net (zone:net):"
keys 2:250 Enter Escape
expect "Current Default Net: 2:250"

# 4. The net's settings: its name and its two cost totals; ESC stores them.
keys N
expect "Page 1 Of 2"
expect "FIDONET"
keys Up Up Up Up Up "Net 250" Enter
keys F4
expect "NETWORK COST INFORMATION"
keys 100 Enter 50 Enter Escape
expect "Page 1 Of 2"
keys Escape
expect "Configuration Options"
keys Escape
expect "Menu Options"

# 5. The nodelist compilation.
keys P
for _ in $(seq 100); do
  grep -q "Processed FIDONET nodelist #017" "$work/tallyman/TALLYMAN.LOG" 2>/dev/null && break
  sleep 0.1
done
grep -q "2:250  3 systems scanned, 3 new systems" "$work/tallyman/TALLYMAN.LOG" ||
  fail "no compilation in TALLYMAN.LOG"
expect "Menu Options"

# 6. The report list: tmr-0001 registered and run for 2:250, then the end of the program.
keys V
expect "AVAILABLE REPORTS"
keys A
expect "Enter the menu name for this report:"
keys "Financial status" Enter
expect "Enter the filename to execute"
keys TMR-0001 Enter
expect "Add this report (y/n)?"
keys Y
expect "Financial status"
keys Enter
expect "NET 250 FINANCIAL STATUS"
expect "2:250/1.0       FIRST SYSOP"
keys Escape
expect "AVAILABLE REPORTS"
keys Escape
expect "Menu Options"
keys X
expect "ENDED 0"
[ ! -e "$work/tallyman/TALLYMAN.MNU" ] || fail "a TALLYMAN.MNU was left in the data directory"

# Started again, the program works on 2:250 and shows what was stored.
start
expect "v2.10"
keys Enter
expect "Current Default Net: 2:250"
keys S N
expect "Net 250"
keys F4
# The first total is in its prompt (plain number text), the second shown as money.
expect 'Echo-Volume Calcs: $100 '
expect 'Shared Cost Calcs: $50.00'
keys Escape Escape Escape X
expect "ENDED 0"
echo "1 passed, 0 failed"
