#include "platform/xml_part.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <climits>
#include <expat.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kOnlyUnicode = u"; eine Arbeitsmappe darf nur UTF-8 und UTF-16 enthalten"_s;

// Whether the bytes begin as UTF-32 does, with or without a byte-order mark: expat reads no UTF-32, and
// would call such a part malformed where it is only in a form the package format does not allow.
bool looksLikeUtf32(QByteArrayView bytes)
{
    static const QByteArrayView starts[] = {QByteArrayView("\x00\x00\xFE\xFF", 4), QByteArrayView("\xFF\xFE\x00\x00", 4),
                                            QByteArrayView("\x00\x00\x00<", 4), QByteArrayView("<\x00\x00\x00", 4)};
    return std::any_of(std::begin(starts), std::end(starts), [bytes](QByteArrayView start) { return bytes.startsWith(start); });
}

// The form expat reads a part in, as its scan of a document's first two bytes decides it: a byte-order
// mark; else UTF-16BE when the first byte is zero and UTF-16LE when the second is; else UTF-8.
XmlPart::Encoding formOfStart(QByteArrayView bytes)
{
    if (bytes.size() < 2)
        return XmlPart::Encoding::Utf8;
    if (bytes.startsWith("\xFE\xFF") || bytes[0] == '\0')
        return XmlPart::Encoding::Utf16BE;
    if (bytes.startsWith("\xFF\xFE") || bytes[1] == '\0')
        return XmlPart::Encoding::Utf16LE;
    return XmlPart::Encoding::Utf8;
}

// The form of the "<" at `at`, where expat found the root element begin: in UTF-8 a name follows it, never
// a zero byte.
XmlPart::Encoding formAt(QByteArrayView bytes, qsizetype at)
{
    if (bytes[at] == '\0')
        return XmlPart::Encoding::Utf16BE;
    if (at + 1 < bytes.size() && bytes[at + 1] == '\0')
        return XmlPart::Encoding::Utf16LE;
    return XmlPart::Encoding::Utf8;
}

// Whether every surrogate of UTF-16 text stands in a pair. expat takes a high surrogate before any code
// unit; decoded, the lone one would come back as another character.
bool surrogatesPaired(QByteArrayView bytes, bool littleEndian)
{
    bool highBefore = false;
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        const auto upper = static_cast<unsigned char>(bytes[littleEndian ? i + 1 : i]);
        const bool high = upper >= 0xD8 && upper <= 0xDB;
        const bool low = upper >= 0xDC && upper <= 0xDF;
        // A low surrogate follows a high one, and nothing else does.
        if (low != highBefore)
            return false;
        highBefore = high;
    }
    return !highBefore;
}

// Why a part expat reads as UTF-16 is refused before it is parsed, or nothing. expat takes UTF-16 without a
// byte-order mark whatever it begins with, where XML asks for the mark; a reader that guesses the form
// from the first character, "<", reads one that begins otherwise as something else.
QString refusalOfUtf16(QByteArrayView bytes, XmlPart::Encoding form)
{
    const bool littleEndian = form == XmlPart::Encoding::Utf16LE;
    if (bytes.size() % 2 != 0)
        return u"ist kein XML: UTF-16 mit einer ungeraden Zahl von Bytes"_s;
    const bool mark = bytes.startsWith(littleEndian ? "\xFF\xFE" : "\xFE\xFF");
    if (!mark && bytes[littleEndian ? 0 : 1] != '<')
        return u"ist in UTF-16 ohne Byte-Order-Mark geschrieben und beginnt nicht mit „<“"_s;
    if (!surrogatesPaired(bytes, littleEndian))
        return u"ist kein XML: UTF-16 mit einem Surrogat ohne sein Gegenstück"_s;
    return {};
}

QStringConverter::Encoding converterEncoding(XmlPart::Encoding encoding)
{
    switch (encoding) {
    case XmlPart::Encoding::Utf16LE: return QStringConverter::Utf16LE;
    case XmlPart::Encoding::Utf16BE: return QStringConverter::Utf16BE;
    case XmlPart::Encoding::Utf8: break;
    }
    return QStringConverter::Utf8;
}

// What the parse finds: where the root element stands, in bytes of the part, and why the part is refused
// when it is well-formed so far but not allowed.
struct Reading
{
    XML_Parser parser = nullptr;
    XML_Index depth = 0;
    XML_Index rootBegin = -1;
    XML_Index rootEnd = -1;
    QString refusal;

    void refuse(const QString &why)
    {
        refusal = why;
        XML_StopParser(parser, XML_FALSE);
    }
};

void XMLCALL declaration(void *data, const XML_Char *, const XML_Char *encoding, int)
{
    auto *reading = static_cast<Reading *>(data);
    if (!encoding)
        return;
    // expat itself checks that the name fits the bytes.
    const QByteArray name(encoding);
    if (name.compare("UTF-8", Qt::CaseInsensitive) != 0 && name.compare("UTF-16", Qt::CaseInsensitive) != 0)
        reading->refuse(u"nennt die Zeichenkodierung "_s + QString::fromUtf8(name) + kOnlyUnicode);
}

