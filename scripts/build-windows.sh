#!/usr/bin/env bash
# Cross-builds the Windows program build-windows/epsharvest.exe and its test program
# build-windows/epsharvest_tests.exe, each one statically linked file. PCRE2, libcurl and
# libxlsxwriter and SQLite are built for Windows from Debian's source packages of the versions
# the Linux build uses (libxlsxwriter over Debian's zlib for MinGW-w64), and GoogleTest from
# Debian's googletest sources; each is built once, into its own folder under
# build-windows/deps, and again only when that folder is missing or was built from other
# sources, options or flags (deps/NAME/built-with).
# ctest --test-dir build-windows runs the tests under Wine (scripts/under-wine.sh).
# Usage: scripts/build-windows.sh
set -euo pipefail
EPSHARVEST_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$EPSHARVEST_ROOT/scripts/common.sh"

ensure_packages "${EPSHARVEST_WINDOWS_BUILD_PACKAGES[@]}"

out=$EPSHARVEST_ROOT/build-windows
deps=$out/deps
toolchain=$EPSHARVEST_ROOT/cmake/mingw-w64-x86_64.cmake
mkdir -p "$deps"

# Debian's sources of bookworm itself: the security suite's newest may not be served.
PCRE2_SOURCE=(pcre2 10.42)
CURL_SOURCE=(curl 7.88.1)
XLSXWRITER_SOURCE=(libxlsxwriter 1.1.4)
SQLITE_SOURCE=(sqlite3 3.40.1)
# Debian's zlib for MinGW-w64 (libz-mingw-w64-dev); the static library, not the DLL's.
MINGW_ZLIB=(-DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include
  -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a)

# The source package's version in the bookworm suite that starts with the upstream version.
bookworm_version() {
  apt-cache madison "$1" 2>/dev/null |
    awk -F'|' -v upstream="$2" '{ gsub(/ /, "", $2) }
      $3 ~ / bookworm\/main Sources$/ && index($2, upstream "-") == 1 { print $2; exit }'
}

