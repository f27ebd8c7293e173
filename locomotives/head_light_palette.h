#pragma once

#include <QLabel>
#include <QString>

class QMimeData;

// The head-light palette of the locomotive detail window: twenty pictograms, each standing for one
// head-light code, picked by dragging one onto the head-light pictogram or by double-clicking it,
// as the configuration value `SpitzenlichtZuweisung` says.

// How a code is assigned from the palette.
enum class LightAssignment { Drag, DoubleClick, Nothing };
LightAssignment lightAssignment(const QString &configured); // "ziehen", "Doppelklick", anything else

// The help line's text for code 0 to 19.
QString lightHelpText(int code);

// What a dragged palette image carries.
QMimeData *lichtMimeData(int code);
// The code a drop carries, -1 when it is no palette image.
int lichtCodeOf(const QMimeData *data);

// One palette image: draggable or not, double-clicked, passed over by the pointer.
class PaletteImage final : public QLabel
{
    Q_OBJECT
public:
    explicit PaletteImage(QWidget *parent = nullptr);
    void setCode(int code) { m_code = code; }
    int code() const { return m_code; }
    void setDraggable(bool draggable) { m_draggable = draggable; }
    bool draggable() const { return m_draggable; }

signals:
    void doubleClicked(int code);
    void hovered(int code);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;

private:
    int m_code = 0;
    bool m_draggable = true;
    QPoint m_pressed;
};

// The head-light pictogram: takes palette images dropped onto it.
class LightDropTarget final : public QLabel
{
    Q_OBJECT
public:
    explicit LightDropTarget(QWidget *parent = nullptr);

signals:
    void dropped(int code);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};
