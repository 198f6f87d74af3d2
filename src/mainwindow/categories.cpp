// The four category buttons: muting a voice category in the instrument's edit buffer only,
// their look, and the rules that keep mutes out of saved tones.

#include "mainwindow/inst_controls.h"
#include "mainwindow/view_controller.h"
#include "protocol/command_set.h"

namespace vimbal {

namespace {

const char* const CategoryTitles[4] = {"Main", "Sub", "Xtra", "Dry"};

// Level parameters of each category (Dry has the centre and the edge level).
std::vector<int> levelParams(int category) {
    switch (category) {
    case CategoryMain:
        return {55};
    case CategorySub:
        return {56};
    case CategoryXtra:
        return {57};
    case CategoryDry:
        return {58, 59};
    default:
        return {};
    }
}

} // namespace

void ViewController::categoryLook(int category, bool active) {
    const auto buttons = ui_->categoryButtons();
    if (category < 0 || category >= static_cast<int>(buttons.size()))
        return;
    auto* button = qobject_cast<ImageButton*>(buttons[category]);
    if (!button)
        return;
    button->setText(CategoryTitles[category]);
    if (!active) {
        button->setImageName("Red");
        button->setTitleColor(Qt::white);
    } else if (currentToneInfo.mGrp < 4) {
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
        button->setImageName(group < 4 ? "Green" : "Yellow");
        button->setTitleColor(group < 4 ? Qt::white : Qt::black);
    }
}

void ViewController::categoryLookDisconnected() {
    const auto buttons = ui_->categoryButtons();
    for (int k = 0; k < static_cast<int>(buttons.size()) && k < 4; ++k) {
        isCategoryActive[k] = false;
        auto* button = qobject_cast<ImageButton*>(buttons[k]);
        if (!button)
            continue;
        button->setText(CategoryTitles[k]);
        button->setImageName("Transp");
        button->setTitleColor(Qt::black);
    }
}

// Sends the stored levels (stored true) or 0 for a category; StatusOK when every send worked.
int ViewController::categoryLevelSend(int category, bool stored) {
    const auto& values = currentToneData.instToneData.pVal;
    for (int p : levelParams(category)) {
        const int value = stored && p < static_cast<int>(values.size()) ? values[p] : 0;
        // A mute changes what the instrument plays, not the tone: the windows are not told.
        const int status = ExtChangeEditBuffParam(link, InstProcessor, p, value, true);
        noticeLinkState();
        if (status != StatusOK)
            return StatusERR;
    }
    return StatusOK;
}

static void setSlidersEnabled(const MainWindowUi& u, int category, bool enabled) {
    for (int p : levelParams(category)) {
        const int slot = p - 50;
        if (slot >= 0 && slot < static_cast<int>(u.SliderInstCollection.size()))
            u.SliderInstCollection[slot]->setEnabled(enabled);
    }
}

void edit::lockMutedLevelSliders(ViewController& vc) {
    for (int k = 0; k < 4; ++k)
        if (!vc.isCategoryActive[static_cast<std::size_t>(k)])
            setSlidersEnabled(vc.ui(), k, false);
}

void ViewController::ButtonCategoryPushed(int category) {
    if (category < 0 || category > 3)
        return;
    const bool mute = isCategoryActive[category];
    if (categoryLevelSend(category, !mute) != StatusOK)
        return;
    isCategoryActive[category] = !mute;
    categoryLook(category, !mute);
    setSlidersEnabled(*ui_, category, !mute);
}

void ViewController::clearCategoryMuteOnSave() {
    for (int k = 0; k < 4; ++k)
        if (!isCategoryActive[k] && categoryLevelSend(k, true) != StatusOK)
            log(std::string("Error: clearCategoryMuteOnSave -> ") + CategoryTitles[k]);
}

void ViewController::setCategoryMuteOnSave() {
    for (int k = 0; k < 4; ++k)
        if (!isCategoryActive[k] && categoryLevelSend(k, false) != StatusOK)
            log(std::string("Error: setCategoryMuteOnSave -> ") + CategoryTitles[k]);
}

void ViewController::clearCategoryMuteForce() {
    for (int k = 0; k < 4; ++k) {
        if (categoryLevelSend(k, true) == StatusOK)
            setSlidersEnabled(*ui_, k, true);
        else
            log(std::string("Error: clearCategoryMuteForce -> ") + CategoryTitles[k]);
    }
}

} // namespace vimbal
