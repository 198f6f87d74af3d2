// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a parameter value position is tied to a control: the kind of control, its slot in the
// window's ordered control list, and the kind of value it holds.

namespace vimbal {

// Control kinds (the main window's UIType constants).
inline constexpr int UITypeTextField = 0;
inline constexpr int UITypeComboBox = 1;
inline constexpr int UITypeSlider = 2;

// Value kinds.
inline constexpr int ValueKindPlain = 0;
inline constexpr int ValueKindFrequency = 1; // Hz, stepped by semitones
inline constexpr int ValueKindStepTable = 2; // stepped through the step table
inline constexpr int ValueKindTune = 3;      // Hz, or a negative tune note code
inline constexpr int ValueKindPan = 4;
inline constexpr int ValueKindTime = 5; // tenths of a ms, or a negative time note code

struct ParamBinding {
    int controlKind = UITypeTextField;
    int slot = 0;
    int valueKind = ValueKindPlain;
    bool operator==(const ParamBinding&) const = default;
};

} // namespace vimbal
