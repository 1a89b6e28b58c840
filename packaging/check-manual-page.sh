#!/usr/bin/env bash
# Checks that the manual page of examdb shows every command line that
# examdb --help prints: check-manual-page.sh EXAMDB PAGE.1
set -euo pipefail
examdb=$1
page=$2
# examdb prints its usage on standard error, with status 2.
usage=$("$examdb" --help 2>&1 || true)
synopsis=$(MANWIDTH=1000 man --encoding=UTF-8 -l "$page" 2>/dev/null | tr -s ' ')
if [ -z "$synopsis" ]; then
  echo "man could not render $page" >&2
  exit 1
fi
missing=0
count=0
while IFS= read -r line; do
  line=$(printf '%s\n' "$line" | sed -e 's/^usage://' -e 's/^ *//' | tr -s ' ')
  [ -n "$line" ] || continue
  count=$((count + 1))
  if ! grep -qF -- "$line" <<<"$synopsis"; then
    echo "$page lacks: $line" >&2
    missing=1
  fi
done <<<"$usage"
if [ "$count" -eq 0 ]; then
  echo "$examdb --help printed no usage" >&2
  exit 1
fi
exit "$missing"
