/*
 * Tests `XmlPart::read`, which takes a workbook part's bytes and either refuses them with a reason
 * in `why` or returns a part whose root element can be read out and replaced with `withRoot`.
 * `encoded` turns UTF-8 test text into each byte form a part may take: UTF-8 or UTF-16 of either
 * byte order, with or without a byte-order mark. `qtReads` runs Qt's stream reader over the whole
 * part as a cross-check. Each slot builds or feeds parts: accepted ones must give the exact root
 * back and write back byte for byte, and refused ones must give a reason with the expected German
 * prefix. Random mutations and million-item roots then probe the same check for leniency and for
 * run time.
 */
#include "platform/xml_part.h"

#include <QRandomGenerator>
#include <QStringEncoder>
#include <QXmlStreamReader>
#include <QtTest>

#include "support/workbook_fixture.h"

using namespace Qt::StringLiterals;

namespace {

// The six byte forms a part's text is written in; "Mark" means a byte-order mark stands before the
// first character.
enum class Form { Utf8, Utf8Mark, Utf16LE, Utf16LEMark, Utf16BE, Utf16BEMark };

// `text` (UTF-8) in the form a part is written in.
QByteArray encoded(const QByteArray &text, Form form)
{
    // The mark is wanted for the three Mark forms only; the encoding chosen below is independent
    // of it.
    const bool mark = form == Form::Utf8Mark || form == Form::Utf16LEMark || form == Form::Utf16BEMark;
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    if (form == Form::Utf16LE || form == Form::Utf16LEMark)
        encoding = QStringConverter::Utf16LE;
    if (form == Form::Utf16BE || form == Form::Utf16BEMark)
        encoding = QStringConverter::Utf16BE;
    // UTF-8 text is already in its final form, so only the three mark bytes EF BB BF are put in
    // front by hand and no encoder runs.
    if (encoding == QStringConverter::Utf8)
        return (mark ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text;
    // A fresh encoder with WriteBom puts the mark once before its first output. For example,
    // "<r/>" as Utf16LE gives 8 bytes, and as Utf16LEMark gives FF FE and then those 8, 10 in all.
    QStringEncoder encoder(encoding, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder(QString::fromUtf8(text));
}

// The same form without its byte-order mark, as it stands past the part's start.
Form withoutMark(Form form)
{
    // Text after the first character of a part carries no mark, so the epilog and a replacement
    // root are encoded in this mark-free twin of the part's form.
    switch (form) {
    case Form::Utf8Mark: return Form::Utf8;
    case Form::Utf16LEMark: return Form::Utf16LE;
    case Form::Utf16BEMark: return Form::Utf16BE;
    default: return form;
    }
}

// Qt's own reader on a whole part: whether it is well-formed XML. It is more lenient than the package's
// rules, so what the part check takes it must take too.
bool qtReads(const QByteArray &part)
{
    // `hasError` is true once the reader meets anything not well-formed, so reading to the end and
    // asking once covers the whole part.
    QXmlStreamReader xml;
    workbook_fixture::addPart(xml, part);
    while (!xml.atEnd())
        xml.readNext();
    return !xml.hasError();
}

} // namespace

// Each private slot is a QtTest function; a slot ending in _data fills a table whose rows the slot
// of the same name runs once each, fetching the columns with QFETCH.
class TestXmlPart final : public QObject
{
    Q_OBJECT

private slots:
    // Parts as office programs write them and every way XML allows around and inside a root: taken, the
    // root found exactly, and a part written back with its root alone made anew keeps every byte around
    // it and the root in the part's encoding.
    void takesWhatThePackageAllows_data()
    {
        // The part is `prolog`, `root` and `epilog` joined and then encoded in `form`, so the
        // root's position in the bytes is known exactly.
        QTest::addColumn<QByteArray>("prolog");
        QTest::addColumn<QByteArray>("root");
        QTest::addColumn<QByteArray>("epilog");
        QTest::addColumn<Form>("form");
        // The declaration ends in CR LF, so the line end between declaration and root must survive
        // the write-back byte for byte.
        const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
        const QByteArray utf16Declaration = "<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"yes\"?>\r\n";
        const QByteArray sheet = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                 "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                                 "<sheetData/></worksheet>";
        QTest::newRow("UTF-8") << declaration << sheet << QByteArray() << Form::Utf8;
        QTest::newRow("UTF-8 with a mark") << declaration << sheet << QByteArray("\n") << Form::Utf8Mark;
        QTest::newRow("UTF-8 named in lower case, in single quotes")
            << QByteArray("<?xml version='1.0' encoding='utf-8'?>") << sheet << QByteArray() << Form::Utf8;
        QTest::newRow("UTF-8 without a declaration") << QByteArray() << sheet << QByteArray() << Form::Utf8;
        QTest::newRow("UTF-16LE with a mark") << utf16Declaration << sheet << QByteArray("\r\n") << Form::Utf16LEMark;
        QTest::newRow("UTF-16LE without a mark") << utf16Declaration << sheet << QByteArray() << Form::Utf16LE;
        QTest::newRow("UTF-16BE with a mark") << utf16Declaration << sheet << QByteArray() << Form::Utf16BEMark;
        QTest::newRow("UTF-16BE without a mark, without a declaration")
            << QByteArray() << sheet << QByteArray() << Form::Utf16BE;
        // No encoding is named, so only the mark tells the part is UTF-16.
        QTest::newRow("UTF-16 naming no encoding")
            << QByteArray("<?xml version=\"1.0\"?>") << sheet << QByteArray() << Form::Utf16LEMark;
        QTest::newRow("comments and instructions holding <, > and ?> around the root")
            << declaration + "<!-- Vorlage <für> ?> Lokomotiven --><?vorlage a<b>c ?>\r\n" << sheet
            << QByteArray("\r\n<!-- Ende <x> --><?ende ?>  ") << Form::Utf8;
        QTest::newRow("the same in UTF-16")
            << utf16Declaration + "<!-- Vorlage <für> ?> --><?vorlage a<b>c ?>" << sheet
            << QByteArray("<!-- Ende --><?ende x>y?>") << Form::Utf16BEMark;
        QTest::newRow("an empty root") << declaration << QByteArray("<r/>") << QByteArray() << Form::Utf8;
        // The literal is split after "\xBC" because a following "c" would otherwise be read as
        // part of the hex escape.
        QTest::newRow("'\"' in single quotes, ' in double quotes")
            << declaration << QByteArray("<r a='0\" St\xC3\xBC" "ck\"' b=\"it's\"/>") << QByteArray() << Form::Utf8;
        QTest::newRow("references to characters and the predefined entities")
            << utf16Declaration << QByteArray("<r a=\"&#13;&#x9;&#xff;&lt;&amp;&quot;\">&#x10FFFF;&gt;&apos;</r>")
            << QByteArray() << Form::Utf16LEMark;
        QTest::newRow("line ends and tabs in an attribute")
            << declaration << QByteArray("<r a=\"1\r\n2\t3\n\"/>") << QByteArray() << Form::Utf8;
        QTest::newRow("CDATA, comments, instructions inside")
            << declaration << QByteArray("<r><![CDATA[<&]]]]><!-- a - b --><?p  x ?><?q?><!----> >]>]]</r>")
            << QByteArray() << Form::Utf8;
        QTest::newRow("white space in tags") << declaration << QByteArray("<r\n a = '1'\t><s\n/></r\n>")
                                             << QByteArray() << Form::Utf8;
        // U+E0100 (a variation selector) and U+10FFFF: high surrogates DB40 and DBFF.
        const QByteArray planes14To16 = "<r a=\"\xF3\xA0\x84\x80\">\xF4\x8F\xBF\xBF\xF3\xA0\x84\x80</r>";
        // In UTF-16 these characters become surrogate pairs, so the check must keep each pair
        // whole in attribute values and text.
        QTest::newRow("characters of planes 14 to 16, UTF-16LE") << utf16Declaration << planes14To16 << QByteArray()
                                                                << Form::Utf16LEMark;
        QTest::newRow("characters of planes 14 to 16, UTF-16BE without a mark")
            << utf16Declaration << planes14To16 << QByteArray() << Form::Utf16BE;
        // Names beyond ASCII, including a prefix bound with xmlns, and a four-byte UTF-8 character
        // that becomes a surrogate pair in UTF-16BE.
        QTest::newRow("names and text beyond ASCII, a pair of surrogates")
            << utf16Declaration
            << QByteArray("<\xC3\xA4r xmlns:\xC3\xB6=\"urn:v\" \xC3\xB6:b=\"1\">\xF0\x9F\x9A\x82</\xC3\xA4r>")
            << QByteArray() << Form::Utf16BE;
    }
    void takesWhatThePackageAllows()
    {
        QFETCH(QByteArray, prolog);
        QFETCH(QByteArray, root);
        QFETCH(QByteArray, epilog);
        QFETCH(Form, form);
        // The whole part is encoded in one piece, so a mark appears only at its very start.
        const QByteArray bytes = encoded(prolog + root + epilog, form);
        QString why;
        const std::optional<XmlPart> part = XmlPart::read(bytes, why);
        // On refusal the reason given in `why` becomes the failure message.
        QVERIFY2(part, qPrintable(why));
        QVERIFY(qtReads(bytes));
        // The root is compared with the UTF-8 bytes given even for UTF-16 rows, so `root()` yields
        // the root as UTF-8 whatever the part's encoding.
        QCOMPARE(part->root(), root);
        // Writing the same root back must reproduce the input exactly, mark, declaration, line
        // ends and epilog included.
        QCOMPARE(part->withRoot(root), bytes);
        // The literal is split before "e" for the same hex-escape reason; the text holds
        // characters of two, three and four UTF-8 bytes.
        const QByteArray other = "<neu a=\"Gr\xC3\xB6\xC3\x9F" "e\">\xE2\x80\x9E\xF0\x9F\x9A\x82\xE2\x80\x9C</neu>";
        // `before` keeps the form's mark, since the prolog starts the part; for an empty prolog in
        // a Mark form it is the mark alone.
        const QByteArray before = encoded(prolog, form);
        const QByteArray after = encoded(epilog, withoutMark(form));
        QByteArray written = part->withRoot(other);
        QVERIFY(written.startsWith(before));
        QVERIFY(written.endsWith(after));
        // With the epilog chopped and the prolog sliced off, what remains must be the new root
        // alone, encoded in the part's form without a mark.
        written.chop(after.size());
        QCOMPARE(written.sliced(before.size()), encoded(other, withoutMark(form)));
    }

    // What the package format does not allow, though it is well-formed XML, and what is not well-formed
    // XML though a lenient reader reads past it: refused, saying which.
    void refusesWhatThePackageForbids_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // `reason` is matched as a prefix of `why`, so a row may check a whole message or only its
        // start.
        QTest::addColumn<QString>("reason");
        const QString notXml = u"ist kein XML"_s;
        const QString documentType = u"hat eine Dokumenttypdeklaration"_s;
        const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        // The external document types below are declared with standalone="no".
        const QByteArray notStandalone = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>";
        // Forbidden by the package format.
        QTest::newRow("document type with an entity used inside the root")
            << declaration + "<!DOCTYPE r [<!ENTITY e \"Lok\">]><r a=\"&e;\">&e;</r>" << documentType;
        QTest::newRow("external document type")
            << notStandalone + "<!DOCTYPE r SYSTEM \"vorlage.dtd\"><r/>" << documentType;
        QTest::newRow("external entity referred to in an attribute")
            << notStandalone + "<!DOCTYPE worksheet SYSTEM \"v.dtd\" [<!ENTITY e SYSTEM \"e.xml\">]>"
                               "<worksheet><sheetPr codeName=\"&e;\"/></worksheet>"
            << documentType;
        QTest::newRow("an entity declared twice, the first external")
            << declaration + "<!DOCTYPE r [<!ENTITY e SYSTEM \"e.xml\"><!ENTITY e \"x\">]><r a=\"&e;\"/>" << documentType;
        QTest::newRow("an entity holding markup, with an external subset")
            << notStandalone + "<!DOCTYPE r SYSTEM \"v.dtd\" [<!ENTITY e \"<b/>\">]><r a=\"&e;\"/>" << documentType;
        // The entities nest tenfold four times: a is 10 characters, d is 10,000, and the root's
        // ten references would expand to 100,000. The row expects the document-type refusal.
        QTest::newRow("a billion laughs")
            << declaration + "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                             "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
                             "<r>&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;</r>"
            << documentType;
        // Only this row checks the full message, including what a workbook may hold; the other
        // encoding rows check only the part naming the encoding.
        QTest::newRow("ISO-8859-1") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>Gr\xF6\xDF" "e</r>")
                                    << u"nennt die Zeichenkodierung ISO-8859-1; eine Arbeitsmappe darf nur UTF-8 und UTF-16 enthalten"_s;
        QTest::newRow("windows-1252") << QByteArray("<?xml version='1.0' encoding='windows-1252'?><r/>")
                                      << u"nennt die Zeichenkodierung windows-1252"_s;
        QTest::newRow("UTF-7") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-7\"?><r/>")
                               << u"nennt die Zeichenkodierung UTF-7"_s;
        // The part really is UTF-16LE, yet the row expects a refusal, because the declaration
        // names it by a label other than "UTF-16".
        QTest::newRow("UTF-16LE by another name")
            << encoded("<?xml version=\"1.0\" encoding=\"UTF-16LE\"?><r/>", Form::Utf16LE)
            << u"nennt die Zeichenkodierung UTF-16LE"_s;
        // The length is given because the literal holds NUL bytes, which would end it early if it
        // were read as a C string.
        QTest::newRow("UTF-32LE with a mark") << QByteArray("\xFF\xFE\0\0<\0\0\0r\0\0\0/\0\0\0>\0\0\0", 20)
                                             << u"ist in UTF-32 geschrieben"_s;
        QTest::newRow("UTF-32BE without a mark") << QByteArray("\0\0\0<\0\0\0r\0\0\0/\0\0\0>", 16)
                                                << u"ist in UTF-32 geschrieben"_s;
        // UTF-16 as expat reads it, by a zero first or second byte, where a reader that guesses from a first
        // "<" would read something else; and one of an odd number of bytes, which says so.
        const QString noMark = u"ist in UTF-16 ohne Byte-Order-Mark geschrieben und beginnt nicht mit „<“"_s;
        const QString odd = u"ist kein XML: UTF-16 mit einer ungeraden Zahl von Bytes"_s;
        // As UTF-16LE without a mark this starts 20 00, a zero second byte, and the first
        // character is not "<".
        QTest::newRow("UTF-16LE without a mark, a blank first") << encoded(" <r/>", Form::Utf16LE) << noMark;
        QTest::newRow("UTF-16BE without a mark, a blank first") << encoded(" <r/>", Form::Utf16BE) << noMark;
        // As UTF-16BE this starts 00 0A, a zero first byte.
        QTest::newRow("UTF-16BE without a mark, a line end first") << encoded("\n<r/>", Form::Utf16BE) << noMark;
        QTest::newRow("a character beyond ASCII in UTF-16 without a mark first")
            << encoded("\xC3\xA4<r/>", Form::Utf16LE) << noMark;
        // Eight bytes of UTF-16 plus one make nine, an odd count.
        QTest::newRow("an odd byte after UTF-16LE") << encoded("<r/>", Form::Utf16LE) + QByteArray("\x20") << odd;
        QTest::newRow("an odd byte after UTF-16BE with a mark")
            << encoded("<r/>", Form::Utf16BEMark) + QByteArray(1, '\0') << odd;
        // Eleven bytes in all: the odd count is the expected reason, though the tail also holds a
        // surrogate.
        QTest::newRow("UTF-16 with a high surrogate in an odd part")
            << encoded("<r/>", Form::Utf16LE) + QByteArray("\x00\xD8\x20", 3) << odd;
        // The high surrogate D800, written low byte first, is followed by "a" instead of a low
        // surrogate, so the refusal comes in the middle of the part.
        QTest::newRow("a lone high surrogate in UTF-16")
            << encoded("<r>", Form::Utf16LE) + QByteArray("\x00\xD8", 2) + encoded("a</r>", Form::Utf16LE)
            << u"ist kein XML: UTF-16 mit einem Surrogat ohne sein Gegenstück"_s;
        // Here the unpaired surrogate is the last unit of a big-endian part that has a mark.
        QTest::newRow("a lone high surrogate of plane 16 at the end of UTF-16")
            << encoded("<r/>", Form::Utf16BEMark) + QByteArray("\xDB\xFF", 2)
            << u"ist kein XML: UTF-16 mit einem Surrogat ohne sein Gegenstück"_s;
        // Not well-formed, each taken by one of the lenient readers before.
        const struct
        {
            const char *name;
            // A QByteArray instead of a C string keeps rows with embedded NUL bytes at their full
            // length, as in the 18-byte row below.
            QByteArray bytes;
        } illFormed[] = {
            {"an instruction whose target holds a sign, before the root", "<?a\xC3\x97 x?><r/>"},
            {"the same after the root", "<r/><?a\xC3\x97?>"},
            {"a sign in the document type's name", "<!DOCTYPE r\xC3\x97><r/>"},
            {"standalone twice", "<?xml version=\"1.0\" standalone=\"yes\" standalone=\"yes\"?><r/>"},
            {"the encoding twice", "<?xml version=\"1.0\" encoding=\"UTF-8\" encoding=\"UTF-8\"?><r/>"},
            {"UTF-8 labelled UTF-16", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/>"},
            {"UTF-16 labelled UTF-8", encoded("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>", Form::Utf16LEMark)},
            {"UTF-16 without a mark labelled UTF-8", encoded("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>", Form::Utf16BE)},
            {"a lone low surrogate in UTF-16", encoded("<r>", Form::Utf16BEMark) + QByteArray("\xDC\x00", 2) + encoded("a</r>", Form::Utf16BE)},
            {"a high surrogate at the end of UTF-16", encoded("<r/>", Form::Utf16LE) + QByteArray("\x00\xD8", 2)},
            {"a second mark in UTF-8", "\xEF\xBB\xBF\xEF\xBB\xBF<r/>"},
            {"a second mark in UTF-16", QByteArray("\xFF\xFE\xFF\xFE") + encoded("<r/>", Form::Utf16LE)},
            {"a mark after the root", "<r/>\xEF\xBB\xBF"},
            {"overlong UTF-8, E0 80 80", "<r>\xE0\x80\x80</r>"},
            {"overlong UTF-8, E0 9F BF", "<r>\xE0\x9F\xBF</r>"},
            {"overlong UTF-8, C0 AF", "<r>\xC0\xAF</r>"},
            {"lead byte F8", "<r>\xF8\x88\x80\x80\x80</r>"},
            {"lead byte FF", "<r a=\"\xFF\"/>"},
            {"an encoded high surrogate", "<r>\xED\xA0\x80</r>"},
            {"an encoded low surrogate", "<r>\xED\xB0\x80</r>"},
            {"a character reference with X", "<r>&#X41;</r>"},
            {"a sign in a name", "<r\xC3\xB7/>"},
            {"a name with two colons", "<r xmlns:a=\"urn:v\" a:b:c=\"1\"/>"},
            {"a name ending in a colon", "<r:/>"},
            {"an undeclared prefix", "<r><a:b/></r>"},
            {"an attribute twice among more than 16, apart",
             "<r a=\"1\" b1=\"\" b2=\"\" b3=\"\" b4=\"\" b5=\"\" b6=\"\" b7=\"\" b8=\"\" b9=\"\" b10=\"\" b11=\"\" "
             "b12=\"\" b13=\"\" b14=\"\" b15=\"\" b16=\"\" b17=\"\" a=\"2\"/>"},
            {"one attribute twice through two prefixes", "<r xmlns:a=\"urn:v\" xmlns:b=\"urn:v\" a:x=\"1\" b:x=\"2\"/>"},
            {"text after the root", "<r/>Nach><!-- c -->"},
            {"NUL after the root", QByteArray("<r/>\0<!-- Ende -->", 18)},
            {"a second root", "<r/><r/>"},
            {"< in an attribute", "<r a='<'/>"},
            {"bare &", "<r>a & b</r>"},
            {"an undeclared entity", "<r>&lok;</r>"},
            {"a reference to NUL", "<r>&#0;</r>"},
            {"a reference to a surrogate", "<r a=\"&#xD800;\"/>"},
            {"-- in a comment", "<r><!-- a -- b --></r>"},
            {"-- in a comment before the root", "<!-- a -- b --><r/>"},
            {"]]> in text", "<r>a]]>b</r>"},
            {"a control character", "<r>\x01</r>"},
            {"U+FFFF before the root", "<!-- \xEF\xBF\xBF --><r/>"},
            {"no UTF-8", "<r>\xC3(</r>"},
            {"an instruction named xml", "<r><?XmL x?></r>"},
            {"a document type inside", "<r><!DOCTYPE r></r>"},
            {"a document type after the root", "<r/><!DOCTYPE r>"},
            {"end tag of another", "<r><s></r></s>"},
            {"unclosed", "<r><s/>"},
            {"no root", "<?xml version=\"1.0\"?><!-- leer -->"},
            {"empty", ""},
        };
        // Every ill-formed row expects the same "not XML" prefix, whatever detail follows it.
        for (const auto &row : illFormed)
            QTest::newRow(row.name) << row.bytes << notXml;
    }
    void refusesWhatThePackageForbids()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QString why;
        // A refused part comes back as an empty optional.
        QVERIFY(!XmlPart::read(bytes, why));
        QVERIFY2(why.startsWith(reason), qPrintable(why));
    }

