#pragma once

#include <QWidget>
#include <memory>

class DataBinding;
class QPlainTextEdit;

inline const QString kNotizen = QStringLiteral("frmNotizen");

// frmNotizen: a plain notes editor on the table `Notizen` of its own file, maerklin.mdb in the program
// folder. Only a hidden menu item opens it.
class Notizen final : public QWidget
{
    Q_OBJECT
public:
    explicit Notizen(QWidget *parent = nullptr);
    ~Notizen() override;

    static QString notesFile();

private:
    void buildControls();
    void load();

    QPlainTextEdit *m_Textfeld = nullptr;
    std::unique_ptr<DataBinding> m_Data;
};
