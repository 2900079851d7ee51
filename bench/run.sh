#!/usr/bin/env bash
# Runs every benchmark binary; each prints its figures as "name: value" lines.
set -uo pipefail
build=${1:-build}
status=0
for b in "$build"/bin/bench_*; do
  [ -x "$b" ] || continue
  "$b" || { echo "$(basename "$b") failed" >&2; status=1; }
done
exit $status
