#include "platform/xml_element.h"

#include <QRandomGenerator>
#include <QXmlStreamReader>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Qt's own reader on a whole document: whether it is well-formed XML.
bool strictlyWellFormed(const QByteArray &document)
{
    QXmlStreamReader xml(document);
    xml.setNamespaceProcessing(false);
    while (!xml.atEnd())
        xml.readNext();
    return !xml.hasError();
}

// Whether UTF-8 text holds none of the characters XML does not allow: control characters other than
// tab, line feed and carriage return, U+FFFE and U+FFFF.
bool onlyXmlCharacters(const QByteArray &text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return false;
    return !text.contains("\xEF\xBF\xBE") && !text.contains("\xEF\xBF\xBF");
}

const QByteArray kDocumentType = "<!DOCTYPE r [<!ENTITY e \"E\">]>";

// The check's verdict on an element as a document's root, with the entity `e` declared: the element
// must end where the check says, and only what XML allows after a root may follow it.
bool checkedWellFormed(const QByteArray &root)
{
    XmlEntities entities;
    entities.declared.insert("e");
    const qsizetype end = wellFormedElementEnd(root, 0, entities);
    return end > 0 && strictlyWellFormed("<r/>" + root.mid(end));
}

} // namespace

class TestXmlElement final : public QObject
{
    Q_OBJECT

private slots:
    // What a lenient parser reads past, and what XML allows though it looks odd.
    void judgesAsXmlDoes_data()
    {
        QTest::addColumn<QByteArray>("root");
        QTest::addColumn<bool>("wellFormed");
        // Qt's reader takes a document type anywhere, so it is not asked about that row.
        QTest::addColumn<bool>("askQt");
        QTest::newRow("'\"' in single quotes") << QByteArray("<r a='0\" St\xC3\xBC" "ck\"'/>") << true << true;
        QTest::newRow("' in double quotes") << QByteArray("<r a=\"it's\"/>") << true << true;
        QTest::newRow("references of every kind")
            << QByteArray("<r a=\"&#13;&#x9;&lt;&amp;&quot;&e;\">&#x10FFFF;&gt;&apos;&e;</r>") << true << true;
        QTest::newRow("line ends and tabs in an attribute") << QByteArray("<r a=\"1\r\n2\t3\n\"/>") << true << true;
        QTest::newRow("markup in CDATA") << QByteArray("<r><![CDATA[<&]]]]></r>") << true << true;
        QTest::newRow("comment, instruction, empty comment")
            << QByteArray("<r><!-- a - b --><?p  x ?><?q?><!----></r>") << true << true;
        QTest::newRow("> in text and attribute") << QByteArray("<r a=\">\">]>]]</r>") << true << true;
        QTest::newRow("white space in tags") << QByteArray("<r\n a = '1'\t><s\n/></r\n>") << true << true;
        QTest::newRow("names beyond ASCII") << QByteArray("<\xC3\xA4r \xC3\xB6:b=\"1\">\xF0\x9F\x98\x80</\xC3\xA4r>")
                                            << true << true;
        QTest::newRow("< in an attribute") << QByteArray("<r a='<'/>") << false << true;
        QTest::newRow("bare &") << QByteArray("<r>a & b</r>") << false << true;
        QTest::newRow("& in an attribute") << QByteArray("<r a=\"&\"/>") << false << true;
        QTest::newRow("reference without ;") << QByteArray("<r>&lt</r>") << false << true;
        QTest::newRow("undeclared entity") << QByteArray("<r>&lok;</r>") << false << true;
        QTest::newRow("reference to NUL") << QByteArray("<r>&#0;</r>") << false << true;
        QTest::newRow("reference to a surrogate") << QByteArray("<r a=\"&#xD800;\"/>") << false << true;
        QTest::newRow("reference past Unicode") << QByteArray("<r>&#x110000;</r>") << false << true;
        QTest::newRow("reference with endless digits") << QByteArray("<r>&#" + QByteArray(40, '9') + ";</r>") << false << true;
        QTest::newRow("empty character reference") << QByteArray("<r>&#x;</r>") << false << true;
        QTest::newRow("attribute twice") << QByteArray("<r a=\"1\" a=\"2\"/>") << false << true;
        QTest::newRow("-- in a comment") << QByteArray("<r><!-- a -- b --></r>") << false << true;
        QTest::newRow("comment ending in -") << QByteArray("<r><!-- a ---></r>") << false << true;
        QTest::newRow("]]> in text") << QByteArray("<r>a]]>b</r>") << false << true;
        QTest::newRow("control character") << QByteArray("<r>\x01</r>") << false << true;
        QTest::newRow("NUL") << QByteArray("<r>a\0b</r>", 10) << false << true;
        QTest::newRow("U+FFFF") << QByteArray("<r>\xEF\xBF\xBF</r>") << false << true;
        QTest::newRow("no UTF-8") << QByteArray("<r>\xC3(</r>") << false << true;
        QTest::newRow("overlong UTF-8") << QByteArray("<r>\xC0\xAF</r>") << false << true;
        QTest::newRow("encoded surrogate") << QByteArray("<r>\xED\xA0\x80</r>") << false << true;
        QTest::newRow("name with a sign") << QByteArray("<r\xC3\x97/>") << false << true;
        QTest::newRow("name with two colons") << QByteArray("<r a:b:c=\"1\"/>") << false << true;
        QTest::newRow("name ending in a colon") << QByteArray("<r:/>") << false << true;
        QTest::newRow("instruction named xml") << QByteArray("<r><?XmL x?></r>") << false << true;
        QTest::newRow("instruction without space") << QByteArray("<r><?p/x?></r>") << false << true;
        QTest::newRow("document type inside") << QByteArray("<r><!DOCTYPE r></r>") << false << false;
        QTest::newRow("attributes without space") << QByteArray("<r a=\"1\"b=\"2\"/>") << false << true;
        QTest::newRow("unquoted attribute") << QByteArray("<r a=1/>") << false << true;
        QTest::newRow("end tag of another") << QByteArray("<r><s></r></s>") << false << true;
        QTest::newRow("unclosed") << QByteArray("<r><s/>") << false << true;
        QTest::newRow("text after the root") << QByteArray("<r/>Nach><!-- c -->") << false << true;
        QTest::newRow("NUL after the root") << QByteArray("<r/>\0<!-- Ende -->", 18) << false << true;
        QTest::newRow("comment and instruction after the root") << QByteArray("<r/>\r\n<!-- c --><?p?> ") << true << true;
    }
    void judgesAsXmlDoes()
    {
        QFETCH(QByteArray, root);
        QFETCH(bool, wellFormed);
        QFETCH(bool, askQt);
        if (askQt)
            QCOMPARE(strictlyWellFormed(kDocumentType + root), wellFormed);
        QCOMPARE(checkedWellFormed(root), wellFormed);
    }

