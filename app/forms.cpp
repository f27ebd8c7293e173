#include "app/forms.h"

#include "app/config.h"
#include "app/main_window.h"
#include "app/outer_geometry.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QFont>
#include <QPalette>

using namespace Qt::StringLiterals;

void initForm(QWidget &window, const QString &name, const QString &caption, const QRect &twips,
              FormOptions options)
{
    window.setObjectName(name);
    window.setWindowTitle(caption);
    window.setFont(QFont(u"MS Sans Serif"_s, 8));
    if (window.isWindow()) {
        Qt::WindowFlags flags = window.windowFlags() | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
        flags.setFlag(Qt::WindowSystemMenuHint, options.controlBox);
        flags.setFlag(Qt::WindowCloseButtonHint, options.controlBox);
        flags.setFlag(Qt::WindowMinMaxButtonsHint, options.minMax && options.controlBox);
        flags.setFlag(Qt::WindowContextHelpButtonHint, false);
        window.setWindowFlags(flags);
    }
    if (options.fensterFarbe) {
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, fensterFarbe());
        window.setPalette(palette);
    }
    if (options.hauptIcon) {
        const MainWindow *main = MainWindow::instance();
        window.setWindowIcon(main ? main->windowIcon() : QApplication::windowIcon());
    }
    const QRect outer = twipRect(twips.left(), twips.top(), twips.width(), twips.height());
    if (options.setPosition)
        setOuterGeometry(&window, outer);
    else
        setOuterSize(&window, outer.size());
}

MenuFrame addMenuFrame(QWidget &window)
{
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MenuFrame frame;
    frame.menuBar = new QMenuBar(&window);
    frame.menuBar->setObjectName(u"menuBar"_s);
    layout->setMenuBar(frame.menuBar);
    frame.client = new QWidget(&window);
    frame.client->setObjectName(u"client"_s);
    layout->addWidget(frame.client);
    return frame;
}

QString arrayName(const QString &name, int index) { return name + u'_' + QString::number(index); }

QLabel *placeFutureUseNote(QWidget *parent, const QString &name, int left, int top, int width, int height)
{
    auto *note = place<QLabel>(parent, name, left, top, width, height);
    note->setText(u"for future used"_s);
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    QFont big(u"Arial"_s);
    big.setPointSize(48);
    big.setBold(true);
    note->setFont(big);
    QPalette palette = note->palette();
    palette.setColor(QPalette::WindowText, QColor(0x90, 0x90, 0xFF));
    note->setPalette(palette);
    return note;
}
