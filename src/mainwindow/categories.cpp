// The four category buttons: muting a voice category in the instrument's edit buffer only,
// their look, and the rules that keep mutes out of saved tones.

#include "mainwindow/inst_controls.h"
#include "mainwindow/view_controller.h"
#include "protocol/command_set.h"

#include <algorithm>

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

// How the levels of a category ended after a send.
enum class ViewController::LevelSend {
    Taken,     // every level took the new value
    Refused,   // every level is back at its old value
    HalfTaken, // a refused level, and a putting back that was refused too
};

// Sends the stored levels (stored true) or 0 for a category. Every level of the category is
// sent even after a refusal, and a category is muted or sounding as a whole: when any send
// fails, the levels already changed are sent back.
ViewController::LevelSend ViewController::categoryLevelSend(int category, bool stored) {
    const auto& values = currentToneData.instToneData.pVal;
    auto level = [&](int p, bool real) {
        return real && p < static_cast<int>(values.size()) ? static_cast<int>(values[p]) : 0;
    };
    // A mute changes what the instrument plays, not the tone: the windows are not told.
    auto send = [this](int p, int value) {
        const int status =
            ExtChangeEditBuffParam(link, InstProcessor, p, value, true).ok() ? StatusOK : StatusERR;
        noticeLinkState();
        return status;
    };
    std::vector<int> taken;
    bool refused = false;
    for (int p : levelParams(category)) {
        if (send(p, level(p, stored)) == StatusOK)
            taken.push_back(p);
        else
            refused = true;
    }
    if (!refused)
        return LevelSend::Taken;
    bool putBack = true;
    for (int p : taken)
        putBack = send(p, level(p, !stored)) == StatusOK && putBack;
    return putBack ? LevelSend::Refused : LevelSend::HalfTaken;
}

bool ViewController::isMutedLevel(int position) const {
    for (int k = 0; k < 4; ++k) {
        const auto params = levelParams(k);
        if (!isCategoryActive[static_cast<std::size_t>(k)] &&
            std::find(params.begin(), params.end(), position) != params.end())
            return true;
    }
    return false;
}

void ViewController::keepRealLevelsOfMutedCategories(const ProjectToneData& playing) {
    auto& values = currentToneData.instToneData.pVal;
    for (int k = 0; k < 4; ++k) {
        if (isCategoryActive[static_cast<std::size_t>(k)])
            continue;
        for (int p : levelParams(k))
            if (p < static_cast<int>(values.size()) && p < static_cast<int>(playing.pVal.size()))
                values[static_cast<std::size_t>(p)] = playing.pVal[static_cast<std::size_t>(p)];
    }
}

// A muted level is locked with everything that would send it: its slider and, for the voice
// levels, the mode stepper, which sends the level together with the mode.
static void setSlidersEnabled(const MainWindowUi& u, int category, bool enabled) {
    for (int p : levelParams(category)) {
        const int slot = p - 50;
        if (slot >= 0 && slot < static_cast<int>(u.SliderInstCollection.size()))
            u.SliderInstCollection[slot]->setEnabled(enabled);
        if (Stepper* mode = u.modeStepper(p))
            mode->setEnabled(enabled);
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
    const LevelSend end = categoryLevelSend(category, !mute);
    if (end == LevelSend::Refused)
        return;
    // A level left silent counts as a mute: releasing it, or a Save, sends every real level.
    const bool active = end == LevelSend::Taken && !mute;
    isCategoryActive[category] = active;
    categoryLook(category, active);
    setSlidersEnabled(*ui_, category, active);
}

bool ViewController::clearCategoryMuteOnSave(std::array<bool, 4>* released) {
    bool real = true;
    for (int k = 0; k < 4; ++k) {
        if (isCategoryActive[k])
            continue;
        if (categoryLevelSend(k, true) == LevelSend::Taken) {
            if (released)
                (*released)[k] = true;
            continue;
        }
        // The category stays muted: what was released of it is silent again, or it keeps a
        // level silent, and it is released whole at the next try.
        log(std::string("Error: clearCategoryMuteOnSave -> ") + CategoryTitles[k]);
        real = false;
    }
    return real;
}

void ViewController::setCategoryMuteOnSave(const std::array<bool, 4>* only) {
    for (int k = 0; k < 4; ++k) {
        if (isCategoryActive[k] || (only && !(*only)[k]))
            continue;
        const LevelSend end = categoryLevelSend(k, false);
        if (end == LevelSend::Taken)
            continue;
        log(std::string("Error: setCategoryMuteOnSave -> ") + CategoryTitles[k]);
        // Its real levels are sounding now: the window says so instead of showing a mute. With
        // a level left silent the category stays muted.
        if (end == LevelSend::Refused) {
            isCategoryActive[k] = true;
            categoryLook(k, true);
            setSlidersEnabled(*ui_, k, true);
        }
    }
}

bool ViewController::writeToneToProject(int dsp, int slot, const std::string* name) {
    if (dsp != InstProcessor) {
        if (name) {
            (void)ExtChangeEditBuffName(link, dsp, true, *name);
            noticeLinkState();
        }
        return cmdExtWriteEditBuffToProject(dsp, slot);
    }
    // A level still silenced by a mute must not reach the project: without every real level
    // nothing is written, not even the name, and only what was released is muted again.
    std::array<bool, 4> released{};
    if (!clearCategoryMuteOnSave(&released)) {
        setCategoryMuteOnSave(&released);
        return false;
    }
    if (name) {
        (void)ExtChangeEditBuffName(link, dsp, true, *name);
        noticeLinkState();
    }
    const bool written = cmdExtWriteEditBuffToProject(dsp, slot);
    setCategoryMuteOnSave(&released);
    return written;
}

void ViewController::clearCategoryMuteForce() {
    for (int k = 0; k < 4; ++k) {
        if (categoryLevelSend(k, true) == LevelSend::Taken)
            setSlidersEnabled(*ui_, k, true);
        else
            log(std::string("Error: clearCategoryMuteForce -> ") + CategoryTitles[k]);
    }
}

} // namespace vimbal
