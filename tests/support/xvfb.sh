# Sourced by the tests that drive the real program: starts a bare X server of our own,
# 800 × 600 or the size given, and sets DISPLAY and xvfb (its process). The caller defines
# fallisci.
avvia_xvfb() {
  # The server writes the number of the display it took. It must not reset when its last
  # client leaves (-noreset): a helper that connects only for a moment, such as the
  # accessibility bus's launcher, would leave it resetting just as the program connects.
  exec {fd_xvfb}<> <(:)
  Xvfb -displayfd "$fd_xvfb" -screen 0 "${1:-800x600}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb=$!
  local numero
  read -r -t 10 -u "$fd_xvfb" numero || fallisci "Xvfb did not start"
  export DISPLAY=":$numero"
}
