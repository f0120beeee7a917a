#!/usr/bin/env bash
# Checks a change before it is pushed: every C++ file as clang-format writes it, then clang-tidy with the
# repository's .clang-tidy over every source file in the build's compile_commands.json. The files are the
# tracked ones and the untracked ones git does not ignore (a new file is checked before it is added).
# Exits non-zero on the first check that finds anything. Builds the default build folder first
# (clang-tidy reads the code that moc and the settings header generate), so run scripts/setup.sh once on
# a fresh machine.
#   scripts/check.sh             every file
#   scripts/check.sh --changed   only the files changed since the branch left main (committed or not,
#                                untracked included); clang-tidy takes the changed .cpp files and the
#                                .cpp beside each changed header
#   BASE=...        what --changed compares with (default: main)
#   BUILD_DIR=...   build folder to read compile_commands.json from (default: build)
#   JOBS=...        build jobs and clang-tidy processes at once (default: the number of processors)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
jobs="${JOBS:-$(nproc)}"

changed=false
case "${1:-}" in
    "") ;;
    --changed) changed=true ;;
    *)
        echo "usage: scripts/check.sh [--changed]" >&2
        exit 2
        ;;
esac

# The C++ files to check, one a line, each one that exists.
candidates() {
    if $changed; then
        local base
        base="$(git merge-base "${BASE:-main}" HEAD)"
        git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h'
        git ls-files --others --exclude-standard -- '*.cpp' '*.h'
    else
        git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h'
    fi
}
mapfile -t sources < <(candidates | sort -u | while read -r file; do [ -f "$file" ] && echo "$file"; done)

echo "== clang-format =="
if ((${#sources[@]})); then
    clang-format --dry-run -Werror "${sources[@]}"
fi
echo "${#sources[@]} files formatted"

echo "== clang-tidy =="
if [ ! -f "$build_dir/compile_commands.json" ]; then
    cmake --preset default -B "$build_dir"
fi
cmake --build "$build_dir" --parallel "$jobs" --target all lumenquill-bench
# Every source file to check that the build compiles (a file built only on another system is left out,
# and so are the probes of tests/boundary/, written not to compile); a header is checked through the .cpp
# beside it.
mapfile -t units < <(for file in "${sources[@]}"; do
    case "$file" in
        tests/boundary/*) continue ;;
        *.h) file="${file%.h}.cpp" ;;
    esac
    if grep -qF "\"file\": \"$PWD/$file\"" "$build_dir/compile_commands.json"; then echo "$file"; fi
done | sort -u)
# One clang-tidy per file, its output shown only when it found something.
tidy_one() {
    local output
    if ! output=$(clang-tidy -p "$1" --quiet --warnings-as-errors='*' "$2" 2>&1); then
        printf '%s\n' "$output" | grep -v ' warnings\? generated\.$' >&2
        return 1
    fi
}
export -f tidy_one
if ((${#units[@]})) &&
    ! printf '%s\n' "${units[@]}" | xargs -P "$jobs" -I{} bash -c 'tidy_one "$0" "$1"' "$build_dir" {}; then
    echo "clang-tidy found problems (above)" >&2
    exit 1
fi
echo "${#units[@]} files clean"
