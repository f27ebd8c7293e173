#include "app/text_files.h"


#include "app/errors.h"
#include "kit/hourglass.h"
#include "app/state.h"
#include "platform/common_dialog.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/error_sink.h"
#include "platform/save_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

constexpr int kFieldCount = 5;

// The lines of a text up to and including the first empty one, which ends the data; nothing after it is
// looked at. CR LF, LF and CR end a line, converted in the same pass that splits.
QStringList dataLines(const QString &text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        lines << text.mid(start, end - start);
        if (end == start)
            break;
        start = end;
        if (start < n && text[start] == u'\r')
            ++start;
        if (start < n && text[start] == u'\n' && text[start - 1] != u'\n')
            ++start;
    }
    return lines;
}

[[noreturn]] void refuseImport(const QString &path, const QString &why)
{
    throw AppError(ErrorNumber::FileAccess, u"Die Datei "_s + QDir::toNativeSeparators(path) + why);
}

[[noreturn]] void refuseTooLarge(const QString &path)
{
    refuseImport(path, u" ist zu groß zum Einlesen (mehr als %1 MB)."_s.arg(kImportLimit / (1024 * 1024)));
}

// A file to import, opened: a regular file (no device, pipe or folder, also not behind a link) of at
// most kImportLimit bytes.
void openForImport(QFile &file)
{
    const QString path = file.fileName();
    const QFileInfo info(path);
    if (!info.exists())
        throw AppError(ErrorNumber::FileNotFound, u"Die Datei "_s + QDir::toNativeSeparators(path)
                                                      + u" wurde nicht gefunden."_s);
    if (!info.isFile())
        refuseImport(path, u" ist keine gewöhnliche Datei und kann nicht eingelesen werden."_s);
    if (info.size() > kImportLimit)
        refuseTooLarge(path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential())
        refuseImport(path, u" kann nicht gelesen werden ("_s + file.errorString() + u')');
}

[[noreturn]] void refuseUnreadable(const QFile &file)
{
    refuseImport(file.fileName(), u" kann nicht gelesen werden ("_s + file.errorString() + u')');
}

[[noreturn]] void refuseBinary(const QString &path)
{
    refuseImport(path, u" ist keine Textdatei und kann nicht eingelesen werden."_s);
}

// The bytes of a file to import, without NUL bytes (which no text file holds).
QByteArray importBytes(const QString &path)
{
    QFile file(path);
    openForImport(file);
    // The file may have grown since it was looked at: never read more than the limit allows.
    const QByteArray bytes = file.read(kImportLimit + 1);
    if (file.error() != QFileDevice::NoError)
        refuseUnreadable(file);
    if (bytes.size() > kImportLimit)
        refuseTooLarge(path);
    if (bytes.contains('\0'))
        refuseBinary(path);
    return bytes;
}

// The bytes of a CV text file that hold its data: the lines up to and including the empty one that ends
// them, read piece by piece. A file with more data lines than a CV table can have is refused as soon as
// the first line too many begins, so a huge file is neither read to its end nor held in memory.
QByteArray importDataBytes(const QString &path)
{
    QFile file(path);
    openForImport(file);
    QByteArray data;
    QByteArray piece(64 * 1024, Qt::Uninitialized);
    int lines = 0;
    bool inLine = false;   // the current line holds a character
    bool afterCr = false;  // an LF right after a CR belongs to its line end
    for (;;) {
        const qint64 got = file.read(piece.data(), piece.size());
        if (got < 0)
            refuseUnreadable(file);
        if (got == 0)
            break;
        for (qint64 i = 0; i < got; ++i) {
            const char c = piece[i];
            if (c == '\n' && afterCr) {
                afterCr = false;
                continue;
            }
            afterCr = c == '\r';
            if (c == '\r' || c == '\n') {
                if (!inLine)
                    return data + piece.left(i + 1); // the empty line ends the data
                inLine = false;
                continue;
            }
            if (c == '\0')
                refuseBinary(path);
            if (!inLine && ++lines > kImportRowLimit)
                refuseImport(path, u" hat mehr als %1 Zeilen und wird nicht eingelesen."_s.arg(kImportRowLimit));
            inLine = true;
        }
        data += piece.left(got);
        if (data.size() > kImportLimit)
            refuseTooLarge(path);
    }
    return data;
}

} // namespace

