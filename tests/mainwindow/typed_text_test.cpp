// SPDX-License-Identifier: GPL-3.0-or-later
// A run of digits far longer than any value, typed or pasted into every entry field of the main
// window and its editors: refused like any out-of-range text, without exhausting the stack.

#include "edit_test_support.h"
#include "windows/effect_randomizer.h"
#include "windows/inst_randomizer.h"
#include "catalogue/inst_randomizer_draws.h"
#include "windows/xtra_delay_editor.h"
#include "windows/xtra_jx_editor.h"

#include <QAbstractButton>

namespace vimbal::test {
namespace {

class NoRandom : public RandomSource {
  public:
    std::uint64_t next64() override { return 0; }
};

class TypedText : public ::testing::Test {
  protected:
    void SetUp() override {
        h.start();
        ASSERT_TRUE(h.connect());
        // Main tune in note form and Xtra Jx type, so that the note fields and the Jx editor
        // take text too.
        loadRowTone(h, InstProcessor, h.sim.storedTone(InstProcessor, 0),
                    {{3, -6900}, {27, 11}, {28, 200}});
    }

    // Types the run into every entry field under `root` that the user can reach, pressing
    // Return in each. Returns how many fields were typed into.
    int typeEverywhere(QWidget* root) {
        const QString run(100'000, u'7');
        int typed = 0;
        for (QLineEdit* field : root->findChildren<QLineEdit*>()) {
            if (!field->objectName().startsWith("TextField") || !field->isVisibleTo(root) ||
                !field->isEnabled() || field->isReadOnly())
                continue;
            SCOPED_TRACE(field->objectName().toStdString());
            field->setText(run);
            EXPECT_EQ(field->text().size(), 32767); // what a field takes
            field->setModified(true);
            QTest::keyClick(field, Qt::Key_Return);
            EXPECT_NE(field->text(), run.left(32767));
            ++typed;
        }
        return typed;
    }

    GuiHarness h;
};

TEST_F(TypedText, HundredThousandDigitsAreRefusedEverywhere) {
    h.sim.clearTranscript();
    EXPECT_GT(typeEverywhere(h.vc.get()), 30);

    h.ui().ButtonXtraD->click();
    auto* delay = h.vc->findChild<XtraDelayController*>();
    ASSERT_NE(delay, nullptr);
    EXPECT_GT(typeEverywhere(delay), 0);
    delete delay;

    h.ui().ButtonXtraJx->click();
    auto* jx = h.vc->findChild<XtraJxController*>();
    ASSERT_NE(jx, nullptr);
    EXPECT_GT(typeEverywhere(jx), 0);
    delete jx;

    // The randomizers take a rate in their "complicated" level.
    InstRndForm* inst = openInstRndForm(*h.vc, std::make_unique<NoRandom>());
    ASSERT_NE(inst, nullptr);
    inst->findChild<QAbstractButton*>("Button_Check")->click();
    EXPECT_GT(typeEverywhere(inst), 0);
    delete inst;
    EffectRndForm* effect = openEffectRndForm(*h.vc, std::make_unique<NoRandom>());
    ASSERT_NE(effect, nullptr);
    effect->findChild<QAbstractButton*>("Button_Check")->click();
    EXPECT_GT(typeEverywhere(effect), 0);
    delete effect;

    // No value reached the instrument: every field refused the run.
    const std::string wire = h.sim.transcriptText();
    EXPECT_EQ(wire.find("vME3:"), std::string::npos) << wire.substr(0, 200);
}

} // namespace
} // namespace vimbal::test
