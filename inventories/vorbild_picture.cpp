/*
 * Shows a prototype picture in a label on a parent widget, with a grey size hint inside the label
 * and a dotted frame over the same corner; load() either empties the box and shows hint and frame,
 * or hides them and sizes the box to the picture's pixels.
 */
#include "inventories/vorbild_picture.h"

#include "kit/forms.h"
#include "kit/panel.h"
#include "inventories/vorbild_kinds.h"

#include <QLabel>
#include <QPixmap>

using namespace Qt::StringLiterals;

VorbildPicture::VorbildPicture(QWidget *parent, int left, int top) : QObject(parent)
{
    m_picAbbildung = place<QLabel>(parent, u"picAbbildung"_s, left, top, 2400, 1200);
    m_picAbbildung->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblBildgroesse = place<QLabel>(m_picAbbildung, u"lblBildgroesse"_s, 120, 120, 2160, 960);
    QPalette grey = m_lblBildgroesse->palette();
    grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
    m_lblBildgroesse->setPalette(grey);
    m_lblBildgroesse->setText(u"empfohlene Größe:\n450 x 300 Pixel\nbis\n990 x 300 Pixel"_s);
    m_shpBildvorschlag = place<DottedFrame>(parent, u"shpBildvorschlag"_s, left, top, 6750, 4500);
    // The frame lies over the picture box, so mouse events pass through it to what is below.
    m_shpBildvorschlag->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VorbildPicture::load(const VorbildPicturePath &picture)
{
    if (picture.namesFolderOnly()) {
        m_picAbbildung->clear();
        m_picAbbildung->resize(twipsToPixels(2400), twipsToPixels(1200));
        m_lblBildgroesse->setVisible(true);
        m_shpBildvorschlag->setVisible(true);
        return;
    }
    m_lblBildgroesse->setVisible(false);
    m_shpBildvorschlag->setVisible(false);
    const auto file = picture.existingFile();
    if (!file)
        return;
    const QPixmap pixmap(*file);
    if (pixmap.isNull())
        return;
    m_picAbbildung->setPixmap(pixmap);
    m_picAbbildung->resize(pixmap.size());
}
