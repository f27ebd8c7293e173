/*
 * Implements the grid's heading row: a horizontal header whose headings are a set number of text
 * lines high, optionally followed by a band of line edits, one per section, for filter text.
 * headingRect caps any section rectangle at the heading height, so painting never reaches the
 * filter band. Inside the heading, pictureRectIn places the header's own pixmap at the right edge
 * and captionRectIn narrows the label to leave it room. The filter editors are children of the
 * viewport; syncFilterEditors creates and deletes them to match the section count,
 * updateFilterGeometries places them whenever sections or the viewport change, and each reports
 * typed text with its column through filterTextEdited.
 */
#include "platform/grid.h"

#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>

#include <algorithm>

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------------------------------------------
// Heading row

GridHeader::GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setSectionsMovable(false);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    // Word wrap lets a long caption break onto the further lines that setHeadLines reserves.
    setDefaultAlignment(Qt::Alignment::fromInt(int(Qt::AlignCenter) | int(Qt::TextWordWrap)));
    setStretchLastSection(false);
    // A zero minimum allows zero-width columns; updateFilterGeometries hides their editors.
    setMinimumSectionSize(0);
    // Any change of section width, position or count places the editors again; a changed count
    // first adds or removes editors.
    connect(this, &QHeaderView::sectionResized, this, &GridHeader::updateFilterGeometries);
    connect(this, &QHeaderView::sectionCountChanged, this, [this] { syncFilterEditors(); });
    connect(this, &QHeaderView::geometriesChanged, this, &GridHeader::updateFilterGeometries);
}

void GridHeader::setHeadLines(int lines)
{
    // At least one heading line is kept. The geometriesChanged signal makes the view lay out the
    // new header height and, through the constructor's connection, moves the filter editors down.
    m_lines = std::max(1, lines);
    updateGeometry();
    emit geometriesChanged();
}

void GridHeader::setPicture(int column, const QPixmap &picture)
{
    m_pictureColumn = column;
    m_picture = picture;
    viewport()->update();
}

int GridHeader::headingHeight() const
{
    const QFontMetrics fm(font());
    // Example: a line spacing of 16 pixels and two lines give a heading 40 pixels high; the 8 is
    // padding.
    return m_lines * fm.lineSpacing() + 8;
}

int GridHeader::filterHeight() const
{
    // With the bar off the band is 0, so sizeHint shrinks back to the heading alone.
    return m_filterBar ? QFontMetrics(font()).height() + 8 : 0;
}

QSize GridHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    s.setHeight(headingHeight() + filterHeight());
    return s;
}

void GridHeader::setFilterBar(bool on)
{
    // Returning on no change avoids deleting and recreating the editors.
    if (on == m_filterBar)
        return;
    m_filterBar = on;
    syncFilterEditors();
    updateGeometry();
    emit geometriesChanged();
}

QLineEdit *GridHeader::filterEditor(int column) const
{
    return column >= 0 && column < m_filters.size() ? m_filters[column].data() : nullptr;
}

void GridHeader::syncFilterEditors()
{
    // With the bar off nothing is wanted, so every editor is deleted.
    const int wanted = m_filterBar ? count() : 0;
    while (m_filters.size() > wanted) {
        // Editors are removed from the end, so the remaining ones keep the column numbers their
        // connections report.
        delete m_filters.takeLast().data();
    }
    while (m_filters.size() < wanted) {
        const int column = int(m_filters.size());
        auto *edit = new QLineEdit(viewport());
        edit->setObjectName(u"Filter_%1"_s.arg(column));
        edit->setFrame(false);
        // The column is captured by value, so each editor always reports the index it was created
        // for.
        connect(edit, &QLineEdit::textEdited, this, [this, column](const QString &text) {
            emit filterTextEdited(column, text);
        });
        m_filters.append(edit);
    }
    updateFilterGeometries();
}

void GridHeader::updateFilterGeometries()
{
    if (!m_filterBar)
        return;
    const int top = headingHeight();
    const int h = filterHeight();
    for (int c = 0; c < m_filters.size(); ++c) {
        QLineEdit *edit = m_filters[c];
        if (!edit)
            continue;
        // Hidden or zero-width sections hide their editor instead of giving it a negative width
        // from the insets below.
        if (isSectionHidden(c) || sectionSize(c) <= 0) {
            edit->hide();
            continue;
        }
        // The editor sits one pixel inside its section, in the band under the heading, at the
        // section's viewport position.
        edit->setGeometry(sectionViewportPosition(c) + 1, top + 1, sectionSize(c) - 2, h - 2);
        edit->show();
    }
}

