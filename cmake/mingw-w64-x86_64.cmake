# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 compilers (POSIX threads, for
# std::thread). EPSHARVEST_WINDOWS_DEPS names the folders where the libraries built for
# Windows are installed; they are searched, and the compiler's own sysroot, nothing of Linux.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${EPSHARVEST_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES EPSHARVEST_WINDOWS_DEPS)

# pkg-config must see the Windows builds' .pc files only, never the Linux ones.
set(windows_pkg_config_dirs "")
foreach(prefix IN LISTS EPSHARVEST_WINDOWS_DEPS)
  list(APPEND windows_pkg_config_dirs "${prefix}/lib/pkgconfig")
endforeach()
string(REPLACE ";" ":" windows_pkg_config_dirs "${windows_pkg_config_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${windows_pkg_config_dirs}")
set(ENV{PKG_CONFIG_PATH} "")
