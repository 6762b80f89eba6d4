#!/usr/bin/env bash
# Builds the Windows program (scripts/build-windows.sh) and packs what a Windows user unpacks
# and runs into dist/epsharvest-VERSION-windows-x64.zip, VERSION being the project's version in
# CMakeLists.txt, all in one folder epsharvest-VERSION: the program, its settings file, a
# sample code list, the empty pages folder, the Chinese guide and the licences of the
# libraries linked into the program. The text files
# are written from packaging/windows as Notepad reads them on any Windows: UTF-8 with a
# byte-order mark and CR LF line ends. The licences are taken from the Debian packages that
# the program was built from, for each library that the linker's map shows in it.
# Usage: scripts/package-windows.sh
set -euo pipefail
EPSHARVEST_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$EPSHARVEST_ROOT/scripts/common.sh"

"$EPSHARVEST_ROOT/scripts/build-windows.sh"

out=$EPSHARVEST_ROOT/build-windows
deps=$out/deps
packaging=$EPSHARVEST_ROOT/packaging/windows
# The project's version and the zip's path, as CMake has them.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/CMakeCache.txt")
zip=$(sed -n 's/^EPSHARVEST_WINDOWS_ZIP:INTERNAL=//p' "$out/CMakeCache.txt")
[ -n "$version" ] && [ -n "$zip" ] || { echo "No version or zip in $out/CMakeCache.txt." >&2; exit 1; }

# The libraries built from Debian's sources (build-windows.sh), by their folder in deps: their
# names, their upstream licence file and what the notices say of their parts.
declare -A SOURCE_TITLES=([pcre2]=PCRE2 [curl]=libcurl [sqlite3]=SQLite [xlsxwriter]=libxlsxwriter)
declare -A SOURCE_LICENCES=([pcre2]=LICENCE [curl]=COPYING [sqlite3]=LICENSE.md
  [xlsxwriter]=License.txt)
declare -A SOURCE_NOTES=(
  [xlsxwriter]="It carries parts of others: minizip (zlib licence), tmpfileplus (Mozilla Public License
2.0, whose text follows at the end of this part), md5 (public domain), and FreeBSD's queue.h
and tree.h (BSD licences); License.txt gives their notices."
)
# tmpfileplus is under the MPL 2.0, whose text Debian's copyright file only names.
declare -A SOURCE_EXTRA_LICENCES=([xlsxwriter]=/usr/share/common-licenses/MPL-2.0)
# The Debian packages of the cross compiler whose libraries are linked in.
declare -A PACKAGE_TITLES=(
  [mingw-w64-x86-64-dev]="MinGW-w64 runtime and winpthreads"
  [g++-mingw-w64-x86-64-posix]="GNU C++ library libstdc++"
  [gcc-mingw-w64-x86-64-posix]="GCC runtime library libgcc"
  [libz-mingw-w64-dev]="zlib"
)
declare -A PACKAGE_NOTES=(
  [gcc-mingw-w64-x86-64-posix]="libstdc++ and libgcc are under the GNU GPL 3 with the GCC Runtime Library
Exception 3.1, whose text is in Debian's copyright file below."
)

# Lines ended in CR LF, whichever line ends they had.
crlf_lines() {
  sed -e 's/\r$//' -e 's/$/\r/' "$@"
}

# Text for Windows: UTF-8 with a byte-order mark, CR LF line ends.
windows_text() {
  printf '\xEF\xBB\xBF'
  crlf_lines "$@"
}

