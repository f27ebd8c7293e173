#include "app/forms.h"

void setClientSizeTwips(QWidget *window, int width, int height)
{
    window->resize(twipsToPixels(width), twipsToPixels(height));
}

QString arrayName(const QString &name, int index) { return name + u'_' + QString::number(index); }
