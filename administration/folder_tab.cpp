/*
 * Builds the folder page of the settings window: a grid of configured folders, a drive box and
 * folder list for browsing, a tree previewing the folders that would be made, and help labels with
 * linked words. m_currentFolder is the state they share. The drive box and double clicks in the
 * list change it through openFolder, which redraws both the list and the tree, and the two buttons
 * assign it, or the tree built under it, to configuration rows. The database row goes through the
 * assignDatabase callback from the owner; the other rows are written straight into the
 * configuration. An event filter on the help and link labels tints the control that a hovered word
 * names.
 */
#include "administration/folder_tab.h"

#include "administration/folders.h"
#include "app/config.h"
#include "app/errors.h"
#include "kit/forms.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/grid.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStorageInfo>
#include <QStyle>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// Item data roles: the list item's full path, because its text carries indentation, and the tree
// node's key.
constexpr int kFolderPath = Qt::UserRole;
constexpr int kNodeKey = Qt::UserRole + 1;
const QColor kHover = QColor(0xFF, 0x00, 0x00);

// A deep current folder puts the eleven folders of the preview far to the right: the tree's steps narrow,
// down to half the usual one, until its widest node shows whole; only a deeper folder still needs the
// sideways scroll.
void fitSteps(QTreeWidget *tree, int nodes)
{
    QAbstractItemView *view = tree;
    tree->resetIndentation();
    const int usual = tree->indentation();
    const QSize room = tree->maximumViewportSize();
    int width = room.width();
    if (nodes * view->sizeHintForRow(0) > room.height())
        width -= tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree->verticalScrollBar());
    for (int step = usual; step > usual / 2 && view->sizeHintForColumn(0) > width; --step)
        tree->setIndentation(step - 1);
}

// Mouse tracking lets MouseMove reach the event filter without a button pressed. placeLink splits
// the text on the same newlines used here to find a word's line.
QLabel *help(QWidget *parent, const QString &name, const QStringList &lines, int left, int top, int width, int height)
{
    auto *label = place<QLabel>(parent, name, left, top, width, height);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setMargin(0);
    label->setIndent(0);
    label->setText(lines.join(u'\n'));
    label->setMouseTracking(true);
    return label;
}

void setBase(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
}

} // namespace

// "/" is always index 0; only mounts under /media, /run/media and /mnt follow it.
QStringList driveList()
{
    QStringList drives{u"/"_s};
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        if (root.startsWith(u"/media/"_s) || root.startsWith(u"/run/media/"_s) || root.startsWith(u"/mnt/"_s))
            drives.append(root);
    }
    return drives;
}

// Only executable files are listed, in directory order; a missing folder gives an empty list.
QStringList programFiles(const QString &folder)
{
    QStringList programs;
    if (!folderExists(folder))
        return programs;
    const QDir dir(folder);
    for (const QFileInfo &file : dir.entryInfoList(QDir::Files | QDir::Executable, QDir::Unsorted))
        programs.append(file.fileName());
    return programs;
}

