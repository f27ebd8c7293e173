-- The collection's tables in the order the reference database holds them.
-- Declared types carry the field type and size: TEXT(n) text, LONGTEXT memo, LONG/SHORT whole numbers,
-- CURRENCY money, DOUBLE/SINGLE numbers, DATETIME dates (stored as ISO text), YESNO -1/0; a counter is
-- INTEGER PRIMARY KEY AUTOINCREMENT so numbers are never reused. A Yes/No field is never Null (DEFAULT 0):
-- a row inserted without it holds 0, so "DelMark = False" finds every row not marked. Every text column
-- uses the application's case- and umlaut-blind collation JETTEXT, which the database layer installs on
-- every connection.
-- Index names are prefixed with their table, because SQLite's index names are per file.

-- One row per locomotive model. F1..F16 stand at positions 30..45.
CREATE TABLE "Lokomotiven" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "lfdNr" LONG,
    "Baureihe" TEXT(50) COLLATE JETTEXT,
    "Bezeichnung" TEXT(50) COLLATE JETTEXT,
    "Loknummer" TEXT(50) COLLATE JETTEXT,
    "Antrieb" TEXT(50) COLLATE JETTEXT,
    "Epoche" TEXT(10) COLLATE JETTEXT,
    "Hersteller_Lok" TEXT(50) COLLATE JETTEXT,
    "BestellNr" TEXT(50) COLLATE JETTEXT,
    "Bauzeit" TEXT(50) COLLATE JETTEXT,
    "FertigungsNr" TEXT(50) COLLATE JETTEXT,
    "Kaufdatum" TEXT(50) COLLATE JETTEXT,
    "Preis" CURRENCY,
    "Anmerkung" LONGTEXT COLLATE JETTEXT,
    "Abbildung" TEXT(255) COLLATE JETTEXT,
    "Explosionszeichnung" TEXT(255) COLLATE JETTEXT,
    "Spurweite" TEXT(50) COLLATE JETTEXT,
    "Achsfolge" TEXT(50) COLLATE JETTEXT,
    "Typ_Motor" TEXT(50) COLLATE JETTEXT,
    "Steuerung" TEXT(50) COLLATE JETTEXT,
    "Hersteller_Decoder" TEXT(50) COLLATE JETTEXT,
    "Typ_Decoder" TEXT(50) COLLATE JETTEXT,
    "digAdr" TEXT(50) COLLATE JETTEXT,
    "Decoder" TEXT(20) COLLATE JETTEXT,
    "Protokoll" TEXT(50) COLLATE JETTEXT,
    "Status" TEXT(50) COLLATE JETTEXT,
    "LueP" TEXT(50) COLLATE JETTEXT,
    "Aufbau" LONG,
    "Licht" LONG,
    "F0" TEXT(50) COLLATE JETTEXT,
    "F1" TEXT(50) COLLATE JETTEXT,
    "F2" TEXT(50) COLLATE JETTEXT,
    "F3" TEXT(50) COLLATE JETTEXT,
    "F4" TEXT(50) COLLATE JETTEXT,
    "F5" TEXT(50) COLLATE JETTEXT,
    "F6" TEXT(50) COLLATE JETTEXT,
    "F7" TEXT(50) COLLATE JETTEXT,
    "F8" TEXT(50) COLLATE JETTEXT,
    "F9" TEXT(50) COLLATE JETTEXT,
    "F10" TEXT(50) COLLATE JETTEXT,
    "F11" TEXT(50) COLLATE JETTEXT,
    "F12" TEXT(50) COLLATE JETTEXT,
    "F13" TEXT(50) COLLATE JETTEXT,
    "F14" TEXT(50) COLLATE JETTEXT,
    "F15" TEXT(50) COLLATE JETTEXT,
    "F16" TEXT(50) COLLATE JETTEXT,
    "Kupplung" LONG,
    "Schleifer" TEXT(50) COLLATE JETTEXT,
    "Haftreifen" TEXT(50) COLLATE JETTEXT,
    "Kohlebuersten" TEXT(50) COLLATE JETTEXT,
    "Pantograph" TEXT(50) COLLATE JETTEXT,
    "Beschreibung" LONGTEXT COLLATE JETTEXT,
    "History" LONGTEXT COLLATE JETTEXT,
    "DelMark" YESNO DEFAULT 0
);