# Adds deb-src entries for the Debian suites already configured, in a file of their own.
add_source_entries() {
  local sources=/etc/apt/sources.list.d/epsharvest-deb-src.sources
  local list=/etc/apt/sources.list.d/epsharvest-deb-src.list
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -e "$file" ] && [ "$file" != "$sources" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*deb/ && /(^|\n)Suites:[^\n]*bookworm/ {
           sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$file"
  done >"$sources.new"
  if [ -s "$sources.new" ]; then mv "$sources.new" "$sources"; else rm -f "$sources.new"; fi
  if [ -f /etc/apt/sources.list ]; then
    awk '$1 == "deb" && / bookworm/ { $1 = "deb-src"; print }' /etc/apt/sources.list >"$list.new"
    if [ -s "$list.new" ]; then mv "$list.new" "$list"; else rm -f "$list.new"; fi
  fi
  apt-get update -qq
}

# fetch_source NAME UPSTREAM_VERSION: unpacks the Debian source into deps/src, gives its folder.
fetch_source() {
  local name=$1 upstream=$2 version
  version=$(bookworm_version "$name" "$upstream")
  if [ -z "$version" ]; then
    [ "$(id -u)" -eq 0 ] || {
      echo "No deb-src entry for bookworm: add one, or run this script as root." >&2
      exit 1
    }
    add_source_entries >&2
    version=$(bookworm_version "$name" "$upstream")
  fi
  [ -n "$version" ] || { echo "bookworm has no source of $name $upstream." >&2; exit 1; }
  local folder=$deps/src/$name-$upstream
  if [ ! -d "$folder" ]; then
    mkdir -p "$deps/src"
    (cd "$deps/src" && apt-get source -qq "$name=$version" >/dev/null 2>&1) || {
      echo "apt-get source $name=$version failed." >&2
      exit 1
    }
  fi
  echo "$folder"
}

# The libraries' own paths in __FILE__ (libcurl's and libxlsxwriter's messages name their
# source files) are written from their source folders (curl-7.88.1/lib/easy.c), so the
# program names no folder of this machine; the later map is tried first.
DEPENDENCY_FLAGS="-ffile-prefix-map=$deps/= -ffile-prefix-map=$deps/src/="

# built_with SOURCE_NAME [OPTIONS...]: what a library is built from and with, kept beside it.
built_with() {
  printf '%s\n' "$DEPENDENCY_FLAGS" "$@"
}

# current NAME LIBRARY SOURCE_NAME [OPTIONS...]: whether deps/NAME holds LIBRARY built from
# that source with those options and flags. A folder built otherwise, or by an earlier
# script that kept no record, is built again.
current() {
  local name=$1 library=$2
  shift 2
  [ -f "$deps/$name/$library" ] &&
    [ "$(cat "$deps/$name/built-with" 2>/dev/null)" = "$(built_with "$@")" ]
}

# build_dependency NAME SOURCE_FOLDER [CMAKE_ARGS...]: builds and installs into deps/NAME.
build_dependency() {
  local name=$1 source=$2
  shift 2
  rm -rf "$deps/$name-build" "$deps/$name"
  cmake -S "$source" -B "$deps/$name-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps/$name" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS="$DEPENDENCY_FLAGS" -DCMAKE_CXX_FLAGS="$DEPENDENCY_FLAGS" \
    "$@" >"$deps/$name-build.log" 2>&1 &&
    cmake --build "$deps/$name-build" -j 4 >>"$deps/$name-build.log" 2>&1 &&
    cmake --install "$deps/$name-build" >>"$deps/$name-build.log" 2>&1 || {
      echo "Building $name for Windows failed; see $deps/$name-build.log" >&2
      rm -rf "$deps/$name"
      exit 1
    }
  rm -rf "$deps/$name-build"
  built_with "$(basename "$source")" "$@" >"$deps/$name/built-with"
}

# dependency BUILDER NAME LIBRARY SOURCE UPSTREAM_VERSION [OPTIONS...]: deps/NAME built by
# BUILDER (NAME SOURCE_FOLDER [OPTIONS...]) from Debian's source, unless it is current.
dependency() {
  local builder=$1 name=$2 library=$3 source=$4 upstream=$5 folder
  shift 5
  current "$name" "$library" "$source-$upstream" "$@" && return
  folder=$(fetch_source "$source" "$upstream")
  "$builder" "$name" "$folder" "$@"
}

PCRE2_OPTIONS=(-DPCRE2_BUILD_PCRE2_8=ON -DPCRE2_BUILD_PCRE2_16=OFF -DPCRE2_BUILD_PCRE2_32=OFF
  -DPCRE2_SUPPORT_JIT=ON -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF
  -DPCRE2_SUPPORT_LIBZ=OFF -DPCRE2_SUPPORT_LIBBZ2=OFF -DPCRE2_SUPPORT_LIBREADLINE=OFF
  -DPCRE2_SUPPORT_LIBEDIT=OFF)
dependency build_dependency pcre2 lib/libpcre2-8.a "${PCRE2_SOURCE[@]}" "${PCRE2_OPTIONS[@]}"

CURL_OPTIONS=(-DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF -DHTTP_ONLY=ON
  -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF
  -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF -DUSE_WIN32_IDN=OFF
  -DCURL_USE_LIBPSL=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF -DCURL_USE_GSSAPI=OFF
  -DENABLE_UNIX_SOCKETS=OFF -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON
  -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none)
dependency build_dependency curl lib/libcurl.a "${CURL_SOURCE[@]}" "${CURL_OPTIONS[@]}"

# The source package's own minizip, tmpfileplus and MD5 pieces are compiled in.
XLSXWRITER_OPTIONS=("${MINGW_ZLIB[@]}" -DUSE_SYSTEM_MINIZIP=OFF -DUSE_OPENSSL_MD5=OFF
  -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF)
dependency build_dependency xlsxwriter lib/libxlsxwriter.a "${XLSXWRITER_SOURCE[@]}" \
  "${XLSXWRITER_OPTIONS[@]}"

# SQLite's own build makes the one-file source sqlite3.c (with tclsh); MinGW-w64 compiles it
# with the options of Debian's Linux library that the program relies on (URI file names,
# full sync by default, threads), without loadable extensions.
SQLITE_OPTIONS=(-O2 -DSQLITE_THREADSAFE=1 -DSQLITE_USE_URI=1 -DSQLITE_DEFAULT_SYNCHRONOUS=2
  -DSQLITE_DEFAULT_WAL_SYNCHRONOUS=2 -DSQLITE_OMIT_LOAD_EXTENSION)
# build_sqlite NAME SOURCE_FOLDER [COMPILER_OPTIONS...]: builds and installs into deps/NAME.
# shellcheck disable=SC2086 # the flags in DEPENDENCY_FLAGS are words of their own
build_sqlite() {
  local name=$1 source=$2
  shift 2
  local work=$deps/$name-build log=$deps/$name-build.log
  rm -rf "$work" "$deps/$name"
  mkdir -p "$work" "$deps/$name/include" "$deps/$name/lib"
  (
    cd "$work" &&
      "$source/configure" >"$log" 2>&1 &&
      make -j 4 sqlite3.c >>"$log" 2>&1 &&
      x86_64-w64-mingw32-gcc-posix $DEPENDENCY_FLAGS "$@" -c sqlite3.c -o sqlite3.o \
        >>"$log" 2>&1 &&
      x86_64-w64-mingw32-ar rcs "$deps/$name/lib/libsqlite3.a" sqlite3.o &&
      cp sqlite3.h "$deps/$name/include/"
  ) || {
    echo "Building $name for Windows failed; see $log" >&2
    rm -rf "$deps/$name"
    exit 1
  }
  rm -rf "$work"
  built_with "$(basename "$source")" "$@" >"$deps/$name/built-with"
}

dependency build_sqlite sqlite3 lib/libsqlite3.a "${SQLITE_SOURCE[@]}" "${SQLITE_OPTIONS[@]}"

GOOGLETEST_OPTIONS=(-DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF)
if ! current googletest lib/libgtest.a googletest "${GOOGLETEST_OPTIONS[@]}"; then
  build_dependency googletest /usr/src/googletest "${GOOGLETEST_OPTIONS[@]}"
fi

cmake -S "$EPSHARVEST_ROOT" -B "$out" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DEPSHARVEST_WINDOWS_DEPS="$deps/pcre2;$deps/curl;$deps/xlsxwriter;$deps/sqlite3;$deps/googletest" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$EPSHARVEST_ROOT/scripts/under-wine.sh" \
  -DEPSHARVEST_WERROR=ON -DEPSHARVEST_BENCHMARKS=OFF >/dev/null
cmake --build "$out" -j 4
