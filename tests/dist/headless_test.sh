#!/usr/bin/env bash
# headless_test.sh HEADLESS_SCRIPT PROGRAM HOW
# Starts PROGRAM --simulate through scripts/headless.sh, as run.sh does on
# a machine without a display, and checks that its screen is served over
# VNC on the loopback address only, behind the run's password (a wrong one
# is refused), and that the run
# ends with nothing left behind when HOW happens:
#   viewer   a viewer's session opens and is closed
#   sigterm  the script is sent SIGTERM (as Ctrl+C is handled)
#   program  the program ends by itself
# Exits 77 (skipped) when Xvfb, xauth or x11vnc is not installed.
set -uo pipefail
headless=$1 program=$2 how=$3
for tool in Xvfb xauth x11vnc; do command -v $tool >/dev/null || { echo "$tool is not installed"; exit 77; }; done

scratch=$(mktemp -d)
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/config XDG_DATA_HOME=$scratch/home/data \
       XDG_CACHE_HOME=$scratch/home/cache TMPDIR=$scratch/tmp
unset XDG_RUNTIME_DIR
mkdir -p "$HOME" "$TMPDIR"
unset DISPLAY WAYLAND_DISPLAY
failed=0
fail() { echo "$*"; failed=1; }
alive() { [ -d "/proc/$1" ] && ! grep -q '^State:.*Z' "/proc/$1/status" 2>/dev/null; }
# Waits up to 30 s for a condition (a safety net, not a margin).
await() { for _ in $(seq 300); do eval "$1" && return 0; sleep 0.1; done; return 1; }

bash "$headless" "$program" --simulate >"$scratch/out" 2>"$scratch/err" &
run=$!
finish() {
  alive "$run" && kill -TERM "$run" 2>/dev/null
  wait "$run" 2>/dev/null
  rm -rf "$scratch"
}
trap finish EXIT

await 'grep -q "^127.0.0.1 port [0-9]* only" "$scratch/out" || ! alive $run' 
port=$(sed -n 's/^127.0.0.1 port \([0-9]*\) only.*/\1/p' "$scratch/out")
if [ -z "$port" ]; then
  echo "no port was named"; cat "$scratch/out" "$scratch/err"; exit 1
fi
grep -q "ssh -L $port:localhost:$port" "$scratch/out" || fail "no SSH tunnel is named"
grep -q "lumivale-ctl --simulate" "$scratch/out" || fail "the command-line tool is not named"
children=$(cat /proc/$run/task/*/children 2>/dev/null)
[ "$(wc -w <<<"$children")" -eq 3 ] || fail "expected three processes (X server, program, VNC server): $children"

# Listening on the loopback address only.
if command -v ss >/dev/null; then
  local_addresses=$(ss -Hltn "sport = :$port" | awk '{print $4}')
  [ -n "$local_addresses" ] || fail "nothing listens on port $port"
  while read -r a; do
    case "$a" in 127.0.0.1:*|\[::1\]:*) ;; *) fail "port $port listens on $a" ;; esac
  done <<<"$local_addresses"
fi

password=$(sed -n 's/^ *VNC password: *\([^ ]*\).*/\1/p' "$scratch/out")
[ ${#password} -eq 8 ] || fail "no eight-character password is named: '$password'"

# The VNC authentication answer: the challenge encrypted with DES (ECB), the
# key being the password's eight bytes with the bits of each reversed.
vnc_response() {
  local key='' c b r i
  for ((i = 0; i < 8; i++)); do
    c=${2:i:1}
    b=$(printf '%d' "'$c")
    r=0
    for ((k = 0; k < 8; k++)); do r=$(( (r << 1) | ((b >> k) & 1) )); done
    key+=$(printf '%02x' "$r")
  done
  printf '%s' "$1" | xxd -r -p |
    openssl enc -des-ecb -nopad -K "$key" -provider legacy -provider default | od -An -tx1 | tr -d ' \n'
}

case "$how" in
  wrongpassword)
    # A viewer with the wrong password gets nowhere and ends nothing.
    exec 5<>"/dev/tcp/127.0.0.1/$port" || { fail "no connection to port $port"; exit 1; }
    answer() { timeout 30 head -c "$1" <&5 | od -An -tx1 | tr -d ' \n'; }
    answer 12 >/dev/null
    printf 'RFB 003.008\n' >&5
    answer 2 >/dev/null
    printf '\002' >&5
    challenge=$(answer 16)
    # Once it has refused, the server may reset the connection before the
    # whole refusal has been read (or before any of it): a refusal cut
    # short, or none but a reset, is as much a refusal as the whole answer.
    # Only the answer "00000000" lets a viewer in. A write to a connection
    # that was reset must fail as a write, not end this script by SIGPIPE.
    trap '' PIPE
    vnc_response "$challenge" "wrongpwd" | xxd -r -p >&5 2>/dev/null
    refusal=$(answer 4 2>/dev/null)
    case "00000001" in
      "$refusal"*) ;;
      *) fail "a wrong password was not refused: '$refusal'" ;;
    esac
    exec 5>&- 5<&-
    alive "$run" || fail "a refused viewer ended the run"
    kill -TERM "$run"
    expected=143 ;;
  viewer)
    # A whole viewer's handshake (RFB 3.8, VNC authentication): x11vnc
    # counts a session only once its viewer is through.
    exec 5<>"/dev/tcp/127.0.0.1/$port" || { fail "no connection to port $port"; exit 1; }
    # Each answer comes whole and the server then waits for the viewer, so
    # head reads no further than the answer.
    answer() { timeout 30 head -c "$1" <&5 | od -An -tx1 | tr -d ' \n'; }
    greeting=$(answer 12)
    [ "$greeting" = "$(printf 'RFB 003.008\n' | od -An -tx1 | tr -d ' \n')" ] || fail "no RFB 3.8 greeting: $greeting"
    printf 'RFB 003.008\n' >&5
    [ "$(answer 2)" = "0102" ] || fail "the server does not offer VNC authentication alone"
    printf '\002' >&5
    challenge=$(answer 16)
    vnc_response "$challenge" "$password" | xxd -r -p >&5
    [ "$(answer 4)" = "00000000" ] || fail "the password was refused"
    printf '\001' >&5  # ClientInit, shared
    server_init=$(answer 4)  # the screen's width and height
    [ "$server_init" = "050003c0" ] || fail "the screen is not 1280x960: $server_init"
    exec 5>&- 5<&-
    expected=0 ;;
  sigterm)
    kill -TERM "$run"
    expected=143 ;;
  program)
    for c in $children; do
      [ "$(tr '\0' '\n' <"/proc/$c/cmdline" 2>/dev/null | head -1)" = "$program" ] && kill -TERM "$c"
    done
    expected=143 ;;  # the status of a program ended by SIGTERM
esac

if await '! alive $run'; then
  wait "$run"
  status=$?
else
  fail "the run did not end"
  kill -TERM "$run"
  wait "$run"
  status=$?
fi
[ "$status" -eq "$expected" ] || fail "the run ended with $status, expected $expected"
for c in $children; do alive "$c" && fail "left behind: $(tr '\0' ' ' <"/proc/$c/cmdline")"; done
[ -z "$(ls -A "$TMPDIR")" ] || fail "left behind in the temporary folder: $(ls -A "$TMPDIR")"
[ $failed -eq 0 ] && echo "ok"
exit $failed
