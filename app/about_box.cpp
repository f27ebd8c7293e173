/*
 * Provides the Info dialog and two helpers for its labels. The constructor builds the form, paints
 * the background, places the controls and then calls load. load places the window, then fills the
 * version, the file sizes and the backup date. formatKilobytes writes the sizes, and
 * backupAgeStyle gives the date its colour and weight.
 */
#include "app/about_box.h"

#include "app/config.h"
#include "app/errors.h"
#include "kit/forms.h"
#include "kit/hourglass.h"
#include "app/main_window.h"
#include "app/pictures.h"
#include "app/version.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/numeric.h"
#include "platform/shell.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QScreen>

using namespace Qt::StringLiterals;

BackupAgeStyle backupAgeStyle(const QString &lastBackup, const QDate &today)
{
    const std::optional<QDate> date = parseBackupDate(lastBackup);
    // A text that parses to no date counts as age 0, and a date after today gives a negative age;
    // both cases fall to the black style.
    const qint64 age = date ? date->daysTo(today) : 0;
    // 14 days or more gives red in normal weight, and 7 to 13 days gives yellow in bold. For
    // example, a backup 10 days old is shown yellow and bold.
    if (age >= 14)
        return {QColor(255, 0, 0), false};
    if (age >= 7)
        return {QColor(255, 255, 0), true};
    return {QColor(0, 0, 0), false};
}

QString formatKilobytes(qint64 bytes, bool grouped)
{
    const QLocale locale;
    // The bytes split into whole KB and thousandths: 1234567 gives 1234 and 567, written
    // "1.234,567 KB" in a German locale. Below 1000 bytes the whole part is 0 and stays unwritten,
    // so 512 bytes gives ",512 KB".
    const qint64 whole = bytes / 1000;
    const qint64 thousandths = bytes % 1000;
    QString text;
    if (whole != 0)
        text = grouped ? locale.toString(whole) : QString::number(whole);
    // The thousandths are padded to three digits with zeros, so 5 becomes "005".
    return text + locale.decimalPoint() + QStringLiteral("%1").arg(thousandths, 3, 10, QLatin1Char('0')) + u" KB"_s;
}

Info::Info(QWidget *parent)
    // A tool window: a fixed border, only the close box, and no entry in the task bar.
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint)
{
    // The contents take 6600 x 5520 twips; the frame comes on top.
    initForm(*this, kInfo, u" Info zu TrassenhofVerwaltung"_s, twipsRect(0, 0, 6690, 5985),
             {.windowColour = false, .fixedSize = true});
    fillBackground(this, colourFromNumber(0x8000000A));
    buildControls();
    load();
}