// The grid shares m_arrVerzeichnisse through the pointer; fillGrid and setCell write into it, and
// rebind makes the grid show the change.
FolderTab::FolderTab(QWidget *page, std::function<bool(const QString &)> assignDatabase)
    : QObject(page), m_assignDatabase(std::move(assignDatabase)), m_arrVerzeichnisse(std::make_shared<GridArray>())
{
    m_grdVerzeichnisse = place<Grid>(page, u"grdVerzeichnisse"_s, 120, 120, 9000, 4140);
    GridColumn area = makeGridColumn(QString(), u"Bereich"_s, 2700);
    // The area column uses the button colour; hover puts this same colour back.
    area.backColor = page->palette().color(QPalette::Button);
    GridColumn folder = makeGridColumn(QString(), u"Verzeichnis"_s, 5900);
    m_grdVerzeichnisse->setColumns({area, folder});
    m_arrVerzeichnisse->columnNames = {u"Bereich"_s, u"Verzeichnis"_s};
    m_grdVerzeichnisse->setArray(m_arrVerzeichnisse);

    placeLabel(page, QString(), u"Bildbearbeitungsprogramm"_s, 9480, 120, 3600, 255);
    m_cmbBildbearbeitungsprogramm = place<QComboBox>(page, u"cmbBildbearbeitungsprogramm"_s, 9480, 375, 3600, 315);
    m_cmbBildbearbeitungsprogramm->setEditable(true);
    m_cmbBildbearbeitungsprogramm->setToolTip(u" Name des Bilsbearbeitungsprogramms "_s);

    m_lblVerzeichnisHilfe = help(page, u"lblVerzeichnisHilfe"_s,
                                 {u"um ein Verzeichnis zuzuweisen"_s, u"- markieren Sie den betreffenden Bereich,"_s,
                                  u"- wählen Sie das Laufwerk,"_s, u"- wählen Sie das Verzeichnis und "_s,
                                  u" - klicken Sie hier"_s},
                                 120, 4440, 3600, 1300);
    m_btnVerzeichnisse = place<QPushButton>(page, u"btnVerzeichnisse"_s, 2400, 5220, 480, 420);
    m_btnVerzeichnisse->setIcon(page->style()->standardIcon(QStyle::SP_DialogApplyButton));
    m_btnVerzeichnisse->setToolTip(u" Verzeichnis zuweisen "_s);

    placeLabel(page, QString(), u"Laufwerk wählen"_s, 3960, 4440, 2400, 255);
    m_drvDrive = place<QComboBox>(page, arrayName(u"drvDrive"_s, 0), 3960, 4695, 2400, 315);
    placeLabel(page, QString(), u"Verzeichnis wählen"_s, 3960, 5130, 2400, 255);
    m_dirPath = place<QListWidget>(page, u"dirPath"_s, 3960, 5385, 2400, 4200);

    placeLabel(page, QString(), u"Verzeichnisse erzeugen"_s, 6600, 4440, 3600, 255);
    m_Treeview = place<QTreeWidget>(page, u"Treeview"_s, 6600, 4695, 3600, 4890);
    m_Treeview->setHeaderHidden(true);
    m_lblStruktur = help(page, u"lblStruktur"_s,
                         {u"Die nebenstehende Grafik zeigt"_s, u" Ihnen, wo Sie die von Trassenhof"_s,
                          u"benötigten Verzeichnisse "_s, u"anlegen können."_s, u"Zur Änderung von Laufwerk bzw."_s,
                          u"Verzeichnis benutzen Sie bitte "_s, u"die Werkzeuge rechts."_s, QString(),
                          u"Zum Erstellen der Verzeichnisse"_s, u"klicken Sie bitte auf   <OK>  ."_s},
                         10440, 4695, 3600, 2700);
    m_lblStruktur->setTextFormat(Qt::PlainText);
    m_btnVerzeichnisstruktur = place<QPushButton>(page, u"btnVerzeichnisstruktur"_s, 10440, 7560, 1200, 375);
    m_btnVerzeichnisstruktur->setText(u"OK"_s);
    m_btnVerzeichnisstruktur->setToolTip(u" erzeugt die dargestelle Verzeichnisstruktur "_s);

    // The linked words lie over the words of the help labels they name.
    auto link = [page](const QString &name) {
        auto *label = place<QLabel>(page, name, 0, 0, 100, 100);
        QFont font = label->font();
        font.setUnderline(true);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::blue);
        label->setPalette(palette);
        label->setMargin(0);
        label->setIndent(0);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The linked word covers the same word of the help text beneath it.
        label->setAutoFillBackground(true);
        label->setMouseTracking(true);
        return label;
    };
    m_lblBereich = link(u"lblBereich"_s);
    placeLink(m_lblBereich, m_lblVerzeichnisHilfe, 1, u"Bereich"_s);
    for (int i = 0; i <= 1; ++i) {
        m_lblLaufwerk[size_t(i)] = link(arrayName(u"lblLaufwerk"_s, i));
        m_lblVerzeichnis[size_t(i)] = link(arrayName(u"lblVerzeichnis"_s, i));
    }
    placeLink(m_lblLaufwerk[0], m_lblVerzeichnisHilfe, 2, u"Laufwerk"_s);
    placeLink(m_lblVerzeichnis[0], m_lblVerzeichnisHilfe, 3, u"Verzeichnis"_s);
    placeLink(m_lblLaufwerk[1], m_lblStruktur, 4, u"Laufwerk"_s);
    placeLink(m_lblVerzeichnis[1], m_lblStruktur, 5, u"Verzeichnis"_s);
    // The help labels are watched as well as the links, so moving from a link onto plain help text
    // resets the colours.
    for (QLabel *label : {m_lblVerzeichnisHilfe, m_lblStruktur, m_lblBereich, m_lblLaufwerk[0], m_lblLaufwerk[1],
                          m_lblVerzeichnis[0], m_lblVerzeichnis[1]})
        label->installEventFilter(this);
    // The button lies inside the help label's area and would otherwise be covered by it.
    m_btnVerzeichnisse->raise();

    // Both lists start at the process's working folder, on the drive that holds it.
    m_drvDrive->addItems(driveList());
    m_currentFolder = QDir::currentPath();
    // Index 0 ("/") is a prefix of every path, so the search starts at 1; the last drive whose
    // root starts the working folder wins. For example, /media/usb/x selects /media/usb.
    int drive = 0;
    for (int i = 1; i < m_drvDrive->count(); ++i) {
        if (m_currentFolder.startsWith(m_drvDrive->itemText(i)))
            drive = i;
    }
    m_drvDrive->setCurrentIndex(drive);
    showFolderList();

    connect(m_btnVerzeichnisse, &QPushButton::clicked, this, [this] { runGuarded([this] { btnVerzeichnisse_Click(); }); });
    connect(m_btnVerzeichnisstruktur, &QPushButton::clicked, this,
            [this] { runGuarded([this] { btnVerzeichnisstruktur_Click(); }); });
    connect(m_drvDrive, &QComboBox::activated, this, [this] { runGuarded([this] { drvDrive_Change(); }); });
    // The path is read from the item's data, since the visible text is indented.
    connect(m_dirPath, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        const QString folder = item->data(kFolderPath).toString();
        runGuarded([this, folder] { openFolder(folder); });
    });
    // Every edit goes straight into the configuration; loadPrograms blocks this signal while it
    // refills the box.
    connect(m_cmbBildbearbeitungsprogramm, &QComboBox::editTextChanged, this,
            [](const QString &text) { currentConfiguration().Bildbearbeitungsprogramm = text; });
}

