#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Lumenquill Software
# SPDX-License-Identifier: GPL-2.0-or-later
# Checks a change before it is pushed: every C++ file as clang-format writes it, then clang-tidy with the
# repository's .clang-tidy over every source file in the build's compile_commands.json. The files are the
# tracked ones and the untracked ones git does not ignore (a new file is checked before it is added).
# Exits non-zero on the first check that finds anything. Builds the default build folder first
# (clang-tidy reads the code that moc and the settings header generate), so run scripts/setup.sh once on
# a fresh machine.
#   scripts/check.sh             every file
#   scripts/check.sh --changed   only the files changed since the branch left main (committed or not,
#                                untracked included); clang-tidy takes the changed .cpp files and the
#                                .cpp beside each changed header; and a warning for each commit of the
#                                branch whose subject is over 72 characters or not followed by a blank line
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

# The layers: the folders whose headers a file in each folder may include ("folder/…" includes; a
# folder's own headers included by bare name are its own; no include climbs with ".."). Dependencies point one way, common ← store ←
# search/export ← app, with the platform's interfaces beside the store; a file outside these folders is
# not checked. Every file is checked, whatever --changed says: it takes a moment.
layer_of() {
    case "$1" in
        common/*) echo "common" ;;
        store/*) echo "common store" ;;
        platform/core/*) echo "common platform/core" ;;
        platform/widgets/*) echo "common platform/core platform/widgets" ;;
        search/*) echo "common store platform/core search" ;;
        export/*) echo "common store platform/core search export" ;;
        app/*) echo "common store platform/core platform/widgets search export app" ;;
        tools/*) echo "common store tools" ;;
        harness/*) echo "harness" ;;
    esac
}
# REUSE's licence lines near the top of every source file (the kinds a comment can be written in:
# C++, CMake, shell, Python, NSIS, style sheets, debian/rules, the CI script). Every file is checked,
# whatever --changed says: it takes a moment.
echo "== licence lines =="
unlicensed=()
while IFS= read -r file; do
    [ -f "$file" ] && [ ! -L "$file" ] || continue
    top="$(head -n 10 "$file")"
    if ! grep -q 'SPDX-License-Identifier: GPL-2.0-or-later' <<<"$top" ||
        ! grep -q 'SPDX-FileCopyrightText: ' <<<"$top"; then
        unlicensed+=("$file")
    fi
done < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.h.in' '*.rc.in' \
    'CMakeLists.txt' '*/CMakeLists.txt' '*.cmake' '*.sh' '*.py' '*.nsi' '*.qss' '*.bash-completion' \
    .ci/run debian/rules)
if ((${#unlicensed[@]})); then
    printf '%s: no SPDX-FileCopyrightText and SPDX-License-Identifier: GPL-2.0-or-later lines at its top\n' \
        "${unlicensed[@]}" >&2
    exit 1
fi
echo "every source file names its licence"

echo "== layering =="
layering_faults=0
while IFS= read -r file; do
    allowed="$(layer_of "$file")"
    [ -n "$allowed" ] || continue
    while IFS=: read -r line target; do
        # A path that climbs out of the file's folder reaches any file, past the include path that
        # keeps the store's engines private: every include names a header from the include root.
        if [[ $target == ../* || $target == */../* ]]; then
            echo "$file:$line: includes \"$target\": name the header from the tree's root instead" >&2
            layering_faults=$((layering_faults + 1))
            continue
        fi
        folder="${target%%/*}"
        case "$folder" in
            platform) folder="$(cut -d/ -f1-2 <<<"$target")" ;;
            common | store | search | export | app | tools | harness | tests | bench) ;;
            *) continue ;; # a header of the folder itself, or a generated one
        esac
        if [[ " $allowed " != *" $folder "* ]]; then
            echo "$file:$line: includes \"$target\", above its layer (it may include from: $allowed)" >&2
            layering_faults=$((layering_faults + 1))
        fi
    done < <(awk 'match($0, /^[ \t]*#[ \t]*include[ \t]*"[^"]+"/) {
                     target = substr($0, RSTART, RLENGTH); sub(/^[^"]*"/, "", target); sub(/"$/, "", target)
                     print FNR ":" target }' "$file")
done < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
if ((layering_faults)); then
    echo "$layering_faults includes against the layers (above)" >&2
    exit 1
fi
echo "includes follow the layers"

# The commit messages of the branch (the commits not on BASE), as git log --oneline, shortlog and web
# views show them: a subject of at most 72 characters, then a blank line before the body. Warns only:
# a message is mended with git commit --amend or git rebase -i before it is pushed.
if $changed; then
    echo "== commit messages =="
    long_subjects=0
    while IFS= read -r commit; do
        subject="$(git log -1 --format=%s "$commit")"
        if ((${#subject} > 72)); then
            echo "warning: $(git rev-parse --short "$commit"): the subject has ${#subject} characters," \
                "more than 72: \"${subject:0:72}…\"" >&2
            long_subjects=$((long_subjects + 1))
        fi
        if [ -n "$(git log -1 --format=%B "$commit" | sed -n 2p)" ]; then
            echo "warning: $(git rev-parse --short "$commit"): no blank line after the subject" >&2
        fi
    done < <(git rev-list --no-merges "$(git merge-base "${BASE:-main}" HEAD)..HEAD")
    echo "$(git rev-list --count --no-merges "$(git merge-base "${BASE:-main}" HEAD)..HEAD") commits on the branch," \
        "$long_subjects with a subject over 72 characters"
fi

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
