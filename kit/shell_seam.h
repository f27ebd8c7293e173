#pragma once

#include <QColor>
#include <QIcon>
#include <QString>
#include <functional>
#include <memory>

class QWidget;
class Recordset;

// Where a list finds its pictures and the program that edits them (the configuration's picture folders).
struct PictureFolders
{
    QString pictures;      // PfadAbbildungen
    QString largePictures; // PfadAbbildungenXL
    QString editorFolder;  // PfadBildbearbeitung
    QString editor;        // Bildbearbeitungsprogramm
};

// What the kit's windows take from the shell, which stands on the floor above: the shell hands it over
// once at start (handShellToKit, app/launch.h). A part not handed over is done without: no window
// colour, the application's icon, no pictures, nothing printed, exported or opened.
struct ShellSeam
{
    // The colour of the windows (FarbeFenster), read each time a window opens.
    std::function<QColor()> windowColour;
    // The main window's icon, which the windows take over.
    std::function<QIcon()> mainIcon;
    std::function<PictureFolders()> pictureFolders;
    // The print dialog every print command shows first; false when the user cancelled.
    std::function<bool(QWidget *opener, int orientation)> printDialog;
    // The spreadsheet export of a list's rows into the sheet of that name.
    std::function<void(std::shared_ptr<Recordset> rows, const QString &sheet)> exportToSheet;
    // The picture viewer on one picture.
    std::function<void(const QString &path, QWidget *opener)> showPicture;
};

ShellSeam &shellSeam();
