#pragma once

#include <QObject>

class DottedFrame;
class QLabel;
class QWidget;
struct VorbildPicturePath;

// The picture area of the prototype card and of the prototype list: the picture box picAbbildung, the
// grey recommended-size hint lblBildgroesse in it and the dotted frame shpBildvorschlag of the
// recommended size around it.
class VorbildPicture final : public QObject
{
    Q_OBJECT
public:
    // Places the three controls on `parent` with their top-left corner at (left, top) in twips.
    VorbildPicture(QWidget *parent, int left, int top);

    // subLoadAbbildung: a path naming only the folder clears the box to 2400 x 1200 twips and shows
    // hint and frame; otherwise hint and frame go and the box takes the picture in its own size. A
    // missing or unreadable picture is no error: the box keeps what it showed.
    void load(const VorbildPicturePath &picture);

private:
    QLabel *m_picAbbildung = nullptr;
    QLabel *m_lblBildgroesse = nullptr;
    DottedFrame *m_shpBildvorschlag = nullptr;
};
