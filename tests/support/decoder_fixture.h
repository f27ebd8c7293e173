#pragma once

class Database;

// A small decoder collection that shows what the decoder windows must tell apart: links "10" (twice),
// "9", "05", " 5", "42" (a number without rows), "" and Null on locomotives; "2", "12" and Null on wagons;
// free decoders 5, 7 and 8 (8's first row marked, 5 with a marked CV row and two functions); decoder 9 used
// by a locomotive, 2 and 12 by wagons, 10 by two locomotives; a row without a number. Makers ESU (1), Lenz
// (2) and O'Neil (3); types 10 LokPilot (12 master rows, F0-F16, "DCC"), 11 LokSound (1 row, F1-F8, no
// protocol), 12 Silver (2 rows, F Null, protocol ""), 13 Gold (1 row, Fn below F, "MM"), 14 of a maker
// that is gone, 15 O'Neil's "Ohne Stamm" without master rows. Replaces what the decoder tables held.
void fillDecoderFixture(Database &db);