# The archives the linker took members from and the objects it loaded, as the map names them.
linked_files() {
  awk '/^Archive member included/ { archives = 1; next }
       /^(Discarded input sections|Allocating common symbols|Memory Configuration)/ { archives = 0 }
       archives && /^[^ \t]/ { sub(/\(.*$/, ""); print }
       $1 == "LOAD" && $2 ~ /\.o$/ { print $2 }' "$out/epsharvest.map" | sort -u
}

# One line for each library in the program, "source FOLDER" for one built in deps and
# "package NAME" for a Debian package's; the program's own files give none.
linked_libraries() {
  local file path
  linked_files | while read -r file; do
    path=$(cd "$out" && realpath -m "$file")
    case $path in
      "$deps"/*) path=${path#"$deps"/}; echo "source ${path%%/*}" ;;
      "$out"/*) ;;
      *)
        dpkg-query -S "$path" 2>/dev/null | awk -F': ' 'NR == 1 { print "package " $1 }' | grep . ||
          { echo "No Debian package holds $path, linked into the program." >&2; exit 1; }
        ;;
    esac
  done | sort -u
}

# heading TITLE: the title of a part of the notices, underlined.
heading() {
  printf '\n%s\n%s\n\n' "$1" "$(printf '%s' "$1" | sed 's/./=/g')"
}

# The notices of a library built from a Debian source package: its upstream licence files,
# then Debian's copyright file of the source.
source_notice() {
  local folder=$1 source_name package upstream debian_version licence
  [ -n "${SOURCE_TITLES[$folder]:-}" ] || { echo "No notice known for deps/$folder." >&2; exit 1; }
  source_name=$(sed -n 2p "$deps/$folder/built-with")
  package=${source_name%-*}
  upstream=${source_name##*-}
  # The newest description of that source, should an older one be left beside it.
  debian_version=$(sed -n 's/^Version: //p' "$(ls -t "$deps/src/${package}_$upstream"-*.dsc | head -n 1)")
  heading "${SOURCE_TITLES[$folder]} $upstream"
  printf 'Built from the Debian source package %s %s.\n' "$package" "$debian_version"
  [ -z "${SOURCE_NOTES[$folder]:-}" ] || printf '%s\n' "${SOURCE_NOTES[$folder]}"
  licence=${SOURCE_LICENCES[$folder]}
  printf -- '\n--- %s/%s ---\n\n' "$source_name" "$licence"
  cat "$deps/src/$source_name/$licence"
  printf -- '\n--- %s/debian/copyright ---\n\n' "$source_name"
  cat "$deps/src/$source_name/debian/copyright"
  licence=${SOURCE_EXTRA_LICENCES[$folder]:-}
  if [ -n "$licence" ]; then
    printf '\n--- %s ---\n\n' "$licence"
    printf '%s\n' "The source of the files under this licence is in the Debian source package above:" \
      "  apt-get source $package=$debian_version" \
      "  https://sources.debian.org/src/$package/$debian_version/" ""
    cat "$licence"
  fi
}

# The notices of the Debian packages whose libraries are linked in: the copyright file each
# package installs, once for the packages that share one.
package_notices() {
  local -A titles=() packages=() notes=()
  local package copyright
  for package in "$@"; do
    [ -n "${PACKAGE_TITLES[$package]:-}" ] || {
      echo "No notice known for the Debian package $package." >&2
      exit 1
    }
    copyright=$(realpath "/usr/share/doc/$package/copyright")
    titles[$copyright]+="${titles[$copyright]:+ and }${PACKAGE_TITLES[$package]}"
    packages[$copyright]+="Debian package $package $(dpkg-query -W -f='${Version}' "$package")"$'\n'
    notes[$copyright]+="${PACKAGE_NOTES[$package]:+${PACKAGE_NOTES[$package]}$'\n'}"
  done
  for copyright in $(printf '%s\n' "${!titles[@]}" | sort); do
    heading "${titles[$copyright]}"
    printf '%s' "${packages[$copyright]}" "${notes[$copyright]}"
    printf -- '\n--- %s ---\n\n' "$copyright"
    cat "$copyright"
  done
}

third_party_notices() {
  local libraries kind item sources=() packages=()
  libraries=$(linked_libraries)
  while read -r kind item; do
    if [ "$kind" = source ]; then sources+=("$item"); else packages+=("$item"); fi
  done <<<"$libraries"
  [ ${#sources[@]} -gt 0 ] && [ ${#packages[@]} -gt 0 ] ||
    { echo "The link map $out/epsharvest.map names no libraries." >&2; exit 1; }
  printf '%s\n' "epsharvest.exe $version 中包含下列第三方库。以下是它们的版权声明和许可条款，" \
    "取自构建本程序所用的 Debian 软件包。" "" \
    "epsharvest.exe $version links in the libraries below. Their copyright notices and licence" \
    "terms follow, as the Debian packages that the program was built from give them."
  for item in "${sources[@]}"; do
    source_notice "$item"
  done
  package_notices "${packages[@]}"
}

# The one folder that holds everything, as the guide names it.
stage=$out/package/epsharvest-$version
rm -rf "$out/package"
mkdir -p "$stage/页面" "$(dirname "$zip")"
cp "$out/epsharvest.exe" "$stage/"
windows_text "$packaging/epsharvest.ini" >"$stage/epsharvest.ini"
crlf_lines "$packaging/ab.txt" >"$stage/ab.txt"
sed "s/@VERSION@/$version/g" "$packaging/使用说明.txt" | windows_text >"$stage/使用说明.txt"
third_party_notices | windows_text >"$stage/THIRD-PARTY-NOTICES.txt"

# Python's zipfile marks each name that is not ASCII as UTF-8 (the flag that Windows' own
# unpacker reads), so the Chinese names unpack as they are on a Windows of any language.
python3 - "$stage" "$zip" <<'EOF'
import os
import sys
import zipfile

stage, target = sys.argv[1], sys.argv[2]
top = os.path.basename(stage)
with zipfile.ZipFile(target + ".tmp", "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
    archive.write(stage, top)
    for name in sorted(os.listdir(stage)):
        archive.write(os.path.join(stage, name), top + "/" + name)
os.replace(target + ".tmp", target)
EOF
rm -rf "$out/package"
echo "$zip"
