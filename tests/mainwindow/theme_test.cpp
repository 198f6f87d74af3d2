// SPDX-License-Identifier: GPL-3.0-or-later
// Every value of the main window reads in a light and in a dark palette: the text of each value
// field and combo, as drawn, keeps a contrast of at least 4.5:1 on its ground, changed values
// and a changed tone pair included; so do the category titles on their images, and the lit
// meter segments stand out from the unlit ones.

#include "gui_harness.h"
#include "widgets/image_button.h"
#include "widgets/named_image.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <memory>

namespace vimbal::test {
namespace {

QPalette lightPalette() {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    return fusion->standardPalette();
}

// A dark desktop theme: light text on near-black grounds.
QPalette darkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(53, 53, 53));
    p.setColor(QPalette::WindowText, QColor(238, 238, 236));
    p.setColor(QPalette::Base, QColor(36, 36, 36));
    p.setColor(QPalette::AlternateBase, QColor(48, 48, 48));
    p.setColor(QPalette::Text, QColor(238, 238, 236));
    p.setColor(QPalette::Button, QColor(60, 60, 60));
    p.setColor(QPalette::ButtonText, QColor(238, 238, 236));
    p.setColor(QPalette::Light, QColor(90, 90, 90));
    p.setColor(QPalette::Midlight, QColor(75, 75, 75));
    p.setColor(QPalette::Mid, QColor(40, 40, 40));
    p.setColor(QPalette::Dark, QColor(30, 30, 30));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(53, 132, 228));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(130, 130, 130));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(130, 130, 130));
    return p;
}

class PaletteGuard {
  public:
    explicit PaletteGuard(const QPalette& p) : saved_(QApplication::palette()) {
        QApplication::setPalette(p);
    }
    ~PaletteGuard() { QApplication::setPalette(saved_); }

  private:
    QPalette saved_;
};

// The ground of a drawn field (its most frequent colour) and the pixel that stands out from it
// most: the darkest or lightest stroke of its text.
double drawnContrast(QWidget* field) {
    const QImage image = field->grab().toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb ground = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    // The frame is left out: only the inner area holds the text.
    double best = 1;
    for (int y = 4; y < image.height() - 4; ++y)
        for (int x = 4; x < image.width() - 4; ++x)
            best = std::max(best, contrastRatio(QColor(image.pixel(x, y)), QColor(ground)));
    return best;
}

struct ThemeCase {
    const char* name;
    QPalette (*palette)();
};

class ValueContrast : public ::testing::TestWithParam<ThemeCase> {};

TEST_P(ValueContrast, EveryValueFieldReadsOnItsGround) {
    PaletteGuard guard(GetParam().palette());
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    // Another Inst tone changes the pair; values the instrument takes again count as changed.
    Session& s = h.vc->session();
    const int otherInst = s.currentToneInfo().instNum == 5 ? 6 : 5;
    emit h.ui().ComboBoxInstName->activated(otherInst);
    ASSERT_TRUE(s.isTonePairChanged());
    for (int p : {4, 50}) // Main Decay, Main Pan
        ASSERT_EQ(s.changeValue(InstProcessor, p, s.shownTone(InstProcessor).pVal[p]), StatusOK);
    ASSERT_EQ(s.changeValue(EffectProcessor, 0, s.shownTone(EffectProcessor).pVal[0]), StatusOK);
    h.vc->refreshInstView();
    h.vc->refreshEffectView(true);
    EXPECT_EQ(controlTextColour(h.ui().MainPanNow), ink::changed());
    EXPECT_EQ(controlTextColour(h.ui().ComboBoxInstName), ink::pairChanged());

    h.vc->resize(1300, 760);
    const QPixmap picture = h.vc->grab();
    ASSERT_FALSE(picture.isNull());
    // VIMBAL_SHOT_DIR=folder keeps the picture, to look at the palette by eye.
    if (const QString folder = qEnvironmentVariable("VIMBAL_SHOT_DIR"); !folder.isEmpty())
        picture.save(folder + "/main-" + GetParam().name + ".png");
    int checked = 0;
    for (QLineEdit* field : h.vc->findChildren<QLineEdit*>()) {
        if (!field->isEnabled() || !field->isVisibleTo(h.vc.get()))
            continue;
        const QString name = field->objectName().isEmpty() ? field->parentWidget()->objectName()
                                                           : field->objectName();
        SCOPED_TRACE(name.toStdString());
        const QPalette& p = field->palette();
        EXPECT_GE(contrastRatio(p.color(QPalette::Active, QPalette::Text),
                                p.color(QPalette::Active, QPalette::Base)),
                  MinimumContrast);
        if (!field->text().isEmpty()) {
            EXPECT_GE(drawnContrast(field), MinimumContrast);
        }
        ++checked;
    }
    EXPECT_GT(checked, 60); // the Inst, Mix and Effect fields and the combos were all there
    for (QLabel* label : h.ui().LabelEffectCollection) {
        if (!label->isVisibleTo(h.vc.get()))
            continue;
        SCOPED_TRACE(label->objectName().toStdString());
        const QPalette& p = label->palette();
        EXPECT_GE(contrastRatio(p.color(QPalette::Active, QPalette::WindowText),
                                p.color(QPalette::Active, QPalette::Window)),
                  MinimumContrast);
    }
}

