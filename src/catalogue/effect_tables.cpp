// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect_tables.h"

#include <array>
#include <span>

namespace vimbal {
namespace {

// One row of an algorithm's own table; a row may cover several positions (the taps of the
// multi-tap delay). A null unit means the unit label stays hidden.
struct OwnRowLayout {
    // First and last value position the row covers, inclusive; they differ only for the multi-tap
    // tap times, levels and pans.
    int firstPosition;
    int lastPosition;
    EffectControlKind control;
    // Screen row the row fills; it keys both slots and slotPosition in AlgoTables.
    int slot;
    const char* label;
    const char* tooltip;
    const char* rangeText;
    // Null becomes an empty optional through unitOf, which is different from an empty string.
    const char* unit;
    // Stored value limits in the instrument's units; a Tenths row such as reverb time {1, 1000}
    // shows 0.1..100.0.
    EffectRange range;
    bool hasStepper;
    // Read only when hasStepper is true. For StepTable and Time kinds these are step-table index
    // limits, such as {1, 88} for reverb time; for Plain kinds they equal range.
    EffectRange stepper;
    EffectValueKind kind;
    EffectTextRule rule;
    EffectItemList items;
    // Items for the text form of the value; in the tables it differs from items only for SpaceR's
    // PressMode, P1 against P4.
    EffectItemList textItems;
};

// Like OwnRowLayout without positions, which buildTables assigns from blockStart, and without a
// value kind, which is always Plain; the text items are the items.
struct SharedRowLayout {
    EffectControlKind control;
    int slot;
    const char* label;
    const char* tooltip;
    const char* rangeText;
    const char* unit;
    EffectRange range;
    bool hasStepper;
    EffectRange stepper;
    EffectTextRule rule;
    EffectItemList items;
};

// clang-format off
// shared block: effect position, ambience type, ambience level, compressor switch .. gain
const SharedRowLayout kSharedRows[] = {
    {EffectControlKind::ComboBox, 16, "FxMtrx", "Effect Position", "", nullptr, {0, 1}, false, {0, 0}, EffectTextRule::Items, EffectItemList::EffectPosition},
    {EffectControlKind::ComboBox, 17, "AmbienceType", "AmbienceType", "", nullptr, {0, 5}, false, {0, 0}, EffectTextRule::Items, EffectItemList::AmbienceType},
    {EffectControlKind::TextField, 18, "Ambience Lev", "Ambience Level", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectTextRule::Integer, EffectItemList::None},
    {EffectControlKind::ComboBox, 19, "Comp Sw", "Comp Effect Switch", "", nullptr, {0, 1}, false, {0, 0}, EffectTextRule::Items, EffectItemList::Switch},
    {EffectControlKind::TextField, 20, "CompThrs", "Comp Threshold", "-48.0 <-> 0.0", "dB", {-480, 0}, true, {-480, 0}, EffectTextRule::Tenths, EffectItemList::None},
    {EffectControlKind::ComboBox, 21, "CompRatio", "Comp Ratio", "", nullptr, {1, 20}, false, {0, 0}, EffectTextRule::Items, EffectItemList::CompressorRatio},
    {EffectControlKind::ComboBox, 22, "CompKnee", "Comp Knee", "", nullptr, {0, 2}, false, {0, 0}, EffectTextRule::Items, EffectItemList::CompressorKnee},
    {EffectControlKind::TextField, 23, "CompAtck", "Comp Attack", "0.0 <-> 300.0", "ms", {0, 3000}, true, {0, 3000}, EffectTextRule::Tenths, EffectItemList::None},
    {EffectControlKind::TextField, 24, "CompRele", "Comp Release", "0 <-> 10000", "ms", {0, 10000}, true, {0, 10000}, EffectTextRule::Integer, EffectItemList::None},
    {EffectControlKind::TextField, 25, "CompGain", "Comp Gain", "-24.0 <-> +24.0", "dB", {-240, 240}, true, {-240, 240}, EffectTextRule::SignedTenths, EffectItemList::None},
};

// 1 Reverb, pNum 23
const OwnRowLayout kAlgo1Rows[] = {
    {0, 0, EffectControlKind::TextField, 0, "Time", "Reverb Time", "0.1 <-> 100.0 sec", "sec", {1, 1000}, true, {1, 88}, EffectValueKind::StepTable, EffectTextRule::Tenths, EffectItemList::None, EffectItemList::None},
    {1, 1, EffectControlKind::TextField, 1, "Pre Delay", "Pre Delay", "0 <-> 200 ms", "ms", {0, 200}, true, {0, 60}, EffectValueKind::StepTable, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {2, 2, EffectControlKind::TextField, 2, "ER Dens", "Early Reflection Density", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {3, 3, EffectControlKind::TextField, 3, "Rev Dens", "Reverb Density", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {4, 4, EffectControlKind::TextField, 4, "HF Damp", "High Frequency Damping", "0.05 <-> 1.00", nullptr, {5, 100}, true, {5, 100}, EffectValueKind::Plain, EffectTextRule::Hundredths, EffectItemList::None, EffectItemList::None},
    {5, 5, EffectControlKind::TextField, 5, "Pan Spread", "Pan Spread", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {6, 6, EffectControlKind::TextField, 6, "ER Level", "Early Reflection Level", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {7, 7, EffectControlKind::TextField, 7, "Rev Level", "Reverb Level", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {8, 8, EffectControlKind::TextField, 8, "Wet Level", "Wet Level", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {9, 9, EffectControlKind::TextField, 9, "Dry Level", "Dry Level", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {10, 10, EffectControlKind::ComboBox, 10, "PressMode", "Pressure Control Mode", "", nullptr, {0, 4}, false, {0, 0}, EffectValueKind::Plain, EffectTextRule::Items, EffectItemList::PressureModeP1, EffectItemList::PressureModeP1},
    {11, 11, EffectControlKind::TextField, 11, "PressSens", "Perssure Sens", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {12, 12, EffectControlKind::TextField, 12, "PressAtck", "Pressure Attack Time", "0 <-> 1000 ms", "ms", {0, 1000}, true, {0, 88}, EffectValueKind::StepTable, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {13, 13, EffectControlKind::TextField, 13, "PressRele", "Pressure Release Time", "0 <-> 3000 ms", "ms", {0, 3000}, true, {0, 107}, EffectValueKind::StepTable, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {14, 14, EffectControlKind::ComboBox, 14, "Reverb Sw", "Reverb Effect Switch", "", nullptr, {0, 1}, false, {0, 0}, EffectValueKind::Plain, EffectTextRule::Items, EffectItemList::Switch, EffectItemList::Switch},
};

// 2 Delay, pNum 26
const OwnRowLayout kAlgo2Rows[] = {
    {0, 0, EffectControlKind::ComboBox, 0, "Type", "Delay Time", "", nullptr, {0, 3}, false, {0, 0}, EffectValueKind::Plain, EffectTextRule::Items, EffectItemList::DelayType, EffectItemList::DelayType},
    {1, 1, EffectControlKind::TextField, 1, "Time L", "Delay TIme Lch", "0.1 <-> 1000.0 ms", "ms", {1, 10000}, true, {1, 128}, EffectValueKind::Time, EffectTextRule::Tenths, EffectItemList::None, EffectItemList::None},
    {2, 2, EffectControlKind::TextField, 2, "Time R", "Delay TIme Rch", "0.1 <-> 1000.0 ms", "ms", {1, 10000}, true, {1, 128}, EffectValueKind::Time, EffectTextRule::Tenths, EffectItemList::None, EffectItemList::None},
    {3, 3, EffectControlKind::TextField, 3, "Feedback", "Feedback Level", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {4, 4, EffectControlKind::TextField, 4, "HF Damp", "high Frequency Damping", "0.05 <-> 1.00", nullptr, {5, 100}, true, {5, 100}, EffectValueKind::Plain, EffectTextRule::Hundredths, EffectItemList::None, EffectItemList::None},
    {5, 5, EffectControlKind::TextField, 5, "Pan Spread", "Pan Spread", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {6, 6, EffectControlKind::TextField, 6, "Wet Level", "Wet Level", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {7, 7, EffectControlKind::TextField, 7, "Dry Level", "Dry Level", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {8, 8, EffectControlKind::TextField, 8, "Mod Rate", "Modulation Rate", "0.1 <-> 10.0 Hz", "Hz", {1, 100}, true, {1, 100}, EffectValueKind::Plain, EffectTextRule::Tenths, EffectItemList::None, EffectItemList::None},
    {9, 9, EffectControlKind::TextField, 9, "Mod Depth", "Modulation Depth", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {10, 10, EffectControlKind::TextField, 10, "Mod Phase", "Modulation Phase", "0 <-> 180 deg", "deg", {0, 180}, true, {0, 58}, EffectValueKind::StepTable, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {11, 11, EffectControlKind::ComboBox, 11, "PressMode", "Pressure Control Mode", "", nullptr, {0, 6}, false, {0, 0}, EffectValueKind::Plain, EffectTextRule::Items, EffectItemList::PressureModeP2, EffectItemList::PressureModeP2},
    {12, 12, EffectControlKind::TextField, 12, "PressSens", "Pressure Sens", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {13, 13, EffectControlKind::TextField, 13, "PressAtck", "Pressure Attack Time", "0 <-> 1000 ms", "ms", {0, 1000}, true, {0, 88}, EffectValueKind::StepTable, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {14, 14, EffectControlKind::TextField, 14, "PressRele", "Pressure Release Time", "0 <-> 3000 ms", "ms", {0, 3000}, true, {0, 107}, EffectValueKind::StepTable, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {15, 15, EffectControlKind::ComboBox, 15, "Delay Sw", "Delay Effect Switch", "", nullptr, {0, 1}, false, {0, 0}, EffectValueKind::Plain, EffectTextRule::Items, EffectItemList::Switch, EffectItemList::Switch},
};

// 3 Chorus, pNum 19
const OwnRowLayout kAlgo3Rows[] = {
    {0, 0, EffectControlKind::ComboBox, 0, "Type", "Chorus Type", "", nullptr, {0, 5}, false, {0, 0}, EffectValueKind::Plain, EffectTextRule::Items, EffectItemList::ChorusType, EffectItemList::ChorusType},
    {1, 1, EffectControlKind::TextField, 1, "Mod Rate", "Modulation Rate", "0.1 <-> 10.0 Hz", "Hz", {1, 100}, true, {1, 100}, EffectValueKind::Plain, EffectTextRule::Tenths, EffectItemList::None, EffectItemList::None},
    {2, 2, EffectControlKind::TextField, 2, "Mod Depth", "Modulation Depth", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {3, 3, EffectControlKind::TextField, 3, "Mod Phase", "Modulation Phase", "0 <-> 180 deg", "deg", {0, 180}, true, {0, 58}, EffectValueKind::StepTable, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {4, 4, EffectControlKind::TextField, 4, "Wet HPF", "Wet HPF Frequency", "20 <-> 500 Hz", "Hz", {20, 500}, true, {20, 500}, EffectValueKind::Frequency, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {5, 5, EffectControlKind::TextField, 5, "Wet LPF", "Wet LPF Frequency", "1000 <-> 20000 Hz", "Hz", {1000, 20000}, true, {1000, 20000}, EffectValueKind::Frequency, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {6, 6, EffectControlKind::TextField, 6, "Wet Level", "Wet Level", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {7, 7, EffectControlKind::TextField, 7, "Dry Level", "Dry Level", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {8, 8, EffectControlKind::ComboBox, 8, "Chorus Sw", "Chorus Effect Switch", "", nullptr, {0, 1}, false, {0, 0}, EffectValueKind::Plain, EffectTextRule::Items, EffectItemList::Switch, EffectItemList::Switch},
};

// 4 Flanger, pNum 21
const OwnRowLayout kAlgo4Rows[] = {
    {0, 0, EffectControlKind::TextField, 0, "  RATE", "Modulation Rate", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {1, 1, EffectControlKind::TextField, 1, " DEPTH", "Modulation Depth", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {2, 2, EffectControlKind::TextField, 2, "MANUAL", "Manual", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {3, 3, EffectControlKind::TextField, 3, "  RESO", "Resonance", "-100 <-> +100", nullptr, {-100, 100}, true, {-100, 100}, EffectValueKind::Plain, EffectTextRule::SignedInteger, EffectItemList::None, EffectItemList::None},
    {4, 4, EffectControlKind::TextField, 4, "   XFB", "Cross Feedback Level", "-100 <-> +100", nullptr, {-100, 100}, true, {-100, 100}, EffectValueKind::Plain, EffectTextRule::SignedInteger, EffectItemList::None, EffectItemList::None},
    {5, 5, EffectControlKind::TextField, 5, "MOD PH", "Modulation Phase", "0 <-> 180 deg", "deg", {0, 180}, true, {0, 58}, EffectValueKind::StepTable, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {6, 6, EffectControlKind::ComboBox, 6, "PressMode", "Pressure Control Mode", "", nullptr, {0, 5}, false, {0, 0}, EffectValueKind::Plain, EffectTextRule::Items, EffectItemList::PressureModeP3, EffectItemList::PressureModeP3},
    {7, 7, EffectControlKind::TextField, 7, "PressSens", "Pressure Sens", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {8, 8, EffectControlKind::TextField, 8, "PressAtck", "Pressure Attack Time", "0 <-> 1000 ms", "ms", {0, 1000}, true, {0, 88}, EffectValueKind::StepTable, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {9, 9, EffectControlKind::TextField, 9, "PressRele", "Pressure Release Time", "0 <-> 3000 ms", "ms", {0, 3000}, true, {0, 107}, EffectValueKind::StepTable, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {10, 10, EffectControlKind::ComboBox, 10, "Flnager Sw", "Flanger Effect Switch", "", nullptr, {0, 1}, false, {0, 0}, EffectValueKind::Plain, EffectTextRule::Items, EffectItemList::Switch, EffectItemList::Switch},
};

// 5 Phaser, pNum 22
const OwnRowLayout kAlgo5Rows[] = {
    {0, 0, EffectControlKind::TextField, 0, "  RATE", "Modulation Rate", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {1, 1, EffectControlKind::TextField, 1, " DEPTH", "Modulation Depth", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {2, 2, EffectControlKind::TextField, 2, "MANUAL", "Manual", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {3, 3, EffectControlKind::TextField, 3, "  RESO", "Resonance", "-100 <-> +100", nullptr, {-100, 100}, true, {-100, 100}, EffectValueKind::Plain, EffectTextRule::SignedInteger, EffectItemList::None, EffectItemList::None},
    {4, 4, EffectControlKind::TextField, 4, "   XFB", "Cross Feedback Level", "-100 <-> +100", nullptr, {-100, 100}, true, {-100, 100}, EffectValueKind::Plain, EffectTextRule::SignedInteger, EffectItemList::None, EffectItemList::None},
    {5, 5, EffectControlKind::TextField, 5, "MOD_PH", "Modulation Phase", "0 <-> 180 deg", "deg", {0, 180}, true, {0, 58}, EffectValueKind::StepTable, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {6, 6, EffectControlKind::TextField, 6, " STAGE", "Shift Stage Number", "1 <-> 32", nullptr, {1, 32}, true, {1, 32}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {7, 7, EffectControlKind::ComboBox, 7, "PressMode", "Pressure Control Mode", "", nullptr, {0, 5}, false, {0, 0}, EffectValueKind::Plain, EffectTextRule::Items, EffectItemList::PressureModeP3, EffectItemList::PressureModeP3},
    {8, 8, EffectControlKind::TextField, 8, "PressSens", "Pressure Sens", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {9, 9, EffectControlKind::TextField, 9, "PressAtck", "Pressure Attack Time", "0 <-> 1000 ms", "ms", {0, 1000}, true, {0, 88}, EffectValueKind::StepTable, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {10, 10, EffectControlKind::TextField, 10, "PressRele", "Pressure Release TIme", "0 <-> 3000 ms", "ms", {0, 3000}, true, {0, 107}, EffectValueKind::StepTable, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {11, 11, EffectControlKind::ComboBox, 11, "Phaser Sw", "Phaser Effect Switch", "", nullptr, {0, 1}, false, {0, 0}, EffectValueKind::Plain, EffectTextRule::Items, EffectItemList::Switch, EffectItemList::Switch},
};

// 6 Wah, pNum 20
const OwnRowLayout kAlgo6Rows[] = {
    {0, 0, EffectControlKind::ComboBox, 0, "Type", "Wah Type", "", nullptr, {0, 4}, false, {0, 0}, EffectValueKind::Plain, EffectTextRule::Items, EffectItemList::WahType, EffectItemList::WahType},
    {1, 1, EffectControlKind::TextField, 1, "Manual Freq", "Manual Frequency", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {2, 2, EffectControlKind::TextField, 2, "Freq Min", "Frequency Minimum", "100 <-> 1000 Hz", "Hz", {100, 1000}, true, {100, 1000}, EffectValueKind::Frequency, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {3, 3, EffectControlKind::TextField, 3, "Freq Max", "Frequency Maximum", "1000 <-> 5000 Hz", "Hz", {1000, 5000}, true, {1000, 5000}, EffectValueKind::Frequency, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {4, 4, EffectControlKind::TextField, 4, "Filter Q", "Filter Q", "1.0 <-> 30.0", nullptr, {10, 300}, true, {10, 67}, EffectValueKind::StepTable, EffectTextRule::Tenths, EffectItemList::None, EffectItemList::None},
    {5, 5, EffectControlKind::ComboBox, 5, "PressSw", "Pressure Control Mode", "", nullptr, {0, 1}, false, {0, 0}, EffectValueKind::Plain, EffectTextRule::Items, EffectItemList::Switch, EffectItemList::Switch},
    {6, 6, EffectControlKind::TextField, 6, "PressSens", "Pressure Sens", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {7, 7, EffectControlKind::TextField, 7, "PressAtck", "Pressure Attack Time", "0 <-> 1000 ms", "ms", {0, 1000}, true, {0, 88}, EffectValueKind::StepTable, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {8, 8, EffectControlKind::TextField, 8, "PressRele", "Pressure Release Time", "0 <-> 3000 ms", "ms", {0, 3000}, true, {0, 107}, EffectValueKind::StepTable, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {9, 9, EffectControlKind::ComboBox, 9, "Wah Sw", "Wah Effect Switch", "", nullptr, {0, 1}, false, {0, 0}, EffectValueKind::Plain, EffectTextRule::Items, EffectItemList::Switch, EffectItemList::Switch},
};

// 7 M.Tap Delay, pNum 51
const OwnRowLayout kAlgo7Rows[] = {
    {0, 9, EffectControlKind::TextField, 1, "Time", "Delay Time", "1 <-> 1000.0 ms", "ms", {0, 12000}, true, {0, 131}, EffectValueKind::Time, EffectTextRule::Tenths, EffectItemList::None, EffectItemList::None},
    {10, 10, EffectControlKind::TextField, 2, "Time FB", "Delay Time Feedback", "1 <-> 1000.0 ms", "ms", {0, 12000}, true, {0, 131}, EffectValueKind::Time, EffectTextRule::Tenths, EffectItemList::None, EffectItemList::None},
    {11, 20, EffectControlKind::TextField, 3, "Lev", "Level", "0 <-> 127", nullptr, {0, 127}, true, {0, 127}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {21, 30, EffectControlKind::TextField, 4, "Pan", "Pan", "1 <-> 127", nullptr, {1, 127}, true, {1, 127}, EffectValueKind::Pan, EffectTextRule::PanName, EffectItemList::None, EffectItemList::None},
    {31, 31, EffectControlKind::TextField, 5, "Feedback", "Feedback Level", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {32, 32, EffectControlKind::TextField, 6, "HF Damp", "high Frequency Damping", "5 <-> 100", nullptr, {5, 100}, true, {5, 100}, EffectValueKind::Plain, EffectTextRule::Hundredths, EffectItemList::None, EffectItemList::None},
    {33, 33, EffectControlKind::TextField, 7, "Pan Spread", "Pan Spread", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {34, 34, EffectControlKind::TextField, 8, "Wet Level", "Wet Level", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {35, 35, EffectControlKind::TextField, 9, "Dry Level", "Dry Level", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {36, 36, EffectControlKind::ComboBox, 10, "PressMode", "Pressure Control Mode", "", nullptr, {0, 4}, false, {0, 0}, EffectValueKind::Plain, EffectTextRule::Items, EffectItemList::PressureModeP1, EffectItemList::PressureModeP1},
    {37, 37, EffectControlKind::TextField, 11, "PressSens", "Pressure Sens", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {38, 38, EffectControlKind::TextField, 12, "PressAtck", "Pressure Attack Time", "0 <-> 1000 ms", "ms", {0, 1000}, true, {0, 88}, EffectValueKind::StepTable, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {39, 39, EffectControlKind::TextField, 13, "PressRele", "Pressure Release Time", "0 <-> 3000 ms", "ms", {0, 3000}, true, {0, 107}, EffectValueKind::StepTable, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {40, 40, EffectControlKind::ComboBox, 14, "Delay Sw", "Delay Effect Switch", "", nullptr, {0, 1}, false, {0, 0}, EffectValueKind::Plain, EffectTextRule::Items, EffectItemList::Switch, EffectItemList::Switch},
};

// 8 SpaceR, pNum 22
const OwnRowLayout kAlgo8Rows[] = {
    {0, 0, EffectControlKind::TextField, 0, "Azimuth", "Azimuth", "-174 <-> 180 deg", "deg", {-29, 30}, true, {-29, 30}, EffectValueKind::Plain, EffectTextRule::SignedTimesSix, EffectItemList::None, EffectItemList::None},
    {1, 1, EffectControlKind::ComboBox, 1, "AutoRevo", "Auto Revolution", "", nullptr, {0, 2}, false, {0, 0}, EffectValueKind::Plain, EffectTextRule::Items, EffectItemList::AutoRevolution, EffectItemList::AutoRevolution},
    {2, 2, EffectControlKind::TextField, 2, "RevoSpeed", "Revolution Speed", "1 <-> 600 rpm", "rpm", {1, 600}, true, {1, 79}, EffectValueKind::StepTable, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {3, 3, EffectControlKind::ComboBox, 3, "DlySw", "Delay Switch", "", nullptr, {0, 1}, false, {0, 0}, EffectValueKind::Plain, EffectTextRule::Items, EffectItemList::Switch, EffectItemList::Switch},
    {4, 4, EffectControlKind::TextField, 4, "DlyTime", "Delay Time", "0.0 <-> 1200.0 ms", "ms", {0, 12000}, true, {0, 131}, EffectValueKind::Time, EffectTextRule::Tenths, EffectItemList::None, EffectItemList::None},
    {5, 5, EffectControlKind::TextField, 5, "DlyFeedback", "Delay Feedback", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {6, 6, EffectControlKind::TextField, 6, "DlyWetLev", "Delay Wet Level", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {7, 7, EffectControlKind::TextField, 7, "DlyDryLev", "Delay Dry Level", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {8, 8, EffectControlKind::ComboBox, 8, "PressMode", "Pressure Control Mode", "", nullptr, {0, 4}, false, {0, 0}, EffectValueKind::Plain, EffectTextRule::Items, EffectItemList::PressureModeP1, EffectItemList::PressureModeP4},
    {9, 9, EffectControlKind::TextField, 9, "PressSens", "Perssure Sens", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {10, 10, EffectControlKind::TextField, 10, "PressAtck", "Pressure Attack Time", "0 <-> 1000 ms", "ms", {0, 1000}, true, {0, 88}, EffectValueKind::StepTable, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {11, 11, EffectControlKind::TextField, 11, "PressRele", "Pressure Release Time", "0 <-> 3000 ms", "ms", {0, 3000}, true, {0, 107}, EffectValueKind::StepTable, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {12, 12, EffectControlKind::ComboBox, 12, "Phones", "Phones", "", nullptr, {0, 1}, false, {0, 0}, EffectValueKind::Plain, EffectTextRule::Items, EffectItemList::Switch, EffectItemList::Switch},
    {13, 13, EffectControlKind::ComboBox, 13, "SpaceR Sw", "SpaceR Effect Switch", "", nullptr, {0, 1}, false, {0, 0}, EffectValueKind::Plain, EffectTextRule::Items, EffectItemList::Switch, EffectItemList::Switch},
};

// 9 SpaceZ, pNum 18
const OwnRowLayout kAlgo9Rows[] = {
    {0, 0, EffectControlKind::TextField, 0, "Spread", "Spread", "1 <-> 10", nullptr, {1, 10}, true, {1, 10}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {1, 1, EffectControlKind::ComboBox, 1, "DlySw", "Delay Switch", "", nullptr, {0, 1}, false, {0, 0}, EffectValueKind::Plain, EffectTextRule::Items, EffectItemList::Switch, EffectItemList::Switch},
    {2, 2, EffectControlKind::TextField, 2, "DTime L", "Delay Time L", "0.0 <-> 1200.0 ms", "ms", {0, 12000}, true, {0, 131}, EffectValueKind::Time, EffectTextRule::Tenths, EffectItemList::None, EffectItemList::None},
    {3, 3, EffectControlKind::TextField, 3, "DTime R", "Delay Time R", "0.0 <-> 1200.0 ms", "ms", {0, 12000}, true, {0, 131}, EffectValueKind::Time, EffectTextRule::Tenths, EffectItemList::None, EffectItemList::None},
    {4, 4, EffectControlKind::TextField, 4, "DTimeFB", "Delay Time FB", "0.0 <-> 1200.0 ms", "ms", {0, 12000}, true, {0, 131}, EffectValueKind::Time, EffectTextRule::Tenths, EffectItemList::None, EffectItemList::None},
    {5, 5, EffectControlKind::TextField, 5, "DlyFeedback", "Delay Feedback", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {6, 6, EffectControlKind::TextField, 6, "DlyWetLev", "Delay Wet Level", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {7, 7, EffectControlKind::TextField, 7, "DlyDryLev", "Delay Dry Level", "0 <-> 100", nullptr, {0, 100}, true, {0, 100}, EffectValueKind::Plain, EffectTextRule::Integer, EffectItemList::None, EffectItemList::None},
    {8, 8, EffectControlKind::ComboBox, 8, "Phones", "Phones", "", nullptr, {0, 1}, false, {0, 0}, EffectValueKind::Plain, EffectTextRule::Items, EffectItemList::Switch, EffectItemList::Switch},
    {9, 9, EffectControlKind::ComboBox, 9, "SpaceZ Sw", "SpaceZ Effect Switch", "", nullptr, {0, 1}, false, {0, 0}, EffectValueKind::Plain, EffectTextRule::Items, EffectItemList::Switch, EffectItemList::Switch},
};
// clang-format on

// Index into kSharedRows.
constexpr int SharedFxPos = 0;
// These indexes follow the order of kSharedRows; the compressor rows run from SharedCompSwitch up
// to SharedRowCount.
constexpr int SharedAmbType = 1;
constexpr int SharedAmbLevel = 2;
constexpr int SharedCompSwitch = 3;
constexpr int SharedCompThreshold = 4;
// Must equal the length of kSharedRows, because buildTables reads rows up to this index.
constexpr int SharedRowCount = 10;

// Texts of the multi-tap delay's tap selector slot, which has no row of its own.
constexpr const char* TapSelectorLabel = "Tap No.";
constexpr const char* TapSelectorTooltip = "Slect Tap Number";

// pNum is the algorithm's total number of positions, the shared block included. blockStart is the
// first shared position, and ambience says whether the block holds the two ambience rows.
struct AlgoLayout {
    const char* name;
    int pNum;
    bool ambience;
    int blockStart;
    std::span<const OwnRowLayout> rows;
};

// Indexed by algo - 1, so the order must follow the algorithm numbers. Each blockStart plus its
// shared row count equals pNum: Reverb has 15 + 8 = 23, Delay 16 + 10 = 26.
const std::array<AlgoLayout, 9> kAlgos = {{
    {"Reverb", 23, false, 15, kAlgo1Rows},
    {"Delay", 26, true, 16, kAlgo2Rows},
    {"Chorus", 19, true, 9, kAlgo3Rows},
    {"Flanger", 21, true, 11, kAlgo4Rows},
    {"Phaser", 22, true, 12, kAlgo5Rows},
    {"Wah", 20, true, 10, kAlgo6Rows},
    {"M.Tap Delay", 51, true, 41, kAlgo7Rows},
    {"SpaceR", 22, false, 14, kAlgo8Rows},
    {"SpaceZ", 18, false, 10, kAlgo9Rows},
}};

// Everything known about one value position. An entry no row covers keeps these defaults and an
// empty stepper.
struct PositionInfo {
    EffectBinding binding;
    EffectRange range;
    std::optional<EffectRange> stepper;
    EffectTextRule rule = EffectTextRule::Integer;
    EffectItemList items = EffectItemList::None;
    EffectItemList textItems = EffectItemList::None;
};

// used is false for a slot no row fills; slotInfoOf then returns null and the text getters return
// empty strings.
struct SlotInfo {
    bool used = false;
    std::string label;
    std::string tooltip;
    std::string rangeText;
    std::optional<std::string> unit;
};

// Built once per algorithm by buildTables and never changed afterwards.
struct AlgoTables {
    std::vector<PositionInfo> positions; // pNum entries
    std::array<SlotInfo, EffectSlotCount> slots;
    // -1 marks both unused slots and slots whose row spans several positions.
    std::array<int, EffectSlotCount> slotPosition; // -1: none, or follows the tap selector
};

std::optional<std::string> unitOf(const char* unit) {
    if (unit == nullptr) {
        return std::nullopt;
    }
    return std::string(unit);
}

// Always marks the slot as used.
SlotInfo slotInfo(const char* label, const char* tooltip, const char* rangeText, const char* unit) {
    return SlotInfo{true, label, tooltip, rangeText, unitOf(unit)};
}

// Fills own rows first, then the tap selector slot, then the shared block, then the shared texts.
// Indexing is unchecked, so every row position and blockStart plus the shared row count must stay
// below pNum.
AlgoTables buildTables(const AlgoLayout& layout, int algo) {
    AlgoTables t;
    t.positions.resize(static_cast<std::size_t>(layout.pNum));
    t.slotPosition.fill(-1);
    for (const OwnRowLayout& row : layout.rows) {
        for (int p = row.firstPosition; p <= row.lastPosition; ++p) {
            PositionInfo& info = t.positions[static_cast<std::size_t>(p)];
            info.binding = {row.control, row.slot, row.kind};
            info.range = row.range;
            if (row.hasStepper) {
                info.stepper = row.stepper;
            }
            info.rule = row.rule;
            info.items = row.items;
            info.textItems = row.textItems;
        }
        // Written once per row, including rows that span several positions.
        t.slots[static_cast<std::size_t>(row.slot)] =
            slotInfo(row.label, row.tooltip, row.rangeText, row.unit);
        // Rows that cover several positions follow the tap selector instead.
        if (row.firstPosition == row.lastPosition) {
            t.slotPosition[static_cast<std::size_t>(row.slot)] = row.firstPosition;
        }
    }
    if (algo == EffectAlgoMultiTapDelay) {
        // The selector has no range text and no unit.
        t.slots[MultiTapSelectorSlot] = slotInfo(TapSelectorLabel, TapSelectorTooltip, "", nullptr);
    }

    // Shared rows in block order: effect position, the two ambience rows if the algorithm has
    // them, then the compressor switch through gain.
    std::vector<int> shared = {SharedFxPos};
    if (layout.ambience) {
        shared.push_back(SharedAmbType);
        shared.push_back(SharedAmbLevel);
    }
    for (int r = SharedCompSwitch; r < SharedRowCount; ++r) {
        shared.push_back(r);
    }
    for (std::size_t i = 0; i < shared.size(); ++i) {
        const SharedRowLayout& row = kSharedRows[shared[i]];
        // Delay has blockStart 16, so the effect position lands at 16, the ambience rows at 17 and
        // 18, the compressor switch at 19 and the gain at 25.
        const int p = layout.blockStart + static_cast<int>(i);
        PositionInfo& info = t.positions[static_cast<std::size_t>(p)];
        info.binding = {row.control, row.slot, EffectValueKind::Plain};
        info.range = row.range;
        if (row.hasStepper) {
            info.stepper = row.stepper;
        }
        info.rule = row.rule;
        info.items = row.items;
        // The text items equal the items here, unlike own rows.
        info.textItems = row.items;
        // Only placed shared rows get a position, so for algorithms without ambience the two
        // ambience slots keep -1.
        t.slotPosition[static_cast<std::size_t>(row.slot)] = p;
    }
    // The ambience rows keep their texts also where the algorithm leaves them empty.
    for (const SharedRowLayout& row : kSharedRows) {
        // Texts go to all ten shared slots, so a label lookup succeeds even where positionForSlot
        // returns none.
        t.slots[static_cast<std::size_t>(row.slot)] =
            slotInfo(row.label, row.tooltip, row.rangeText, row.unit);
    }
    return t;
}

const std::array<AlgoTables, 9>& allTables() {
    // A function-local static is built once, on first use, even if several threads call at the
    // same time.
    static const std::array<AlgoTables, 9> tables = [] {
        std::array<AlgoTables, 9> t;
        for (int a = EffectAlgoFirst; a <= EffectAlgoLast; ++a) {
            // Index a - 1 matches layoutOf and tablesOf.
            t[static_cast<std::size_t>(a - 1)] =
                buildTables(kAlgos[static_cast<std::size_t>(a - 1)], a);
        }
        return t;
    }();
    return tables;
}

// Null for numbers outside the algorithm range.
const AlgoLayout* layoutOf(int algo) {
    return isEffectAlgorithm(algo) ? &kAlgos[static_cast<std::size_t>(algo - 1)] : nullptr;
}

const AlgoTables* tablesOf(int algo) {
    return isEffectAlgorithm(algo) ? &allTables()[static_cast<std::size_t>(algo - 1)] : nullptr;
}

// Null for an unknown algorithm or a position outside 0..pNum-1. A position inside that range with
// no row returns its default entry.
const PositionInfo* positionInfo(int algo, int position) {
    const AlgoTables* t = tablesOf(algo);
    if (t == nullptr || position < 0 || position >= static_cast<int>(t->positions.size())) {
        return nullptr;
    }
    return &t->positions[static_cast<std::size_t>(position)];
}

// Null also for a slot no row filled.
const SlotInfo* slotInfoOf(int algo, int slot) {
    const AlgoTables* t = tablesOf(algo);
    if (t == nullptr || slot < 0 || slot >= EffectSlotCount) {
        return nullptr;
    }
    const SlotInfo& info = t->slots[static_cast<std::size_t>(slot)];
    return info.used ? &info : nullptr;
}

// Empty vector that lives for the whole program, so functions returning a reference always have
// something lasting to point at.
const std::vector<std::string>& emptyList() {
    static const std::vector<std::string> empty;
    return empty;
}

// Ties one slot of an algorithm to ms/note selector 1..3.
struct TimePair {
    int algo;
    int slot;
    int selector;
};

// Delay slots 1 and 2 use selectors 1 and 2, the multi-tap tap time and feedback time use 1 and 2,
// the SpaceR delay time uses 1, and the three SpaceZ times use 1..3.
constexpr std::array<TimePair, 8> kTimePairs = {{
    {EffectAlgoDelay, 1, 1},
    {EffectAlgoDelay, 2, 2},
    {EffectAlgoMultiTapDelay, 1, 1},
    {EffectAlgoMultiTapDelay, 2, 2},
    {EffectAlgoSpaceR, 4, 1},
    {EffectAlgoSpaceZ, 2, 1},
    {EffectAlgoSpaceZ, 3, 2},
    {EffectAlgoSpaceZ, 4, 3},
}};

} // namespace

// The list index is the stored value; knee value 1 shows "SOFT1". All lists are function-local
// statics, so the returned references stay valid for the whole program.
const std::vector<std::string>& effectItemList(EffectItemList list) {
    static const std::vector<std::string> switchItems = {"OFF", "ON"};
    static const std::vector<std::string> effectPosition = {"Snd/Rtn", "MastrIns"};
    static const std::vector<std::string> ambienceType = {"OFF", "A", "B", "C", "D", "E"};
    // Twenty-one entries in the same order as the ratio table of the compressor curve.
    static const std::vector<std::string> compRatio = {
        "1.0:1", "1.1:1", "1.2:1", "1.3:1", "1.4:1", "1.5:1", "1.6:1",
        "1.7:1", "1.8:1", "1.9:1", "  2:1", "  3:1", "  4:1", "  5:1",
        "  6:1", "  7:1", "  8:1", "  9:1", " 10:1", " 20:1", "INF:1"};
    static const std::vector<std::string> compKnee = {"HARD", "SOFT1", "SOFT2"};
    static const std::vector<std::string> p1 = {"OFF", "MUTE", "LEVEL", "SEND", "SPREAD"};
    static const std::vector<std::string> p2 = {"OFF",    "MUTE",   "LEVEL", "SEND",
                                                "SPREAD", "TIME++", "TIME--"};
    static const std::vector<std::string> p3 = {"OFF",    "DEPTH",  "MANU++",
                                                "MANU--", "RATE++", "RATE--"};
    static const std::vector<std::string> p4 = {"OFF", "Turn R", "Turn L", "Revo++", "Revo--"};
    static const std::vector<std::string> delayType = {"Stereo In", "Mono In", "Panning LR",
                                                       "Panning RL"};
    static const std::vector<std::string> chorusType = {"2PH NORM", "2PH XMIX", "3PH NORM",
                                                        "3PH XMIX", "6PH NORM", "6PH XMIX"};
    static const std::vector<std::string> wahType = {"CRYBABY", "BPF", "LPF", "HPF", "PEAKING"};
    static const std::vector<std::string> autoRevolution = {"OFF", "RIGHT", "LEFT"};
    static const std::vector<std::string> tapSelector = {"1", "2", "3", "4", "5",
                                                         "6", "7", "8", "9", "10"};
    switch (list) {
    case EffectItemList::None:
        return emptyList();
    case EffectItemList::Switch:
        return switchItems;
    case EffectItemList::EffectPosition:
        return effectPosition;
    case EffectItemList::AmbienceType:
        return ambienceType;
    case EffectItemList::CompressorRatio:
        return compRatio;
    case EffectItemList::CompressorKnee:
        return compKnee;
    case EffectItemList::PressureModeP1:
        return p1;
    case EffectItemList::PressureModeP2:
        return p2;
    case EffectItemList::PressureModeP3:
        return p3;
    case EffectItemList::PressureModeP4:
        return p4;
    case EffectItemList::DelayType:
        return delayType;
    case EffectItemList::ChorusType:
        return chorusType;
    case EffectItemList::WahType:
        return wahType;
    case EffectItemList::AutoRevolution:
        return autoRevolution;
    case EffectItemList::TapSelector:
        return tapSelector;
    }
    // Reached only for a value outside the enum's named cases, such as a cast integer.
    return emptyList();
}

bool isEffectAlgorithm(int algo) {
    return algo >= EffectAlgoFirst && algo <= EffectAlgoLast;
}

std::string_view effectAlgorithmName(int algo) {
    const AlgoLayout* layout = layoutOf(algo);
    // An empty view for unknown algorithms; otherwise the view points at a string literal.
    return layout != nullptr ? std::string_view(layout->name) : std::string_view();
}

int effectParamCount(int algo) {
    const AlgoLayout* layout = layoutOf(algo);
    // 0 for unknown algorithms, so loops over positions run zero times.
    return layout != nullptr ? layout->pNum : 0;
}

bool effectHasAmbience(int algo) {
    const AlgoLayout* layout = layoutOf(algo);
    return layout != nullptr && layout->ambience;
}

std::optional<int> effectSharedBlockStart(int algo) {
    const AlgoLayout* layout = layoutOf(algo);
    if (layout == nullptr) {
        return std::nullopt;
    }
    return layout->blockStart;
}

std::optional<int> effectAmbienceTypePosition(int algo) {
    if (!effectHasAmbience(algo)) {
        return std::nullopt;
    }
    // Ambience rows follow the effect position, as buildTables places them.
    return layoutOf(algo)->blockStart + 1;
}

std::optional<int> effectAmbienceLevelPosition(int algo) {
    if (!effectHasAmbience(algo)) {
        return std::nullopt;
    }
    return layoutOf(algo)->blockStart + 2;
}

std::optional<int> effectCompressorSwitchPosition(int algo) {
    const AlgoLayout* layout = layoutOf(algo);
    if (layout == nullptr) {
        return std::nullopt;
    }
    // The switch comes after the effect position and, where present, the two ambience rows: Reverb
    // gives 15 + 1 = 16 and Delay gives 16 + 3 = 19.
    return layout->blockStart + (layout->ambience ? 3 : 1);
}

std::optional<int> effectCompressorThresholdPosition(int algo) {
    const std::optional<int> sw = effectCompressorSwitchPosition(algo);
    if (!sw) {
        return std::nullopt;
    }
    // The threshold directly follows the switch, as in kSharedRows.
    return *sw + 1;
}

std::optional<EffectBinding> effectBinding(int algo, int position) {
    const PositionInfo* info = positionInfo(algo, position);
    if (info == nullptr) {
        return std::nullopt;
    }
    return info->binding;
}

std::optional<EffectRange> effectRange(int algo, int position) {
    const PositionInfo* info = positionInfo(algo, position);
    if (info == nullptr) {
        return std::nullopt;
    }
    return info->range;
}

int effectMinimum(int algo, int position) {
    const std::optional<EffectRange> r = effectRange(algo, position);
    // 0 for unknown positions, so a draw over such a position yields 0.
    return r ? r->minimum : 0;
}

int effectMaximum(int algo, int position) {
    const std::optional<EffectRange> r = effectRange(algo, position);
    return r ? r->maximum : 0;
}

// Empty both for an unknown position and for a position without a stepper.
std::optional<EffectRange> effectStepperRange(int algo, int position) {
    const PositionInfo* info = positionInfo(algo, position);
    if (info == nullptr) {
        return std::nullopt;
    }
    return info->stepper;
}

std::optional<EffectTextRule> effectTextRule(int algo, int position) {
    const PositionInfo* info = positionInfo(algo, position);
    if (info == nullptr) {
        return std::nullopt;
    }
    return info->rule;
}

const std::vector<std::string>& effectTextItems(int algo, int position) {
    const PositionInfo* info = positionInfo(algo, position);
    // Uses textItems, which can differ from the combo-box list returned by effectItems.
    return info != nullptr ? effectItemList(info->textItems) : emptyList();
}

const std::vector<std::string>& effectItems(int algo, int position) {
    return effectItemList(effectItemListOf(algo, position));
}

EffectItemList effectItemListOf(int algo, int position) {
    const PositionInfo* info = positionInfo(algo, position);
    return info != nullptr ? info->items : EffectItemList::None;
}

// Gives the position shown in a slot. For the multi-tap delay, the tap time, level and pan slots
// follow the selected tap: tap 2 in slot 3 gives 2 + MultiTapLevelBase.
std::optional<int> positionForSlot(int algo, int slot, int selectedTap) {
    const AlgoTables* t = tablesOf(algo);
    if (t == nullptr || slot < 0 || slot >= EffectSlotCount) {
        return std::nullopt;
    }
    // These slots' rows span several positions and have no fixed slotPosition.
    if (algo == EffectAlgoMultiTapDelay && (slot == 1 || slot == 3 || slot == 4)) {
        // With no valid tap selected, these slots show no position.
        if (selectedTap < 0 || selectedTap >= MultiTapCount) {
            return std::nullopt;
        }
        if (slot == 1) {
            return selectedTap;
        }
        return selectedTap + (slot == 3 ? MultiTapLevelBase : MultiTapPanBase);
    }
    // -1 for unused slots and for ambience slots of algorithms without ambience.
    const int p = t->slotPosition[static_cast<std::size_t>(slot)];
    if (p < 0) {
        return std::nullopt;
    }
    return p;
}

std::string effectLabel(int algo, int slot) {
    const SlotInfo* info = slotInfoOf(algo, slot);
    // Empty for a slot no row fills; the same holds for tooltip, range text and unit below.
    return info != nullptr ? info->label : std::string();
}

std::string effectTooltip(int algo, int slot) {
    const SlotInfo* info = slotInfoOf(algo, slot);
    return info != nullptr ? info->tooltip : std::string();
}

std::string effectRangeText(int algo, int slot) {
    const SlotInfo* info = slotInfoOf(algo, slot);
    return info != nullptr ? info->rangeText : std::string();
}

std::optional<std::string> effectUnit(int algo, int slot) {
    const SlotInfo* info = slotInfoOf(algo, slot);
    return info != nullptr ? info->unit : std::nullopt;
}

// True for the slots whose content changes with the selected tap: the selector and the time, level
// and pan slots.
bool isTapSwitchedSlot(int algo, int slot) {
    return algo == EffectAlgoMultiTapDelay &&
           (slot == MultiTapSelectorSlot || slot == 1 || slot == 3 || slot == 4);
}

bool isPositionShownForTap(int algo, int position, int selectedTap) {
    if (positionInfo(algo, position) == nullptr) {
        return false;
    }
    // The feedback time and every position past the pan block are shown for any tap, as are all
    // positions of other algorithms.
    if (algo != EffectAlgoMultiTapDelay || position == MultiTapFeedbackTimePosition ||
        position >= MultiTapPanBase + MultiTapCount) {
        return true;
    }
    if (selectedTap < 0 || selectedTap >= MultiTapCount) {
        return false;
    }
    // Only the selected tap's time, level and pan are shown.
    return position == selectedTap || position == selectedTap + MultiTapLevelBase ||
           position == selectedTap + MultiTapPanBase;
}

std::optional<int> timeSelectorForSlot(int algo, int slot) {
    // Linear scan of the eight pairs; the first match wins.
    for (const TimePair& pair : kTimePairs) {
        if (pair.algo == algo && pair.slot == slot) {
            return pair.selector;
        }
    }
    return std::nullopt;
}

// The reverse of timeSelectorForSlot, also taking the first match.
std::optional<int> timeSlotForSelector(int algo, int selector) {
    for (const TimePair& pair : kTimePairs) {
        if (pair.algo == algo && pair.selector == selector) {
            return pair.slot;
        }
    }
    return std::nullopt;
}

bool isEffectFrequencyPosition(int algo, int position) {
    const PositionInfo* info = positionInfo(algo, position);
    // True only for rows of kind Frequency, such as the chorus HPF and LPF and the wah frequency
    // limits.
    return info != nullptr && info->binding.kind == EffectValueKind::Frequency;
}

const std::vector<int>& effectFrequencyKeys() {
    // Built once, ordered by algorithm and then by position.
    static const std::vector<int> keys = [] {
        std::vector<int> k;
        for (int a = EffectAlgoFirst; a <= EffectAlgoLast; ++a) {
            for (int p = 0; p < effectParamCount(a); ++p) {
                if (isEffectFrequencyPosition(a, p)) {
                    k.push_back(effectFrequencyKey(a, p));
                }
            }
        }
        return k;
    }();
    return keys;
}

} // namespace vimbal
