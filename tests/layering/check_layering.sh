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
                # Not beside the including file: the compiler can only find it through an include path a
                # CMakeLists.txt added, so it is judged as the floor folder that holds it.
                if (!-e "$root/$dir/$name") {
                    for my $floor (sort keys %floors) {
                        if (-e "$root/$floor/$name") { @parts = ($floor, split m{/}, $name); last; }
                    }
                }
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

# The build files that can link or give include paths to a library: its own folder's and every other
# one the build reads (the top level, cmake/, the tests, the benchmarks), whatever they are called, as
# paths from the source folder. A build tree (a folder with a CMakeCache.txt, or CMake's own CMakeFiles)
# holds only what CMake generated from them and is left out.
build_files() {
    printf '%s\n' "${build_file_list[@]}"
}
mapfile -t build_file_list < <(cd "$root" && find . \( -path './.*' -o -type d -name CMakeFiles \
    -o -type d -exec test -e '{}/CMakeCache.txt' \; \) -prune -o \
    \( -name CMakeLists.txt -o -name '*.cmake' \) -type f -print | sed 's|^\./||' | sort)

# Prints the libraries a folder's library links as "file:line: library", one a line, wherever the link is
# written: target_link_libraries, trassenhof_library, or a link property (LINK_LIBRARIES,
# INTERFACE_LINK_LIBRARIES, ...) given with set_property or set_target_properties. A call may run over
# several lines up to its closing parenthesis; CMake reads command names in any case, lists split at ";",
# and a generator expression ($<LINK_ONLY:app>) links what it ends in.
links() {
    (cd "$root" && perl -0777 -ne '
        BEGIN { $lib = shift @ARGV; }
        my $file = $ARGV;
        # Comments out, line breaks kept for the line numbers.
        s{("(?:\\.|[^"\\])*")|#[^\n]*}{defined $1 ? $1 : ""}ge;
        while (/^[ \t]*(trassenhof_library|target_link_libraries|set_property|set_target_properties)[ \t]*\(/gmi) {
            my ($command, $start, $from) = (lc $1, 1 + (() = substr($_, 0, $-[0]) =~ /\n/g), pos);
            my ($depth, $to) = (1, $from);
            while ($depth > 0 && $to < length) {
                my $c = substr($_, $to++, 1);
                $depth++ if $c eq "(";
                $depth-- if $c eq ")";
            }
            my $args = substr($_, $from, $to - $from - 1);
            # Arguments: a quoted one whole, the others split at blanks.
            my @args = map { s/^"|"$//gr } ($args =~ /"(?:\\.|[^"\\])*"|[^\s"]+/g);
            my @linked;
            if ($command eq "set_property") {
                next unless @args && uc $args[0] eq "TARGET";
                my ($i, @targets) = (1);
                push @targets, $args[$i++] while $i < @args && $args[$i] !~ /^(APPEND|APPEND_STRING|PROPERTY)$/;
                $i++ while $i < @args && $args[$i] ne "PROPERTY";
                next unless $i + 1 < @args && $args[$i + 1] =~ /LINK_\w*LIBRARIES/ && grep { $_ eq $lib } @targets;
                @linked = @args[$i + 2 .. $#args];
            } elsif ($command eq "set_target_properties") {
                my ($i, @targets) = (0);
                push @targets, $args[$i++] while $i < @args && $args[$i] ne "PROPERTIES";
                next unless grep { $_ eq $lib } @targets;
                for ($i++; $i + 1 < @args; $i += 2) {
                    push @linked, $args[$i + 1] if $args[$i] =~ /LINK_\w*LIBRARIES/;
                }
            } else {
                next unless @args && $args[0] eq $lib;
                @linked = @args[1 .. $#args];
            }
            for my $word (map { split /;/ } @linked) {
                $word =~ s/^.*:// if $word =~ /^\$</;
                $word =~ s/>+$//;
                print "$file:$start: $word\n" if $word ne "";
            }
        }
    ' "$1" "${build_file_list[@]}")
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

# Only the source folder is on a library's include path (trassenhof_library sets it): an include path
# added to one would let it include a header by a name the checks above cannot resolve.
while IFS= read -r file; do
    awk -v file="$file" -v libs="platform kit stations app $subsystems" '
        BEGIN { n = split(libs, l, " "); for (i = 1; i <= n; ++i) floor[l[i]] = 1 }
        /^[[:space:]]*include_directories[[:space:]]*\(/ { print "layering: " file ":" NR ": include_directories adds an include path to every library"; bad = 1 }
        /^[[:space:]]*target_include_directories[[:space:]]*\(/ {
            line = $0; sub(/^[^(]*\([[:space:]]*/, "", line); split(line, words, /[[:space:])]+/)
            if (words[1] in floor) { print "layering: " file ":" NR ": adds an include path to " words[1]; bad = 1 }
        }
        END { exit bad }' "$root/$file" || status=1
done < <(build_files)

[ $status -eq 0 ] && echo "layering: no include or link crosses a floor"
exit $status
