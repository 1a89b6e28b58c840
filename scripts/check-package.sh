#!/usr/bin/env bash
# Builds the Debian package in a build folder, checks it with lintian,
# installs it with dpkg -i, runs the installed programs as users of the
# computer would (examsys offscreen, each user in a fresh home), checks the
# desktop entry and the AppStream metainfo, then removes the package and
# checks that nothing of it stays in /usr.
#
#   scripts/check-package.sh [BUILD_DIR]     (default: build, as test.sh leaves it)
#
# Installing needs root: CI runs as root on a machine of its own. Run by
# anyone else, the script says that it skips the check and ends with 0.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
build_dir=$(realpath "${1:-build}")

say() { echo "check-package: $*"; }
fail() {
  echo "check-package: FAILED: $*" >&2
  if [ -s "${work:-/nonexistent}/examsys.log" ]; then
    echo "check-package: what examsys wrote last:" >&2
    tail -n 20 "$work/examsys.log" >&2
  fi
  exit 1
}

if [ "$(id -u)" -ne 0 ]; then
  say "SKIPPED: installing the package needs root (dpkg -i); run this script as root to check the package."
  exit 0
fi
if dpkg-query -W -f='${Status}' examsys 2>/dev/null | grep -q 'installed'; then
  fail "examsys is installed on this computer already; remove it first (dpkg -P examsys)"
fi

work=$(mktemp -d)
school_settings=/etc/examsys/UserDefault.ini
school_folder_made=no
cleanup() {
  if dpkg-query -W -f='${Status}' examsys 2>/dev/null | grep -q 'installed'; then
    dpkg -P examsys >/dev/null || true
  fi
  if [ "$school_folder_made" = yes ]; then
    rm -rf /etc/examsys
  fi
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"

say "building the package in $build_dir"
# The package target builds everything first, one job at a time: build in
# parallel before.
{ cmake --build "$build_dir" -j"$(nproc)" && cmake --build "$build_dir" --target package; } >"$work/package.log" 2>&1 || {
  tail -n 40 "$work/package.log" >&2
  fail "cmake --build $build_dir --target package"
}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
deb="$build_dir/examsys_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $deb after the build"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not the project's $version"

say "lintian $deb"
lintian_status=0
lintian --fail-on error --display-info "$deb" >"$work/lintian.log" 2>&1 || lintian_status=$?
# lintian says that root should not run it; its checks are the same.
grep -v 'running with root privileges' "$work/lintian.log" || true
[ "$lintian_status" -eq 0 ] || fail "lintian found errors"

say "installing"
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || {
  cat "$work/dpkg.log" >&2
  fail "dpkg -i $deb"
}
dpkg -L examsys | sort >"$work/files"
[ "$(command -v examdb)" = /usr/bin/examdb ] || fail "examdb is not /usr/bin/examdb"
[ "$(command -v examsys)" = /usr/bin/examsys ] || fail "examsys is not /usr/bin/examsys"
[ "$(examdb --version)" = "examdb $version" ] || fail "examdb --version prints \"$(examdb --version)\", not \"examdb $version\""
[ -f /usr/share/man/man1/examdb.1.gz ] ||
  fail "dpkg installed no manual pages (does a path-exclude in /etc/dpkg/dpkg.cfg.d leave them out?)"
man -w examdb | grep -q '^/usr/share/man/man1/examdb.1.gz$' || fail "man does not find examdb"
man -w examsys | grep -q '^/usr/share/man/man1/examsys.1.gz$' || fail "man does not find examsys"
MANWIDTH=200 man -P cat examdb 2>/dev/null | grep -q "examdb $version" || fail "man examdb does not show the version"

say "desktop-file-validate and appstreamcli validate"
desktop=$(grep '^/usr/share/applications/.*\.desktop$' "$work/files")
metainfo=$(grep '^/usr/share/metainfo/.*\.metainfo\.xml$' "$work/files")
desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
menu_command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ "$(command -v "$menu_command")" = /usr/bin/examsys ] || fail "the menu entry starts \"$menu_command\", not examsys"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate $metainfo"
grep -q "<release version=\"$version\"" "$metainfo" || fail "$metainfo names another release than $version"

# A user of the computer: a fresh home, no XDG variables, so that the
# program uses ~/.config and ~/.local/share. The user is root or, with
# "nobody", a user who may write neither /usr/bin nor anything else of /usr.
make_home() {
  local home="$work/$1" user=$2
  mkdir -p "$home"
  chown "$user" "$home"
  echo "$home"
}
# Sets user_command to the start of a command line that runs a program as
# that user in that home.
set_user_command() {
  local user=$1 home=$2
  user_command=()
  if [ "$user" != root ]; then
    user_command=(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups)
  fi
  user_command+=(env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_RUNTIME_DIR -C "$home" HOME="$home")
}
as_user() {
  set_user_command "$1" "$2"
  shift 2
  "${user_command[@]}" "$@"
}

