#pragma once

#include <QColor>
#include <QDate>
#include <QDialog>
#include <QString>

class QLabel;

// How the date of the last backup is shown: its age in days decides the colour, so that an overdue
// backup stands out. A text that is no date counts as age 0.
struct BackupAgeStyle
{
    QColor colour;
    bool bold = false;
};
BackupAgeStyle backupAgeStyle(const QString &lastBackup, const QDate &today);

// A size in KB (1 KB = 1000 bytes) with three decimals in the German number format, as the classic
// formats "###,###.000" (grouped) and "###.000" write it: no leading zero before the decimal comma.
QString formatKilobytes(qint64 bytes, bool grouped);

inline const QString kInfo = QStringLiteral("frmInfo");

// frmInfo: release, file sizes and the date of the last backup.
class Info final : public QDialog
{
    Q_OBJECT
public:
    explicit Info(QWidget *parent = nullptr);

private:
    void buildControls();
    void load();

    QLabel *m_lblVersion = nullptr;
    QLabel *m_lblDbSize = nullptr;
    QLabel *m_lblKonfigSize = nullptr;
    QLabel *m_lblLastDatensicherung = nullptr;
};
