# Shared by the two set-up commands: installs what is missing and builds the program.
# Sourced, not run.

# libxlsxwriter's pkg-config file asks for zlib, which its package does not bring.
EPSHARVEST_PACKAGES=(g++ cmake make pkg-config libpcre2-dev libcurl4-openssl-dev
  libxlsxwriter-dev zlib1g-dev libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev python3
  python3-openpyxl libc-bin)
# The workbook printed through LibreOffice to PDF and read back as text (a test of the Linux
# build); its recommended extras (fonts, Java) are not needed for that.
EPSHARVEST_PRINT_CHECK_PACKAGES=(--no-install-recommends libreoffice-calc poppler-utils)
# The Windows build: the cross compiler, zlib for it, apt-get source's unpacker, GoogleTest's
# sources and tclsh, which SQLite's build needs to make its one-file source sqlite3.c.
EPSHARVEST_WINDOWS_BUILD_PACKAGES=(cmake make pkg-config g++-mingw-w64-x86-64-posix
  libz-mingw-w64-dev dpkg-dev googletest tcl)
# The Windows tests run under Wine; a console program needs none of its recommended extras.
# The sources of glibc's locales give the Chinese one that a test runs Wine under.
EPSHARVEST_WINDOWS_TEST_PACKAGES=(--no-install-recommends wine64 wine locales)
# The fuzz targets: clang and its libFuzzer and sanitizer runtimes.
EPSHARVEST_FUZZ_PACKAGES=(clang libclang-rt-dev)

# ensure_packages [--no-install-recommends] [PACKAGE...]: the Linux build's packages when
# none are named.
ensure_packages() {
  local options=()
  if [ "${1:-}" = "--no-install-recommends" ]; then
    options+=("$1")
    shift
  fi
  [ $# -gt 0 ] || set -- "${EPSHARVEST_PACKAGES[@]}"
  local missing=()
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Install them with:"
    echo "  sudo apt-get install -y ${options[*]} ${missing[*]}"
    exit 1
  fi
  echo "Installing ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${options[@]}" "${missing[@]}" >/dev/null
}

# configure_and_build BUILD_DIR [CMAKE_ARGS...]
configure_and_build() {
  local dir=$1
  shift
  cmake -S "$EPSHARVEST_ROOT" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}
