// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small pieces shared by the Inst and Effect editing handlers of the main window.

#include "model/records.h"
#include "widgets/palette_colour.h"

#include <QColor>
#include <QLineEdit>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vimbal {
class ViewController;
}

namespace vimbal::edit {

// The colours of the values come from the palette (widgets/palette_colour.h).
inline QColor ChangedRed() { return ink::changed(); }
inline QColor TakenYellow() { return ink::takenBase(); }
inline QColor FieldWhite() { return ink::fieldBase(); }

inline QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// What the user typed, full-width characters made half-width; trimmed when asked.
std::string typedText(const QLineEdit* field, bool trim);

// Runs `run` when the user commits a typed text in the field.
void connectTypedField(QObject* context, QLineEdit* field, std::function<void()> run);

// A redraw of the Inst side enables every control: the level sliders of muted categories are
// locked again, so that a muted level cannot be edited.
void lockMutedLevelSliders(ViewController& vc);


// The instrument took `value` for Inst `position`: the field shows its text in the changed
// colour.
void showTakenInstValue(QLineEdit* field, int position, int value);

// Shows a field the instrument has just taken with a yellow background for a moment; then the
// background turns white again and, while the user is still in the field, its editing ends
// (focus moves to `focusAway` and back).
void flashTakenField(QObject* context, QLineEdit* field, QWidget* focusAway,
                     std::chrono::milliseconds duration);


inline int valueAt(const ProjectToneData& tone, int position) {
    return position >= 0 && position < static_cast<int>(tone.pVal.size()) ? tone.pVal[position] : 0;
}

inline bool hasPosition(const ProjectToneData& tone, int position) {
    return position >= 0 && position < static_cast<int>(tone.pVal.size());
}

// Sets one change flag, growing the flag list when a tone came with a short one.
inline void setFlag(std::vector<bool>& flags, int index) {
    if (index < 0)
        return;
    if (index >= static_cast<int>(flags.size()))
        flags.resize(static_cast<std::size_t>(index) + 1, false);
    flags[static_cast<std::size_t>(index)] = true;
}

inline bool fitsValue(long long v) {
    return v >= -32768 && v <= 32767;
}

} // namespace vimbal::edit
