// Every text of every screen fits the place the layout gives it, in the fonts
// the program carries: one-line labels on one line, nothing cut off.
#include "app/startup.h"
#include "toolkit/units.h"
#include "ui/assets/pictures.h"
#include "ui/layout.h"

#include <QFontMetrics>
#include <QtTest>

#include <cmath>

class TextsFitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { app::initialise(pictures); }
    void textFitsItsPlace_data();
    void textFitsItsPlace();

private:
    assets::Pictures pictures;
};

void TextsFitTest::textFitsItsPlace_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QSize>("place");
    QTest::addColumn<bool>("button");
    QTest::addColumn<double>("zoom");
    const std::pair<const char *, const ui::ScreenLayout *> screens[] = {
        {"Form1", &ui::form1Layout()},
        {"Form2", &ui::form2Layout()},
        {"Form3", &ui::form3Layout()},
        {"Form4", &ui::form4Layout()},
    };
    // As designed, and zoomed: fonts and places round differently at each factor.
    for (double zoom : {1.0, 0.75, 1.5, 2.0, 2.73}) {
        for (const auto &[screen, layout] : screens) {
            for (const ui::ControlRow &row : layout->controls) {
                const bool button = row.kind == ui::Kind::Button;
                if (row.text.isEmpty() || (row.kind != ui::Kind::Label && !button)) continue;
                QTest::addRow("%s.%s at %g", screen, qPrintable(row.name), zoom)
                    << row.text << tk::font(*row.font, zoom)
                    << tk::rectFromTwips(row.left, row.top, row.width, row.height, zoom).size()
                    << button << zoom;
            }
        }
    }
}

void TextsFitTest::textFitsItsPlace() {
    QFETCH(QString, text);
    QFETCH(QFont, font);
    QFETCH(QSize, place);
    QFETCH(bool, button);
    QFETCH(double, zoom);
    const QFontMetrics metrics(font);
    if (button) { // a caption on one line, clear of the button's bevel
        QVERIFY2(metrics.horizontalAdvance(text) + tk::scaled(8, zoom) <= place.width(),
                 qPrintable(text));
        return;
    }
    // As many lines as the label's height was drawn for, at least one.
    const int lineHeight = metrics.lineSpacing();
    const int capacity = std::max(1, int(std::lround(double(place.height()) / lineHeight)));
    const QRect needed = metrics.boundingRect(QRect(QPoint(), QSize(place.width(), 10000)),
                                              Qt::AlignHCenter | Qt::TextWordWrap, text);
    const int lines = (needed.height() + lineHeight / 2) / lineHeight;
    QVERIFY2(needed.width() <= place.width(), qPrintable(text));
    QVERIFY2(lines <= capacity, qPrintable(QStringLiteral("%1 lines for room of %2: %3")
                                               .arg(lines)
                                               .arg(capacity)
                                               .arg(text)));
}

QTEST_MAIN(TextsFitTest)
#include "tst_texts_fit.moc"
