#!/usr/bin/env bash
# The layering check refuses an include or a link planted upward or across subsystems, one at a time in a
# copy of the libraries' folders, and accepts the copy as it is.
# Usage: layering_refuses.sh <source folder>
set -u
root=${1:?source folder}
check="$root/tests/layering/check_layering.sh"
folders="platform kit stations app locomotives wagons decoders command_stations inventories administration"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fresh_copy() {
    rm -rf "$work/src"
    mkdir -p "$work/src"
    for folder in $folders; do
        [ -d "$root/$folder" ] && cp -r "$root/$folder" "$work/src/"
    done
    cp "$root/CMakeLists.txt" "$work/src/"
    cp -r "$root/cmake" "$work/src/"
}

# expect_refused <name> <file> <line to add> <text the refusal names>
expect_refused() {
    fresh_copy
    echo "$3" >>"$work/src/$2"
    output=$(bash "$check" "$work/src" 2>&1)
    if [ $? -eq 0 ] || ! grep -qF "$4" <<<"$output"; then
        echo "FAIL: $1 was not refused:"
        echo "$output"
        failures=$((failures + 1))
    else
        echo "ok: $1"
    fi
}

# expect_accepted <name> <file> <line to add> [<empty file planted too>]: allowed where it is written.
expect_accepted() {
    fresh_copy
    mkdir -p "$(dirname "$work/src/$2")"
    echo "$3" >>"$work/src/$2"
    if [ $# -gt 3 ]; then
        mkdir -p "$(dirname "$work/src/$4")"
        : >"$work/src/$4"
    fi
    output=$(bash "$check" "$work/src" 2>&1)
    if [ $? -ne 0 ]; then
        echo "FAIL: $1 was refused:"
        echo "$output"
        failures=$((failures + 1))
    else
        echo "ok: $1"
    fi
}

fresh_copy
if ! bash "$check" "$work/src" >/dev/null; then
    echo "FAIL: the copy as it is was refused"
    bash "$check" "$work/src"
    failures=$((failures + 1))
fi

expect_refused "kit includes the shell" kit/forms.cpp '#include "app/config.h"' "kit/forms.cpp"
expect_refused "platform includes the kit" platform/help.h '#include "kit/menus.h"' "platform/help.h"
expect_refused "stations include the shell" stations/serial_link.cpp '#  include "app/errors.h"' "stations/serial_link.cpp"
expect_refused "the shell includes a subsystem" app/launch.cpp '#include "wagons/sonderwagen.h"' "app/launch.cpp"
expect_refused "a subsystem includes another" wagons/sonderwagen.cpp '#include "locomotives/lokomotiven_details.h"' \
    "wagons/sonderwagen.cpp"
expect_refused "the shell included in angle brackets" kit/forms.cpp '#include <app/config.h>' "kit/forms.cpp"
expect_refused "the shell included by a relative path" stations/serial_link.cpp '#include "../app/state.h"' \
    "stations/serial_link.cpp"
expect_refused "a relative path that climbs out and back" kit/forms.h '#include "../kit/../app/state.h"' "kit/forms.h"
expect_refused "a lower library included without its link" wagons/sonderwagen.cpp '#include "stations/station_line.h"' \
    "wagons/CMakeLists.txt does not link stations"
expect_refused "kit links the shell" kit/CMakeLists.txt 'target_link_libraries(kit PUBLIC app)' "kit/CMakeLists.txt"
expect_refused "stations link the shell" stations/CMakeLists.txt 'trassenhof_library(stations app platform)' \
    "stations/CMakeLists.txt"
expect_refused "a link over several lines" kit/CMakeLists.txt 'target_link_libraries(kit
    PRIVATE platform
    PUBLIC app)' "kit/CMakeLists.txt"
expect_refused "a subsystem links another" wagons/CMakeLists.txt 'target_link_libraries(wagons PRIVATE locomotives)' \
    "wagons/CMakeLists.txt"
expect_refused "the kit linked to the shell from the top level" CMakeLists.txt 'target_link_libraries(kit PUBLIC app)' \
    "CMakeLists.txt"
expect_refused "an include path added to a library" kit/CMakeLists.txt \
    'target_include_directories(kit PRIVATE ${CMAKE_SOURCE_DIR}/app)' "adds an include path to kit"
expect_refused "an include path added to every library" CMakeLists.txt 'include_directories(app)' \
    "include_directories adds an include path"
expect_refused "a link in a build file named build..." cmake/build_links.cmake 'target_link_libraries(kit PUBLIC app)' \
    "cmake/build_links.cmake"
expect_refused "a link set as a property" kit/CMakeLists.txt 'set_property(TARGET kit APPEND PROPERTY LINK_LIBRARIES app)' \
    "kit/CMakeLists.txt"
expect_refused "an interface link property of several targets over several lines" CMakeLists.txt 'set_property(TARGET platform kit
    APPEND PROPERTY INTERFACE_LINK_LIBRARIES "stations;app")' "CMakeLists.txt"
expect_refused "a link given with the target's properties" kit/CMakeLists.txt \
    'set_target_properties(kit PROPERTIES OUTPUT_NAME kit LINK_LIBRARIES "platform;app")' "kit/CMakeLists.txt"
expect_refused "a link command in capitals through a generator expression" stations/CMakeLists.txt \
    'TARGET_LINK_LIBRARIES(stations PRIVATE $<LINK_ONLY:app>)' "stations/CMakeLists.txt"
expect_accepted "a property other than the links" kit/CMakeLists.txt 'set_property(TARGET kit PROPERTY FOLDER app)'
expect_accepted "a link in a comment" kit/CMakeLists.txt '# target_link_libraries(kit PUBLIC app)'
expect_accepted "what CMake generated in a build tree" build-x/_deps/links.cmake 'target_link_libraries(kit PUBLIC app)' \
    build-x/CMakeCache.txt
expect_accepted "what CMake generated for a target" kit/CMakeFiles/kit.dir/links.cmake 'target_link_libraries(kit PUBLIC app)'
expect_refused "the shell included through an added include path" kit/forms.cpp '#include "state.h"' "kit/forms.cpp"

exit $((failures > 0))