// The title of an image button against the image under it. The title's pixels are those that
// change when it is drawn; its colour is the one of them that stands out most (a whole stroke),
// and it must read on every pixel of the image within the title's box.
double titleContrast(QPushButton* button) {
    const QImage with = button->grab().toImage();
    const QString title = button->text();
    button->setText(QString());
    const QImage without = button->grab().toImage();
    button->setText(title);
    QRect box;
    QColor stroke;
    double strongest = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) == without.pixel(x, y))
                continue;
            box |= QRect(x, y, 1, 1);
            const double c = contrastRatio(QColor(with.pixel(x, y)), QColor(without.pixel(x, y)));
            if (c > strongest) {
                strongest = c;
                stroke = QColor(with.pixel(x, y));
            }
        }
    if (box.isEmpty())
        return 0; // no title drawn
    double worst = 21;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            worst = std::min(worst, contrastRatio(stroke, QColor(without.pixel(x, y))));
    return worst;
}

// Every look of the category buttons: "Green" for a group below 4, one of them "Red" once
// muted, "Yellow" from group 5 on.
TEST_P(ValueContrast, EveryCategoryTitleReadsOnItsImage) {
    PaletteGuard guard(GetParam().palette());
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    QComboBox* group = h.ui().ComboBoxGrp;
    auto chooseGroup = [&](int g) {
        group->setCurrentIndex(g);
        emit group->activated(g);
    };
    const auto buttons = h.ui().categoryButtons();
    auto check = [&](const char* look) {
        for (QWidget* b : buttons) {
            auto* button = qobject_cast<ImageButton*>(b);
            ASSERT_NE(button, nullptr);
            SCOPED_TRACE(look + (" " + button->objectName()).toStdString() + " on " +
                         button->imageName().toStdString());
            ASSERT_TRUE(button->isEnabled());
            EXPECT_GE(titleContrast(button), MinimumContrast);
        }
    };
    chooseGroup(0);
    ASSERT_EQ(qobject_cast<ImageButton*>(buttons[0])->imageName(), "Green");
    h.ui().ButtonCategoryMain->click();
    ASSERT_EQ(qobject_cast<ImageButton*>(buttons[0])->imageName(), "Red");
    check("group 1, Main muted");
    chooseGroup(5);
    ASSERT_EQ(qobject_cast<ImageButton*>(buttons[0])->imageName(), "Yellow");
    check("group 5");
}

// The meters as the window draws them: a lit segment stands out from an unlit one, in its zone's
// colour from the palette.
TEST_P(ValueContrast, LitMeterSegmentsStandOutFromUnlitOnes) {
    PaletteGuard guard(GetParam().palette());
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    const auto& meter = h.ui().LoutIndicatorCollection;
    auto centre = [](QWidget* segment) {
        const QImage image = segment->grab().toImage();
        return QColor(image.pixel(image.width() / 2, image.height() / 2));
    };
    h.vc->lightPeakMeter(IndicatorLo, 0);
    const QColor unlit = centre(meter[0]);
    h.vc->lightPeakMeter(IndicatorLo, 15);
    const QPalette& p = meter[0]->palette();
    struct Zone {
        int segment;
        QColor expected;
    };
    for (const Zone& z :
         {Zone{0, ink::meterGreen(p)}, Zone{8, ink::meterYellow(p)}, Zone{14, ink::meterRed(p)}}) {
        SCOPED_TRACE(z.segment);
        const QColor lit = centre(meter[static_cast<std::size_t>(z.segment)]);
        EXPECT_EQ(lit.name(), z.expected.name());
        EXPECT_GE(contrastRatio(lit, unlit), GraphicContrast) << lit.name().toStdString();
    }
}

// An unlit segment on the window's ground: its outline shows, whichever the palette.
TEST_P(ValueContrast, UnlitMeterSegmentsShowOnTheWindow) {
    const QPalette p = GetParam().palette();
    const QColor ground = p.color(QPalette::Active, QPalette::Window);
    for (const char* name : {"peak_transp", "peak_transp_v"}) {
        SCOPED_TRACE(name);
        QImage image(60, 60, QImage::Format_ARGB32);
        image.fill(ground);
        QPainter painter(&image);
        painter.drawPixmap(0, 0, namedImagePixmap(name, QSize(60, 60), 1.0, p));
        painter.end();
        const QColor edge(image.pixel(1, 30)); // the outline at the left, scaled to 6 px wide
        const QColor inside(image.pixel(30, 30));
        EXPECT_GE(contrastRatio(edge, ground), GraphicContrast) << edge.name().toStdString();
        EXPECT_NE(inside, ground); // an unlit segment is a slot, not a hole
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, ValueContrast,
                         ::testing::Values(ThemeCase{"Light", lightPalette},
                                           ThemeCase{"Dark", darkPalette}),
                         [](const auto& info) { return std::string(info.param.name); });

// The roles themselves, on grounds where the plain colours fail: pure red on white is 4.0:1.
TEST(ValueInk, ReadableOnMovesAColourUntilItReads) {
    struct Case {
        QColor wanted, ground;
    };
    for (const Case& c : {Case{Qt::red, Qt::white}, Case{Qt::red, QColor(36, 36, 36)},
                          Case{Qt::blue, QColor(53, 53, 53)}, Case{Qt::yellow, Qt::white},
                          Case{Qt::black, Qt::black}}) {
        const QColor got = readableOn(c.wanted, c.ground);
        EXPECT_GE(contrastRatio(got, c.ground), MinimumContrast) << got.name().toStdString();
    }
    EXPECT_EQ(readableOn(Qt::black, Qt::white), QColor(Qt::black)); // already readable: kept
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_GT(readableOn(Qt::red, Qt::white).red(), 100); // still a red
}

} // namespace
} // namespace vimbal::test
