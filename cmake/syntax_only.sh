#!/bin/sh
# Compiler launcher of the include check (QUORVANE_INCLUDE_CHECK): runs the compile command for the
# syntax only and leaves an empty object file, so that the build tool takes the step as done.
#   sh syntax_only.sh <compiler> <arguments...>
out=
previous=
for argument in "$@"; do
  [ "$previous" = "-o" ] && out=$argument
  previous=$argument
done
"$@" -fsyntax-only || exit $?
[ -z "$out" ] || : >"$out"
