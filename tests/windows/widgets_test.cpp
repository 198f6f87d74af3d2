// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/combo_box.h"
#include "widgets/image_view.h"
#include "widgets/named_image.h"
#include "widgets/radio_group.h"
#include "widgets/segment_meter.h"
#include "widgets/stepper.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vimbal;

// Each case sets range, increment and wrap mode before the start value, so the start value is
// clamped into the new range; the sign of clicks picks the direction and its magnitude the number
// of steps.
TEST(Stepper, ClicksMoveByTheIncrementAndStopOrWrapAtTheLimits) {
    struct Case {
        const char* name;
        int lo, hi, increment;
        bool wraps;
        int start, clicks; // positive: up, negative: down
        int expected;
    };
    // Traced: "down by three" goes 9, 6, 3; "stops at the minimum" steps 2 down by 4 and lands on
    // 0, not -2; with wrapping, one step up from 10 gives 0 and one step down from 0 gives 10; the
    // last case expects INT_MAX to stay put when adding the increment would pass the int range.
    const Case cases[] = {
        {"up by one", 0, 10, 1, false, 4, 1, 5},
        {"down by three", 0, 10, 3, false, 9, -2, 3},
        {"stops at the maximum", 0, 10, 1, false, 10, 1, 10},
        {"stops at the minimum", 0, 10, 4, false, 2, -1, 0},
        {"wraps past the maximum", 0, 10, 1, true, 10, 1, 0},
        {"wraps past the minimum", 0, 10, 1, true, 0, -1, 10},
        {"negative range (tempo as -bpm)", -241, -59, 1, false, -60, 1, -59},
        {"large increment never overflows", 0, 2147483647, 2147483647, false, 2147483647, 1,
         2147483647},
    };
    for (const Case& c : cases) {
        // All cases share one loop, so the case name labels any failure.
        SCOPED_TRACE(c.name);
        Stepper s;
        s.setRange(c.lo, c.hi);
        s.setIncrement(c.increment);
        s.setWraps(c.wraps);
        s.setValue(c.start);
        // The spy starts after setValue, so only the steps are counted, not the setup.
        QSignalSpy actions(&s, &Stepper::action);
        for (int i = 0; i < std::abs(c.clicks); ++i)
            c.clicks > 0 ? s.stepUp() : s.stepDown();
        EXPECT_EQ(s.value(), c.expected);
        // the action runs on every click, also when the value stayed at a limit
        EXPECT_EQ(actions.count(), std::abs(c.clicks));
        // Every case has nonzero clicks, so lastDirection always has a direction to report: 1
        // after steps up, -1 after steps down.
        EXPECT_EQ(s.lastDirection(), c.clicks > 0 ? 1 : -1);
    }
}

TEST(Stepper, ArrowsAndKeysClickButSettingTheValueDoesNot) {
    Stepper s;
    s.setRange(0, 5);
    s.setValue(5);
    QSignalSpy actions(&s, &Stepper::action);
    // 99 lies above the maximum 5, so the value stays 5, and no action fires because setting the
    // value in code is silent.
    s.setValue(99); // clamped, silent
    EXPECT_EQ(s.value(), 5);
    EXPECT_EQ(actions.count(), 0);

    // The stepper must own exactly two tool buttons, and the down button is chosen by its arrow
    // type so the order of the children does not matter.
    const auto arrows = s.findChildren<QToolButton*>();
    ASSERT_EQ(arrows.size(), 2);
    QToolButton* down = arrows[0]->arrowType() == Qt::DownArrow ? arrows[0] : arrows[1];
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(s.value(), 4);
    // The key goes to the stepper itself, and the keyboard step counts as a click just like the
    // arrow button, which gives two actions in total.
    QTest::keyClick(&s, Qt::Key_Up);
    EXPECT_EQ(s.value(), 5);
    EXPECT_EQ(actions.count(), 2);

    // Once the stepper is disabled, even a direct stepDown call changes neither the value nor the
    // action count.
    s.setEnabled(false);
    s.stepDown();
    EXPECT_EQ(s.value(), 5);
    EXPECT_EQ(actions.count(), 2);
}

