#!/usr/bin/env bash
# Installs the Debian packages that Trilvano needs, only those that are missing.
# Usage: tools/dipendenze.sh [--prove]   (--prove adds what the tests need)
set -euo pipefail

pacchetti=(
  cmake make g++ pkg-config
  qt6-base-dev qt6-multimedia-dev qt6-svg-dev libgl-dev libpulse-dev
  qt6-translations-l10n fonts-liberation2
  libqt6sql6-sqlite libqt6sql6-psql fonts-noto-color-emoji
  libespeak-ng-dev libespeak-ng1 espeak-ng-data
)
if [[ "${1:-}" == "--prove" ]]; then
  pacchetti+=(xvfb xdotool x11-utils imagemagick pulseaudio pulseaudio-utils sox xclip
    pipewire pipewire-pulse wireplumber dbus-daemon
    dbus at-spi2-core python3-pyatspi orca speech-dispatcher python3-speechd
    openbox weston qt6-wayland desktop-file-utils appstream dpkg-dev file lintian ccache
    postgresql sqlite3 poppler-utils)
  # The fuzz targets: clang with libFuzzer and the sanitizers' runtime.
  pacchetti+=(clang-14 libclang-rt-14-dev)
fi

mancanti=()
for pacchetto in "${pacchetti[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pacchetto" 2>/dev/null | grep -q 'install ok installed'; then
    mancanti+=("$pacchetto")
  fi
done
[[ ${#mancanti[@]} -eq 0 ]] && exit 0

echo "Installo: ${mancanti[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "Servono i permessi di root (o sudo) per apt-get." >&2; exit 1; }
  sudo=(sudo)
fi
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${mancanti[@]}"