// One row per kFolderRows entry, with the value read through its member pointer from the
// configuration.
void FolderTab::fillGrid()
{
    m_arrVerzeichnisse->rows.clear();
    for (const folders::FolderRow &row : folders::kFolderRows)
        m_arrVerzeichnisse->rows.append({row.area, currentConfiguration().*row.value});
    m_grdVerzeichnisse->rebind();
}

void FolderTab::setCell(int row, const QString &text)
{
    m_arrVerzeichnisse->setValue(row, 1, text);
}

// Without the blocker, clear and addItems would emit editTextChanged and overwrite the configured
// program name.
void FolderTab::loadPrograms()
{
    // The configured program stays in the text while the list is filled anew.
    const QSignalBlocker quiet(m_cmbBildbearbeitungsprogramm);
    m_cmbBildbearbeitungsprogramm->clear();
    m_cmbBildbearbeitungsprogramm->addItems(programFiles(currentConfiguration().PfadBildbearbeitung));
    m_cmbBildbearbeitungsprogramm->setEditText(currentConfiguration().Bildbearbeitungsprogramm);
}

// Each node's parent index refers to a node earlier in the list, so items[node.parent] already
// exists when its child is made. The node's image name is kept as data beside the chosen icon.
void FolderTab::drawTree()
{
    m_Treeview->clear();
    const QIcon drive = m_Treeview->style()->standardIcon(QStyle::SP_DriveHDIcon);
    const QIcon folder = m_Treeview->style()->standardIcon(QStyle::SP_DirIcon);
    QVector<QTreeWidgetItem *> items;
    for (const folders::PreviewNode &node : folders::treePreview(m_currentFolder)) {
        QTreeWidgetItem *item = node.parent < 0 ? new QTreeWidgetItem(m_Treeview)
                                                : new QTreeWidgetItem(items[node.parent]);
        item->setText(0, node.text);
        item->setData(0, kNodeKey, node.key);
        item->setIcon(0, node.image == u"Laufwerk"_s ? drive : folder);
        item->setData(0, Qt::UserRole + 2, node.image);
        items.append(item);
    }
    m_Treeview->expandAll();
    fitSteps(m_Treeview, int(items.size()));
    m_Treeview->scrollToItem(items.last());
}

// On a missing or unreadable folder the error is thrown before anything changes, so
// m_currentFolder and both views keep their state.
void FolderTab::openFolder(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists() || !dir.isReadable())
        throw AppError(68, u"Gerät nicht verfügbar"_s);
    m_currentFolder = dir.absolutePath();
    showFolderList();
    drawTree();
}

