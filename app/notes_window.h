#pragma once

#include <QWidget>
#include <memory>

class DataBinding;
class QPlainTextEdit;

// frmNotizen: a plain notes editor on the table `Notizen` of its own file, maerklin.mdb in the program
// folder. Only a hidden menu item opens it.
class NotesWindow final : public QWidget
{
    Q_OBJECT
public:
    explicit NotesWindow(QWidget *parent = nullptr);
    ~NotesWindow() override;

    static QString notesFile();

private:
    void Form_Load();

    QPlainTextEdit *m_Textfeld = nullptr;
    std::unique_ptr<DataBinding> m_Data;
};
