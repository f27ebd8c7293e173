/*
 * Decides whether the UTF-8 bytes from a given offset form one well-formed XML element, with no
 * tree built and no text copied. A Scanner holds the text, the entities it may refer to and one
 * read position, m_at, that every private reading method moves forward and that none moves back.
 * The method `element` reads a start tag and then repeats text followed by markup until the stack
 * of open element names is empty. Each reading method returns false on the first thing XML does
 * not allow, and the whole scan then ends with -1. The open names and attribute names are views
 * into the text, which must stay alive while the scanner works.
 */
#include "platform/xml_element.h"

#include <algorithm>
#include <vector>

namespace {

// The characters XML 1.0 allows anywhere. Surrogates and U+FFFE and U+FFFF fail, and so do control
// characters other than tab, LF and CR: 0x1F and 0xFFFE are refused, 0x9 passes.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// The characters a name may begin with. Digits, "-", "." and the marks that isNameChar adds may
// only follow, so "1a" and "-a" are no names.
bool isNameStart(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || (c >= 0xC0 && c <= 0xD6)
           || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D)
           || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F)
           || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF)
           || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameChar(char32_t c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7
           || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// Takes one byte, since all four spaces are ASCII. A byte of a multi-byte UTF-8 character is 0x80
// or above and never matches.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// No code point has this value, so no character or name test accepts it. Callers still look at the
// length that peek returns, which is 0 whenever this is returned.
constexpr char32_t kInvalid = 0xFFFFFFFF;

class Scanner
{
public:
    // Both the text and `entities` are kept by reference, so both must outlive the scanner.
    Scanner(QByteArrayView text, const XmlEntities &entities)
        : m_p(reinterpret_cast<const unsigned char *>(text.data())), m_n(text.size()), m_entities(entities)
    {
    }

    // One past the element's closing ">", or -1. Nothing after that ">" is read.
    qsizetype element(qsizetype begin);
    // Whether the whole text is characters XML allows.
    bool characters();

private:
    // The character at m_at and its length in bytes (0 at the end or on bytes that are no UTF-8).
    char32_t peek(int &length) const;
    // Takes one character XML allows; false at the end or on anything else.
    bool character();
    bool startsWith(const char *literal) const;
    // Moves m_at only when the whole literal matches. startsWith never reads past the end of the
    // text.
    bool take(const char *literal);
    // Leaves m_at on the first byte that cannot go on the name. On false, m_at has not moved.
    bool takeName(QByteArrayView &name);
    // A name as XML with namespaces has it: one colon at most, between two parts.
    bool takeQualifiedName(QByteArrayView &name);
    void skipSpace();
    bool reference();
    bool attributeValue();
    // A start tag after its "<"; `empty` tells whether it closed itself.
    bool startTag(bool &empty);
    bool endTag();
    // Characters XML allows up to and including `end`.
    bool charactersUntil(const char *end);
    bool comment();
    bool processingInstruction();
    bool text();

    // Unsigned, so that bytes from 0x80 up compare as the values 128 to 255.
    const unsigned char *m_p;
    qsizetype m_n;
    qsizetype m_at = 0;
    const XmlEntities &m_entities;
    // Elements whose start tag has been read and whose end tag has not, innermost last.
    std::vector<QByteArrayView> m_open;
    // Reused from tag to tag, so a tag costs no new allocation once the vector is large enough.
    std::vector<QByteArrayView> m_attributes;
};

char32_t Scanner::peek(int &length) const
{
    length = 0;
    if (m_at >= m_n)
        return kInvalid;
    // Example: C3 A9 gives size 2 and c = 0x03, then (0x03 << 6) | 0x29 = 0xE9, "é". A
    // continuation byte 80–BF or a byte F8–FF found here begins no character.
    const unsigned char b = m_p[m_at];
    if (b < 0x80) {
        length = 1;
        return b;
    }
    int size;
    char32_t c;
    char32_t least;
    if ((b & 0xE0) == 0xC0) {
        size = 2, c = b & 0x1F, least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        size = 3, c = b & 0x0F, least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        size = 4, c = b & 0x07, least = 0x10000;
    } else {
        return kInvalid;
    }
    // A sequence cut off by the end of the text.
    if (m_at + size > m_n)
        return kInvalid;
    for (int i = 1; i < size; ++i) {
        const unsigned char next = m_p[m_at + i];
        if ((next & 0xC0) != 0x80)
            return kInvalid;
        c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms and encoded surrogates are no UTF-8.
    if (c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return kInvalid;
    length = size;
    return c;
}

// m_at stays where it was on false.
bool Scanner::character()
{
    int length;
    const char32_t c = peek(length);
    if (length == 0 || !isXmlChar(c))
        return false;
    m_at += length;
    return true;
}

bool Scanner::startsWith(const char *literal) const
{
    for (qsizetype i = 0; literal[i]; ++i)
        if (m_at + i >= m_n || m_p[m_at + i] != static_cast<unsigned char>(literal[i]))
            return false;
    return true;
}

bool Scanner::take(const char *literal)
{
    if (!startsWith(literal))
        return false;
    m_at += qsizetype(std::char_traits<char>::length(literal));
    return true;
}

bool Scanner::takeName(QByteArrayView &name)
{
    const qsizetype start = m_at;
    int length;
    char32_t c = peek(length);
    if (length == 0 || !isNameStart(c))
        return false;
    // The first character has already passed isNameStart, so the loop first steps over it and then
    // tests each following one.
    do {
        m_at += length;
        c = peek(length);
    } while (length != 0 && isNameChar(c));
    name = QByteArrayView(reinterpret_cast<const char *>(m_p) + start, m_at - start);
    return true;
}

bool Scanner::takeQualifiedName(QByteArrayView &name)
{
    if (!takeName(name))
        return false;
    const qsizetype colon = name.indexOf(':');
    // "a:b" passes. ":b", "a:" and "a:b:c" fail. On failure the name has been taken anyway;
    // callers give up the whole scan at that point.
    return colon < 0 || (colon > 0 && colon < name.size() - 1 && name.lastIndexOf(':') == colon);
}

void Scanner::skipSpace()
{
    while (m_at < m_n && isSpace(char(m_p[m_at])))
        ++m_at;
}

// After "&": a character reference to a character XML allows, a predefined entity, or one the document
// knows.
bool Scanner::reference()
{
    if (take("#")) {
        // Only a lowercase "x" starts a hexadecimal reference. "&#X41;" takes no digit and fails.
        const bool hex = take("x");
        char32_t value = 0;
        int digits = 0;
        while (m_at < m_n) {
            const char d = char(m_p[m_at]);
            int digit;
            if (d >= '0' && d <= '9')
                digit = d - '0';
            else if (hex && d >= 'a' && d <= 'f')
                digit = d - 'a' + 10;
            else if (hex && d >= 'A' && d <= 'F')
                digit = d - 'A' + 10;
            else
                break;
            // Anything past the last code point stays past it, however many digits follow.
            value = std::min<char32_t>(value * (hex ? 16 : 10) + char32_t(digit), 0x110000);
            ++digits;
            ++m_at;
        }
        return digits > 0 && take(";") && isXmlChar(value);
    }
    QByteArrayView name;
    // An entity name holds no colon when the text is read with namespaces.
    if (!takeName(name) || name.contains(':') || !take(";"))
        return false;
    static const QByteArrayView predefined[] = {"lt", "gt", "amp", "apos", "quot"};
    if (std::find(std::begin(predefined), std::end(predefined), name) != std::end(predefined))
        return true;
    return m_entities.anyName || m_entities.declared.contains(name.toByteArray());
}

bool Scanner::attributeValue()
{
    if (m_at >= m_n || (m_p[m_at] != '"' && m_p[m_at] != '\''))
        return false;
    // The other quote may stand inside: 'a"b' passes.
    const unsigned char quote = m_p[m_at++];
    for (;;) {
        if (m_at >= m_n)
            return false;
        const unsigned char c = m_p[m_at];
        if (c == quote) {
            ++m_at;
            return true;
        }
        if (c == '<')
            return false;
        if (c == '&') {
            ++m_at;
            if (!reference())
                return false;
        } else if (!character()) {
            return false;
        }
    }
}

bool Scanner::startTag(bool &empty)
{
    QByteArrayView name;
    if (!takeQualifiedName(name))
        return false;
    m_attributes.clear();
    for (;;) {
        const qsizetype beforeSpace = m_at;
        skipSpace();
        if (take("/>")) {
            empty = true;
            break;
        }
        if (take(">")) {
            empty = false;
            m_open.push_back(name);
            break;
        }
        QByteArrayView attribute;
        // An attribute must follow white space. In <a b="1"c="2"> nothing is skipped before c, so
        // the tag fails.
        if (m_at == beforeSpace || !takeQualifiedName(attribute))
            return false;
        skipSpace();
        if (!take("="))
            return false;
        skipSpace();
        if (!attributeValue())
            return false;
        m_attributes.push_back(attribute);
    }
    // Each attribute once: a few are compared pair by pair, many sorted, so that a tag with a million
    // of them takes no longer than sorting them.
    if (m_attributes.size() <= 16) {
        // At 16 attributes this is 120 comparisons.
        for (size_t i = 0; i < m_attributes.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                if (m_attributes[i] == m_attributes[j])
                    return false;
    } else {
        std::sort(m_attributes.begin(), m_attributes.end());
        if (std::adjacent_find(m_attributes.begin(), m_attributes.end()) != m_attributes.end())
            return false;
    }
    return true;
}

bool Scanner::endTag()
{
    QByteArrayView name;
    // "</a >" passes. "</ a>" fails, because no name begins at the space.
    if (m_open.empty() || !takeQualifiedName(name) || name != m_open.back())
        return false;
    m_open.pop_back();
    skipSpace();
    return take(">");
}

bool Scanner::charactersUntil(const char *end)
{
    // The end is looked for before each character is taken, so the text stops at the first place
    // where `end` begins.
    while (!take(end))
        if (!character())
            return false;
    return true;
}

// The first "--" in a comment must end it.
bool Scanner::comment()
{
    // In "<!-- a -- b -->" the text stops at the first "--", and the ">" is then missing.
    return charactersUntil("--") && take(">");
}

bool Scanner::processingInstruction()
{
    QByteArrayView target;
    if (!takeName(target))
        return false;
    // Parts are read with namespaces, where a target holds no colon.
    if (target.contains(':') || (target.size() == 3 && target.compare("xml", Qt::CaseInsensitive) == 0))
        return false;
    // A target with no data, such as "<?pi?>".
    if (take("?>"))
        return true;
    const qsizetype beforeSpace = m_at;
    skipSpace();
    // Data must follow white space: "<?pi/x?>" fails.
    return m_at != beforeSpace && charactersUntil("?>");
}

bool Scanner::characters()
{
    while (m_at < m_n)
        if (!character())
            return false;
    return true;
}

// Character data up to the next "<" or the end.
bool Scanner::text()
{
    // Text that reaches the end of the input returns true here; `element` then fails on the
    // missing "<".
    while (m_at < m_n && m_p[m_at] != '<') {
        if (m_p[m_at] == '&') {
            ++m_at;
            if (!reference())
                return false;
        } else if (startsWith("]]>") || !character()) {
            return false;
        }
    }
    return true;
}

qsizetype Scanner::element(qsizetype begin)
{
    m_at = begin;
    if (!take("<"))
        return -1;
    bool empty = false;
    if (!startTag(empty))
        return -1;
    // A root that closes itself, "<a/>", pushes nothing, so this loop is skipped and 4 is returned
    // for begin 0. For "<a>x</a>" the loop runs once and 8 is returned.
    while (!m_open.empty()) {
        if (!text() || !take("<"))
            return -1;
        bool ok;
        if (take("/"))
            ok = endTag();
        else if (take("!--"))
            ok = comment();
        else if (take("![CDATA["))
            ok = charactersUntil("]]>");
        else if (take("?"))
            ok = processingInstruction();
        else
            ok = startTag(empty);
        if (!ok)
            return -1;
    }
    return m_at;
}

} // namespace

bool onlyXmlCharacters(QByteArrayView utf8)
{
    // Empty text gives true. The temporary XmlEntities lives until the end of the full expression,
    // which includes the whole scan.
    return Scanner(utf8, XmlEntities()).characters();
}

qsizetype wellFormedElementEnd(QByteArrayView text, qsizetype begin, const XmlEntities &entities)
{
    // A `begin` that is at or past the end of the text fails the first take("<") and gives -1.
    return Scanner(text, entities).element(begin);
}