TEST(Stepper, NarrowingTheRangeClampsTheValue) {
    Stepper s;
    s.setRange(-10, 10);
    s.setValue(-7);
    // Raising the minimum above -7 pulls the value up to -3.
    s.setMinimum(-3);
    EXPECT_EQ(s.value(), -3);
    s.setMaximum(-5); // also pulls the minimum down
    EXPECT_EQ(s.minimum(), -5);
    // The range is now -5 to -5, so the value -3 has to come down to -5.
    EXPECT_EQ(s.value(), -5);
}

namespace {

// Types text into the combo's line edit, presses Return, appends the int argument of each action
// to received and returns how many actions fired; selectAll makes the typed text replace what an
// earlier call left in the edit.
int typeAndReturn(ComboBox& combo, const QString& text, QList<int>& received) {
    QSignalSpy spy(&combo, &ComboBox::action);
    combo.lineEdit()->selectAll();
    QTest::keyClicks(combo.lineEdit(), text);
    QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
    for (const auto& args : spy)
        received << args.at(0).toInt();
    return static_cast<int>(spy.count());
}

} // namespace

TEST(ComboBox, TypedTextGivesMinusOneAndAnExactItemSelectsIt) {
    ComboBox combo;
    // "A-" and "A'" both start with "A", so typing "A" on its own matches neither item exactly.
    combo.setItems({"A-", "B-", "C-", "A'"});
    combo.selectItem(1);

    struct Case {
        const char* typed;
        QList<int> actions;
        int selected; // indexOfSelectedItem afterwards
    };
    // All cases run in order on one combo, so each starts from the selection the previous case
    // left; the second "A'" finds item 3 already selected.
    const Case cases[] = {
        {"hello", {-1}, -1}, {"A", {-1}, -1}, // a prefix is not an item
        {"a'", {-1}, -1},                     // nor a different case
        {"A'", {3}, 3},                       // exactly once, not twice
        {"A'", {}, 3},                        // the item already selected: nothing new
        {"C-", {2}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QList<int> received;
        typeAndReturn(combo, c.typed, received);
        EXPECT_EQ(received, c.actions);
        EXPECT_EQ(combo.indexOfSelectedItem(), c.selected);
    }
    // restoreItemText(2) must put item 2's text back into the edit and keep item 2 selected.
    combo.restoreItemText(2);
    EXPECT_EQ(combo.currentText(), "C-");
    EXPECT_EQ(combo.indexOfSelectedItem(), 2);
}

TEST(ComboBox, ChoosingFromTheListRunsTheActionButSelectingInCodeDoesNot) {
    ComboBox combo;
    QSignalSpy spy(&combo, &ComboBox::action);
    combo.setItems({"OFF", "ON"});
    combo.selectItem(1);
    // Index 7 is past both items, which clears both the selection and the text, and none of these
    // calls in code fire the action.
    combo.selectItem(7); // out of range clears
    EXPECT_EQ(combo.indexOfSelectedItem(), -1);
    EXPECT_EQ(combo.currentText(), "");
    EXPECT_EQ(spy.count(), 0);

    combo.selectItem(0);
    // Emitting activated by hand reproduces a pick from the popup, and the action receives the
    // picked index 1.
    emit combo.activated(1); // what the popup list emits on a pick
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
}

TEST(RadioGroup, UserPickRunsTheActionWithTheCellTitle) {
    // Cell 0 starts selected, and selectCell called in code changes the selection without firing
    // the action.
    RadioGroup radio({"ms", "bpm"}, Qt::Vertical);
    QSignalSpy spy(&radio, &RadioGroup::action);
    EXPECT_EQ(radio.selectedTitle(), "ms");
    radio.selectCell(1);
    EXPECT_EQ(radio.selectedTitle(), "bpm");
    EXPECT_EQ(spy.count(), 0);
    // The click lands 6 pixels in from the left edge of cell 0, at half its height, and counts as
    // a user pick.
    QTest::mouseClick(radio.cell(0), Qt::LeftButton, {}, QPoint(6, radio.cell(0)->height() / 2));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(radio.selectedTitle(), "ms");
    EXPECT_EQ(radio.selectedCell(), 0);
}

TEST(NamedImages, EveryModeListNamesItsImagesInModeOrder) {
    // The expected lists fix both the names and their order for each mode.
    const QStringList scale = {"PUp",  "PDwn", "HatenaUp", "HatenaDwn", "HatenaHatena",
                               "SUp",  "SDwn", "SHat",     "Sv",        "KUp",
                               "KDwn", "KHat", "Kv"};
    const QStringList pan = {"minus_minus",  "PlusR",        "PlusL",   "PlusSmallR",
                             "PlusSmallL",   "LSmallR",      "RSmallL", "HatenaSmallR",
                             "HatenaSmallL", "HatenaHatena", "UpRDwnL", "UpLDwnR"};
    EXPECT_EQ(scaleModeImageNames(), scale);
    EXPECT_EQ(panModeImageNames(), pan);
    EXPECT_EQ(levelModeImageNames(), QStringList({"minus_minus", "PPlus", "PMinus"}));
    EXPECT_EQ(sendModeImageNames(), QStringList({"MPlus", "MMinus"}));
}

TEST(NamedImages, EachNameRendersItsOwnPicture) {
    // The peak and lamp names come first, then each mode name not yet listed is appended, so every
    // name is checked exactly once.
    QStringList names = {"peak_transp_v", "peak_green_v", "peak_yellow_v", "peak_red_v",
                         "peak_transp",   "peak_green",   "peak_yellow",   "peak_red",
                         "Green",         "Yellow",       "Red",           "Transp"};
    for (const QStringList* list : {&scaleModeImageNames(), &panModeImageNames(),
                                    &levelModeImageNames(), &sendModeImageNames()})
        for (const QString& n : *list)
            if (!names.contains(n))
                names << n;
    QList<QImage> images;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(hasNamedImage(name));
        const QImage image = namedImagePixmap(name, QSize(40, 20)).toImage();
        ASSERT_FALSE(image.isNull());
        // something is drawn
        bool painted = false;
        // The scan stops at the first pixel whose alpha is above zero.
        for (int y = 0; y < image.height() && !painted; ++y)
            for (int x = 0; x < image.width() && !painted; ++x)
                painted = qAlpha(image.pixel(x, y)) > 0;
        EXPECT_TRUE(painted);
        // and no two names share a picture
        for (int i = 0; i < images.size(); ++i)
            EXPECT_NE(images[i], image) << "same as " << names[i].toStdString();
        images << image;
    }
    // Names outside the known set, including one that looks like a path, are rejected, and an
    // unknown name renders a null pixmap.
    EXPECT_FALSE(hasNamedImage("peak_blue"));
    EXPECT_FALSE(hasNamedImage("../images/Green"));
    EXPECT_TRUE(namedImagePixmap("nothing", QSize(10, 10)).isNull());
}

