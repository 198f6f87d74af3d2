// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the editing tests share: user actions on named controls and a table row that states
// the wire text, the stored value and what the controls show afterwards.

#include "gui_harness.h"

#include <QSlider>
#include <functional>
#include <utility>
#include <vector>

namespace vimbal::test {

using Act = std::function<void(GuiHarness&)>;

// Types a text into a field and presses Return, as the user does.
inline Act typeInto(const char* field, const char* text) {
    return [=](GuiHarness& h) {
        auto* f = h.find<QLineEdit>(field);
        f->setText(QString::fromUtf8(text));
        f->setModified(true);
        QTest::keyClick(f, Qt::Key_Return);
    };
}
inline Act clickUp(const char* stepper) {
    return [=](GuiHarness& h) { h.find<Stepper>(stepper)->stepUp(); };
}
inline Act clickDown(const char* stepper) {
    return [=](GuiHarness& h) { h.find<Stepper>(stepper)->stepDown(); };
}
// One click that lands the stepper on `value`.
inline Act stepTo(const char* stepper, int value) {
    return [=](GuiHarness& h) {
        auto* s = h.find<Stepper>(stepper);
        if (s->value() < value) {
            s->setValue(value - 1);
            s->stepUp();
        } else {
            s->setValue(value + 1);
            s->stepDown();
        }
    };
}
inline Act pick(const char* combo, int item) {
    return [=](GuiHarness& h) { emit h.find<ComboBox>(combo)->activated(item); };
}
// A typed combo text that is no item.
inline Act typeIntoCombo(const char* combo, const char* text) {
    return [=](GuiHarness& h) {
        auto* c = h.find<ComboBox>(combo);
        c->lineEdit()->setText(QString::fromUtf8(text));
        QTest::keyClick(c->lineEdit(), Qt::Key_Return);
    };
}
inline Act slide(const char* slider, int value) {
    return [=](GuiHarness& h) { h.find<QSlider>(slider)->setValue(value); };
}
inline Act chooseCell(const char* radio, int cell) {
    return [=](GuiHarness& h) { h.find<RadioGroup>(radio)->cell(cell)->click(); };
}

// The palette's roles of a value's text: as stored, or changed.
enum class Ink { Any, Changed, Value };

struct Shows {
    const char* control;
    const char* text;   // nullptr: not checked
    Ink ink = Ink::Any; // text colour
};

struct EditCase {
    const char* name;
    std::vector<std::pair<int, int>> tone; // position, value put into the loaded tone
    Act act;
    const char* wire; // exact text the instrument receives
    int position;     // this position's value afterwards ...
    int stored;       // ... in currentToneData
    std::vector<Shows> shows = {};
    const char* info = ""; // message line afterwards
    const char* console = nullptr;
};

inline void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

inline QColor inkColour(Ink ink) {
    switch (ink) {
    case Ink::Changed:
        return ink::changed();
    case Ink::Value:
        return ink::value();
    case Ink::Any:
        break;
    }
    return {};
}

// Trailing blanks of list items ("A4 ") are not part of what a test states.
// Steppers and sliders show their value.
inline QString shownText(GuiHarness& h, const char* control) {
    if (auto* s = h.vc->findChild<Stepper*>(control))
        return QString::number(s->value());
    if (auto* s = h.vc->findChild<QSlider*>(control))
        return QString::number(s->value());
    QString t = h.text(control);
    while (t.endsWith(' '))
        t.chop(1);
    return t;
}

inline void checkShows(GuiHarness& h, const std::vector<Shows>& shows) {
    for (const Shows& s : shows) {
        SCOPED_TRACE(s.control);
        if (s.text) {
            EXPECT_EQ(shownText(h, s.control), QString::fromUtf8(s.text));
        }
        if (s.ink != Ink::Any) {
            EXPECT_EQ(controlTextColour(h.find(s.control)), inkColour(s.ink));
        }
    }
}

// One connected window per suite; each row loads its own tone.
template <class Param> class EditSuite : public ::testing::TestWithParam<Param> {
  protected:
    static void SetUpTestSuite() {
        harness = new GuiHarness();
        harness->uiTiming.confirmBackground = std::chrono::milliseconds(40);
        harness->start();
        ASSERT_TRUE(harness->connect());
    }
    static void TearDownTestSuite() {
        delete harness;
        harness = nullptr;
    }
    static inline GuiHarness* harness = nullptr;
};

// Loads the stored tone with the row's values into the edit buffer and starts a clean record.
inline void loadRowTone(GuiHarness& h, int dsp, ProjectToneData tone,
                        const std::vector<std::pair<int, int>>& values) {
    for (auto [pos, value] : values)
        tone.pVal.at(static_cast<std::size_t>(pos)) = static_cast<std::int16_t>(value);
    h.showTone(dsp, tone);
    h.ui().TextFieldInfo->clear();
    h.sim.clearTranscript();
    h.console.clear();
}

} // namespace vimbal::test
