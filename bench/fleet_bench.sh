#!/usr/bin/env bash
# Files per second of the fleet pipeline with one and with two local worker
# processes (one thread each), beside ondavia-cli's folder runs, over FILES
# generated hour-long recordings (3,600 1-second records each).
#   bench/fleet_bench.sh [BUILD] [FILES]
set -euo pipefail
BUILD=$(realpath "${1:-build}")
FILES=${2:-400}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME="$WORK" XDG_CONFIG_HOME="$WORK/config" PYTHONPATH="$BUILD/python"
mkdir -p "$WORK/fleet"
for ((i = 0; i < FILES; i++)); do
  "$BUILD/bin/ondavia-synthfile" \
    "$(printf '%s/fleet/202611%02d-SYN%05d-S-01-%02d00000.TXT' "$WORK" $((1 + i % 28)) $((i / 28)) $((i % 24)))" 3600
done
seconds() { local s=$(date +%s.%N); "$@" > /dev/null || true; awk -v s="$s" -v e="$(date +%s.%N)" 'BEGIN { print e - s }'; }
rate() { awk -v n="$FILES" -v s="$1" 'BEGIN { printf "%.0f", n / s }'; }
for run in 1 2 3; do
  c=$(seconds "$BUILD/bin/ondavia-cli" check "$WORK/fleet" --all)
  b=$(seconds "$BUILD/bin/ondavia-cli" behaviours "$WORK/fleet" --all)
  printf 'cli check --all: %.2f s, %.0f files/s; behaviours --all: %.2f s, %.0f files/s\n' \
    "$c" "$(rate "$c")" "$b" "$(rate "$b")"
  for workers in 1 2; do
    mkdir -p "$WORK/out$workers"
    printf 'fleet, %d worker process(es): ' "$workers"
    /usr/bin/python3 -m ondavia.fleet "$WORK/fleet" -o "$WORK/out$workers" --workers "$workers" \
      --threads 1 2>&1 | grep 'files/s'
  done
done
