#pragma once

#include <QObject>
#include <QString>

class QWidget;

// Number boxes that take only some characters: a typed character, control characters included, is
// dropped unless it is backspace or one of the allowed ones. Keys that type nothing (arrows, Delete)
// pass, so the box stays editable.
class KeyFilter final : public QObject
{
public:
    KeyFilter(const QString &allowed, QObject *parent);
    // Filters the keys typed into `box`.
    void watch(QWidget *box);
    // Whether a key typing `text` gets through.
    bool accepts(const QString &text) const;

    static inline const QString kDigits = QStringLiteral("0123456789");
    static inline const QString kDecimal = QStringLiteral("0123456789,.");

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_allowed;
};