# examsys offscreen in the background; sets examsys_pid. The command runs
# without a shell between, so that the pid and the signals are examsys's own.
start_examsys() {
  set_user_command "$1" "$2"
  "${user_command[@]}" QT_QPA_PLATFORM=offscreen /usr/bin/examsys >>"$work/examsys.log" 2>&1 &
  examsys_pid=$!
}
# Waits (up to a minute) until examsys has the database file open, which it
# does before its start screen shows.
wait_for_open_database() {
  local database
  database=$(realpath "$1")
  for _ in $(seq 600); do
    kill -0 "$examsys_pid" 2>/dev/null || fail "examsys ended before it opened $database"
    for fd in /proc/"$examsys_pid"/fd/*; do
      [ "$(readlink "$fd" 2>/dev/null)" = "$database" ] && return 0
    done
    sleep 0.1
  done
  fail "examsys did not open $database within a minute"
}
# Waits (up to a minute) until a folder exists while examsys runs.
wait_for_folder() {
  for _ in $(seq 600); do
    [ -d "$1" ] && return 0
    kill -0 "$examsys_pid" 2>/dev/null || fail "examsys ended before $1 was made"
    sleep 0.1
  done
  fail "examsys did not make $1 within a minute"
}
# Ends examsys with SIGTERM, as the desktop does at log-out: it must close
# with status 0 (within a minute).
stop_examsys() {
  kill -TERM "$examsys_pid"
  for _ in $(seq 600); do
    kill -0 "$examsys_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$examsys_pid" 2>/dev/null; then
    kill -KILL "$examsys_pid"
    fail "examsys did not end within a minute of SIGTERM"
  fi
  local status=0
  wait "$examsys_pid" || status=$?
  [ "$status" -eq 0 ] || fail "examsys ended with status $status on SIGTERM"
}
no_settings_in_usr() {
  local found
  found=$(find /usr/bin /usr/libexec -maxdepth 2 \( -iname 'UserDefault.ini*' -o -iname 'Data.mdb' \) -print)
  [ -z "$found" ] || fail "the program left files in /usr: $found"
}

printf 'demo-password\n' >"$work/password"
chmod 644 "$work/password"

for user in root nobody; do
  say "examsys for $user, first start: no database yet"
  home=$(make_home "home-$user" "$user")
  data="$home/.local/share/examsys"
  settings="$home/.config/examsys/UserDefault.ini"
  start_examsys "$user" "$home"
  # The data folder is made when the program looks for the database; then
  # it asks for the location, and SIGTERM answers the question empty.
  wait_for_folder "$data"
  stop_examsys
  [ ! -e "$settings" ] || fail "an unanswered location prompt wrote $settings"

  say "examdb demo into $data, examsys opens it"
  as_user "$user" "$home" examdb demo "$data/Data.mdb" --password-file "$work/password" >"$work/demo.log" 2>&1 || {
    cat "$work/demo.log" >&2
    fail "examdb demo for $user"
  }
  start_examsys "$user" "$home"
  wait_for_open_database "$data/Data.mdb"
  stop_examsys
  no_settings_in_usr

  say "examsys for $user with a damaged database: the settings go to $settings"
  mv "$data/Data.mdb" "$data/demo.mdb"
  printf 'not a database\n' >"$data/Data.mdb"
  status=0
  as_user "$user" "$home" env QT_QPA_PLATFORM=offscreen timeout 60 /usr/bin/examsys >>"$work/examsys.log" 2>&1 ||
    status=$?
  [ "$status" -eq 1 ] || fail "examsys on a damaged database ended with $status, not 1"
  grep -q '^SqlServer=$' "$settings" || fail "$settings lacks the keys written when the database cannot be opened"
  [ "$(stat -c %U "$settings")" = "$user" ] || fail "$settings does not belong to $user"
  no_settings_in_usr
done

say "the school's settings file names the database for a new user"
home=$(make_home home-school nobody)
if [ ! -d /etc/examsys ]; then
  school_folder_made=yes
  mkdir /etc/examsys
fi
[ ! -e "$school_settings" ] || fail "$school_settings exists on this computer already"
shared="$work/home-nobody/.local/share/examsys/demo.mdb"
printf '[UserDefault]\nDataBaseFilePath=%s\n' "$shared" >"$school_settings"
school_before=$(sha256sum <"$school_settings")
start_examsys nobody "$home"
wait_for_open_database "$shared"
stop_examsys
[ "$(sha256sum <"$school_settings")" = "$school_before" ] || fail "examsys changed $school_settings"
[ ! -e "$home/.config/examsys/UserDefault.ini" ] || fail "examsys wrote settings that the school's file gave"
rm "$school_settings"

say "examdb import finds its Access reader"
as_user root "$work" examdb import "$source_dir/tests/data/access/accessLike.mdb" "$work/imported.mdb" \
  >"$work/import.log" 2>&1 || {
  cat "$work/import.log" >&2
  fail "examdb import"
}
[ -s "$work/imported.mdb" ] || fail "examdb import wrote no database"

say "removing the package"
dpkg -P examsys >"$work/dpkg.log" 2>&1 || {
  cat "$work/dpkg.log" >&2
  fail "dpkg -P examsys"
}
left=()
while IFS= read -r path; do
  if [ -e "$path" ] && [ ! -d "$path" ]; then
    left+=("$path")
  fi
done <"$work/files"
for folder in /usr/libexec/examsys /usr/share/doc/examsys; do
  [ ! -e "$folder" ] || left+=("$folder")
done
[ ${#left[@]} -eq 0 ] || fail "after dpkg -P these stay: ${left[*]}"
no_settings_in_usr
say "the package $deb passed"
