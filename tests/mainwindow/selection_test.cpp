// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing the group entry and the tone pair, and the questions asked before work is lost.

#include "gui_harness.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

namespace vimbal::test {
namespace {

// Drives the main window, connected through a harness to the simulated instrument, and checks how
// the group entry and tone pair are chosen: typed and stepped entry numbers, the group combo,
// refused selections, and the Yes/No/Cancel questions asked before a changed pair or an edited
// tone is lost. Each test acts on a widget, then compares the simulator's transcript and state
// with the widgets and the session. EntryField shares one harness across its cases, while the
// other tests build their own. Later tests cover multi-tap rows, category mutes, a failed tone
// read, the info-line timer and the mouse wheel. twoDigits zero-pads n to two digits, as the entry
// field shows it.
QString twoDigits(int n) {
    return QString::asprintf("%02d", n);
}

// One typed case: the UTF-8 text entered, the 0-based entry expected afterwards and the info text
// expected.
struct EntryCase {
    const char* name;
    const char* typed; // UTF-8
    int entry;         // selected entry afterwards (0-based)
    const char* info;  // message line afterwards
};

class EntryField : public ::testing::TestWithParam<EntryCase> {
  protected:
    // One harness for the whole suite, connected once; each case resets it before typing.
    static void SetUpTestSuite() {
        harness = new GuiHarness();
        harness->start();
        ASSERT_TRUE(harness->connect());
    }
    static void TearDownTestSuite() {
        delete harness;
        harness = nullptr;
    }
    static GuiHarness* harness;
};
GuiHarness* EntryField::harness = nullptr;

TEST_P(EntryField, ReturnSelectsAValidEntryAndRefusesTheRest) {
    GuiHarness& h = *harness;
    // The shared harness carries the last case's state, so the entry, info line, transcript and
    // console are reset first.
    h.vc->loadSelectedEntry(0, 0);
    h.ui().TextFieldInfo->clear();
    h.sim.clearTranscript();
    h.console.clear();
    const EntryCase& c = GetParam();

    h.ui().TextFieldNum->setText(QString::fromUtf8(c.typed));
    QTest::keyClick(h.ui().TextFieldNum, Qt::Key_Return);

    EXPECT_EQ(h.sim.currentInfo().mNum, c.entry);
    EXPECT_EQ(h.vc->session().currentToneInfo().mNum, c.entry);
    EXPECT_EQ(h.text("TextFieldNum"), twoDigits(c.entry + 1));
    EXPECT_EQ(h.ui().StepperNum->value(), c.entry);
    EXPECT_EQ(h.text("TextFieldInfo"), QString::fromUtf8(c.info));
    // The window starts on entry 0, so a vME0 line for group 0 appears only when the entry
    // actually moves; each refused input leaves it at 0 and sends nothing.
    const bool selected = c.entry != 0;
    EXPECT_EQ(h.sim.transcriptText().find("vME0:0,") != std::string::npos, selected);
}

// Full-width digits and the ideographic blank are accepted like ASCII ones. Zero, numbers above
// the group's count and very long numbers give the range message, and a letter among digits gives
// the other message.
INSTANTIATE_TEST_SUITE_P(
    Typed, EntryField,
    ::testing::Values(
        EntryCase{"Digits", "3", 2, ""},
        EntryCase{"FullWidthDigit", "\xEF\xBC\x95", 4, ""}, // full-width 5
        EntryCase{"BlanksAround", "\343\200\2004 ", 3, ""}, // ideographic blank, 4, blank
        EntryCase{"Zero", "0", 0, "[TextField] Out of Range !!"},
        EntryCase{"AboveCount", "9", 0, "[TextField] Out of Range !!"},
        EntryCase{"TooLong", "123456789012345678901234567890", 0, "[TextField] Out of Range !!"},
        EntryCase{"LetterAmongDigits", "3a", 0, "[TextField] Input number of positive!!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EntryFieldLog, NonNumericTextIsLogged) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    h.ui().TextFieldNum->setText("3a");
    // TextFieldNumAction is called directly rather than through Return, and must still log the
    // text it could not read.
    h.vc->TextFieldNumAction();
    EXPECT_TRUE(h.logged("Text Field Input Error !! 3a"));
}

TEST(EntryStepper, WrapsAtBothEnds) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    ASSERT_EQ(h.vc->session().currentToneInfo().mNum, 0);
    // last is the 0-based last entry. Requiring it to be above 1 makes a wrap and a plain step
    // land on different entries.
    const int last = h.sim.group(0).gMax - 1;
    ASSERT_GT(last, 1);

    h.ui().StepperNum->stepDown(); // from entry 1 down: the last entry
    EXPECT_EQ(h.sim.currentInfo().mNum, last);
    EXPECT_EQ(h.text("TextFieldNum"), twoDigits(last + 1));
    h.ui().StepperNum->stepUp(); // from the last entry up: entry 1
    EXPECT_EQ(h.sim.currentInfo().mNum, 0);
    EXPECT_EQ(h.text("TextFieldNum"), "01");
    h.ui().StepperNum->stepUp();
    EXPECT_EQ(h.sim.currentInfo().mNum, 1);
}

// A selection the instrument refuses: the window shows the entry the instrument is still on.
TEST(Selection, ARefusedSelectionShowsTheEntryStillPlaying) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    const CurrentToneInfo info = h.sim.currentInfo();
    ASSERT_EQ(info.mNum, 0);
    sim::SimFaults faults;
    // Every entry selection is answered with status 1, a refusal.
    faults.statusOn = {{"vME0:", "1"}};
    h.sim.setFaults(faults);
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    // Each way of choosing an entry is tried in turn. After each one, the entry field, stepper,
    // group combo and shown group must still match entry 0 of the group the instrument plays.
    const Step steps[] = {
        {"entry stepped", [&] { h.ui().StepperNum->stepUp(); }},
        {"entry typed",
         [&] {
             h.ui().TextFieldNum->setText("3");
             QTest::keyClick(h.ui().TextFieldNum, Qt::Key_Return);
         }},
        {"group chosen",
         [&] {
             h.ui().ComboBoxGrp->setCurrentIndex(5);
             emit h.ui().ComboBoxGrp->activated(5);
         }},
        {"entry loaded for another window", [&] { EXPECT_FALSE(h.vc->loadSelectedEntry(5, 2)); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        h.ui().TextFieldInfo->clear();
        s.act();
        EXPECT_EQ(h.sim.currentInfo().mNum, 0);
        EXPECT_EQ(h.text("TextFieldNum"), "01");
        EXPECT_EQ(h.ui().StepperNum->value(), 0);
        EXPECT_EQ(h.ui().ComboBoxGrp->currentIndex(), info.mGrp);
        EXPECT_EQ(h.vc->shownGroupItem(), info.mGrp);
        EXPECT_EQ(h.text("TextFieldInfo"), "[Error] Group entry is not Selected.");
    }
}

// A tone the instrument refuses to change to: the combo shows the tone still playing, and says so.
TEST(Selection, ARefusedToneChoiceSaysSoAndShowsTheToneStillPlaying) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    sim::SimFaults faults;
    // Every tone change gets status 5, so each choice is refused.
    faults.statusOn = {{"vME2:", "5"}};
    h.sim.setFaults(faults);
    for (const bool inst : {true, false}) {
        SCOPED_TRACE(inst ? "Inst" : "Effect");
        ComboBox* combo = inst ? h.ui().ComboBoxInstName : h.ui().ComboBoxEffectName;
        const int playing = combo->currentIndex();
        // other always differs from the tone playing: it is 2, or 3 when 2 is playing.
        const int other = playing == 2 ? 3 : 2;
        const QString otherName = combo->itemText(other);
        emit combo->activated(other);
        // The combo goes back to the tone still playing, and the message names the tone that was
        // refused.
        EXPECT_EQ(combo->currentIndex(), playing);
        EXPECT_EQ(h.text("TextFieldInfo"), "[Error] The Vimbal did not change to " + otherName +
                                               ": it still plays the tone shown.");
    }
}

TEST(GroupCombo, TypedTextRestoresTheGroupAndAChoiceLoadsIt) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    h.sim.clearTranscript();
    ComboBox* combo = h.ui().ComboBoxGrp;
    // Z9 is not a group name, so the combo logs index -1, shows A- again and sends nothing.
    combo->lineEdit()->setText("Z9");
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(h.text("ComboBoxGrp"), "A-");
    EXPECT_TRUE(h.logged("ComboGrp: idx = -1"));
    EXPECT_EQ(h.sim.transcriptText(), "");

    combo->setCurrentIndex(5);
    emit combo->activated(5); // the user picks "B'"
    EXPECT_NE(h.sim.transcriptText().find("vME0:5,0,1\r\n"), std::string::npos);
    EXPECT_EQ(h.sim.currentInfo().mGrp, 5);
    EXPECT_EQ(h.text("TextFieldNum"), "01");
    // Choosing B' selects its entry 1, sets the maximum field to the group's count and sets the
    // stepper's top to the count minus 1.
    EXPECT_EQ(h.text("TextFieldMax"), twoDigits(h.sim.group(5).gMax));
    EXPECT_EQ(h.ui().StepperNum->maximum(), h.sim.group(5).gMax - 1);
    EXPECT_EQ(h.ui().ButtonCategoryMain->imageName(), "Yellow");
    EXPECT_EQ(h.ui().ButtonCategoryMain->titleColor(), QColor(Qt::black));
}

struct PairCase {
    const char* name;
    Answer answer;
    bool entryChanges;
    bool groupWritten;
    bool storedPairRestored;
};

class GroupChangedQuestion : public ::testing::TestWithParam<PairCase> {};

TEST_P(GroupChangedQuestion, AskedBeforeLeavingAChangedPair) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    const CurrentToneInfo stored = h.sim.currentInfo();
    // otherInst differs from the stored Inst tone, so picking it changes the pair.
    const int otherInst = stored.instNum == 5 ? 6 : 5;
    h.sim.clearTranscript();

