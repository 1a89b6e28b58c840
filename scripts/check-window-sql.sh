#!/usr/bin/env bash
# Checks that no window library holds SQL: every statement the program runs
# belongs to the domain library. Fails, naming file and line, when a string
# literal in a window library's source contains SELECT, INSERT, UPDATE or
# DELETE as a word, in any letter case.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(
  git ls-files --cached --others --exclude-standard -- \
    'src/ui/*.cpp' 'src/ui/*.h' 'src/editors/*.cpp' 'src/editors/*.h' \
    'src/signin/*.cpp' 'src/signin/*.h' 'src/papers/*.cpp' 'src/papers/*.h' \
    'src/exam/*.cpp' 'src/exam/*.h' 'src/results/*.cpp' 'src/results/*.h' 'src/main/*.cpp' 'src/main/*.h' \
    'src/invigilate/*.cpp' 'src/invigilate/*.h' \
    'src/app/*.cpp' 'src/app/*.h' |
    sort -u
)
[ ${#files[@]} -eq 0 ] && exit 0

# Each line is read token by token, so that comments and character literals
# are skipped and only the text of string literals is looked at; a block
# comment may span lines.
perl -ne '
  BEGIN { $found = 0; }
  $comment = 0 if $. == 1;
  my $line = $_;
  # A digit separator, between two digits, opens no character literal.
  $line =~ s{(?<=[0-9A-Fa-f])\x27(?=[0-9A-Fa-f])}{}g;
  while (length $line) {
    if ($comment) {
      if ($line =~ s{^.*?\*/}{}s) { $comment = 0; next; }
      last;
    }
    if ($line =~ s{^//.*}{}s) { last; }
    if ($line =~ s{^/\*}{}) { $comment = 1; next; }
    if ($line =~ s{^\x27(?:\\.[^\x27]{0,7}|[^\x27\\]{1,4})\x27}{}) { next; }
    if ($line =~ s{^"((?:\\.|[^"\\])*)"}{}) {
      my $text = $1;
      if ($text =~ /(?<![A-Za-z0-9_])(select|insert|update|delete)(?![A-Za-z0-9_])/i) {
        print "$ARGV:$.: SQL in a window library (\"$1\"): the statement belongs in the domain library\n";
        $found = 1;
      }
      next;
    }
    $line =~ s{^.[^"\x27/]*}{}s;
  }
  close ARGV if eof;
  END { exit $found; }
' "${files[@]}"
