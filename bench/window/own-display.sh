# Sourced by the window benchmarks: a display of their own ($display, an Xvfb at 1280x720) and a
# scratch user folder ($user), both gone when the benchmark exits.
user=$(mktemp -d)
display=:$((200 + RANDOM % 500))
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$user"' EXIT
sleep 0.5
