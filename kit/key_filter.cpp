#include "kit/key_filter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

KeyFilter::KeyFilter(const QString &allowed, QObject *parent) : QObject(parent), m_allowed(allowed) {}

void KeyFilter::watch(QWidget *box) { box->installEventFilter(this); }

bool KeyFilter::accepts(const QString &text) const
{
    for (const QChar c : text) {
        if (c != QChar(8) && !m_allowed.contains(c))
            return false;
    }
    return true;
}

bool KeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Backspace arrives with its control character; Qt handles it as an editing key, so let it pass.
        if (key->key() == Qt::Key_Backspace)
            return false;
        if (!key->text().isEmpty() && !accepts(key->text()))
            return true;
    }
    return QObject::eventFilter(watched, event);
}
