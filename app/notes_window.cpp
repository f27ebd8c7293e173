#include "app/notes_window.h"

#include "app/errors.h"
#include "kit/forms.h"
#include "kit/hourglass.h"
#include "kit/outer_geometry.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/files.h"
#include "platform/numeric.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QScreen>

using namespace Qt::StringLiterals;

QString Notizen::notesFile() { return joinPath(programFolder(), u"maerklin.mdb"_s); }

Notizen::Notizen(QWidget *parent) : QWidget(parent, Qt::Window)
{
    initForm(*this, kNotizen, u" Notizen "_s, twipsRect(60, 345, 11880, 8115), {.windowColour = false});
    buildControls();
    load();
}

void Notizen::buildControls()
{
    m_Textfeld = place<QPlainTextEdit>(this, u"Textfeld"_s, 300, 330, 11265, 7395);
    m_Textfeld->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = m_Textfeld->palette();
    palette.setColor(QPalette::Base, colourFromText(u"&H00C0FFFF&"_s));
    palette.setColor(QPalette::Text, colourFromText(u"&H00FF0000&"_s));
    m_Textfeld->setPalette(palette);
    QFont font(u"Arial"_s);
    font.setPointSize(9);
    m_Textfeld->setFont(font);
}

Notizen::~Notizen() = default;

void Notizen::load()
{
    // Near the top-left corner, as tall as the screen but for 420 twips.
    const int screenHeight = screen() ? screen()->geometry().height() : 0;
    setOuterGeometry(this, twipRect(6, 6, 12000, screenHeight * kTwipsPerPixel - 420));
    resetPointer();

    if (!QFileInfo(notesFile()).isFile()) {
        // Without its file the window says so and stays empty.
        m_Textfeld->setReadOnly(true);
        m_Textfeld->setPlaceholderText(u"Die Notizdatei <maerklin.mdb> wurde im Programmverzeichnis nicht gefunden."_s);
        return;
    }
    // The notes have a file of their own beside the program, apart from the collection's database.
    m_Data = std::make_unique<DataBinding>();
    QWidget *navigator = m_Data->createNavigator(this, u"Data1"_s);
    navigator->setObjectName(u"Data"_s);
    navigator->setGeometry(twipRect(10320, 7800, 1245, 315));
    const bool opened = runGuarded([this] {
        m_Data->setDatabase(Database::open(notesFile()));
        m_Data->setRecordSource(u"Notizen"_s);
        m_Data->bind(m_Textfeld, u"Notizen"_s);
        m_Data->watchWindow(this);
        m_Data->refresh();
        // A file without any note yet offers an empty one to write in.
        if (m_Data->recordset() && m_Data->recordset()->recordCount() == 0)
            m_Data->addNew();
    });
    if (!opened)
        m_Textfeld->setReadOnly(true);
}
