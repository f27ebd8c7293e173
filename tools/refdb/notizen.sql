-- The notes file of its own (maerklin.mdb): one memo per note.
CREATE TABLE "Notizen" (
    "Notizen" LONGTEXT COLLATE JETTEXT
);
