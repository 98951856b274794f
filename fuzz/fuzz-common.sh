# Shared by run-short and run-long: building the targets and running them in
# parallel. Sourced, not run.

fuzz_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
fuzz_build=${FUZZ_BUILD_DIR:-$fuzz_root/build/fuzz}
fuzz_targets=()

# Configures the project with MORVAK_FUZZ=ON in the fuzz build folder, takes
# the targets it lists (or those of FUZZ_TARGETS, separated by blanks) and
# builds them.
fuzz_build_targets() {
  # A folder configured from fuzz/ alone, as earlier versions did, is
  # configured anew from the project.
  if [[ -f $fuzz_build/CMakeCache.txt ]] &&
    ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$fuzz_root" "$fuzz_build/CMakeCache.txt"; then
    rm -rf "$fuzz_build/CMakeCache.txt" "$fuzz_build/CMakeFiles"
  fi
  cmake -S "$fuzz_root" -B "$fuzz_build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVAK_FUZZ=ON -DMORVAK_BENCH=OFF >/dev/null
  mapfile -t fuzz_targets <"$fuzz_build/fuzz-targets.txt"
  if [[ -n ${FUZZ_TARGETS:-} ]]; then
    read -r -a fuzz_targets <<<"$FUZZ_TARGETS"
  fi
  if ! cmake --build "$fuzz_build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target "${fuzz_targets[@]}" \
    >"$fuzz_build/build.log" 2>&1; then
    grep -E -B2 -A8 'error|Error' "$fuzz_build/build.log" | head -n 80
    echo "fuzz: building the targets failed" >&2
    return 1
  fi
}

# The number of processes for one target.
fuzz_jobs_of() {
  local name="FUZZ_JOBS_$1"
  echo "${!name:-${FUZZ_JOBS:-1}}"
}

# fuzz_run_all WORKDIR CORPUSROOT ARGS...: runs every target at the same
# time, each as FUZZ_JOBS processes (default 1; FUZZ_JOBS_<target> for one
# target) on its corpus folder; with FUZZ_TOTAL_RUNS set, the processes of
# a target share that many inputs. Each process works on its corpus folder
# CORPUSROOT/<target> (new inputs go there) and the seeds, each process with
# a private temporary folder and its own log. Prints each target's runs; for
# a target that failed, its log and the failing input as hex. Returns
# non-zero when any target failed.
fuzz_run_all() {
  local work=$1 corpus=$2
  shift 2
  "$fuzz_root/fuzz/make-corpus" "$work/seed"
  local target job jobs pids=()
  for target in "${fuzz_targets[@]}"; do
    jobs=$(fuzz_jobs_of "$target")
    mkdir -p "$corpus/$target" "$work/artifacts/$target"
    for ((job = 0; job < jobs; job++)); do
      mkdir -p "$work/tmp/$target.$job"
      local share=()
      if [[ -n ${FUZZ_TOTAL_RUNS:-} ]]; then
        share=(-runs=$(((FUZZ_TOTAL_RUNS + jobs - 1) / jobs)))
      fi
      TMPDIR=$work/tmp/$target.$job "$fuzz_build/$target" "$@" "${share[@]}" \
        -artifact_prefix="$work/artifacts/$target/" -print_final_stats=1 \
        "$corpus/$target" "$work/seed/$target" >"$work/$target.$job.log" 2>&1 &
      pids+=("$target:$job:$!")
    done
  done
  local entry pid status failed=()
  declare -A runs=()
  for entry in "${pids[@]}"; do
    IFS=: read -r target job pid <<<"$entry"
    status=0
    wait "$pid" || status=$?
    local done
    done=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$target.$job.log" | grep -o '[0-9]*$' || true)
    runs[$target]=$((${runs[$target]:-0} + ${done:-0}))
    if ((status != 0)); then
      failed+=("$target")
      echo "fuzz: $target (process $job) FAILED with exit $status; end of its log:"
      tail -n 60 "$work/$target.$job.log"
    fi
  done
  for target in "${fuzz_targets[@]}"; do
    echo "fuzz: $target ran ${runs[$target]} inputs"
    local artifact
    for artifact in "$work/artifacts/$target"/*; do
      [[ -f $artifact ]] || continue
      echo "fuzz: $target failing input $(basename "$artifact") as hex:"
      od -An -tx1 -v "$artifact" | head -n 40
      if [[ -n ${FUZZ_KEEP_ARTIFACTS:-} ]]; then
        mkdir -p "$FUZZ_KEEP_ARTIFACTS"
        cp "$artifact" "$FUZZ_KEEP_ARTIFACTS/$target-$(basename "$artifact")"
      fi
    done
  done
  local unique
  unique=$(printf '%s\n' "${failed[@]}" | sort -u | grep -c . || true)
  echo "fuzz: $((${#fuzz_targets[@]} - unique)) passed, $unique failed"
  ((unique == 0))
}
