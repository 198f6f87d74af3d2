// SPDX-License-Identifier: GPL-3.0-or-later
// The four category buttons: muting a voice category in the instrument's edit buffer only,
// their look, and the rules that keep mutes out of saved tones.

#include "mainwindow/inst_controls.h"
#include "mainwindow/view_controller.h"

#include <algorithm>

namespace vimbal {

namespace {

// The titles are indexed by category, 0 to 3, in the same order as the category buttons.
const char* const CategoryTitles[4] = {"Main", "Sub", "Xtra", "Dry"};

} // namespace

void ViewController::categoryLook(int category, bool active) {
    const auto buttons = ui_->categoryButtons();
    // An index outside the shown buttons is ignored.
    if (category < 0 || category >= static_cast<int>(buttons.size()))
        return;
    auto* button = qobject_cast<ImageButton*>(buttons[category]);
    if (!button)
        return;
    button->setText(CategoryTitles[category]);
    // A muted category is red. A sounding one is green for groups below 4 and yellow, with black
    // text, from group 4 upward.
    if (!active) {
        button->setImageName("Red");
        button->setTitleColor(Qt::white);
    } else if (rec_.currentToneInfo.mGrp < 4) {
        button->setImageName("Green");
        button->setTitleColor(Qt::white);
    } else {
        button->setImageName("Yellow");
        button->setTitleColor(Qt::black);
    }
}

void ViewController::categoryLookForGroup(int group) {
    const auto buttons = ui_->categoryButtons();
    for (int k = 0; k < static_cast<int>(buttons.size()) && k < 4; ++k) {
        auto* button = qobject_cast<ImageButton*>(buttons[k]);
        if (!button)
            continue;
        button->setText(CategoryTitles[k]);
        // Every button takes the active look for the given group, whatever its mute state.
        button->setImageName(group < 4 ? "Green" : "Yellow");
        button->setTitleColor(group < 4 ? Qt::white : Qt::black);
    }
}

void ViewController::categoryLookDisconnected() {
    const auto buttons = ui_->categoryButtons();
    for (int k = 0; k < static_cast<int>(buttons.size()) && k < 4; ++k) {
        // The mute flags are cleared along with the look, so no category counts as muted while
        // disconnected.
        rec_.isCategoryActive[k] = false;
        auto* button = qobject_cast<ImageButton*>(buttons[k]);
        if (!button)
            continue;
        button->setText(CategoryTitles[k]);
        button->setImageName("Transp");
        button->setTitleColor(ink::label());
    }
}

// A muted level is locked with everything that would send it: its slider and, for the voice
// levels, the mode stepper, which sends the level together with the mode.
static void setSlidersEnabled(const MainWindowUi& u, int category, bool enabled) {
    for (int p : categoryLevelParams(category)) {
        // Level parameters are numbered from 50 in the slider list; for example, parameter 52 uses
        // slider 2. A parameter outside the list skips the slider but still locks its mode
        // stepper.
        const int slot = p - 50;
        if (slot >= 0 && slot < static_cast<int>(u.SliderInstCollection.size()))
            u.SliderInstCollection[slot]->setEnabled(enabled);
        if (Stepper* mode = u.modeStepper(p))
            mode->setEnabled(enabled);
    }
}

void edit::lockMutedLevelSliders(ViewController& vc) {
    // This only disables sliders. Levels of sounding categories keep whatever state they already
    // have.
    for (int k = 0; k < 4; ++k)
        if (!vc.session().isCategoryActive()[static_cast<std::size_t>(k)])
            setSlidersEnabled(vc.ui(), k, false);
}

void ViewController::ButtonCategoryPushed(int category) {
    // Nothing changes when the session refuses the toggle.
    if (category < 0 || category > 3 || !session_.toggleCategory(category))
        return;
    const bool active = rec_.isCategoryActive[static_cast<std::size_t>(category)];
    categoryLook(category, active);
    setSlidersEnabled(*ui_, category, active);
}

void ViewController::categoryChanged(int category) {
    // The look and the sliders follow the flag the session has already set.
    const bool active = rec_.isCategoryActive[static_cast<std::size_t>(category)];
    categoryLook(category, active);
    setSlidersEnabled(*ui_, category, active);
}

void ViewController::clearCategoryMuteForce() {
    const std::array<bool, 4> sounding = session_.clearCategoryMuteForce();
    // Only the categories the session reports as sounding are unlocked; the rest stay locked.
    for (int k = 0; k < 4; ++k)
        if (sounding[static_cast<std::size_t>(k)])
            setSlidersEnabled(*ui_, k, true);
}

} // namespace vimbal
