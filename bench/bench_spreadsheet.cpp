// Fills the "Lokomotiven" sheet of a template with 20,000 rows of 45 fields (texts, numbers, dates,
// Yes/No and empty cells, as an overview of a large collection holds them) and saves the workbook; the
// save's peak memory is measured against the sheet it writes. The template is the test fixture's, or the
// workbook given as the first argument (copied, never changed).
#include "bench_setup.h"
#include "platform/spreadsheet.h"
#include "platform/zip_archive.h"

#include "support/workbook_fixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <malloc.h>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    constexpr int rows = 20000;
    constexpr int fields = 45;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Trassenhof.xls"_s);
    if (argc > 1) {
        if (!QFile::copy(QString::fromLocal8Bit(argv[1]), path)) {
            std::fprintf(stderr, "Vorlage nicht lesbar: %s\n", argv[1]);
            return 1;
        }
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    } else {
        workbook_fixture::writeArchive(path, workbook_fixture::templateParts());
    }

    QVector<QVariantList> data;
    data.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QVariantList row;
        for (int f = 0; f < fields; ++f) {
            switch (f % 5) {
            case 0: row << QStringLiteral("Baureihe %1 Variante %2").arg(r).arg(f); break;
            case 1: row << r * 1.25 + f; break;
            case 2: row << QDateTime(QDate(1990, 1, 1).addDays(r % 9000), QTime(0, 0)); break;
            case 3: row << (r % 2 == 0); break;
            default: row << QVariant(); break;
            }
        }
        data << row;
    }

    QElapsedTimer timer;
    timer.start();
    SpreadsheetWorkbook book(path);
    book.beginSheet(u"Lokomotiven"_s);
    QVariantList header;
    for (int f = 0; f < fields; ++f)
        header << QStringLiteral("Feld%1").arg(f);
    book.appendRow(header);
    for (const QVariantList &row : data)
        book.appendRow(row);
    const qint64 filled = timer.elapsed();
    // The peak from here on is the save's: what it holds beyond the filled rows.
    malloc_trim(0);
    const double before = residentMiB();
    resetPeak();
    book.save();
    const double savePeak = peakMiB() - before;
    const qint64 total = timer.elapsed();
    std::printf("%d rows x %d fields: filled in %lld ms, saved after %lld ms, file %lld KB\n", rows, fields,
                filled, total, QFileInfo(path).size() / 1024);
    // The sheet is the largest part of the saved workbook.
    qint64 sheetBytes = 0;
    {
        QFile saved(path);
        if (saved.open(QIODevice::ReadOnly)) {
            const ZipArchive zip(saved.readAll(), path);
            for (const QString &name : zip.names())
                sheetBytes = std::max<qint64>(sheetBytes, zip.read(name).size());
        }
    }
    const double sheetMiB = sheetBytes / 1048576.0;
    constexpr double target = 1.5;
    std::printf("save: peak %.1f MiB above the %.1f MiB before it, %.2f times the sheet of %.1f MiB (target <= %.1f): "
                "%s\n",
                savePeak, before, savePeak / sheetMiB, sheetMiB, target,
                savePeak <= target * sheetMiB ? "met" : "MISSED");
    printLoadAverage();
    return 0;
}