    // Parts changed at random in the characters markup is made of: whatever the check takes, Qt's more
    // lenient reader reads too, and it goes back byte for byte with its root written as it was read.
    // (The declaration stays as it is: expat takes any digits for its version, which Qt's reader does
    // not, and the part goes back with them as it came.)
    void takesNothingMalformed()
    {
        // The base holds each kind of markup the pieces can break: attributes in both quote
        // styles, references, comments, an instruction, CDATA, non-ASCII text and markup after the
        // root.
        const QByteArray base = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!--k--><r a=\"1\" b='x&apos;'>"
                                "<c d=\"&#13;\">t&amp;u</c><!--k--><?p d?><![CDATA[<&]]>\xC3\xA4&#65;<s/></r><?e?>";
        const QList<QByteArray> pieces = {"<", ">", "&", ";", "\"", "'", "=", "/", "!", "?", "-", "[", "]", "#",
                                          "x", " ", "\t", "\n", "\r", QByteArray(1, '\0'), "\x01",
                                          "\xEF\xBF\xBF", "\xEF\xBB\xBF", "\xC3", "\xC3\xA9", "\xC3\x97", "&#0;",
                                          "&#x10FFFF;", "&#xD800;", "]]>", "--", "xml", ":", "<!--", "-->", "<?",
                                          "?>", "</r>", "<s>", "&e;", "a=\"2\"", "<!DOCTYPE r>"};
        // Mutations start just past the first "?>", the end of the declaration, so the declaration
        // is never changed.
        const qsizetype afterDeclaration = base.indexOf("?>") + 2;
        // A fixed seed makes every run try the same 20,000 parts, so a failure repeats.
        QRandomGenerator random(20261215);
        int taken = 0;
        for (int round = 0; round < 20000; ++round) {
            QByteArray bytes = base;
            // `bounded(3)` yields 0 to 2, so each part gets one to three changes.
            const int changes = 1 + int(random.bounded(3));
            for (int c = 0; c < changes; ++c) {
                // The range is taken from the current size, since earlier changes in this round
                // may have grown or shrunk the bytes.
                const qsizetype at = afterDeclaration + random.bounded(int(bytes.size() - afterDeclaration));
                // The three changes are: insert a piece, remove one or two bytes, or replace one
                // byte with a piece.
                switch (random.bounded(3)) {
                case 0: bytes.insert(at, pieces[random.bounded(int(pieces.size()))]); break;
                case 1: bytes.remove(at, 1 + random.bounded(2)); break;
                default: bytes.replace(at, 1, pieces[random.bounded(int(pieces.size()))]);
                }
            }
            QString why;
            const std::optional<XmlPart> part = XmlPart::read(bytes, why);
            // Refused parts are skipped; only what the check takes has to pass the assertions
            // below.
            if (!part)
                continue;
            ++taken;
            // Bytes other than letters, digits and the listed markup characters are
            // percent-encoded, so a failing part prints readably with NUL or control bytes shown
            // as %00 or %01.
            const QByteArray shown = bytes.toPercentEncoding("<>=\"'/!?-[]#&;: ");
            QVERIFY2(qtReads(bytes), shown.constData());
            // The taken part must survive a write-back of its own root with no byte changed.
            QVERIFY2(part->withRoot(part->root()) == bytes, shown.constData());
            const QByteArray root = part->root();
            QVERIFY2(root.startsWith('<') && root.endsWith('>'), shown.constData());
        }
        // Both kinds were tried.
        QVERIFY(taken > 1000 && taken < 19000);
    }

