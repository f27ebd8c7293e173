#!/usr/bin/env bash
# The sanitized run's two passes (scripts/test_sanitized) select every offscreen test once: the first
# leaves out the tests that fork a child and runs each test once, the second runs exactly those, with a
# second try. So on every core count: the whole run selects every offscreen test, and the run of the
# folders a small machine takes builds each of those folders' test executables and selects exactly
# their tests. What the passes select is listed with ctest -N in a configured build folder; nothing is
# built. Which tests fork, and which folder a test is in, is read here from their sources, not from the
# labels the passes select by.
# Arguments: the source folder, the build folder.
set -euo pipefail
source_dir=$1
build_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The offscreen tests under a folder: one <folder>/tst_<name>.cpp each, named tst_<name>.
tests_under() {
  find "$1" -name 'tst_*.cpp' -exec basename {} .cpp \; | sort
}
# Every offscreen test, and those that start a child.
tests_under "$source_dir/tests" > "$work/all"
find "$source_dir/tests" -name 'tst_*.cpp' -exec grep -lwE 'runInChild|startInChild|StoppingChild' {} + \
  | xargs -r -n1 basename | sed 's/\.cpp$//' | sort > "$work/forking"
if [ ! -s "$work/all" ] || [ ! -s "$work/forking" ]; then
  echo "no offscreen tests, or none that forks, found under $source_dir/tests" >&2
  exit 1
fi

# The passes' ctest calls, each listed instead of run, its options kept.
passes=0
ctest() {
  passes=$((passes + 1))
  printf '%s\n' "$@" > "$work/options$passes"
  command ctest -N "$@" | sed -n 's/^ *Test *#[0-9]*: *//p' | sort > "$work/pass$passes"
}
# shellcheck source=../scripts/test_sanitized
source "$source_dir/scripts/test_sanitized"
cd "$build_dir"

failed=0
fail() { echo "$*" >&2; failed=1; }

# Lists the passes of a run selecting by the label regex $2 and compares them with the tests in the
# file $3; $1 names the run in what fails.
check_run() {
  local run=$1 labels=$2 expected=$3
  rm -f "$work"/pass* "$work"/options*
  passes=0
  run_tests "$labels" 1
  if [ "$passes" -ne 2 ]; then
    fail "$run: the sanitized run has $passes passes, not two"
    return
  fi
  comm -12 "$expected" "$work/forking" > "$work/expected_forking"
  local both missing extra
  both=$(comm -12 "$work/pass1" "$work/pass2")
  [ -z "$both" ] || fail "$run: in both passes: $both"
  missing=$(sort -u "$work/pass1" "$work/pass2" | comm -23 "$expected" -)
  [ -z "$missing" ] || fail "$run: in neither pass: $missing"
  extra=$(sort -u "$work/pass1" "$work/pass2" | comm -13 "$expected" -)
  [ -z "$extra" ] || fail "$run: selected, but not to be run: $extra"
  if ! cmp -s "$work/pass2" "$work/expected_forking"; then
    fail "$run: the second pass is not the tests that start a child:" \
         "$(diff "$work/expected_forking" "$work/pass2" | sed -n 's/^</  forks, not in it:/p; s/^>/  in it, forks not:/p')"
  fi
  grep -q -- '^--repeat' "$work/options1" && fail "$run: the first pass repeats a test"
  grep -q -- '^--repeat' "$work/options2" || fail "$run: the second pass gives no second try"
}

# Four cores or more: every offscreen test.
check_run "every folder" '.' "$work/all"

# Fewer: the small machine's folders, each of their executables built and their tests run.
# shellcheck disable=SC2154 # small_machine_folders, targets and labels come from the sourced script
if [ -z "${small_machine_folders// /}" ]; then
  fail "the sanitized run names no folders for a small machine"
else
  : > "$work/small"
  : > "$work/small_targets"
  for folder in $small_machine_folders; do
    if [ ! -d "$source_dir/tests/$folder" ]; then
      fail "the small machine's folder $folder is no test folder"
      continue
    fi
    tests_under "$source_dir/tests/$folder" >> "$work/small"
    echo "tests_$folder" >> "$work/small_targets"
  done
  sort -o "$work/small" "$work/small"
  sort -o "$work/small_targets" "$work/small_targets"
  select_folders "$small_machine_folders"
  printf '%s\n' "${targets[@]}" | sort > "$work/targets"
  if ! cmp -s "$work/targets" "$work/small_targets"; then
    fail "the small machine's run builds not its folders' test executables:" \
         "$(diff "$work/small_targets" "$work/targets" | sed -n 's/^</  not built:/p; s/^>/  built, no folder of it:/p')"
  fi
  check_run "the folders $small_machine_folders" "$labels" "$work/small"
fi
exit "$failed"
