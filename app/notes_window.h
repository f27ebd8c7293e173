#pragma once

#include <QWidget>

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

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct Binding;
    QPlainTextEdit *m_text = nullptr;
    std::unique_ptr<Binding> m_binding;
};