    // A million attributes on one element, a million levels, a million siblings: the check ends (it
    // would not, in any time a test waits, if its work grew with the square of them).
    void takesLargeParts_data()
    {
        // `wellFormed` says whether the check must take the part; a taken part must also give back
        // its root exactly.
        QTest::addColumn<QByteArray>("root");
        QTest::addColumn<bool>("wellFormed");
        QByteArray attributes = "<r";
        for (int i = 0; i < 1000000; ++i)
            attributes += " a" + QByteArray::number(i) + "=\"1\"";
        QTest::newRow("a million attributes") << attributes + "/>" << true;
        // The duplicate of a0 comes at the very end, a million attributes after the first, so only
        // a check that remembers every earlier name can find it.
        QTest::newRow("a million attributes, the first twice") << attributes + " a0=\"2\"/>" << false;
        // Prefixed attributes go through namespace resolution, so duplicates are checked there as
        // well.
        QByteArray prefixed = "<r xmlns:p=\"urn:v\"";
        for (int i = 0; i < 1000000; ++i)
            prefixed += " p:a" + QByteArray::number(i) + "=\"1\"";
        QTest::newRow("a million prefixed attributes") << prefixed + "/>" << true;
        QTest::newRow("a million levels")
            << QByteArray("<r>") + QByteArray("<x>").repeated(1000000) + QByteArray("</x>").repeated(1000000) + "</r>"
            << true;
        // With one end tag short, the root's "</r>" closes an open x, so the mismatch is found
        // only at the very end.
        QTest::newRow("a million levels, one end tag short")
            << QByteArray("<r>") + QByteArray("<x>").repeated(1000000) + QByteArray("</x>").repeated(999999) + "</r>"
            << false;
        QTest::newRow("a million siblings with attributes")
            << "<r>" + QByteArray("<c a=\"1\" b=\"2\" c=\"3\"/>").repeated(1000000) + "</r>" << true;
    }
    void takesLargeParts()
    {
        QFETCH(QByteArray, root);
        QFETCH(bool, wellFormed);
        // The root is wrapped in a declaration and line ends, so `root()` must cut out exactly the
        // bytes between them.
        const QByteArray bytes = "<?xml version=\"1.0\"?>\n" + root + "\n";
        QString why;
        const std::optional<XmlPart> part = XmlPart::read(bytes, why);
        // The check must both end and decide correctly: taken exactly when the row is well-formed.
        QCOMPARE(bool(part), wellFormed);
        if (part)
            QCOMPARE(part->root(), root);
    }
};

// QTEST_MAIN supplies main and runs every slot; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestXmlPart)
#include "tst_xml_part.moc"
