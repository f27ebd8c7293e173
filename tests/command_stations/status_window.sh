# What the scripts around " IB-Status abfragen" share: its captions, the places of its controls, what the
# station's log shows of the query, and the road to the window. Sourced after xvfb_session.sh.

caption='^ IB-Status abfragen$'
messageCaption='^ zentrale Fehlerbehandlung\.\.\.$'

# The pixels of the controls in the client area, from their places in twips (15 to a pixel).
start=(52 52)      # btnStart, 89 x 89 pixels at 8, 8
reset=(520 20)     # btnReset
power_on=(474 52)  # btnPower(0)
power_off=(565 52) # btnPower(1)

# The special-option read of option 663, the last the query reads: "X", 0xA4, then the option low byte
# first.
lastOptionRead() {
  LC_ALL=C grep -qaP 'X\xa4\x97\x02' "$folder/station.log"
}

resetSent() {
  LC_ALL=C grep -qa ' X@@' "$folder/station.log"
}

# "E&xtras", "Zentralen-&Status", "IntelliBox" from the main window (after smoke_start): the window into
# the caller's variable `window`, with the focus.
openStatusWindow() {
  smoke_opened window "Zentralen-&Status, IntelliBox did not open the window" \
    smoke_open_by_keys --pause 0.5 --escapes 3 "$main" "$caption" alt+x s Return
  smoke_focus "$window"
  sleep 0.5
}
