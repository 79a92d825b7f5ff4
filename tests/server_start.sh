# Sourced by the script tests. start_server SERVER ROOT LOG starts escape-server on a free
# loopback port over ROOT, its output in LOG, and sets pid (the server's process) and host (the
# HOST:PORT it answers on); when it exits or does not come up within 10 s it prints LOG and
# exits 1.
start_server() {
  "$1" --host 127.0.0.1 --port 0 --root "$2" > "$3" 2>&1 &
  pid=$!
  host=
  for _ in $(seq 1 200); do
    host=$(grep -o 'http://[0-9.]*:[0-9]*' "$3" | head -n 1 | sed 's|http://||')
    [ -n "$host" ] && return 0
    kill -0 "$pid" 2>/dev/null || break  # it has exited
    sleep 0.05
  done
  echo "escape-server did not start:"
  cat "$3"
  exit 1
}
