#!/usr/bin/env bash
# Window code takes its menus, its error handling and its database from the kit and the shell: a window
# that builds a menu item by hand, swallows a failure in an empty catch or reaches for the global
# connection goes around them. Fails with the offending lines.
#   menu:     addMenu/addAction only in the kit (kit/) and the platform, which build menus and their items.
#   catch:    no empty catch (nothing but blanks and comments in its body) in window code; the one helper
#             that runs a step with its errors ignored (runIgnoringErrors) is where failures are dropped.
#   database: the global connection `Datenbank` only in the shell (app/); everything else asks
#             currentDatabase().
#             A binding's connection is reached through openDatabase(binding->database()), never
#             taken as it comes (dereferenced, or kept in a variable and used later): it is empty while
#             no database is open.
#   port:     the serial port (V24(), QSerialPort) only in the platform, which wraps the device, and in
#             stations/, whose station line is the one way to a command station: a byte written beside
#             it leaves a reply that no rule awaits, owes or discards. The serial link's own functions
#             (those stations/serial_link.h declares), the station line's inside, are not named outside
#             stations/ either, called, declared anew or taken by address, also not from the global
#             namespace (`::warteAufAntwort(`); a member of the same name (`m_link.sendCommand(`,
#             `Panel::sendCommand(`) is another function. Nothing outside stations/ and the tests' build
#             defines TRASSENHOF_STATIONS_INSIDE (in a source or a build file), which opens the link's
#             header, and only the station line tells the kit's transfer gate that it waits
#             (TransferGate::setLineWaiting, defined in kit/transfer_gate.*).
#   name:     a window's designed name ("frm...") is held once, in its `k` constant, and written nowhere
#             else as a literal: a second spelling is missed when the name changes. A frame control the
#             design also called frm... is named where it is placed (`place<QGroupBox>(page, u"frm..."_s`).
#   lookup:   no menu item looked up by its name (findChild<QAction>, a find by a "mnu..." name): the kit's
#             menu functions hand back the item, which the window keeps and connects.
# Usage: check_window_code.sh <source folder>
set -u
root=${1:?source folder}
cd "$root" || exit 2
subsystems="locomotives wagons decoders command_stations inventories administration"
status=0

# Offences that are known and left to a change of their own, as "rule file" (shown, not failed).
known=(
)

