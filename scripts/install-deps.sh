#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the program need.
# Safe to run again: apt is only called when a package is missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config perl
  qt6-base-dev libqt6sql6-sqlite libsqlite3-dev qt6-translations-l10n
  libqt6sql6-psql libpq-dev postgresql
  libgl-dev
  xvfb xauth fonts-wqy-microhei
  libbenchmark-dev clang-format
  libquazip1-qt6-dev libreoffice-calc-nogui qt6-charts-dev libqt6opengl6-dev
  libreoffice-writer-nogui libreoffice-math-nogui poppler-utils
  mdbtools mdbtools-dev
  bubblewrap openbox libxcb1-dev xdotool
  dpkg-dev file librsvg2-bin man-db lintian desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
