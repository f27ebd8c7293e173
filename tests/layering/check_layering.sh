#!/usr/bin/env bash
# The libraries stand on floors, and no floor includes one above it:
#   0 platform/                 knows nothing of the application
#   1 kit/ and app/             the window kit and the shell; the kit takes only the shell headers named
#                               in kit_takes_from_app, the shell builds its own windows from the kit
#   2 stations/                 the serial exchanges with the command stations
#   3 the subsystems            none includes another; they meet through the window registry and app/
# Fails with the offending lines when an include crosses a floor the wrong way (see CODING.md).
# Usage: check_layering.sh <source folder>
set -u
root=${1:?source folder}
subsystems="locomotives wagons decoders command_stations inventories administration"
kit_takes_from_app="config.h errors.h excel_export.h main_window.h openers.h print_dialog.h services.h state.h"
status=0

floor() {
    case "$1" in
        platform) echo 0 ;;
        kit | app) echo 1 ;;
        stations) echo 2 ;;
        *) case " $subsystems " in *" $1 "*) echo 3 ;; *) echo -1 ;; esac ;;
    esac
}

# Prints the project includes of the sources under one folder as "file:line: folder/header".
includes() {
    [ -d "$root/$1" ] || return 0
    grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[A-Za-z_]+/' "$root/$1" \
        | sed -E 's@^'"$root"'/@@; s@^([^:]+:[0-9]+):.*#[[:space:]]*include[[:space:]]*"([A-Za-z_]+/[^"]*)".*@\1: \2@'
}

refuse() {
    echo "layering: $1 includes $2"
    status=1
}

for folder in platform kit app stations $subsystems; do
    own=$(floor "$folder")
    while IFS= read -r line; do
        [ -n "$line" ] || continue
        header=${line##*: }
        target=${header%%/*}
        where=${line%: *}
        [ "$target" = "$folder" ] && continue
        theirs=$(floor "$target")
        [ "$theirs" -lt 0 ] && continue
        if [ "$theirs" -gt "$own" ]; then
            refuse "$where" "$header"
        elif [ "$own" -eq 3 ] && [ "$theirs" -eq 3 ]; then
            refuse "$where" "$header"
        elif [ "$folder" = kit ] && [ "$target" = app ]; then
            case " $kit_takes_from_app " in *" ${header#app/} "*) ;; *) refuse "$where" "$header" ;; esac
        fi
    done < <(includes "$folder")
done

[ $status -eq 0 ] && echo "layering: no include crosses a floor"
exit $status