bool GridHeader::viewportEvent(QEvent *event)
{
    // A resize or first show can move sections without the header's own signals, so the editors
    // are placed again here.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
        updateFilterGeometries();
    return QHeaderView::viewportEvent(event);
}

QRect GridHeader::headingRect(const QRect &section) const
{
    QRect heading = section;
    // The min keeps a section rectangle shorter than the heading from being enlarged.
    heading.setHeight(std::min(section.height(), headingHeight()));
    return heading;
}

QRect GridHeader::pictureRectIn(const QRect &heading, int logicalIndex) const
{
    if (logicalIndex != m_pictureColumn || m_picture.isNull())
        return {};
    // The pixmap keeps its logical size, bounded to the heading less two pixels. Example: a 100x40
    // heading at the origin and a 16x16 picture give x = 99 - 16 - 1 = 82 and y = (40 - 16) / 2 =
    // 12.
    const QSize size = m_picture.deviceIndependentSize().toSize().boundedTo(heading.size() - QSize(2, 2));
    return {heading.right() - size.width() - 1, heading.top() + (heading.height() - size.height()) / 2, size.width(),
            size.height()};
}

QRect GridHeader::captionRectIn(const QRect &heading, int logicalIndex) const
{
    // The same style option the base header builds for this section is used, so the label
    // rectangle matches what the style would draw.
    QStyleOptionHeaderV2 opt;
    initStyleOption(&opt);
    initStyleOptionForIndex(&opt, logicalIndex);
    opt.rect = heading;
    QRect caption = style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this);
    // A caption centred over the whole heading would run under the sort mark at its right edge.
    const QRect picture = pictureRectIn(heading, logicalIndex);
    if (!picture.isEmpty())
        caption.setRight(std::min(caption.right(), picture.left() - 2));
    return caption;
}

namespace {

// A heading's whole section in viewport coordinates; empty for a hidden one.
QRect shownSection(const QHeaderView &header, int logicalIndex)
{
    // Out-of-range and hidden sections give an empty rectangle, so captionRect and pictureRect
    // give empty ones too. The full viewport height is returned; headingRect cuts it down.
    if (logicalIndex < 0 || logicalIndex >= header.count() || header.isSectionHidden(logicalIndex))
        return {};
    return {header.sectionViewportPosition(logicalIndex), 0, header.sectionSize(logicalIndex),
            header.viewport()->height()};
}

} // namespace

QRect GridHeader::captionRect(int logicalIndex) const
{
    const QRect section = shownSection(*this, logicalIndex);
    return section.isEmpty() ? QRect() : captionRectIn(headingRect(section), logicalIndex);
}

QRect GridHeader::pictureRect(int logicalIndex) const
{
    const QRect section = shownSection(*this, logicalIndex);
    return section.isEmpty() ? QRect() : pictureRectIn(headingRect(section), logicalIndex);
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const QRect heading = headingRect(rect);
    const QRect picture = pictureRectIn(heading, logicalIndex);
    painter->save();
    if (picture.isEmpty()) {
        // Without a picture the base painting is used, but confined to the heading rectangle.
        QHeaderView::paintSection(painter, heading, logicalIndex);
    } else {
        // With a picture, the section and its label are drawn separately so the label can use the
        // narrowed caption rectangle.
        QStyleOptionHeaderV2 opt;
        initStyleOption(&opt);
        initStyleOptionForIndex(&opt, logicalIndex);
        opt.rect = heading;
        style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
        opt.rect = captionRectIn(heading, logicalIndex);
        style()->drawControl(QStyle::CE_HeaderLabel, &opt, painter, this);
    }
    // The painter state the style may have changed is restored before the images are drawn on top.
    painter->restore();
    const QVariant own = model() ? model()->headerData(logicalIndex, Qt::Horizontal, kGridHeadingPictureRole) : QVariant();
    if (own.canConvert<QImage>()) {
        const QImage image = own.value<QImage>();
        const QSize size = image.size().boundedTo(heading.size() - QSize(2, 2));
        // Only the top-left part of the model's heading picture that fits is drawn: a larger image
        // is cropped, not scaled.
        painter->drawImage(QRect(heading.topLeft() + QPoint(1, 1), size), image, QRect(QPoint(0, 0), size));
    }
    if (!picture.isEmpty())
        painter->drawPixmap(picture, m_picture);
}