    emit h.ui().ComboBoxInstName->activated(otherInst);
    // Picking a tone sends the Inst change and then the vME6:0,2,1 line.
    const std::string pick = "vME2:0," + std::to_string(otherInst) + ",1\r\nvME6:0,2,1\r\n";
    EXPECT_EQ(h.sim.transcriptText(), pick);
    EXPECT_TRUE(h.vc->session().isTonePairChanged());
    EXPECT_TRUE(h.ui().ButtonGrpSave->isEnabled());
    EXPECT_TRUE(h.ui().ButtonGrpOriginal->isEnabled());
    EXPECT_EQ(controlTextColour(h.ui().ComboBoxInstName), ink::pairChanged());
    EXPECT_EQ(controlTextColour(h.ui().ComboBoxEffectName), ink::pairChanged());

    const PairCase& c = GetParam();
    h.sim.clearTranscript();
    h.questions->answers = {c.answer};
    // Stepping to the next entry while the pair is changed asks first, and the case's answer
    // decides what is sent.
    h.ui().StepperNum->stepUp();
    EXPECT_EQ(h.questions->asked, std::vector<QString>{"Group Changed!!"});
    EXPECT_EQ(h.questions->lastInformative,
              "Inst or/and Effect pair are changed.\r\nDo you want to overwrite?");

