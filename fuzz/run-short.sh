#!/usr/bin/env bash
# Builds the fuzz targets with clang in a build directory of their own and runs each for a short,
# bounded time on its seed corpus. New inputs go to a scratch corpus inside the build directory,
# so the seeds in the tree stay as they are. Exits non-zero when a target finds a crash; the input
# is then in <build>/artifacts/.
#   fuzz/run-short.sh [seconds per target, default 20]
# VXF_FUZZ_BUILD chooses the build directory (default: build-fuzz beside fuzz/).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-20}
build=${VXF_FUZZ_BUILD:-$here/../build-fuzz}

if ! command -v clang++ >/dev/null; then
  echo "run-short.sh: clang++ is not installed; fuzz targets not run" >&2
  exit 1
fi

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DVXF_FUZZ=ON >/dev/null
cmake --build "$build" -j2

mkdir -p "$build/artifacts"
for target in hex blockfile line capture; do
  found="$build/corpus/$target"
  mkdir -p "$found"
  echo "== fuzz-$target for ${seconds}s"
  log="$build/$target.log"
  status=0
  # Slow inputs get less time: fuzz-hex inputs that grow the image cost several times the others.
  "$build/fuzz-$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -entropic_scale_per_exec_time=1 \
    -artifact_prefix="$build/artifacts/$target-" "$found" "$here/corpus/$target" >"$log" 2>&1 || status=$?
  grep -E "^(Done|stat::number_of_executed_units|stat::peak_rss_mb)" "$log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log" >&2
    echo "fuzz-$target found a problem (exit $status); its input is in $build/artifacts/" >&2
    exit 1
  fi
done
