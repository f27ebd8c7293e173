/*
 * Builds the few SQL texts that hold a value or name literally: quotes are doubled, LIKE wildcards
 * are bracketed, and field names given by data or the user are checked against the table.
 */
#include "platform/sql_text.h"

#include "platform/database.h"

QString sqlLiteral(const QString &value)
{
    QString text = value;
    text.replace(u'\'', QStringLiteral("''"));
    return u'\'' + text + u'\'';
}

QString likeLiteral(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[')
            out += u'[' + QString(c) + u']';
        else
            out += c;
    }
    return out;
}

QString sqlName(const QString &name)
{
    QString text = name;
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

QString checkedFieldName(const TableDef &table, const QString &name)
{
    // The name is trimmed before lookup, and the result quotes the field's stored name, not the
    // caller's text.
    const FieldDef *field = table.field(name.trimmed());
    return field ? sqlName(field->name) : QString();
}
