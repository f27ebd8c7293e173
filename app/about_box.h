#pragma once

#include <QColor>
#include <QDate>
#include <QDialog>
#include <QString>

class QLabel;
class ShellEnvironment;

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

// frmInfo: release, file sizes and the date of the last backup.
class AboutBox final : public QDialog
{
    Q_OBJECT
public:
    explicit AboutBox(ShellEnvironment &environment, QWidget *parent = nullptr);

private:
    void load();

    ShellEnvironment &m_env;
    QLabel *m_version = nullptr;
    QLabel *m_dbSize = nullptr;
    QLabel *m_configSize = nullptr;
    QLabel *m_lastBackup = nullptr;
};