void XMLCALL documentType(void *data, const XML_Char *, const XML_Char *, const XML_Char *, int)
{
    // Stopped at its start, before an internal subset's declarations are read.
    static_cast<Reading *>(data)->refuse(u"hat eine Dokumenttypdeklaration, die eine Arbeitsmappe nicht enthalten darf"_s);
}

void XMLCALL elementStart(void *data, const XML_Char *, const XML_Char **)
{
    auto *reading = static_cast<Reading *>(data);
    if (reading->depth++ == 0)
        reading->rootBegin = XML_GetCurrentByteIndex(reading->parser);
}

void XMLCALL elementEnd(void *data, const XML_Char *)
{
    auto *reading = static_cast<Reading *>(data);
    if (--reading->depth == 0)
        reading->rootEnd = XML_GetCurrentByteIndex(reading->parser) + XML_GetCurrentByteCount(reading->parser);
}

struct ParserFree
{
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

} // namespace

std::optional<XmlPart> XmlPart::read(const QByteArray &bytes, QString &why)
{
    if (looksLikeUtf32(bytes)) {
        why = u"ist in UTF-32 geschrieben"_s + kOnlyUnicode;
        return std::nullopt;
    }
    XmlPart part;
    part.m_bytes = bytes;
    part.m_encoding = formOfStart(bytes);
    if (part.m_encoding != Encoding::Utf8) {
        why = refusalOfUtf16(bytes, part.m_encoding);
        if (!why.isEmpty())
            return std::nullopt;
    }

    // With namespaces, so that a prefix used undeclared or a name of two colons is refused as well. The
    // part is handed over whole where it can be: expat's work on one token fed in pieces grows with the
    // square of the pieces.
    const std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreateNS(nullptr, '\x01'));
    if (!parser)
        throw std::bad_alloc();
    Reading reading;
    reading.parser = parser.get();
    XML_SetUserData(parser.get(), &reading);
    XML_SetXmlDeclHandler(parser.get(), declaration);
    XML_SetStartDoctypeDeclHandler(parser.get(), documentType);
    XML_SetElementHandler(parser.get(), elementStart, elementEnd);
    XML_Status status = XML_STATUS_OK;
    qsizetype at = 0;
    do {
        const int size = int(std::min<qsizetype>(bytes.size() - at, INT_MAX));
        at += size;
        status = XML_Parse(parser.get(), bytes.constData() + at - size, size, at == bytes.size());
    } while (status == XML_STATUS_OK && at < bytes.size());
    if (!reading.refusal.isEmpty()) {
        why = reading.refusal;
        return std::nullopt;
    }
    if (status != XML_STATUS_OK || reading.rootBegin < 0 || reading.rootEnd <= reading.rootBegin) {
        why = u"ist kein XML: Zeile %1, Spalte %2"_s.arg(XML_GetCurrentLineNumber(parser.get()))
                  .arg(XML_GetCurrentColumnNumber(parser.get()) + 1);
        return std::nullopt;
    }
    // The root is taken and written back in the form expat read it in; were that ever another than the
    // one its start shows, the part would go back in two.
    if (formAt(bytes, qsizetype(reading.rootBegin)) != part.m_encoding) {
        why = u"ist kein XML: das Wurzelelement steht in einer anderen Zeichenkodierung als der Anfang"_s;
        return std::nullopt;
    }
    part.m_rootBegin = qsizetype(reading.rootBegin);
    part.m_rootEnd = qsizetype(reading.rootEnd);
    return part;
}

QByteArray XmlPart::root() const
{
    const QByteArrayView element = QByteArrayView(m_bytes).sliced(m_rootBegin, m_rootEnd - m_rootBegin);
    if (m_encoding == Encoding::Utf8)
        return element.toByteArray();
    QStringDecoder decoder(converterEncoding(m_encoding), QStringConverter::Flag::Stateless);
    return QString(decoder(element)).toUtf8();
}

QByteArray XmlPart::withRoot(std::initializer_list<QByteArrayView> root) const
{
    const QByteArrayView before = QByteArrayView(m_bytes).first(m_rootBegin);
    const QByteArrayView after = QByteArrayView(m_bytes).sliced(m_rootEnd);
    const bool utf8 = m_encoding == Encoding::Utf8;
    // In UTF-16 every character takes two bytes, but one beyond U+FFFF four, which begins with F0-F4 in
    // UTF-8; continuation bytes count for nothing.
    qsizetype size = before.size() + after.size();
    for (const QByteArrayView piece : root) {
        if (utf8) {
            size += piece.size();
            continue;
        }
        for (const char c : piece) {
            const auto byte = static_cast<unsigned char>(c);
            size += (byte & 0xC0) == 0x80 ? 0 : byte >= 0xF0 ? 4 : 2;
        }
    }
    QByteArray part;
    part.reserve(size);
    part += before;
    // Decoded and encoded a slice at a time; the decoder carries a character split between slices or pieces.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QStringEncoder encoder(converterEncoding(m_encoding), QStringConverter::Flag::Stateless);
    constexpr qsizetype kSlice = 1 << 16;
    for (const QByteArrayView piece : root) {
        if (utf8) {
            part += piece;
            continue;
        }
        for (qsizetype at = 0; at < piece.size(); at += kSlice)
            part += QByteArray(encoder(QString(decoder(piece.sliced(at, std::min(kSlice, piece.size() - at))))));
    }
    part += after;
    return part;
}
