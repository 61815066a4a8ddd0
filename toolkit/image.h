#pragma once

#include "toolkit/control.h"
#include "toolkit/picture.h"

namespace tk {

// A graphic control that shows a picture, transparent wherever the picture is.
class Image : public Control<QWidget> {
public:
    explicit Image(QWidget *parent = nullptr);

    // Shares the instance: after a.setPicture(b.picture()) both hold the very
    // same picture, and a.picture() == b.picture().
    void setPicture(PicturePtr picture);
    const PicturePtr &picture() const { return m_picture; }

    void setStretch(bool on);   // scale the picture to the control
    void setFramed(bool on);    // a thin single frame along the edge

    // The size, in logical pixels, at which a picture of `natural` size is
    // drawn in a control of `control` size on a screen zoomed by `zoom`:
    // what it costs to draw it ahead.
    static QSize shownSize(QSize natural, QSize control, bool stretch, bool framed, double zoom);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    PicturePtr m_picture;
    bool m_stretch = false;
    bool m_framed = false;
};

} // namespace tk
