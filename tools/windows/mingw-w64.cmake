# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the POSIX-threads
# variant: std::thread and std::mutex need it).
#
#   cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE=tools/windows/mingw-w64.cmake \
#         -DCMAKE_PREFIX_PATH="$(tools/windows/build-deps.sh | tail -1)" ...
#
# Qt's tools (moc, rcc, uic) run on the build machine: they come from Debian's
# own Qt 6 of the same version, hence the QT_HOST_PATH defaults below.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)

# Libraries, headers and CMake packages come from the MinGW sysroot and from the
# prefixes given in CMAKE_PREFIX_PATH only, never from the build machine's /usr:
# a Linux Qt found by mistake would fail late and confusingly.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
foreach(dir IN LISTS CMAKE_PREFIX_PATH)
  list(APPEND CMAKE_FIND_ROOT_PATH "${dir}")
endforeach()
list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The same for pkg-config (libsodium ships a .pc file).
set(_pc_dirs /usr/${MINGW_TRIPLE}/lib/pkgconfig)
foreach(dir IN LISTS CMAKE_PREFIX_PATH)
  list(APPEND _pc_dirs "${dir}/lib/pkgconfig")
endforeach()
list(JOIN _pc_dirs ":" _pc_dirs)
set(ENV{PKG_CONFIG_LIBDIR} "${_pc_dirs}")
set(ENV{PKG_CONFIG_PATH} "")
unset(_pc_dirs)

if(NOT DEFINED QT_HOST_PATH)
  set(QT_HOST_PATH /usr CACHE PATH "Qt 6 of the build machine, for moc, rcc and uic")
endif()
# Debian keeps them under the multiarch folder, not under /usr/lib/cmake.
if(NOT DEFINED QT_HOST_PATH_CMAKE_DIR AND QT_HOST_PATH STREQUAL "/usr")
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH
      "CMake packages of the build machine's Qt 6")
endif()
