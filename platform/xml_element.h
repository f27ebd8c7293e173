#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>

// A strict check of one XML element in its UTF-8 text, for parts that are written back from a lenient
// parse: whatever passes it goes back well-formed when its pieces are written as they stood.

// The general entities a document may refer to besides the five predefined ones: those its internal
// subset declares, or any name when a part of its document type lies outside the document (an external
// subset or a parameter entity the reader did not expand), where a declaration may stand unseen.
struct XmlEntities
{
    bool anyName = false;
    QSet<QByteArray> declared;
};

// Where the element that begins at `begin` of `text` (UTF-8) ends: one past the ">" that closes it, when
// everything from `begin` to there is a well-formed element of XML 1.0 - valid UTF-8 of characters XML
// allows, names (with one colon at most, inside them), attributes each given once in either quote without "<", references that are complete
// and refer to a character XML allows or to a known entity, comments without "--", processing
// instructions not named "xml", CDATA sections, text without "]]>", end tags that match - and -1
// otherwise. The work grows with the element's size alone, however many attributes or levels it has.
qsizetype wellFormedElementEnd(QByteArrayView text, qsizetype begin, const XmlEntities &entities);

// Whether UTF-8 text is valid and holds only characters XML allows.
bool onlyXmlCharacters(QByteArrayView utf8);
