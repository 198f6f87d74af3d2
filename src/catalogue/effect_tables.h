// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every value of an Effect tone means: the nine effect algorithms, the binding of each
// value position to one of the 26 rows (slots) of the effect area, the row texts, ranges,
// stepper ranges, display rules and item lists, the shared block (effect position, ambience,
// compressor), the multi-tap delay's tap selector, the time rows with their ms/note selectors
// and the frequency rows.
//
// Every lookup is total: an algorithm outside 1..9, a slot outside the algorithm's rows or a
// position outside its value count gives "nothing" (std::nullopt, an empty text or an empty
// list), never an error.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vimbal {

inline constexpr int EffectAlgoFirst = 1;
inline constexpr int EffectAlgoLast = 9;

inline constexpr int EffectAlgoReverb = 1;
inline constexpr int EffectAlgoDelay = 2;
inline constexpr int EffectAlgoChorus = 3;
inline constexpr int EffectAlgoFlanger = 4;
inline constexpr int EffectAlgoPhaser = 5;
inline constexpr int EffectAlgoWah = 6;
inline constexpr int EffectAlgoMultiTapDelay = 7;
inline constexpr int EffectAlgoSpaceR = 8;
inline constexpr int EffectAlgoSpaceZ = 9;

// Rows of the effect area.
inline constexpr int EffectSlotCount = 26;
inline constexpr int EffectOwnSlotCount = 16; // slots 0..15 belong to the algorithm
inline constexpr int UiIdxFxPos = 16;
inline constexpr int UiIdxAmb_from = 17;
inline constexpr int UiIdxAmb_to = 18;
inline constexpr int UiIdxComp_from = 19;
inline constexpr int UiIdxComp_to = 25;

// The multi-tap delay shows one of its ten taps at a time in slots 1, 3 and 4.
inline constexpr int MultiTapCount = 10;
inline constexpr int MultiTapSelectorSlot = 0;
inline constexpr int MultiTapFeedbackTimePosition = 10;
inline constexpr int MultiTapLevelBase = 11; // level of tap t is position t + 11
inline constexpr int MultiTapPanBase = 21;   // pan of tap t is position t + 21

// Control kind of a binding; equal to UITypeTextField 0 and UITypeComboBox 1.
enum class EffectControlKind : int { TextField = 0, ComboBox = 1 };

// Value kind of a binding (the Inst map's 3 "tune" never occurs here).
enum class EffectValueKind : int { Plain = 0, Frequency = 1, StepTable = 2, Pan = 4, Time = 5 };

struct EffectBinding {
    EffectControlKind control = EffectControlKind::TextField;
    int slot = 0;
    EffectValueKind kind = EffectValueKind::Plain;
    bool operator==(const EffectBinding&) const = default;
};

// How a raw value v of a position is shown.
enum class EffectTextRule {
    Integer,        // decimal digits of v, "-" when negative
    Tenths,         // "%.1f" of v x 0.1
    Hundredths,     // "%.2f" of v x 0.01
    SignedTenths,   // "%+.1f" of v x 0.1
    SignedInteger,  // "%+d"
    SignedTimesSix, // "%+d" of v x 6 (the SpaceR azimuth, in degrees)
    PanName,        // the pan name list of the Inst map
    Items,          // item effectTextItems(algo, position)[v]; the raw number when v is no item
};

// The named item lists of the effect combos.
enum class EffectItemList {
    None,
    Switch,          // "OFF", "ON"
    EffectPosition,  // "Snd/Rtn", "MastrIns"
    AmbienceType,    // "OFF", "A" .. "E"
    CompressorRatio, // 21 items "1.0:1" .. "INF:1"
    CompressorKnee,  // "HARD", "SOFT1", "SOFT2"
    PressureModeP1,
    PressureModeP2,
    PressureModeP3,
    PressureModeP4,
    DelayType,
    ChorusType,
    WahType,
    AutoRevolution,
    TapSelector, // "1" .. "10"
};

struct EffectRange {
    int minimum = 0;
    int maximum = 0;
    bool operator==(const EffectRange&) const = default;
};

// The items of a named list, in order; empty for None.
const std::vector<std::string>& effectItemList(EffectItemList list);