// For /home/a the list reads "/", "  home", "    a", followed by a's sub-folders indented by six
// spaces; the item for the current folder is selected.
void FolderTab::showFolderList()
{
    // The way down from "/" to the current folder, then its sub-folders, each indented by its depth.
    m_dirPath->clear();
    const QIcon icon = m_dirPath->style()->standardIcon(QStyle::SP_DirIcon);
    QStringList parts = m_currentFolder.split(u'/', Qt::SkipEmptyParts);
    QString path = u"/"_s;
    auto add = [this, &icon](const QString &text, const QString &folder, int depth) {
        auto *item = new QListWidgetItem(icon, QString(depth * 2, u' ') + text, m_dirPath);
        item->setData(kFolderPath, folder);
        return item;
    };
    QListWidgetItem *current = add(u"/"_s, path, 0);
    for (int i = 0; i < parts.size(); ++i) {
        path = joinPath(path, parts[i]);
        current = add(parts[i], path, i + 1);
    }
    const QStringList subs = QDir(m_currentFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &sub : subs)
        add(sub, joinPath(m_currentFolder, sub), int(parts.size()) + 1);
    m_dirPath->setCurrentItem(current);
}

void FolderTab::drvDrive_Change()
{
    // A drive that cannot be read is reported; the folder list keeps its folder.
    openFolder(m_drvDrive->currentText());
}

// Nothing happens without a valid selected row. For the database row the callback decides, and its
// cell is emptied when the callback returns false. The program row also reloads the program box
// from the new folder.
void FolderTab::btnVerzeichnisse_Click()
{
    const int row = m_grdVerzeichnisse->currentRow();
    if (row < 0 || row >= int(folders::kFolderRows.size()))
        return;
    const QString folder = m_currentFolder;
    if (row == folders::kDatabaseRow) {
        const bool opened = m_assignDatabase(folder);
        setCell(row, opened ? folder : QString());
    } else {
        currentConfiguration().*folders::kFolderRows[size_t(row)].value = folder;
        setCell(row, folder);
        if (row == folders::kProgramRow)
            loadPrograms();
    }
    m_grdVerzeichnisse->rebind();
}

// Each assignment returned names a row and its folder; the configuration value and the grid cell
// are set together.
void FolderTab::btnVerzeichnisstruktur_Click()
{
    // Nothing is assigned unless every folder was made.
    const QVector<folders::Assignment> assigned = folders::createTree(m_currentFolder);
    for (const folders::Assignment &a : assigned) {
        currentConfiguration().*folders::kFolderRows[size_t(a.row)].value = a.folder;
        setCell(a.row, a.folder);
    }
    m_grdVerzeichnisse->rebind();
}

// x is the pixel width of the line's text before the word, and y is the height of the lines above
// it. The link is one pixel wider than the word and one line tall.
void FolderTab::placeLink(QLabel *link, QLabel *help, int line, const QString &word)
{
    const QStringList lines = help->text().split(u'\n');
    const QString text = lines.value(line);
    const QFontMetrics plain(help->font());
    const int x = plain.horizontalAdvance(text.left(text.indexOf(word)));
    // The lines above, laid out as the label lays them out, give the word's line its top.
    const int y = line == 0 ? 0
                            : plain.boundingRect(QRect(0, 0, 100000, 100000), int(Qt::AlignLeft | Qt::AlignTop),
                                                 lines.mid(0, line).join(u'\n')).height();
    link->setText(word);
    link->setGeometry(help->x() + x, help->y() + y, QFontMetrics(link->font()).horizontalAdvance(word) + 1,
                      plain.lineSpacing());
    link->raise();
}

// Every call starts from the default colours and tints one control. Hovering a Laufwerk or
// Verzeichnis link leaves the grid column untouched. Hovering the Bereich link returns before the
// drive and folder boxes, so they keep their current colours, while plain help text resets all
// three.
void FolderTab::hover(QObject *label)
{
    QColor grid = m_grdVerzeichnisse->palette().color(QPalette::Button);
    QColor drive = Qt::white;
    QColor folder = Qt::white;
    if (label == m_lblBereich) {
        grid = kHover;
    } else if (label == m_lblLaufwerk[0] || label == m_lblLaufwerk[1]) {
        drive = kHover;
    } else if (label == m_lblVerzeichnis[0] || label == m_lblVerzeichnis[1]) {
        folder = kHover;
    }
    if (label == m_lblBereich || label == m_lblVerzeichnisHilfe || label == m_lblStruktur) {
        GridColumn area = m_grdVerzeichnisse->column(0);
        area.backColor = grid;
        m_grdVerzeichnisse->setColumn(0, area);
    }
    if (label == m_lblBereich)
        return;
    setBase(m_drvDrive, drive);
    setBase(m_dirPath, folder);
}

// Events are only observed, never consumed, so the labels still get them.
bool FolderTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
        hover(watched);
    return QObject::eventFilter(watched, event);
}
