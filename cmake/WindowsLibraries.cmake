# The libraries of the Windows build: zlib from Debian's MinGW package, libpng, libjpeg and FreeType from the prefix
# that scripts/build-windows-libraries.sh fills, and nlohmann json's headers alone (Debian's own CMake configuration
# of it would put the build machine's /usr/include on the command line).
if(NOT TESSEL_MINGW_PREFIX OR NOT EXISTS "${TESSEL_MINGW_PREFIX}/include/png.h")
    message(FATAL_ERROR "TESSEL_MINGW_PREFIX must name the folder that scripts/build-windows-libraries.sh printed")
endif()

set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(Freetype REQUIRED)
set_property(TARGET Freetype::Freetype APPEND PROPERTY INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)

find_path(TESSEL_NLOHMANN_JSON_HEADER nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
          REQUIRED)
set(tessel_json_include "${CMAKE_BINARY_DIR}/nlohmann-json-include")
file(MAKE_DIRECTORY "${tessel_json_include}")
file(CREATE_LINK "${TESSEL_NLOHMANN_JSON_HEADER}/nlohmann" "${tessel_json_include}/nlohmann" SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${tessel_json_include}")

# JUCE's image loaders use the system's libpng and libjpeg in Debian's JUCE; on Windows nothing links them for it.
add_library(TesselWindowsImageLibraries INTERFACE)
target_include_directories(TesselWindowsImageLibraries SYSTEM INTERFACE
    "${CMAKE_CURRENT_LIST_DIR}/windows-include"
    "${TESSEL_MINGW_PREFIX}/include")
target_link_libraries(TesselWindowsImageLibraries INTERFACE PNG::PNG JPEG::JPEG ZLIB::ZLIB)
