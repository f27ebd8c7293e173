#include "app/notes_window.h"

#include "app/errors.h"
#include "app/forms.h"
#include "app/hourglass.h"
#include "app/main_window.h"
#include "app/outer_geometry.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numeric.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QScreen>

using namespace Qt::StringLiterals;

struct NotesWindow::Binding
{
    DataBinding data;
};

QString NotesWindow::notesFile() { return joinPath(programFolder(), u"maerklin.mdb"_s); }

NotesWindow::NotesWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"frmNotizen"_s);
    setWindowTitle(u" Notizen "_s);
    setGeometry(twipRect(60, 345, 11880, 8115));

    m_text = place<QPlainTextEdit>(this, u"Textfeld"_s, 300, 330, 11265, 7395);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::Base, colourFromText(u"&H00C0FFFF&"_s));
    palette.setColor(QPalette::Text, colourFromText(u"&H00FF0000&"_s));
    m_text->setPalette(palette);
    QFont font(u"Arial"_s);
    font.setPointSize(9);
    m_text->setFont(font);

    // Load: near the top-left corner, as tall as the screen but for 420 twips.
    const int screenHeight = screen() ? screen()->geometry().height() : 0;
    setOuterGeometry(this, twipRect(6, 6, 12000, screenHeight * kTwipsPerPixel - 420));
    if (const MainWindow *main = MainWindow::instance())
        setWindowIcon(main->windowIcon());
    resetPointer();

    if (!QFileInfo(notesFile()).isFile()) {
        // Without its file the window says so and stays empty.
        m_text->setReadOnly(true);
        m_text->setPlaceholderText(u"Die Notizdatei <maerklin.mdb> wurde im Programmverzeichnis nicht gefunden."_s);
        return;
    }
    // The notes have a file of their own beside the program, apart from the collection's database.
    m_binding = std::make_unique<Binding>();
    DataBinding &data = m_binding->data;
    data.setErrorHandler([](const AppError &error) { zentraleFehlerbehandlung(error); });
    QWidget *navigator = data.createNavigator(this, u"Data1"_s);
    navigator->setObjectName(u"Data"_s);
    navigator->setGeometry(twipRect(10320, 7800, 1245, 315));
    try {
        data.setDatabase(Database::open(notesFile()));
        data.setRecordSource(u"Notizen"_s);
        data.bind(m_text, u"Notizen"_s);
        data.watchWindow(this);
        data.refresh();
        // A file without any note yet offers an empty one to write in.
        if (data.recordset() && data.recordset()->recordCount() == 0)
            data.addNew();
    } catch (const std::exception &error) {
        zentraleFehlerbehandlung(error);
        m_text->setReadOnly(true);
    }
}

NotesWindow::~NotesWindow() = default;

void NotesWindow::closeEvent(QCloseEvent *event) { event->accept(); }