-- One row per wagon article with its count (Stueck). F1..F8 stand at positions 21..28; F0 marks the current release.
CREATE TABLE "Wagen" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "lfdNr" LONG,
    "Stueck" LONG,
    "Gattung" TEXT(50) COLLATE JETTEXT,
    "WagenNr" TEXT(50) COLLATE JETTEXT,
    "Kategorie" TEXT(50) COLLATE JETTEXT,
    "Unterkategorie" TEXT(50) COLLATE JETTEXT,
    "Epoche" TEXT(10) COLLATE JETTEXT,
    "Hersteller" TEXT(50) COLLATE JETTEXT,
    "BestellNr" TEXT(50) COLLATE JETTEXT,
    "Bahnverwaltung" TEXT(50) COLLATE JETTEXT,
    "Kaufdatum" TEXT(50) COLLATE JETTEXT,
    "Preis" CURRENCY,
    "LueP" TEXT(50) COLLATE JETTEXT,
    "Spurweite" TEXT(50) COLLATE JETTEXT,
    "Abbildung" TEXT(255) COLLATE JETTEXT,
    "Beschriftung" TEXT(50) COLLATE JETTEXT,
    "Beladung" TEXT(50) COLLATE JETTEXT,
    "Status" TEXT(50) COLLATE JETTEXT,
    "Decoder" TEXT(20) COLLATE JETTEXT,
    "F0" TEXT(50) COLLATE JETTEXT,
    "F1" TEXT(50) COLLATE JETTEXT,
    "F2" TEXT(50) COLLATE JETTEXT,
    "F3" TEXT(50) COLLATE JETTEXT,
    "F4" TEXT(50) COLLATE JETTEXT,
    "F5" TEXT(50) COLLATE JETTEXT,
    "F6" TEXT(50) COLLATE JETTEXT,
    "F7" TEXT(50) COLLATE JETTEXT,
    "F8" TEXT(50) COLLATE JETTEXT,
    "Hersteller_Decoder" TEXT(50) COLLATE JETTEXT,
    "Typ_Decoder" TEXT(50) COLLATE JETTEXT,
    "digAdr" TEXT(50) COLLATE JETTEXT,
    "Aufbau" LONG,
    "Kupplung" LONG,
    "Anmerkungen" LONGTEXT COLLATE JETTEXT,
    "Beschreibung" LONGTEXT COLLATE JETTEXT,
    "DelMark" YESNO DEFAULT 0
);

CREATE TABLE "Hersteller_Decoder" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Name" TEXT(50) COLLATE JETTEXT,
    "Internetseite" TEXT(255) COLLATE JETTEXT,
    "Telefon" TEXT(50) COLLATE JETTEXT,
    "DelMark" YESNO DEFAULT 0
);

CREATE TABLE "Typ_Decoder" (
    "ID" LONG,
    "DecID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Name" TEXT(50) COLLATE JETTEXT,
    "Imax" TEXT(50) COLLATE JETTEXT,
    "Protokoll" TEXT(50) COLLATE JETTEXT,
    "F" SHORT,
    "Fn" SHORT,
    "Datei_1" TEXT(255) COLLATE JETTEXT,
    "Datei_2" TEXT(255) COLLATE JETTEXT,
    "DelMark" YESNO DEFAULT 0
);

-- Positions 1..5 correspond field for field to those of Decoder.
CREATE TABLE "CV_Stammdaten" (
    "ID" LONG,
    "CV" LONG,
    "Beschreibung" TEXT(255) COLLATE JETTEXT,
    "Wertebereich" TEXT(50) COLLATE JETTEXT,
    "Werkseinstellung" TEXT(50) COLLATE JETTEXT,
    "Bemerkung" LONGTEXT COLLATE JETTEXT,
    "DelMark" YESNO DEFAULT 0
);

-- One row per CV of a decoder; positions 1..5 as in CV_Stammdaten.
CREATE TABLE "Decoder" (
    "ID" LONG,
    "CV" LONG,
    "Beschreibung" TEXT(255) COLLATE JETTEXT,
    "Wertebereich" TEXT(50) COLLATE JETTEXT,
    "Werkseinstellung" TEXT(50) COLLATE JETTEXT,
    "Bemerkung" LONGTEXT COLLATE JETTEXT,
    "aktuell" TEXT(20) COLLATE JETTEXT,
    "DecID" LONG,
    "DelMark" YESNO DEFAULT 0
);

CREATE TABLE "Protokolle" (
    "ID" LONG,
    "Name" TEXT(50) COLLATE JETTEXT,
    "DelMark" YESNO DEFAULT 0
);

CREATE TABLE "Funktionen" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "DecID" LONG,
    "DecTypID" LONG,
    "Nr" TEXT(10) COLLATE JETTEXT,
    "Beschreibung" TEXT(50) COLLATE JETTEXT,
    "DelMark" YESNO DEFAULT 0
);

CREATE TABLE "Reparaturen" (
    "ID" LONG,
    "Datum" DATETIME,
    "Fehlerbeschreibung" TEXT(50) COLLATE JETTEXT,
    "Aktion" TEXT(50) COLLATE JETTEXT,
    "Et_Bezeichnung" TEXT(50) COLLATE JETTEXT,
    "Et_ArtNr" TEXT(50) COLLATE JETTEXT,
    "Bemerkungen" LONGTEXT COLLATE JETTEXT,
    "DelMark" YESNO DEFAULT 0
);

