#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. When no
# database lies beside the program yet, a demonstration school is created
# there first (examdb demo asks for the password of its system users and
# teachers, or makes one up and prints it when there is no terminal).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
build_dir="${BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
cmake --build "$build_dir" -j"$(nproc)"

database="$build_dir/src/app/Data.mdb"
if [ ! -e "$database" ]; then
  echo "Creating the demonstration database $database"
  "$build_dir/src/tools/examdb" demo "$database"
  echo
  echo "How to sign in:"
  echo "  student:       考号 and password on the start screen (the password is the 考号 without its first four characters)"
  echo "  teacher:       name and the demo password on the start screen"
  echo "  administrator: 超级管理, user admin (or office, clerk) and the demo password"
  echo
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: set DISPLAY (or run under xvfb-run) to see the program." >&2
fi
exec "$build_dir/src/app/examsys" "$@"
