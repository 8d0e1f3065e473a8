#!/usr/bin/env bash
# headless.sh PROGRAM [ARGUMENTS...]
# Starts the desktop program on a machine without a display: on a private
# X server (Xvfb, with an access cookie of its own) whose screen is shared
# over VNC on 127.0.0.1 only (x11vnc -localhost, port 5900 or the next free
# one), behind a password made for this run alone. It prints how to connect
# and the password; the program ends when the viewer's
# session is closed, on Ctrl+C or SIGTERM, and takes the X server with it.
# Exits with the program's status when the program ends first, 0 when the
# viewer's session is closed. RUN_SCREEN sets the size of the private
# screen (default 1280x960).
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 PROGRAM [ARGUMENTS...]" >&2; exit 2; }
program=$1
shift
for tool in Xvfb xauth x11vnc; do
  command -v "$tool" >/dev/null || { echo "headless.sh: $tool is not installed (scripts/deps.sh --run installs it)" >&2; exit 1; }
done

# Each of the three runs in a session of its own (setsid), so that Ctrl+C
# and a closed terminal reach this script alone, which then ends them in
# order: the program first, then the VNC server, then the X server.

work=$(mktemp -d "${TMPDIR:-/tmp}/lumivale-run.XXXXXX")
xvfb_pid='' program_pid='' vnc_pid=''

# Ends one process: TERM, then KILL when it has not gone within 5 s.
stop() {
  local pid=$1
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 0
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
cleanup() {
  trap - EXIT INT TERM HUP
  stop "$program_pid"
  stop "$vnc_pid"
  stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'echo; echo "Stopping." >&2; exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

fail() {
  echo "headless.sh: $1" >&2
  [ -n "${2:-}" ] && [ -s "$2" ] && sed 's/^/    /' "$2" >&2
  exit 1
}

# Qt wants a runtime folder of the user's own; without one it makes one in
# the temporary folder and leaves it there.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR=$work/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi

# Only clients that hold this cookie may use the private X server.
export XAUTHORITY=$work/Xauthority
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
touch "$XAUTHORITY"
xauth -q -f "$XAUTHORITY" add :0 . "$cookie"

# Xvfb picks a free display number itself and writes it once it accepts
# connections.
setsid Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp -screen 0 "${RUN_SCREEN:-1280x960}x24" \
  3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "the private X server (Xvfb) did not start:" "$work/xvfb.log"
  sleep 0.1
done
[ -s "$work/display" ] || fail "the private X server (Xvfb) gave no display within 10 s:" "$work/xvfb.log"
display=:$(tr -dc '0-9' <"$work/display")
xauth -q -f "$XAUTHORITY" add "$display" . "$cookie"
export DISPLAY=$display

# On the X server, whatever platform the environment names.
QT_QPA_PLATFORM=xcb setsid "$program" "$@" &
program_pid=$!

# The loopback address keeps other machines out, but not the other users of
# this one: the viewer needs a password made for this run. VNC uses eight
# characters of it; x11vnc reads the file and removes it (rm:).
alphabet=abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789
password=''
for b in $(od -An -N8 -tu1 /dev/urandom); do password+=${alphabet:b % ${#alphabet}:1}; done
(umask 077; printf '%s\n' "$password" >"$work/vncpass")

# One viewer session (-once): when it is closed, x11vnc ends, and so does
# the program.
# The file is there before x11vnc starts writing it: the loop below may read
# it before the background start has opened it.
: >"$work/x11vnc.out"
setsid x11vnc -display "$DISPLAY" -auth "$XAUTHORITY" -localhost -autoport 5900 -once \
  -passwdfile "rm:$work/vncpass" -o "$work/x11vnc.log" >"$work/x11vnc.out" 2>/dev/null &
vnc_pid=$!
port=''
for _ in $(seq 100); do
  port=$(sed -n 's/^PORT=\([0-9]*\)$/\1/p' "$work/x11vnc.out")
  [ -n "$port" ] && break
  kill -0 "$vnc_pid" 2>/dev/null || fail "the VNC server (x11vnc) did not start:" "$work/x11vnc.log"
  sleep 0.1
done
[ -n "$port" ] || fail "the VNC server (x11vnc) gave no port within 10 s:" "$work/x11vnc.log"

cat <<EOF

No display here: Lumivale runs on a private screen, shared over VNC on
127.0.0.1 port $port only (no other machine can reach it directly).

  On this machine:       a VNC viewer to localhost port $port,
                         for example  vncviewer localhost::$port
  From another machine:  ssh -L $port:localhost:$port $(id -un)@$(hostname)
                         then a VNC viewer to localhost port $port there
  VNC password:          $password   (for this run only)

The program ends when the viewer's session is closed, or with Ctrl+C here.
The command-line tool needs no display at all, for example:
  $(dirname "$program")/lumivale-ctl --simulate tune 9410 freq

EOF

# Whichever ends first, the program or the viewer's session, ends the run.
status=0
wait -n "$program_pid" "$vnc_pid" || status=$?
if ! kill -0 "$program_pid" 2>/dev/null; then
  program_pid=''
  echo "Lumivale has ended." >&2
  exit "$status"
fi
echo "The viewer's session is closed: Lumivale ends." >&2
exit 0