CREATE TABLE "Ersatzteile" (
    "Hersteller" TEXT(50) COLLATE JETTEXT,
    "Bezeichnung" TEXT(255) COLLATE JETTEXT,
    "BestNr" TEXT(50) COLLATE JETTEXT,
    "Abbildung" TEXT(255) COLLATE JETTEXT,
    "Bemerkung" LONGTEXT COLLATE JETTEXT,
    "DelMark" YESNO DEFAULT 0
);

CREATE TABLE "Zubehoer" (
    "Gegenstand" TEXT(255) COLLATE JETTEXT,
    "Kategorie" TEXT(50) COLLATE JETTEXT,
    "Stueck" LONG,
    "Hersteller" TEXT(50) COLLATE JETTEXT,
    "BestellNr" TEXT(50) COLLATE JETTEXT,
    "Kaufdatum" TEXT(50) COLLATE JETTEXT,
    "Preis" CURRENCY,
    "Gesamtpreis" CURRENCY,
    "Abbildung" TEXT(255) COLLATE JETTEXT,
    "Anmerkungen" LONGTEXT COLLATE JETTEXT,
    "DelMark" YESNO DEFAULT 0
);

-- Prototype cards: the fields in the order of the prototype list, which the data file keeps.
CREATE TABLE "Vorbilder" (
    "Typ" TEXT(50) COLLATE JETTEXT,
    "Hersteller" TEXT(50) COLLATE JETTEXT,
    "Bauzeit" TEXT(50) COLLATE JETTEXT,
    "Anzahl" LONG,
    "Nummerierung" TEXT(50) COLLATE JETTEXT,
    "Traktion" TEXT(50) COLLATE JETTEXT,
    "Achsfolge" TEXT(50) COLLATE JETTEXT,
    "Anfahrzugkraft" DOUBLE,
    "Leistung" DOUBLE,
    "Dienstgewicht" DOUBLE,
    "Geschwindigkeit" LONG,
    "LueP" LONG,
    "Abbildung" TEXT(255) COLLATE JETTEXT,
    "Ausserdienst" TEXT(50) COLLATE JETTEXT,
    "DmTreibrad" LONG,
    "DmLaufradVorn" LONG,
    "DmLaufradHinten" LONG,
    "Zylinder" LONG,
    "DmZylinder" LONG,
    "Kolbenhub" LONG,
    "Kesselueberdruck" DOUBLE,
    "Rostflaeche" DOUBLE,
    "Ueberhitzerflaeche" DOUBLE,
    "Wasservorrat" DOUBLE,
    "Verdampfung" DOUBLE,
    "Antrieb" TEXT(50) COLLATE JETTEXT,
    "Steuerung" TEXT(50) COLLATE JETTEXT,
    "Fahrmotoren" LONG,
    "Motorbauart" TEXT(50) COLLATE JETTEXT,
    "Leistungsuebertragung" TEXT(50) COLLATE JETTEXT,
    "Reichweite" LONG,
    "Kapazitaet" LONG,
    "Klasse" TEXT(50) COLLATE JETTEXT,
    "SitzplaetzeKL1" LONG,
    "SitzplaetzeKL2" LONG,
    "SitzplaetzeKL3" LONG,
    "SitzplaetzeKL4" LONG,
    "Aufbauten" TEXT(50) COLLATE JETTEXT,
    "Triebkoepfe" LONG,
    "Mittelwagen" LONG,
    "SitzplaetzeTzKL1" LONG,
    "SitzplaetzeTzKL2" LONG,
    "Drehgestellbauart" TEXT(50) COLLATE JETTEXT,
    "Sitzplaetze" TEXT(50) COLLATE JETTEXT,
    "TriebzugAnzeigen" YESNO DEFAULT 0,
    "DelMark" YESNO DEFAULT 0
);

-- Name holds the vehicle's order number and BestellNr its name.
CREATE TABLE "Zugzusammenstellungen" (
    "Zug" TEXT(50) COLLATE JETTEXT,
    "Position" LONG,
    "Name" TEXT(50) COLLATE JETTEXT,
    "BestellNr" TEXT(50) COLLATE JETTEXT,
    "digAdr" TEXT(50) COLLATE JETTEXT,
    "LueP" TEXT(50) COLLATE JETTEXT
);

CREATE TABLE "Informationen" (
    "Thema" TEXT(255) COLLATE JETTEXT,
    "Datei" TEXT(255) COLLATE JETTEXT,
    "Text" LONGTEXT COLLATE JETTEXT,
    "DelMark" YESNO DEFAULT 0
);

