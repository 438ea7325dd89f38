#!/usr/bin/env bash
# Idle processor time (20 s with the demo campaign) and wheel-to-picture latency of this tree's
# program against the program of another commit (default: main), built and measured in one run:
#
#   bench/idle.sh [commit]
#
# The other commit is exported with git archive into a temporary directory and only its program
# is built there; both programs are measured by this tree's bench_idle_latency (see
# bench/idle/idle_latency.cpp), each on its own Xvfb, on the same campaign files.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
base=${1:-main}
jobs=${JOBS:-8}
build="$here/build/release"
other=$(mktemp -d)
trap 'rm -rf "$other"' EXIT

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$jobs" --target tavrel bench_idle_latency >/dev/null

mkdir -p "$other/src"
git -C "$here" archive "$base" | tar -x -C "$other/src"
cmake -S "$other/src" -B "$other/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$other/build" -j"$jobs" --target tavrel >/dev/null

for program in "$other/build/tavrel" "$build/tavrel"; do
  if [ "$program" = "$build/tavrel" ]; then echo "=== this tree"; else echo "=== $base"; fi
  TAVREL_BINARY_UNDER_TEST="$program" "$build/bench_idle_latency" | grep -E "^(idle|latency)|FAILED"
done
