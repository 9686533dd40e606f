# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (GCC, posix threads). Everything links statically,
# so the modules import only system DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TESSEL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TESSEL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESSEL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TESSEL_MINGW_TRIPLE}-windres)
set(CMAKE_AR /usr/bin/${TESSEL_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB /usr/bin/${TESSEL_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# The prefix that holds the third-party libraries built for this target (scripts/build-windows-libraries.sh).
if(NOT TESSEL_MINGW_PREFIX AND DEFINED ENV{TESSEL_MINGW_PREFIX})
    set(TESSEL_MINGW_PREFIX "$ENV{TESSEL_MINGW_PREFIX}")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TESSEL_MINGW_PREFIX)

# Libraries and headers come from the MinGW tree and from the prefixes the build adds (the third-party libraries
# built for this target); programs (juceaide) come from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TESSEL_MINGW_TRIPLE} ${TESSEL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Programs that the build runs for the target (JUCE's LV2 helper) run under Wine, in a Wine prefix inside the build
# folder (the tests under Wine use the same one).
find_program(TESSEL_WINE wine)
if(TESSEL_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR env "WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix" WINEARCH=win64 WINEDEBUG=-all
        "WINEDLLOVERRIDES=mscoree,mshtml=" ${TESSEL_WINE})
endif()

# JUCE's CMake package and its juceaide are the build machine's (Debian's juce-modules-source).
if(NOT JUCE_DIR)
    file(GLOB TESSEL_JUCE_PACKAGE_DIRS /usr/lib/*/cmake/JUCE-7.0.5)
    list(GET TESSEL_JUCE_PACKAGE_DIRS 0 TESSEL_JUCE_PACKAGE_DIR)
    set(JUCE_DIR "${TESSEL_JUCE_PACKAGE_DIR}" CACHE PATH "JUCE's CMake package")
endif()
