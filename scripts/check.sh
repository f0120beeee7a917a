#!/usr/bin/env bash
# Checks a change before it is pushed: every C++ file as clang-format writes it, then clang-tidy with the
# repository's .clang-tidy over every source file in the build's compile_commands.json. Exits non-zero on
# the first check that finds anything. Builds the default build folder first (clang-tidy reads the code
# that moc and the settings header generate), so run scripts/setup.sh once on a fresh machine.
#   BUILD_DIR=...   build folder to read compile_commands.json from (default: build)
#   JOBS=...        clang-tidy processes at once (default: the number of processors)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
jobs="${JOBS:-$(nproc)}"

echo "== clang-format =="
mapfile -t sources < <(git ls-files -- '*.cpp' '*.h')
clang-format --dry-run -Werror "${sources[@]}"
echo "${#sources[@]} files formatted"

echo "== clang-tidy =="
if [ ! -f "$build_dir/compile_commands.json" ]; then
    cmake --preset default -B "$build_dir"
fi
cmake --build "$build_dir" --parallel "$jobs" --target all lumenquill-bench
# Every tracked source file the build compiles (a file built only on another system is left out).
mapfile -t units < <(git ls-files -- '*.cpp' | while read -r file; do
    if grep -qF "\"file\": \"$PWD/$file\"" "$build_dir/compile_commands.json"; then echo "$file"; fi
done)
# One clang-tidy per file, its output shown only when it found something.
tidy_one() {
    local output
    if ! output=$(clang-tidy -p "$1" --quiet --warnings-as-errors='*' "$2" 2>&1); then
        printf '%s\n' "$output" | grep -v ' warnings\? generated\.$' >&2
        return 1
    fi
}
export -f tidy_one
if ! printf '%s\n' "${units[@]}" | xargs -P "$jobs" -I{} bash -c 'tidy_one "$0" "$1"' "$build_dir" {}; then
    echo "clang-tidy found problems (above)" >&2
    exit 1
fi
echo "${#units[@]} files clean"
