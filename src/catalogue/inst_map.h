// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Inst tone's 79 value positions: names, the control each one is shown in, valid ranges,
// packed encodings, and the fixed value lists and mode image names.
//
// Every lookup is total: a position outside 0..78, a slot outside its list or a value that
// does not decode into a list index gives "no binding", an empty text or range 0..0.

#include "catalogue/param_binding.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vimbal {

inline constexpr int InstPositionCount = 79;

// Named positions kept by the main window.
inline constexpr int InstMainTuneIdx = 3;
inline constexpr int InstMainSCIdx = 9;
inline constexpr int InstMainMuteIdx = 10;
inline constexpr int InstSubTuneIdx = 15;
inline constexpr int InstSubSCIdx = 21;
inline constexpr int InstSubMuteIdx = 22;
inline constexpr int InstXtraTypeIdx = 27;
inline constexpr int InstXtraTuneIdx = 28;
inline constexpr int InstXtraMuteIdx = 35;
inline constexpr int InstXtraDTapIdx = 37;
inline constexpr int InstMuteSensIdx = 46;
inline constexpr int InstMixMainPanIdx = 50;
inline constexpr int InstMixSubPanIdx = 51;
inline constexpr int InstMixXtraPanIdx = 52;
inline constexpr int InstMixDryCPanIdx = 53;
inline constexpr int InstMixDryEPanIdx = 54;
inline constexpr int InstMixMainLevIdx = 55;
inline constexpr int InstMixSubLevIdx = 56;
inline constexpr int InstMixXtraLevIdx = 57;
inline constexpr int InstMixMainSndIdx = 60;
inline constexpr int InstMixSubSndIdx = 61;
inline constexpr int InstMixXtraSndIdx = 62;
inline constexpr int InstMixDryCSndIdx = 63;
inline constexpr int InstMixDryESndIdx = 64;
inline constexpr int InstMasterBalIdx = 66;
inline constexpr int InstXtraSCIdx = 77;
// Positions 67..69 live in the Xtra delay editor, 70..76 in the Xtra Jx editor.
inline constexpr int InstXtraDelayFirstIdx = 67;
inline constexpr int InstXtraDelayLastIdx = 69;
inline constexpr int InstXtraJxFirstIdx = 70;
inline constexpr int InstXtraJxLastIdx = 76;
// Xtra types above this one are the Jx sounds.
inline constexpr int InstXtraTypeLastNoise = 10;

// Sizes of the main window's Inst control lists.
inline constexpr int InstTextFieldCount = 46;
inline constexpr int InstComboBoxCount = 6;
inline constexpr int InstSliderCount = 17;
inline constexpr int XtraDelayTextFieldCount = 3;
inline constexpr int XtraJxTextFieldCount = 6;
inline constexpr int XtraJxComboBoxCount = 1;

// Which window's control lists a binding's slot refers to.
enum class InstControlHost { MainWindow, XtraDelayEditor, XtraJxEditor };

struct InstBinding {
    ParamBinding binding;
    InstControlHost host = InstControlHost::MainWindow;
    bool operator==(const InstBinding&) const = default;
};

std::optional<InstBinding> instBinding(int position);
// Inverse of instBinding: the position shown by a control, if any.
std::optional<int> instPositionForSlot(InstControlHost host, int controlKind, int slot);
// Short parameter name ("Main Tune"); empty for an unknown position.
std::string_view instParamName(int position);

// Raw-value range (for packed positions: of the unpacked item or slider value; for tune
// positions: of the Hz form). 0..0 for an unknown position.
int instMinimum(int position);
int instMaximum(int position);
bool instInRange(int position, long long value);

bool isPackedScale(int position); // 9, 21, 77
bool isPackedMix(int position);   // 50..52, 55..57, 60..64
bool isTune(int position);        // 3, 15, 28
bool isMute(int position);        // 10, 22, 35

// Xtra Type values above 10 are the Jx sounds, which the Xtra Jx editor edits.
inline constexpr bool isXtraJxType(int xtraType) {
    return xtraType > InstXtraTypeLastNoise;
}
// A negative Xtra DTap runs the Xtra engine as a delay, which the Xtra delay editor edits.
inline constexpr bool isXtraDelayMode(int xtraDTap) {
    return xtraDTap < 0;
}

// Positions whose last value the main window keeps as a real number for semitone stepping
// (value kinds frequency and tune in the main window): 3, 15, 28, 38, 41, 44, 45.
const std::vector<int>& instFrequencyPositions();

// Index of a packed position's flag in isSCChanged (0..2) or isMixChanged (0..10).
std::optional<int> scChangedIndex(int position);
std::optional<int> mixChangedIndex(int position);

// Packed scale word: low byte the scale index, high byte the scale mode; a negative word is
// mode 1 with the magnitude as index.
struct ScaleWord {
    int index = 0;
    int mode = 0;
    bool operator==(const ScaleWord&) const = default;
};
ScaleWord unpackScale(int value);
// Mode 1 is stored as the negated index, any other mode m as m * 256 + index.
int packScale(int index, int mode);

// Packed mix word: low byte the slider value, high byte the mix mode; a negative word is
// mode 1 with the magnitude as slider value.
struct MixWord {
    int value = 0;
    int mode = 0;
    bool operator==(const MixWord&) const = default;
};
MixWord unpackMix(int value);
// The stored word after choosing mode m: m * 256 + the slider value kept from the old word.
int withMixMode(int storedValue, int mode);

// Value lists, indexed by raw value.
const std::vector<std::string>& overtoneNames();   // 31
const std::vector<std::string>& xtraTypeNames();   // 20
const std::vector<std::string>& scaleNames();      // 30
const std::vector<std::string>& balanceTexts();    // 101: "C100/E0" .. "C0/E100"
const std::vector<std::string>& noteNames();       // 128: "C- " .. "G9 "
const std::vector<std::string>& panNames();        // 128: "L63", "L63", "L62" .. "R63"
const std::vector<std::string>& scaleModeImages(); // 13
const std::vector<std::string>& panModeImages();   // 12
const std::vector<std::string>& levelModeImages(); // 3
const std::vector<std::string>& sendModeImages();  // 2

// Item `index` of a list, or nothing when the index is outside it.
std::optional<std::string> listItem(const std::vector<std::string>& list, long long index);

// The item list of an Inst combo position (1, 9, 13, 21, 27, 77); empty for other positions
// (70's items belong to the Xtra Jx editor's layout).
const std::vector<std::string>& instComboItems(int position);
// The combo item index a stored value selects (unpacking scale words), if within the list.
std::optional<int> instComboIndex(int position, int value);

// Mode image name of a packed scale or mix position for a mode; empty when the position has
// no mode image or the mode is outside its image list.
std::string_view instModeImage(int position, int mode);
// Number of modes a packed position offers (13, 12, 3 or 2); 0 for other positions.
int instModeCount(int position);

// Outlet names of the main window's Inst control lists, in slot order.
const std::vector<std::string>& instTextFieldNames(); // TextFieldInstCollection
const std::vector<std::string>& instComboBoxNames();  // ComboBoxInstCollection
const std::vector<std::string>& instSliderNames();    // SliderInstCollection

} // namespace vimbal
