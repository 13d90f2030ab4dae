# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (the posix
# threads flavour, g++-mingw-w64-x86-64-posix); programs and tests run under
# wine. cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(GIROSCOPIO_MINGW_PREFIX x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${GIROSCOPIO_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GIROSCOPIO_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${GIROSCOPIO_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${GIROSCOPIO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything linked in, so that a program imports only the system's DLLs
# and runs from wherever it lies.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Test programs run under wine, in a prefix of the build folder's own, made
# at its first use, with wine's server files in the build folder too (wine
# puts them under TMPDIR); wine's own messages stay out of the tests' output.
find_program(GIROSCOPIO_WINE wine)
if(GIROSCOPIO_WINE)
  set(GIROSCOPIO_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
  set(GIROSCOPIO_WINE_TMPDIR ${CMAKE_BINARY_DIR}/wine-tmp)
  file(MAKE_DIRECTORY ${GIROSCOPIO_WINE_TMPDIR})
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${GIROSCOPIO_WINEPREFIX} TMPDIR=${GIROSCOPIO_WINE_TMPDIR}
      WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= ${GIROSCOPIO_WINE})
endif()
