// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The effect randomizer: replaces the parameters its algorithm names (for the multi-tap delay,
// the chosen group) of the current Effect tone with random values and sends the tone to the
// Effect edit buffer.

#include "model/records.h"
#include "catalogue/effect_randomizer_rules.h"
#include "windows/inst_randomizer_form.h"

namespace vimbal {

class EffectRndForm : public RandomizerForm {
    Q_OBJECT

  public:
    // source: null means the system's secure generator.
    explicit EffectRndForm(ViewController& controller, std::unique_ptr<RandomSource> source = {});

    const ProjectToneData& originalEffectTone() const { return originalEffectTone_; }
    const RandomizerWork& workArrays() const { return work; }

  protected:
    void exec() override;
    void closing() override;

  private:
    // The target list of the algorithm; a list that already fits keeps its choice.
    void showTargets(int algo);
    NoteFormSelectors noteFormSelectors() const;
    ProjectToneData originalEffectTone_;
};

// Opens the window for the main window (or brings the open one to the front) drawing from
// `source`; null means the system's secure generator. The main window's button opens it through
// ViewController::openEffectRandomizer.
EffectRndForm* openEffectRndForm(ViewController& controller, std::unique_ptr<RandomSource> source);

} // namespace vimbal
