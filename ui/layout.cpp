/*
 * Turns a screen's rows into live toolkit widgets, and separately works out the painted sizes of
 * its pictures. build sets the window's caption, size, colours and background, then creates one
 * widget per row with create and registers it with the settings from setupOf. It then restacks all
 * controls and finally sets the Tab order and the opening focus. picturesShown reaches its sizes
 * from the rows alone, without making any widget. fieldScreen, picture and pictureButton are
 * shorthands the layout files use to fill rows.
 */
#include "ui/layout.h"

#include "toolkit/accessible.h"
#include "toolkit/answerbox.h"
#include "toolkit/box.h"
#include "toolkit/focus.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/pushbutton.h"
#include "toolkit/shape.h"
#include "toolkit/units.h"
#include "ui/assets/pictures.h"

#include <QPainter>

#include <algorithm>
#include <ranges>

namespace ui {
namespace {

// An embedded document shows as its icon, centred in its box at the screen's
// zoom, and nothing opens it: a click on it does what a click on the screen
// does.
class DocumentIcon : public QWidget {
public:
    DocumentIcon(tk::PicturePtr icon, QWidget *parent) : QWidget(parent), m_icon(std::move(icon)) {
        // With NoFocus the icon never enters the Tab order, and build's focus check drops it from
        // the designed stops.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        // An ObjectBox row without a picture yields a null icon, and the box then paints nothing.
        if (!m_icon) return;
        // The icon is scaled by the form's zoom, not stretched to the box. An icon larger than the
        // box shows only its part that falls inside the widget.
        QRect shown(QPoint(), tk::scaled(m_icon->size(), tk::zoomOf(this)));
        shown.moveCenter(rect().center());
        QPainter(this).drawImage(shown.topLeft(), m_icon->imageAt(shown.size(), devicePixelRatioF()));
    }

private:
    tk::PicturePtr m_icon;
};

// Makes the widget for one row, parented to the form, with colours converted from 0x00BBGGRR by
// tk::bgr. A missing fore falls back to tk::kWindowText, or tk::kButtonText for buttons, and a
// missing back falls back to white. It returns null only for a kind outside the switch.
QWidget *create(const ControlRow &row, tk::Form &form, assets::Pictures &pictures) {
    switch (row.kind) {
    case Kind::Picture: {
        auto *image = new tk::Image(&form);
        // A picture row without an id gets an empty image, but still keeps its stretch and frame
        // settings.
        if (row.picture) image->setPicture(pictures.loadPicture(*row.picture));
        image->setStretch(row.stretch);
        image->setFramed(row.framed);
        return image;
    }
    case Kind::Label: {
        auto *label = new tk::Label(&form);
        label->setCaption(row.text);
        label->setTextColor(tk::bgr(row.fore.value_or(tk::kWindowText)));
        return label;
    }
    case Kind::Shape: {
        auto *shape = new tk::Shape(&form);
        shape->setFillColor(tk::bgr(row.back.value_or(0x00FFFFFF)));
        shape->setBorderColor(tk::bgr(row.fore.value_or(tk::kWindowText)));
        return shape;
    }
    case Kind::AnswerBox: {
        auto *box = new tk::AnswerBox(&form);
        box->setText(row.text);
        box->setAlignment(Qt::AlignCenter);
        box->setFrame(true);
        QPalette pal = box->palette();
        pal.setColor(QPalette::Base, tk::bgr(row.back.value_or(0x00FFFFFF)));
        pal.setColor(QPalette::Disabled, QPalette::Base, tk::bgr(row.back.value_or(0x00FFFFFF)));
        pal.setColor(QPalette::Text, tk::bgr(row.fore.value_or(tk::kWindowText)));
        box->setPalette(pal);
        box->setTabStop(row.tabStop);
        return box;
    }
    case Kind::Button: {
        auto *button = new tk::PushButton(&form);
        button->setText(row.text);
        // A button keeps the toolkit's own face colour unless the row names one.
        if (row.back) button->setFaceColor(tk::bgr(*row.back));
        button->setCaptionColor(tk::bgr(row.fore.value_or(tk::kButtonText)));
        button->setTabStop(row.tabStop);
        return button;
    }
    case Kind::Box: {
        auto *box = new tk::Box(&form);
        box->setBackColor(tk::bgr(row.back.value_or(0x00FFFFFF)));
        box->setTextColor(tk::bgr(row.fore.value_or(tk::kWindowText)));
        box->setTabStop(row.tabStop);
        return box;
    }
    case Kind::ObjectBox:
        // Like every other kind, the icon is parented to the form, which therefore owns it.
        return new DocumentIcon(row.picture ? pictures.loadPicture(*row.picture) : nullptr, &form);
    }
    return nullptr;
}

// What the row says of its control besides its kind, with the cursor and the
// spoken words it names looked up.
tk::ControlSetup setupOf(const ControlRow &row, const std::vector<SpokenRow> &spoken,
                        assets::Pictures &pictures) {
    // Placement stays in twips here; the form converts it at its current zoom.
    tk::ControlSetup setup{.placement = {.twips = QRect(row.left, row.top, row.width, row.height),
                                         .font = row.font,
                                         .cursor = {}},
                           .tip = row.tip,
                           .enabled = row.enabled,
                           .visible = row.visible};
    // The cursor is passed as a factory taking the zoom, so it can be remade when the zoom
    // changes. It holds `pictures` by reference, which is why `pictures` must outlive the form.
    if (row.cursor)
        setup.placement.cursor = [id = *row.cursor, &pictures](double zoom) {
            return pictures.cursor(id, zoom);
        };
    // A linear search by control name, where the first matching row wins. A row found here is
    // spoken even with an empty name, as form4's "OK" is.
    const auto said = std::find_if(spoken.begin(), spoken.end(),
                                   [&](const SpokenRow &s) { return s.control == row.name; });
    if (said != spoken.end()) {
        setup.role = said->role;
        setup.spokenName = said->name;
    } else {
        // A picture with nothing to say decorates, and the embedded tune is
        // inert: a child would only step past them.
        setup.unspoken = row.kind == Kind::Picture || row.kind == Kind::ObjectBox;
    }
    return setup;
}

} // namespace

// 11880 x 8490 twips over the ploughed-field picture, the common frame of the three large screens.
ScreenLayout fieldScreen(QString caption, std::uint32_t back) {
    return {.caption = std::move(caption),
            .width = 11880,
            .height = 8490,
            .back = back,
            .backPicture = assets::PictureId::sfondoCampo,
            .controls = {}};
}

// The name is read as Latin-1. pictureButton, by contrast, reads its tip as UTF-8.
ControlRow picture(const char *name, assets::PictureId id, int left, int top, int width, int height,
                   bool stretch) {
    return {.name = QString::fromLatin1(name),
            .kind = Kind::Picture,
            .left = left,
            .top = top,
            .width = width,
            .height = height,
            .picture = id,
            .stretch = stretch};
}

ControlRow pictureButton(const char *name, assets::PictureId id, int left, int top, int width,
                         int height, const char *tip) {
    ControlRow row = picture(name, id, left, top, width, height);
    row.tip = QString::fromUtf8(tip);
    row.cursor = assets::CursorId::cursoreMano;
    return row;
}

// Returns the background first, then the controls in reverse list order, which is bottom to top,
// because rows are listed topmost first. For the title screen that puts Image2 right after the
// background. Only picture rows with an id count, so document icons are not included.
std::vector<assets::ShownPicture> picturesShown(const ScreenLayout &layout, double zoom) {
    std::vector<assets::ShownPicture> shown;
    if (layout.backPicture) {
        // Only its size and kind count here: nothing draws it.
        const tk::Picture back(assets::pictureSize(*layout.backPicture), {},
                               assets::isPhoto(*layout.backPicture));
        shown.push_back({*layout.backPicture, tk::Form::backPictureDrawnSize(back, zoom)});
    }
    for (const ControlRow &row : std::views::reverse(layout.controls)) {
        if (row.kind != Kind::Picture || !row.picture) continue;
        const QSize control =
            tk::rectFromTwips(row.left, row.top, row.width, row.height, zoom).size();
        shown.push_back(
            {*row.picture, tk::Image::shownSize(assets::pictureSize(*row.picture), control,
                                                row.stretch, row.framed, zoom)});
    }
    return shown;
}

void build(tk::Form &form, const ScreenLayout &layout, assets::Pictures &pictures) {
    tk::installAccessibility();
    form.setCaption(layout.caption);
    form.setClientSizeTwips(layout.width, layout.height);
    form.setBackColor(tk::bgr(layout.back));
    if (layout.backPicture) form.setBackPicture(pictures.loadPicture(*layout.backPicture));

    // Holds pointers into layout.controls, so the layout must stay unchanged until build returns.
    std::vector<std::pair<const ControlRow *, QWidget *>> made;
    made.reserve(layout.controls.size());
    for (const ControlRow &row : layout.controls) {
        QWidget *w = create(row, form, pictures);
        // Each control is registered under its row's name, which is the name that addedTabStops
        // and the screens later look up.
        form.addControl(row.name, w, setupOf(row, layout.spoken, pictures));
        made.emplace_back(&row, w);
    }

    // Bottom first, so each raise() puts a control above all made before it:
    // graphic controls, then windows over every graphic one.
    for (bool windowed : {false, true})
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            if (isWindowed(it->first->kind) == windowed) it->second->raise();

    // Rows with tabIndex -1 are left out, and so is any widget that takes no focus, whatever its
    // tabIndex says. Such controls reach the Tab key only through addedTabStops.
    std::vector<std::pair<int, QWidget *>> tabbed;
    for (const auto &[row, w] : made)
        if (row->tabIndex >= 0 && w->focusPolicy() != Qt::NoFocus)
            tabbed.emplace_back(row->tabIndex, w);
    // For example, form4's rows hold tabIndex 5, 4, 3, 2, 1, 0 in list order and are sorted to 0
    // through 5. std::sort is not stable, so rows with equal indices come out in no fixed order.
    std::sort(tabbed.begin(), tabbed.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<QWidget *> designed;
    for (const auto &[index, w] : tabbed)
        designed.push_back(w);
    std::vector<QWidget *> keyboardOnly;
    // Each name must match a row of this layout, because the widget is looked up by name on the
    // form.
    for (const QString &name : layout.addedTabStops)
        keyboardOnly.push_back(form.control<QWidget>(name));
    form.focusKeeper().setTabOrder(designed, keyboardOnly);
    // Called only after the Tab order is set, since the opening focus goes to the first control in
    // that order that takes it.
    form.focusKeeper().focusAtOpening();
}

} // namespace ui