// --- Algorithms -------------------------------------------------------------------------------

bool isEffectAlgorithm(int algo);
// "Reverb" .. "SpaceZ"; empty for any other number.
std::string_view effectAlgorithmName(int algo);
// Number of values of a tone of this algorithm (pNum); 0 for any other number.
int effectParamCount(int algo);
// Whether the algorithm has the ambience type and level positions (all but 1, 8 and 9).
bool effectHasAmbience(int algo);
// First position of the shared block (the effect position); nullopt for other numbers.
std::optional<int> effectSharedBlockStart(int algo);
// Position of the ambience type / level; nullopt without ambience.
std::optional<int> effectAmbienceTypePosition(int algo);
std::optional<int> effectAmbienceLevelPosition(int algo);
// Position of the compressor switch, and of the threshold (the first of the six compressor
// values threshold, ratio, knee, attack, release, gain, which follow it in this order).
std::optional<int> effectCompressorSwitchPosition(int algo);
std::optional<int> effectCompressorThresholdPosition(int algo);

// --- By position ------------------------------------------------------------------------------

// Control kind, slot and value kind of a position. In the multi-tap delay positions 0..9 share
// slot 1, 11..20 slot 3 and 21..30 slot 4.
std::optional<EffectBinding> effectBinding(int algo, int position);
// Valid raw range, used to check typed values and by the randomizer.
std::optional<EffectRange> effectRange(int algo, int position);
int effectMinimum(int algo, int position); // 0 when there is no range
int effectMaximum(int algo, int position); // 0 when there is no range
// Stepper minimum and maximum of a text-field position. For the step-table and time kinds these
// are step-table indexes; otherwise raw values. nullopt for combo positions.
std::optional<EffectRange> effectStepperRange(int algo, int position);
// The display rule and, for EffectTextRule::Items, the list it takes its texts from.
std::optional<EffectTextRule> effectTextRule(int algo, int position);
const std::vector<std::string>& effectTextItems(int algo, int position);
// The items a combo position offers, in order (item index = raw value); empty for text fields.
const std::vector<std::string>& effectItems(int algo, int position);
EffectItemList effectItemListOf(int algo, int position);

// --- By slot ----------------------------------------------------------------------------------

// The position edited through a slot; for the multi-tap delay slots 1, 3 and 4 follow the
// selected tap (0..9). nullopt for the tap selector and for slots the algorithm does not use.
std::optional<int> positionForSlot(int algo, int slot, int selectedTap = 0);

// Row texts. The ambience rows 17 and 18 carry their texts in every algorithm, also in those
// that leave the controls empty. Empty for unused slots and unknown algorithms.
std::string effectLabel(int algo, int slot);
std::string effectTooltip(int algo, int slot);
std::string effectRangeText(int algo, int slot); // tooltip of the value field; empty for combos
// The unit label's text, or nullopt when the unit label stays hidden.
std::optional<std::string> effectUnit(int algo, int slot);

// Whether the slot's label is drawn blue: the tap selector and the three rows it switches.
bool isTapSwitchedSlot(int algo, int slot);
// Whether a position is shown while tap t is selected (always true outside the multi-tap delay,
// false past the algorithm's value count). A tap outside 0..9 shows none of the tap rows.
bool isPositionShownForTap(int algo, int position, int selectedTap);

// --- Time rows and frequency rows -------------------------------------------------------------

// The ms/note selector (1, 2 or 3: MatrixDlyTime1..3) paired with a time slot.
std::optional<int> timeSelectorForSlot(int algo, int slot);
// The slot paired with selector 1..3 in this algorithm.
std::optional<int> timeSlotForSelector(int algo, int selector);
// The index of the note field and note stepper of a time slot (TextFieldNoteCollection entry).
inline constexpr int noteFieldIndexForSlot(int slot) {
    return slot - 1;
}

bool isEffectFrequencyPosition(int algo, int position);
// Key of effectFreqTypePreVal: algo x 100 + position.
inline constexpr int effectFrequencyKey(int algo, int position) {
    return algo * 100 + position;
}
// The keys of every frequency position of every algorithm, ascending (304, 305, 602, 603).
const std::vector<int>& effectFrequencyKeys();

} // namespace vimbal