    // Elements changed at random in the characters markup is made of: the check agrees with Qt's reader
    // on every one. (Qt's reader takes characters that are no name characters in the target of a
    // processing instruction; the table above has such a name.)
    void agreesWithAStrictReaderOnChangedElements()
    {
        const QByteArray base = "<r a=\"1\" b='x&apos;'><c d=\"&#13;\">t&amp;u&e;</c><!--k--><?p d?>"
                                "<![CDATA[<&]]>\xC3\xA4&#65;<s/></r>";
        const QList<QByteArray> pieces = {"<", ">", "&", ";", "\"", "'", "=", "/", "!", "?", "-", "[", "]", "#",
                                          "x", " ", "\t", "\n", "\r", QByteArray(1, '\0'), "\x01",
                                          "\xEF\xBF\xBF", "\xC3", "\xC3\xA9", "&#0;", "&#x10FFFF;", "&#xD800;",
                                          "]]>", "--", "xml", ":", "<!--", "-->", "<?", "?>", "</r>", "<s>", "&e;",
                                          "&f;", "a=\"2\""};
        QRandomGenerator random(20261215);
        int wellFormed = 0;
        for (int round = 0; round < 20000; ++round) {
            QByteArray root = base;
            const int changes = 1 + int(random.bounded(3));
            for (int c = 0; c < changes; ++c) {
                // The element begins where it began: what may stand before a root is not its part.
                const qsizetype at = 1 + random.bounded(int(root.size()));
                switch (random.bounded(3)) {
                case 0: root.insert(at, pieces[random.bounded(int(pieces.size()))]); break;
                case 1: root.remove(at, 1 + random.bounded(2)); break;
                default: root.replace(at, 1, pieces[random.bounded(int(pieces.size()))]);
                }
            }
            // Qt's reader takes U+FFFF or a control character in a name, where XML allows them no more
            // than anywhere else.
            const bool expected = strictlyWellFormed(kDocumentType + root) && onlyXmlCharacters(root);
            wellFormed += expected;
            QVERIFY2(checkedWellFormed(root) == expected,
                     qPrintable(u"%1: %2"_s.arg(expected ? u"refused"_s : u"taken"_s,
                                                QString::fromLatin1(root.toPercentEncoding("<>=\"'/!?-[]#&;: ")))));
        }
        // Both kinds were tried.
        QVERIFY(wellFormed > 1000 && wellFormed < 19000);
    }

    // A million attributes on one element, a million levels, a million siblings: the check ends (it
    // would not, in any time a test waits, if its work grew with the square of them).
    void takesLargeElements_data()
    {
        QTest::addColumn<QByteArray>("root");
        QTest::addColumn<bool>("wellFormed");
        QByteArray attributes = "<r";
        for (int i = 0; i < 1000000; ++i)
            attributes += " a" + QByteArray::number(i) + "=\"1\"";
        QTest::newRow("a million attributes") << attributes + "/>" << true;
        QTest::newRow("a million attributes, the last twice") << attributes + " a999999=\"2\"/>" << false;
        QTest::newRow("a million levels")
            << QByteArray("<r>") + QByteArray("<x>").repeated(1000000) + QByteArray("</x>").repeated(1000000) + "</r>"
            << true;
        QTest::newRow("a million siblings with attributes")
            << "<r>" + QByteArray("<c a=\"1\" b=\"2\" c=\"3\"/>").repeated(1000000) + "</r>" << true;
    }
    void takesLargeElements()
    {
        QFETCH(QByteArray, root);
        QFETCH(bool, wellFormed);
        const qsizetype end = wellFormedElementEnd(root, 0, {});
        QCOMPARE(end, wellFormed ? root.size() : -1);
    }
};

QTEST_MAIN(TestXmlElement)
#include "tst_xml_element.moc"