-- Column layout of an overview; the row order matters.
CREATE TABLE "Feldnamen" (
    "Name" TEXT(50) COLLATE JETTEXT,
    "Titel" TEXT(50) COLLATE JETTEXT,
    "Breite" SINGLE,
    "X" SHORT
);

CREATE TABLE "Feldnamen_Wagen" (
    "Name" TEXT(50) COLLATE JETTEXT,
    "Titel" TEXT(50) COLLATE JETTEXT,
    "Breite" SINGLE,
    "X" SHORT
);

-- Selection lists.
CREATE TABLE "Hersteller_Lok" (
    "Name" TEXT(50) COLLATE JETTEXT,
    "DelMark" YESNO DEFAULT 0
);

CREATE TABLE "Typ_Motor" (
    "Name" TEXT(50) COLLATE JETTEXT,
    "DelMark" YESNO DEFAULT 0
);

CREATE TABLE "Wagenkategorien" (
    "Name" TEXT(50) COLLATE JETTEXT,
    "DelMark" YESNO DEFAULT 0
);

CREATE TABLE "Spurweiten" (
    "Name" TEXT(50) COLLATE JETTEXT,
    "DelMark" YESNO DEFAULT 0
);

CREATE TABLE "Antrieb" (
    "Name" TEXT(50) COLLATE JETTEXT,
    "DelMark" YESNO DEFAULT 0
);

CREATE TABLE "Unterkategorien" (
    "Name" TEXT(50) COLLATE JETTEXT,
    "DelMark" YESNO DEFAULT 0
);

CREATE TABLE "Protokolle_Decoder" (
    "Name" TEXT(50) COLLATE JETTEXT,
    "DelMark" YESNO DEFAULT 0
);

CREATE TABLE "Bahnverwaltungen" (
    "Name" TEXT(50) COLLATE JETTEXT,
    "DelMark" YESNO DEFAULT 0
);

CREATE TABLE "Wagengattungen" (
    "Name" TEXT(50) COLLATE JETTEXT,
    "DelMark" YESNO DEFAULT 0
);

CREATE TABLE "Zubehoerkategorien" (
    "Name" TEXT(50) COLLATE JETTEXT,
    "DelMark" YESNO DEFAULT 0
);

CREATE TABLE "Beschreibung_Funktionen" (
    "Name" TEXT(50) COLLATE JETTEXT,
    "DelMark" YESNO DEFAULT 0
);

CREATE TABLE "Lokstatus" (
    "Name" TEXT(50) COLLATE JETTEXT,
    "DelMark" YESNO DEFAULT 0,
    "Farbe" TEXT(1) COLLATE JETTEXT
);

CREATE TABLE "Bestellungen" (
    "Bezeichnung" TEXT(255) COLLATE JETTEXT,
    "Bestellnummer" TEXT(50) COLLATE JETTEXT,
    "Preis" CURRENCY,
    "Bestelldatum" DATETIME,
    "Lieferabsicht" TEXT(50) COLLATE JETTEXT,
    "Liefertermin" DATETIME
);

-- Special wagon lists.
CREATE TABLE "Waggons_G10" (
    "Bezeichnung" TEXT(255) COLLATE JETTEXT,
    "Preis" CURRENCY,
    "Verkäufer" TEXT(50) COLLATE JETTEXT,
    "Emailadresse" TEXT(255) COLLATE JETTEXT,
    "ueberwiesen" DATETIME,
    "erhalten" DATETIME,
    "Ebayname" TEXT(50) COLLATE JETTEXT,
    "Bild" YESNO DEFAULT 0,
    "Bemerkungen" LONGTEXT COLLATE JETTEXT
);

CREATE TABLE "Waggons_Insider" (
    "Jahr" LONG,
    "Bezeichnung" TEXT(255) COLLATE JETTEXT,
    "Preis" CURRENCY
);

CREATE TABLE "Waggons_mMagazin" (
    "Jahr" LONG,
    "Bezeichnung" TEXT(255) COLLATE JETTEXT,
    "Preis" CURRENCY
);

CREATE TABLE "Sonderwagen" (
    "Bezeichnung" TEXT(255) COLLATE JETTEXT,
    "Preis" CURRENCY,
    "Jahr" LONG,
    "Bemerkung" LONGTEXT COLLATE JETTEXT
);

CREATE TABLE "Waggons_Wünsche" (
    "Bezeichnung" TEXT(255) COLLATE JETTEXT,
    "Preis" CURRENCY
);

CREATE INDEX "Waggons_Insider_Jahr" ON "Waggons_Insider" ("Jahr");
CREATE INDEX "Waggons_Insider_Bezeichnung" ON "Waggons_Insider" ("Bezeichnung");
CREATE INDEX "Waggons_mMagazin_Jahr" ON "Waggons_mMagazin" ("Jahr");
CREATE INDEX "Waggons_mMagazin_Bezeichnung" ON "Waggons_mMagazin" ("Bezeichnung");