# The sources under some folders with comments and the insides of string and character literals
# blanked (line numbers kept), as "file:line:text".
code() {
    local dirs=() d
    for d in "$@"; do [ -e "$d" ] && dirs+=("$d"); done
    [ ${#dirs[@]} -gt 0 ] || return 0
    # One perl for all files: it reads each file whole, $ARGV naming it.
    find "${dirs[@]}" \( -name '*.cpp' -o -name '*.h' \) -type f -print0 | sort -z | xargs -0 perl -0777 -ne '
            s{//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\x27(?:\\.|[^\x27\\\n])*\x27}{
                my $m = $&; $m =~ s/[^\n]/ /g; $m }gse;
            my $n = 0;
            for my $line (split /\n/, $_, -1) { $n++; print "$ARGV:$n:$line\n"; }
        '
}

# The same with only the comments blanked: string literals kept, for the rules that read them.
code_with_strings() {
    local dirs=() d
    for d in "$@"; do [ -e "$d" ] && dirs+=("$d"); done
    [ ${#dirs[@]} -gt 0 ] || return 0
    find "${dirs[@]}" \( -name '*.cpp' -o -name '*.h' \) -type f -print0 | sort -z | xargs -0 perl -0777 -ne '
            s{//[^\n]*|/\*.*?\*/|("(?:\\.|[^"\\\n])*"|\x27(?:\\.|[^\x27\\\n])*\x27)}{
                my $m = $&; defined $1 ? $m : do { $m =~ s/[^\n]/ /g; $m } }gse;
            my $n = 0;
            for my $line (split /\n/, $_, -1) { $n++; print "$ARGV:$n:$line\n"; }
        '
}

# The start of a perl program that reads code()'s lines back into whole files: for each, it calls
# each_file($file, $text), which the rule defines; line_at($text, $offset) is the line of an offset.
whole_files='
    my ($file, $n, $text) = /^([^:]+):(\d+):(.*)$/ or next;
    if (!defined $cur || $file ne $cur) { flush(); $cur = $file; @lines = (); }
    push @lines, $text;
    END { flush(); }
    sub flush { each_file($cur, join("\n", @lines)) if defined $cur; }
    sub line_at { my ($text, $offset) = @_; 1 + (() = substr($text, 0, $offset) =~ /\n/g) }
'

# refuse <rule> <file> <line> <text>
refuse() {
    local entry
    for entry in "${known[@]}"; do
        if [ "$entry" = "$1 $2" ]; then
            echo "window code (known, left to its own change): $2:$3: $4"
            return
        fi
    done
    echo "window code: $2:$3: $4"
    status=1
}

while IFS=: read -r file line _; do
    refuse menu "$file" "$line" "a menu built by hand with addMenu/addAction (the kit builds menus)"
done < <(code app stations $subsystems | grep -E '^[^:]+:[0-9]+:.*(^|[^A-Za-z0-9_])add(Menu|Action)[[:space:]]*\(')

while IFS=: read -r file line; do
    refuse catch "$file" "$line" "an empty catch (runIgnoringErrors names why a failure may be dropped)"
done < <(code app kit stations $subsystems | perl -ne "$whole_files"'
    sub each_file {
        my ($cur, $all) = @_;
        # the helper itself: its body is where a failure is dropped
        my ($from, $to) = (-1, -1);
        if ($all =~ /\brunIgnoringErrors\s*\([^;{]*\)\s*\{/g) {
            ($from, $to) = ($-[0], pos($all));
            my $depth = 1;
            while ($depth > 0 && $to < length $all) {
                my $c = substr($all, $to++, 1);
                $depth++ if $c eq "{";
                $depth-- if $c eq "}";
            }
        }
        while ($all =~ /\bcatch\s*\([^()]*\)\s*\{\s*\}/g) {
            next if $-[0] > $from && $-[0] < $to;
            print "$cur:", line_at($all, $-[0]), "\n";
        }
    }')

while IFS=: read -r file line _; do
    refuse database "$file" "$line" "the global connection Datenbank outside app/ (currentDatabase() instead)"
done < <(code kit stations $subsystems | grep -E '^[^:]+:[0-9]+:.*(^|[^A-Za-z0-9_])Datenbank([^A-Za-z0-9_]|$)')

# A binding's connection anywhere but as the argument of openDatabase (a call may run over lines), or
# dereferenced as it comes.
while IFS=: read -r file line; do
    refuse database "$file" "$line" "a binding's connection used unchecked (openDatabase(binding->database()) instead)"
done < <(code app kit $subsystems | perl -ne "$whole_files"'
    sub each_file {
        my ($cur, $all) = @_;
        my %bad;
        $bad{line_at($all, $-[0])} = 1
            while $all =~ /\*\s*[A-Za-z_][\w.>-]*database\s*\(\)|database\s*\(\)\s*->/g;
        # The allowed form blanked, lines kept; what remains is taken unchecked.
        $all =~ s{\bopenDatabase\s*\(\s*(?:[A-Za-z_]\w*(?:\s*\(\s*\))?\s*(?:\.|->)\s*)+database\s*\(\s*\)\s*\)}{
            my $m = $&; $m =~ s/[^\n]/ /g; $m }ge;
        $bad{line_at($all, $-[0])} = 1 while $all =~ /(?:\.|->)\s*database\s*\(\s*\)/g;
        print "$cur:$_\n" for sort { $a <=> $b } keys %bad;
    }')

# The serial link's functions: those its header declares at namespace scope, and the ones always known.
link_functions="openV24|openV24MasterControl|closeV24|subSendeFahrbefehl|subPause|warteAufAntwort|discardOwedReply|sendCommand|readReplyToEnd|awaitCts"
if [ -f stations/serial_link.h ]; then
    declared=$(code stations/serial_link.h | perl -ne '
        my (undef, undef, $text) = /^([^:]+):(\d+):(.*)$/ or next;
        print "$1\n" if $text =~ /^(?!struct\b|class\b|enum\b|using\b|namespace\b|inline\s+const)[A-Za-z_][\w:<>,\s*&]*?[\s*&](\w+)\s*\(/;
    ' | sort -u | paste -sd'|')
    [ -n "$declared" ] && link_functions="$link_functions|$declared"
fi

while IFS=: read -r file line _; do
    refuse port "$file" "$line" "the serial port outside stations/ and platform/ (the station line instead)"
done < <(code app kit $subsystems *.cpp *.h | grep -E '^[^:]+:[0-9]+:.*((^|[^A-Za-z0-9_])V24[[:space:]]*\(|QSerialPort|((^|[^A-Za-z0-9_.>:])|(^|[^A-Za-z0-9_>]):: *)('"$link_functions"')([^A-Za-z0-9_]|$))')

# The define that opens the serial link's header: in a source outside stations/, or in a build file other
# than stations/' own and the tests' (which give it to the station line's tests).
while IFS=: read -r file line _; do
    refuse port "$file" "$line" "the station line's inside opened outside stations/ (TRASSENHOF_STATIONS_INSIDE)"
done < <({
    code app kit platform $subsystems *.cpp *.h
    find . \( -path './.*' -o -path ./stations -o -path ./tests -o -type d -name CMakeFiles \
        -o -type d -exec test -e '{}/CMakeCache.txt' \; \) -prune -o \
        \( -name CMakeLists.txt -o -name '*.cmake' \) -type f -print | sed 's|^\./||' | sort |
        xargs -r perl -ne 's/#.*//; print "$ARGV:$.:$_"; close ARGV if eof'
} | grep -E '^[^:]+:[0-9]+:.*(^|[^A-Za-z0-9_])TRASSENHOF_STATIONS_INSIDE([^A-Za-z0-9_]|$)')

while IFS=: read -r file line _; do
    refuse port "$file" "$line" "the line's waits told to the transfer gate outside the station line"
done < <(code app kit platform $subsystems *.cpp *.h | grep -vE '^kit/transfer_gate\.(h|cpp):' |
    grep -E '^[^:]+:[0-9]+:.*(^|[^A-Za-z0-9_])setLineWaiting([^A-Za-z0-9_]|$)')

while IFS=: read -r file line kind; do
    if [ "$kind" = twice ]; then
        refuse name "$file" "$line" "a window name held a second time (one k constant per window)"
    else
        refuse name "$file" "$line" "a window name written as a literal (its k constant instead)"
    fi
done < <(code_with_strings app kit stations platform $subsystems *.cpp *.h | perl -ne '
    my ($file, $n, $text) = /^([^:]+):(\d+):(.*)$/ or next;
    if ($text =~ /^\s*inline\s+const\s+QString\s+k\w+\s*=\s*QStringLiteral\s*\(\s*"(frm\w*)"\s*\)/) {
        print "$file:$n:twice\n" if $held{$1}++;
        next;
    }
    while ($text =~ /"frm\w*"/g) {
        my $before = substr($text, 0, $-[0]);
        # a control named where it is placed: a call with its parent first and the name second
        next if $before =~ /(?:^|[^\w])(\w+)\s*(?:<[^<>()]*>)?\s*\(\s*[A-Za-z_][\w.>-]*\s*,\s*(?:u|QStringLiteral\s*\(\s*)?$/
            && $1 !~ /^(?:initForm|initMenuForm|open|openWindow|add|has)$/;
        print "$file:$n:literal\n";
    }')

while IFS=: read -r file line _; do
    refuse lookup "$file" "$line" "a menu item looked up by its name (keep the QAction the kit's menu function returns)"
done < <(code_with_strings app kit stations $subsystems *.cpp *.h | grep -E '^[^:]+:[0-9]+:.*(findChild(ren)?[[:space:]]*<[[:space:]]*(const[[:space:]]+)?Q(Action|Menu)[[:space:]]*\*|findChild(ren)?[[:space:]]*<[^>]*>[[:space:]]*\([[:space:]]*(u|QStringLiteral[[:space:]]*\()?"mnu)')

[ $status -eq 0 ] && echo "window code: menus through the kit and their items kept, no empty catch, no global connection outside app/, the port only through the station line, every window name held once"
exit $status
