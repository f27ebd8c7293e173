#!/usr/bin/env bash
# The libraries stand on floors, and no floor includes or links one above it:
#   0 platform/                 knows nothing of the application
#   1 kit/                      what every window is made of
#   2 stations/                 the serial exchanges with the command stations
#   3 app/                      the shell: start-up, main window, configuration, its own windows, openers
#   4 the subsystems            none includes or links another; they meet through the window registry and app/
# Fails with the offending lines when an include or a link in a folder's CMakeLists.txt crosses a floor the
# wrong way (see CODING.md), or when a folder includes a header of a library its CMakeLists.txt does not
# link: the build then finds the header only through another library's links, and the floor table no
# longer says what the folder stands on.
# Usage: check_layering.sh <source folder>
set -u
root=${1:?source folder}
subsystems="locomotives wagons decoders command_stations inventories administration"
status=0

# Sets `floor_of` to a folder's floor (-1 for none); no subshell, as it runs once per include.
floor() {
    case "$1" in
        platform) floor_of=0 ;;
        kit) floor_of=1 ;;
        stations) floor_of=2 ;;
        app) floor_of=3 ;;
        *) case " $subsystems " in *" $1 "*) floor_of=4 ;; *) floor_of=-1 ;; esac ;;
    esac
}

# Prints the includes of the sources under one folder as "file:line: folder/header", each resolved to a path
# from the source folder: `"kit/x.h"` and `<kit/x.h>` as written (the source folder is on the include path),
# a relative one such as `"../app/state.h"` from the including file's own folder. An include that leads
# that names no floor's folder (a system header) is left out.
includes() {
    [ -d "$root/$1" ] || return 0
    find "$root/$1" \( -name '*.h' -o -name '*.cpp' \) -type f -print0 | sort -z | xargs -0 -r perl -ne '
        BEGIN { $root = shift @ARGV; %floors = map { $_ => 1 } split " ", shift @ARGV; }
        if (/^\s*#\s*include\s*([<"])([^">]+)[">]/) {
            my ($quote, $name) = ($1, $2);
            (my $file = $ARGV) =~ s{^\Q$root\E/}{};
            my @parts;
            if ($quote eq "\"" && $name !~ m{^[A-Za-z_]+/} ) {
                (my $dir = $file) =~ s{/?[^/]*$}{};
                @parts = split m{/}, "$dir/$name";
            } else {
                @parts = split m{/}, $name;
            }
            my @path;
            for my $part (@parts) {
                next if $part eq "" || $part eq ".";
                if ($part eq "..") { pop @path; next; }
                push @path, $part;
            }
            print "$file:$.: ", join("/", @path), "\n" if @path > 1 && $floors{$path[0]};
        }
        close ARGV if eof;
    ' "$root" "platform kit stations app $subsystems"
}

# Prints the libraries a folder's library links as "file:line: library", one a line; a call may run over
# several lines up to its closing parenthesis.
links() {
    local file="$root/$1/CMakeLists.txt"
    [ -f "$file" ] || return 0
    awk -v lib="$1" -v file="$1/CMakeLists.txt" '
        !open && $0 ~ "^[[:space:]]*(trassenhof_library|target_link_libraries)[[:space:]]*\\([[:space:]]*" lib "([[:space:]]|\\)|$)" {
            open = 1; start = NR; call = ""
        }
        open {
            call = call " " $0
            if (index($0, ")")) {
                sub(/^[^(]*\(/, "", call); sub(/\).*$/, "", call)
                n = split(call, words, /[[:space:]]+/)
                for (i = 1; i <= n; ++i)
                    if (words[i] != "")
                        print file ":" start ": " words[i]
                open = 0
            }
        }' "$file"
}

# True when a folder on floor `own` may use one on floor `theirs`.
allowed() {
    local own=$1 theirs=$2
    [ "$theirs" -lt "$own" ] || return 1
    [ "$own" -eq 4 ] && [ "$theirs" -eq 4 ] && return 1
    return 0
}

check() {
    local folder=$1 what=$2 line
    local own linked
    floor "$folder"
    own=$floor_of
    linked=" $(links "$folder" | sed 's/.*: //' | tr '\n' ' ') "
    while IFS= read -r line; do
        [ -n "$line" ] || continue
        local used=${line##*: }
        local target=${used%%/*}
        local where=${line%: *}
        [ "$target" = "$folder" ] && continue
        local theirs
        floor "$target"
        theirs=$floor_of
        [ "$theirs" -lt 0 ] && continue
        if ! allowed "$own" "$theirs"; then
            echo "layering: $where $what $used"
            status=1
        elif [ "$what" = includes ] && [[ "$linked" != *" $target "* ]]; then
            echo "layering: $where includes $used, but $folder/CMakeLists.txt does not link $target"
            status=1
        fi
    done < <("$what" "$folder")
}

for folder in platform kit stations app $subsystems; do
    check "$folder" includes
    check "$folder" links
done

[ $status -eq 0 ] && echo "layering: no include or link crosses a floor"
exit $status
