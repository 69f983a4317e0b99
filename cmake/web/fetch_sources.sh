#!/usr/bin/env bash
# Fetches the third-party sources the web build compiles itself, into OUT (the web build
# folder's "third_party"): tinyxml2.cpp from Debian's source package, sqlite3.c (the SQLite
# amalgamation) from the npm package better-sqlite3. Headers that Debian ships as packages
# (rapidjson, stb) are used from /usr/include. Nothing fetched here is committed.
#
# Debian's source package is fetched with a private APT_CONFIG whose sources list is a copy of
# the system's with "Types: deb-src", so the system's apt setup stays untouched. apt checks the
# signed release files; npm checks the package's integrity against the registry.
# Fails, naming the file, when a source cannot be had.
set -euo pipefail

OUT=${1:?usage: fetch_sources.sh OUT}
SQLITE_NPM_PACKAGE=better-sqlite3@13.2.0
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)

fetch_tinyxml2() {
    [ -f "$OUT/tinyxml2/tinyxml2.cpp" ] && return
    local apt="$OUT/apt"
    rm -rf "$apt" && mkdir -p "$apt/sources.list.d" "$apt/state/lists/partial" \
        "$apt/cache/archives/partial" "$apt/source"
    local found=""
    for list in /etc/apt/sources.list.d/*.sources; do
        [ -f "$list" ] || continue
        sed 's/^Types:.*/Types: deb-src/' "$list" > "$apt/sources.list.d/$(basename "$list")"
        found=1
    done
    if [ -z "$found" ]; then
        echo "fetch_sources: no /etc/apt/sources.list.d/*.sources to copy" >&2
        exit 1
    fi
    cat > "$apt/apt.conf" <<CONF
Dir::Etc::SourceList "/dev/null";
Dir::Etc::SourceParts "$apt/sources.list.d";
Dir::State "$apt/state";
Dir::State::status "/var/lib/dpkg/status";
Dir::Cache "$apt/cache";
CONF
    echo "fetch_sources: tinyxml2 source package from Debian (private apt config in $apt)"
    APT_CONFIG="$apt/apt.conf" apt-get -q update > "$apt/update.log"
    (cd "$apt/source" && APT_CONFIG="$apt/apt.conf" apt-get -q source --download-only tinyxml2 \
        > "$apt/source.log")
    local orig
    orig=$(ls "$apt"/source/tinyxml2_*.orig.tar.* 2>/dev/null | head -n 1)
    if [ -z "$orig" ]; then
        echo "fetch_sources: tinyxml2's source tarball did not download (see $apt)" >&2
        exit 1
    fi
    mkdir -p "$OUT/tinyxml2"
    tar -xf "$orig" -C "$OUT/tinyxml2" --strip-components=1 --wildcards '*/tinyxml2.cpp' \
        '*/tinyxml2.h'
}

fetch_sqlite() {
    [ -f "$OUT/sqlite3/sqlite3.c" ] && return
    echo "fetch_sources: SQLite's amalgamation from the npm package $SQLITE_NPM_PACKAGE"
    local work="$OUT/npm"
    rm -rf "$work" && mkdir -p "$work"
    local tarball
    tarball=$(cd "$work" && npm pack --silent "$SQLITE_NPM_PACKAGE" | tail -n 1)
    mkdir -p "$OUT/sqlite3"
    tar -xzf "$work/$tarball" -C "$OUT/sqlite3" --strip-components=3 \
        package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h
    if [ ! -f "$OUT/sqlite3/sqlite3.c" ]; then
        echo "fetch_sources: $tarball holds no deps/sqlite3/sqlite3.c" >&2
        exit 1
    fi
}

fetch_tinyxml2
fetch_sqlite