void Info::buildControls()
{
    auto *bannerPanel = place<QFrame>(this, u"picBanner"_s, 120, 120, 6360, 1080);
    fillBackground(bannerPanel, Qt::black);
    auto *banner = new QLabel(bannerPanel);
    banner->setObjectName(u"imgBanner"_s);
    banner->setGeometry(twipRect(120, 60, 6120, 960));
    // The banner picture is requested at the label's own size, which is set on the line before.
    banner->setPixmap(bannerPicture(banner->size()));

    // Every caption sits at left 240 in bold, and its value label sits at left 3120 on the same
    // top.
    auto caption = [this](const QString &name, const QString &text, int top) {
        placeLabel(this, name, text, 240, top, 2760, 255, LabelWeight::Bold);
    };
    caption(u"lblVersionTitel"_s, u"Version: "_s, 1380);
    caption(u"lblDbSizeTitel"_s, u"Datenbank"_s, 1740);
    caption(u"lblKonfigSizeTitel"_s, u"Konfigurations-Datei"_s, 2100);
    caption(u"lblLastDatensicherungTitel"_s, u"letzte Datensicherung am"_s, 2460);
    // Initial texts stay when a value cannot be determined.
    m_lblVersion = place<QLabel>(this, u"lblVersion"_s, 3120, 1380, 3240, 255);
    m_lblDbSize = place<QLabel>(this, u"lblDbSize"_s, 3120, 1740, 3240, 255);
    m_lblDbSize->setText(u"unbekannt"_s);
    m_lblKonfigSize = place<QLabel>(this, u"lblKonfigSize"_s, 3120, 2100, 3240, 255);
    m_lblKonfigSize->setText(u"unbekannt"_s);
    m_lblLastDatensicherung = place<QLabel>(this, u"lblLastDatensicherung"_s, 3120, 2460, 3240, 255);

    // The two 15-twip lines lie one above the other, the white one directly below the grey one.
    auto *grey = place<QFrame>(this, u"linGrau"_s, 120, 2880, 6360, 15);
    grey->setFrameShape(QFrame::HLine);
    grey->setStyleSheet(u"color: #808080;"_s);
    auto *white = place<QFrame>(this, u"linWeiss"_s, 120, 2895, 6360, 15);
    white->setFrameShape(QFrame::HLine);
    white->setStyleSheet(u"color: #FFFFFF;"_s);

    auto *credits = place<QFrame>(this, u"pnlCredits"_s, 120, 3000, 6360, 2400);
    credits->setFrameShape(QFrame::StyledPanel);
    auto *text = new QLabel(credits);
    text->setObjectName(u"lblCredits"_s);
    text->setGeometry(twipRect(120, 120, 6120, 1560));
    text->setWordWrap(true);
    text->setText(u"Trassenhof Verwaltung\n"
                  "Programm und Pflege: das Trassenhof-Team  (trassenhof@example.org)\n"
                  "Technische Unterstützung: Trassenhof-Hilfe  (hilfe@example.org)"_s);
    auto *link = new QLabel(credits);
    link->setObjectName(u"lblLink"_s);
    link->setGeometry(twipRect(120, 1800, 6120, 255));
    link->setText(u"<a href=\"https://trassenhof.example.org/\" style=\"color:#0000FF; text-decoration:underline\">"
                  "trassenhof.example.org</a>"_s);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(link, &QLabel::linkActivated, this, [](const QString &url) {
        runGuarded([&url] { shell::openWebAddress(url); });
    });
}

void Info::load()
{
    // Every step runs even when one before it failed.
    if (const QScreen *screen = this->screen()) {
        // The window is centred horizontally on the screen width. Its top lies 900 twips below the
        // top of the main window's frame, or below y 0 when there is no main window.
        const int left = (screen->geometry().width() - frameGeometry().width()) / 2;
        const Hauptmenu *main = Hauptmenu::instance();
        const int top = (main ? main->frameGeometry().top() : 0) + twipsToPixels(900);
        move(left, top);
    }
    m_lblVersion->setText(AppVersion::text());
    const QFileInfo db(datenbankDatei());
    // The size replaces "unbekannt" only when the file exists. The database size is grouped and
    // the configuration size is not.
    if (db.isFile())
        m_lblDbSize->setText(formatKilobytes(db.size(), true));
    const QFileInfo config(joinPath(programFolder(), kConfigurationFile));
    if (config.isFile())
        m_lblKonfigSize->setText(formatKilobytes(config.size(), false));
    const QString lastBackup = currentConfiguration().LetzteDatensicherung;
    m_lblLastDatensicherung->setText(lastBackup);
    // Today's date comes from appClock, not directly from the system clock.
    const BackupAgeStyle style = backupAgeStyle(lastBackup, appClock().now().date());
    // The colour goes through the WindowText role of the label's palette, and the weight through
    // its font.
    QPalette palette = m_lblLastDatensicherung->palette();
    palette.setColor(QPalette::WindowText, style.colour);
    m_lblLastDatensicherung->setPalette(palette);
    QFont font = m_lblLastDatensicherung->font();
    font.setBold(style.bold);
    m_lblLastDatensicherung->setFont(font);
}
