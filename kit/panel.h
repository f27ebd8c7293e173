#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

// A 3D panel as the windows were designed with: a background colour, an outer bevel (0 none, 1 inset,
// 2 raised) of a width in pixels, and an optional caption drawn in its middle.
class Panel final : public QFrame
{
    Q_OBJECT
public:
    enum Bevel { None = 0, Inset = 1, Raised = 2 };

    explicit Panel(QWidget *parent = nullptr);

    void setBackground(const QColor &colour);
    QColor background() const;
    void setBevel(int type, int width);
    int bevelType() const { return m_bevel; }
    int bevelWidth() const { return m_bevelWidth; }
    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_bevel = Raised;
    int m_bevelWidth = 1;
    QString m_caption;
};

// A frame drawn with a dotted line (a shape of the designed forms).
class DottedFrame final : public QWidget
{
    Q_OBJECT
public:
    explicit DottedFrame(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
