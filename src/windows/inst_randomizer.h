// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The instrument randomizer: replaces the Main, Sub or Xtra engine (or all three) of the
// current Inst tone with random values and sends the tone to the Inst edit buffer.

#include "model/records.h"
#include "windows/inst_randomizer_form.h"

namespace vimbal {

class InstRndForm : public RandomizerForm {
    Q_OBJECT

  public:
    // source: null means the system's secure generator.
    explicit InstRndForm(ViewController& controller, std::unique_ptr<RandomSource> source = {});

    const ProjectToneData& originalInstTone() const { return originalInstTone_; }
    const RandomizerWork& workArrays() const { return work; }

  protected:
    void exec() override;
    void closing() override;

  private:
    ProjectToneData originalInstTone_;
};

// Opens the window for the main window (or brings the open one to the front) drawing from
// `source`; null means the system's secure generator. The main window's button opens it through
// ViewController::openInstRandomizer.
InstRndForm* openInstRndForm(ViewController& controller, std::unique_ptr<RandomSource> source);

} // namespace vimbal
