#!/usr/bin/env bash
# The libraries stack up: platform/ knows nothing of the application, app/ nothing of the subsystems, and
# a subsystem nothing of another one; subsystems meet through the window registry and app/. Fails with
# the offending lines when an include crosses a layer the wrong way.
# Usage: check_layering.sh <source folder>
set -u
root=${1:?source folder}
subsystems="locomotives wagons decoders command_stations inventories administration"
status=0

# Prints the project includes of the sources under one folder as "file:line: folder".
includes() {
    [ -d "$root/$1" ] || return 0
    grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[A-Za-z_]+/' "$root/$1" \
        | sed -E 's@^'"$root"'/@@; s@^([^:]+:[0-9]+):.*#[[:space:]]*include[[:space:]]*"([A-Za-z_]+)/.*@\1: \2@'
}

refuse() {
    echo "layering: $1 includes $2/"
    status=1
}

while IFS= read -r line; do
    [ -n "$line" ] || continue
    target=${line##*: }
    case " app $subsystems " in *" $target "*) refuse "${line%: *}" "$target" ;; esac
done < <(includes platform)

while IFS= read -r line; do
    [ -n "$line" ] || continue
    target=${line##*: }
    case " $subsystems " in *" $target "*) refuse "${line%: *}" "$target" ;; esac
done < <(includes app)

for subsystem in $subsystems; do
    while IFS= read -r line; do
        [ -n "$line" ] || continue
        target=${line##*: }
        [ "$target" = "$subsystem" ] && continue
        case " $subsystems " in *" $target "*) refuse "${line%: *}" "$target" ;; esac
    done < <(includes "$subsystem")
done

[ $status -eq 0 ] && echo "layering: no include crosses a layer"
exit $status
