#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <initializer_list>
#include <optional>

// A part of an Office Open XML package that is read to be written back with its root element made anew.
// The package format takes XML in UTF-8 or UTF-16 only, with a declaration naming no other, and without a
// document type; a part must be that and well-formed XML with namespaces throughout, as libexpat judges
// it, or it is refused before anything is written. What stands around the root - byte-order mark,
// declaration, comments, processing instructions, white space - goes back byte for byte, and the root in
// the part's own encoding, so that a part goes back as well-formed as it came.
class XmlPart final
{
public:
    enum class Encoding { Utf8, Utf16LE, Utf16BE };

    XmlPart() = default;

    // The part that `bytes` hold; none, with `why` saying why in words that follow "Teil <name> ", when
    // the part is not one the package format allows or not well-formed.
    static std::optional<XmlPart> read(const QByteArray &bytes, QString &why);

    Encoding encoding() const { return m_encoding; }
    // The root element, in UTF-8.
    QByteArray root() const;
    // The part with `root` (UTF-8) in place of its root element, in the part's encoding.
    QByteArray withRoot(QByteArrayView root) const { return withRoot({root}); }
    // The same with the root given as pieces that follow one another: the part is made in one buffer of
    // its final size, so that a large root is never put together on its own first.
    QByteArray withRoot(std::initializer_list<QByteArrayView> root) const;

private:
    QByteArray m_bytes;
    qsizetype m_rootBegin = 0;
    qsizetype m_rootEnd = 0;
    Encoding m_encoding = Encoding::Utf8;
};