TEST(SegmentMeter, FifteenNamedSegmentsLowestFirst) {
    SegmentMeter vertical("EdgeIn", Qt::Vertical);
    SegmentMeter horizontal("Lout", Qt::Horizontal);
    for (SegmentMeter* m : {&vertical, &horizontal}) {
        // adjustSize lays out the meter, so the segment positions compared below are set.
        m->adjustSize();
        ASSERT_EQ(m->segments().size(), 15u);
    }
    // Each segment is named with the prefix plus its index 0 to 14, and all start with the
    // transparent image, whose name ends in "_v" for the vertical meter.
    for (int i = 0; i < 15; ++i) {
        const auto v = vertical.segments()[static_cast<std::size_t>(i)];
        const auto h = horizontal.segments()[static_cast<std::size_t>(i)];
        EXPECT_EQ(v->objectName(), "EdgeIn" + QString::number(i));
        EXPECT_EQ(h->objectName(), "Lout" + QString::number(i));
        EXPECT_EQ(v->imageName(), "peak_transp_v");
        EXPECT_EQ(h->imageName(), "peak_transp");
        if (i > 0) { // segment 0 at the bottom / at the left
            // The vertical meter's y falls as the index rises, while the horizontal meter's x
            // rises.
            EXPECT_LT(v->y(), vertical.segments()[static_cast<std::size_t>(i) - 1]->y());
            EXPECT_GT(h->x(), horizontal.segments()[static_cast<std::size_t>(i) - 1]->x());
        }
    }
}