    const std::string wire = h.sim.transcriptText();
    // Yes first writes group 0's entry 0 with the new pair, using the stored mMax. No first puts
    // both stored tones back. Cancel sends nothing and stays on entry 0.
    const std::string write = "vME1:0,0," + std::to_string(stored.mMax) + ",1\r\n";
    const std::string restore = "vME2:0," + std::to_string(stored.instNum) + ",1\r\nvME2:1," +
                                std::to_string(stored.effectNum) + ",1\r\n";
    // rfind(x, 0) == 0 tests whether the transcript starts with x.
    EXPECT_EQ(wire.rfind(write, 0) == 0, c.groupWritten) << wire.substr(0, 60);
    EXPECT_EQ(wire.rfind(restore, 0) == 0, c.storedPairRestored) << wire.substr(0, 60);
    EXPECT_EQ(h.sim.currentInfo().mNum, c.entryChanges ? 1 : 0);
    if (c.groupWritten) {
        // After Yes, the group's entry 0 holds the picked Inst tone.
        EXPECT_EQ(h.sim.group(0).instNum.at(0), otherInst);
    }
    if (c.entryChanges) {
        EXPECT_FALSE(h.vc->session().isTonePairChanged());
        EXPECT_FALSE(h.ui().ButtonGrpSave->isEnabled());
        EXPECT_EQ(controlTextColour(h.ui().ComboBoxInstName), ink::value());
    } else {
        EXPECT_EQ(wire, "");
        EXPECT_TRUE(h.vc->session().isTonePairChanged());
        EXPECT_EQ(h.ui().StepperNum->value(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, GroupChangedQuestion,
                         ::testing::Values(PairCase{"Yes", Answer::Yes, true, true, false},
                                           PairCase{"No", Answer::No, true, false, true},
                                           PairCase{"Cancel", Answer::Cancel, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ToneChangedCase {
    const char* name;
    Answer answer;
    bool written;
    bool entryChanges;
};

class ToneChangedQuestion : public ::testing::TestWithParam<ToneChangedCase> {};

TEST_P(ToneChangedQuestion, EditedEffectToneIsWrittenDroppedOrKept) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    // Only the Effect tone is marked edited, yet Yes writes both tones, Inst first, into the slots
    // the current entry plays.
    h.vc->markToneEdited(EffectProcessor);
    const CurrentToneInfo info = h.vc->session().currentToneInfo();
    h.sim.clearTranscript();
    h.questions->answers = {GetParam().answer};
    h.ui().TextFieldNum->setText("2");
    QTest::keyClick(h.ui().TextFieldNum, Qt::Key_Return);

    EXPECT_EQ(h.questions->asked, std::vector<QString>{"Tone Changed!!"});
    const std::string wire = h.sim.transcriptText();
    const std::string write = "vME5:0," + std::to_string(info.instNum) + ",1\r\n" + "vME5:1," +
                              std::to_string(info.effectNum) + ",1\r\n";
    EXPECT_EQ(wire.find(write) != std::string::npos, GetParam().written) << wire.substr(0, 80);
    // No and Cancel send no tone write at all; Cancel also keeps the edited flag, the Save button
    // and entry 01.
    EXPECT_EQ(wire.find("vME5:") != std::string::npos, GetParam().written);
    EXPECT_EQ(h.sim.currentInfo().mNum, GetParam().entryChanges ? 1 : 0);
    EXPECT_EQ(h.vc->session().isToneEffectEdited(), !GetParam().entryChanges);
    EXPECT_EQ(h.ui().ButtonEffectSave->isEnabled(), !GetParam().entryChanges);
    EXPECT_EQ(h.text("TextFieldNum"), GetParam().entryChanges ? "02" : "01");
}

INSTANTIATE_TEST_SUITE_P(Answers, ToneChangedQuestion,
                         ::testing::Values(ToneChangedCase{"Yes", Answer::Yes, true, true},
                                           ToneChangedCase{"No", Answer::No, false, true},
                                           ToneChangedCase{"Cancel", Answer::Cancel, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MultiTapDelay, ChoosingATapShowsItsRowsAndSendsNothing) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    ProjectToneData tone = h.storedEffectTone(7);
    tone.pVal.at(0) = 1000; // tap 1 time
    tone.pVal.at(2) = 2345; // tap 3 time
    tone.pVal.at(13) = 77;  // tap 3 level
    tone.pVal.at(23) = 60;  // tap 3 pan
    h.showTone(EffectProcessor, tone);
    // A time of 1000 is shown as 100.0, with one decimal place, and 2345 as 234.5 further on. The
    // tap combo holds ten items.
    EXPECT_EQ(h.text("TextField1"), "100.0");
    EXPECT_EQ(h.ui().ComboBox0->count(), 10);
    EXPECT_EQ(controlTextColour(h.ui().Label1), ink::multiTap());

    h.sim.clearTranscript();
    // Choosing the third tap only redraws its rows from the tone shown; nothing is sent.
    h.ui().ComboBox0->setCurrentIndex(2);
    emit h.ui().ComboBox0->activated(2);
    EXPECT_EQ(h.vc->shownTap(), 2);
    EXPECT_EQ(h.text("TextField1"), "234.5");
    EXPECT_EQ(h.text("TextField3"), "77");
    EXPECT_EQ(h.text("TextField4"), "L04");
    EXPECT_EQ(h.sim.transcriptText(), "");
}

} // namespace
} // namespace vimbal::test

namespace vimbal::test {
namespace {

TEST(Categories, MuteSendsZeroAndTheNextEntryReleasesEveryLevel) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    const auto stored = h.vc->session().currentToneData().instToneData.pVal;
    h.sim.clearTranscript();
    h.ui().ButtonCategoryMain->click();
    // Muting Main sends parameter 55 as 0 but leaves the session's tone data and its edited flag
    // untouched.
    EXPECT_EQ(h.sim.transcriptText(), "vME3:0, 55,0,1\r\n");
    EXPECT_EQ(h.ui().ButtonCategoryMain->imageName(), "Red");
    EXPECT_FALSE(h.ui().SliderMainLevel->isEnabled());
    EXPECT_EQ(h.vc->session().currentToneData().instToneData.pVal, stored);
    EXPECT_FALSE(h.vc->session().isToneInstEdited());

    h.sim.clearTranscript();
    h.ui().StepperNum->stepUp();
    const std::string wire = h.sim.transcriptText();
    // Builds the expected line for parameter p with its stored value. The next entry must first
    // send parameters 55 to 59 in order, then show Main as active again.
    auto level = [&](int p) {
        return "vME3:0, " + std::to_string(p) + "," + std::to_string(stored[p]) + ",1\r\n";
    };
    EXPECT_EQ(wire.rfind(level(55) + level(56) + level(57) + level(58) + level(59), 0), 0u)
        << wire.substr(0, 120);
    EXPECT_TRUE(h.ui().SliderMainLevel->isEnabled());
    EXPECT_EQ(h.ui().ButtonCategoryMain->imageName(), "Green");
}

TEST(SelectionLoad, FailedToneReadKeepsThePreviousView) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    const QString decay = h.text("TextFieldInstMainDecay");
    const ProjectGrpList group = h.sim.group(0);
    ASSERT_NE(h.sim.storedTone(InstProcessor, group.instNum.at(1)).pVal.at(4),
              h.sim.storedTone(InstProcessor, group.instNum.at(0)).pVal.at(4))
        << "entries 1 and 2 must differ for this test to see a refresh";
    sim::SimFaults faults;
    // The simulator corrupts the edit-buffer checksum, so the entry moves to 1 but its tone data
    // is refused and the decay field keeps entry 0's text.
    faults.corruptEditBuffChecksum = true;
    h.sim.setFaults(faults);
    h.ui().StepperNum->stepUp();
    EXPECT_EQ(h.sim.currentInfo().mNum, 1);
    EXPECT_EQ(h.text("TextFieldInfo"), "Failed to get Inst Data.\nParameters are not updated.");
    EXPECT_TRUE(h.logged("ExtGetEditBuff --> Inst: CheckSum Error"));
    EXPECT_EQ(h.text("TextFieldInstMainDecay"), decay);
}

} // namespace
} // namespace vimbal::test

namespace vimbal::test {
namespace {

// A message goes after its delay; a text put there meanwhile is not the timer's to clear.
TEST(InfoLine, MessageIsClearedAfterItsDelayButNotWhatCameAfterIt) {
    GuiHarness h;
    // A short delay keeps the test fast. The later wait of 450 ms is three delays long, so the
    // timer has fired by then.
    h.uiTiming.infoClearDelay = std::chrono::milliseconds(150);
    h.start();
    h.vc->showInfoText("[TextField] Out of Range !!");
    EXPECT_EQ(h.text("TextFieldInfo"), "[TextField] Out of Range !!");
    EXPECT_TRUE(h.waitFor([&] { return h.text("TextFieldInfo").isEmpty(); }, 2000));
    h.vc->showInfoText("[TextField] Out of Range !!");
    // Text set after the message must survive the timer meant for that message.
    h.ui().TextFieldInfo->setText("something else");
    QTest::qWait(450);
    EXPECT_EQ(h.text("TextFieldInfo"), "something else");
}

// Turning the mouse wheel over the window scrolls it; it must not pick another group or tone,
// nor move a mix slider, on its way past a control.
TEST(MouseWheel, PassesOverCombosAndSlidersWithoutChangingThem) {
    GuiHarness h;
    h.start();
    ASSERT_TRUE(h.connect());
    // 900 × 400 is small enough for TopView to scroll.
    h.vc->resize(900, 400); // small enough for the window to scroll
    h.vc->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h.vc.get()));
    QScrollBar* scroll = h.ui().TopView->verticalScrollBar();
    scroll->setValue(0);
    h.sim.clearTranscript();
    for (const char* name : {"SliderMainLevel", "SliderSubPan", "ComboBoxGrp", "ComboBoxInstName",
                             "ComboBoxEffectName", "ComboBoxInstMainOvt"}) {
        SCOPED_TRACE(name);
        QWidget* control = h.find(name);
        ASSERT_NE(control, nullptr);
        auto* combo = qobject_cast<QComboBox*>(control);
        auto* slider = qobject_cast<QSlider*>(control);
        // Each control is either a combo or a slider; its value before the wheel is kept for the
        // check.
        const int before = combo ? combo->currentIndex() : slider->value();
        const QPointF at(control->width() / 2.0, control->height() / 2.0);
        // One notch down (-120) at the control's centre, with no buttons or modifiers.
        QWheelEvent wheel(at, control->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // As from the mouse (sendEvent would mark it synthetic): handed on to the parents while
        // ignored.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(control, &wheel);
        EXPECT_EQ(combo ? combo->currentIndex() : slider->value(), before);
    }
    // Nothing was sent, the group is still 0, and the wheel moved the scroll area instead.
    EXPECT_EQ(h.sim.transcriptText(), "");
    EXPECT_EQ(h.vc->session().currentToneInfo().mGrp, 0);
    EXPECT_GT(scroll->value(), 0) << "the wheel scrolls the window instead";
}

} // namespace
} // namespace vimbal::test