QStringList splitImportLine(const QString &line)
{
    QStringList fields(kFieldCount);
    if (!line.contains(u';')) {
        fields[0] = line;
        return fields;
    }
    const QStringList pieces = line.split(u';');
    for (int i = 0; i < kFieldCount - 1 && i < pieces.size(); ++i)
        fields[i] = pieces[i];
    if (pieces.size() > kFieldCount - 1)
        fields[kFieldCount - 1] = pieces.mid(kFieldCount - 1).join(u';');
    return fields;
}

QVector<QStringList> importTable(const QString &text)
{
    const QStringList lines = dataLines(text);
    QVector<QStringList> table(lines.size() + 2, QStringList(kFieldCount + 1));
    int rows = 0;
    for (const QString &line : lines) {
        if (line.isEmpty())
            break;
        ++rows;
        table[rows] = QStringList{QString()} + splitImportLine(line);
    }
    table[0][0] = QString::number(rows);
    return table;
}

std::optional<QVector<QStringList>> subTextdateiEinlesen(QWidget *window)
{
    ImportDaten = QVector<QStringList>{QStringList{QString()}};
    try {
        CommonDialog &dialog = CommonDialog::shared();
        dialog.setFilter(u"Textdateien (*.txt)|*.txt"_s);
        dialog.setCancelError(true);
        dialog.showOpen();
        const QString path = dialog.fileName();
        if (path.isEmpty())
            throw AppError(ErrorNumber::FileNotFound, u"Datei nicht gefunden"_s);
        std::optional<BusyPointer> busy;
        if (window)
            busy.emplace(window);
        ImportDaten = importTable(cp1252::decodeFile(importDataBytes(path)));
        QCoreApplication::processEvents();
        return ImportDaten;
    } catch (const std::exception &error) {
        reportError(asAppError(error));
    }
    return std::nullopt;
}

QByteArray readTextFile(const QString &path)
{
    return importBytes(path);
}

QByteArray textFileBytes(const QString &text)
{
    QString normalised = text;
    normalised.replace(u"\r\n"_s, u"\n"_s);
    normalised.replace(u'\r', u'\n');
    normalised.replace(u"\n"_s, u"\r\n"_s);
    return cp1252::encode(normalised + u"\r\n"_s);
}

bool subTextdateiSpeichern(const QString &text, QString &fileName)
{
    try {
        CommonDialog &dialog = CommonDialog::shared();
        QString path;
        for (;;) {
            dialog.setFileName(fileName + u".txt"_s);
            dialog.setFilter(u"Textdatei (*.txt)|*.txt"_s);
            dialog.setCancelError(true);
            // The question below is the only one: the dialog must not ask about an existing file as well.
            dialog.setFlags(dialog.flags() & ~CommonDialog::OverwritePrompt);
            dialog.showSave();
            path = dialog.fileName();
            if (!QFileInfo::exists(path))
                break;
            const int answer = messageBox(u"Die Datei\n\n"_s + QDir::toNativeSeparators(path) + u"          \n\n"_s
                                              + u"existiert bereits ! \n\n"_s
                                              + u"Wollen Sie die vorhandene Datei überschreiben ?              "_s,
                                          Mb::YesNoCancel | Mb::Exclamation, u" CV-Stammdaten sichern..."_s);
            if (answer == Mb::Yes)
                break;
            if (answer != Mb::No)
                return false;
        }
        saveFileReplacing(path, textFileBytes(text));
        fileName = path;
        return true;
    } catch (const std::exception &error) {
        reportError(asAppError(error));
    }
    return false;
}
