// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/inst_map.h"

#include <array>

namespace vimbal {

namespace {

// One row of the Inst map: the parameter's display name, its control binding (kind, slot, value
// kind) and the window or editor that hosts the control. Slots are numbered separately per host
// and control kind, so slot 0 can occur several times across hosts.
struct InstEntry {
    std::string_view name;
    ParamBinding binding;
    InstControlHost host;
};

// Indexed by position, 0..78. For main-window entries the slot is the index into
// instTextFieldNames, instComboBoxNames or instSliderNames, by control kind: "Main Mute" uses
// text-field slot 42 and "TextFieldInstMainMute" is entry 42 there. No two entries share host,
// kind and slot, which instPositionForSlot relies on.
const std::array<InstEntry, InstPositionCount> kInstMap = {{
    {"Main In", {UITypeTextField, 0, ValueKindPlain}, InstControlHost::MainWindow},         // 0
    {"Main Ovt", {UITypeComboBox, 0, ValueKindPlain}, InstControlHost::MainWindow},         // 1
    {"Main HrmNo", {UITypeTextField, 1, ValueKindPlain}, InstControlHost::MainWindow},      // 2
    {"Main Tune", {UITypeTextField, 2, ValueKindTune}, InstControlHost::MainWindow},        // 3
    {"Main Decay", {UITypeTextField, 3, ValueKindPlain}, InstControlHost::MainWindow},      // 4
    {"Main HFD", {UITypeTextField, 4, ValueKindPlain}, InstControlHost::MainWindow},        // 5
    {"Main DQM", {UITypeTextField, 5, ValueKindPlain}, InstControlHost::MainWindow},        // 6
    {"Main DFM", {UITypeTextField, 6, ValueKindPlain}, InstControlHost::MainWindow},        // 7
    {"Main PFM", {UITypeTextField, 7, ValueKindPlain}, InstControlHost::MainWindow},        // 8
    {"Main SC", {UITypeComboBox, 1, ValueKindPlain}, InstControlHost::MainWindow},          // 9
    {"Main Mute", {UITypeTextField, 42, ValueKindPlain}, InstControlHost::MainWindow},      // 10
    {"Main OD", {UITypeTextField, 8, ValueKindPlain}, InstControlHost::MainWindow},         // 11
    {"Sub In", {UITypeTextField, 9, ValueKindPlain}, InstControlHost::MainWindow},          // 12
    {"Sub Ovt", {UITypeComboBox, 2, ValueKindPlain}, InstControlHost::MainWindow},          // 13
    {"Sub HrmNo", {UITypeTextField, 10, ValueKindPlain}, InstControlHost::MainWindow},      // 14
    {"Sub Tune", {UITypeTextField, 11, ValueKindTune}, InstControlHost::MainWindow},        // 15
    {"Sub Decay", {UITypeTextField, 12, ValueKindStepTable}, InstControlHost::MainWindow},  // 16
    {"Sub HFD", {UITypeTextField, 13, ValueKindPlain}, InstControlHost::MainWindow},        // 17
    {"Sub DQM", {UITypeTextField, 14, ValueKindPlain}, InstControlHost::MainWindow},        // 18
    {"Sub DFM", {UITypeTextField, 15, ValueKindPlain}, InstControlHost::MainWindow},        // 19
    {"Sub PFM", {UITypeTextField, 16, ValueKindPlain}, InstControlHost::MainWindow},        // 20
    {"Sub SC", {UITypeComboBox, 3, ValueKindPlain}, InstControlHost::MainWindow},           // 21
    {"Sub Mute", {UITypeTextField, 43, ValueKindPlain}, InstControlHost::MainWindow},       // 22
    {"Sub OD", {UITypeTextField, 17, ValueKindPlain}, InstControlHost::MainWindow},         // 23
    {"Sub Delay", {UITypeTextField, 18, ValueKindStepTable}, InstControlHost::MainWindow},  // 24
    {"Sub DTap", {UITypeTextField, 19, ValueKindPlain}, InstControlHost::MainWindow},       // 25
    {"Xtra In", {UITypeTextField, 20, ValueKindPlain}, InstControlHost::MainWindow},        // 26
    {"Xtra Type", {UITypeComboBox, 4, ValueKindPlain}, InstControlHost::MainWindow},        // 27
    {"Xtra Tune", {UITypeTextField, 21, ValueKindTune}, InstControlHost::MainWindow},       // 28
    {"Xtra Dcay", {UITypeTextField, 22, ValueKindStepTable}, InstControlHost::MainWindow},  // 29
    {"Xtra Hold", {UITypeTextField, 23, ValueKindStepTable}, InstControlHost::MainWindow},  // 30
    {"Xtra FltQ", {UITypeTextField, 24, ValueKindStepTable}, InstControlHost::MainWindow},  // 31
    {"Xtra DQM", {UITypeTextField, 25, ValueKindPlain}, InstControlHost::MainWindow},       // 32
    {"Xtra DFM", {UITypeTextField, 26, ValueKindPlain}, InstControlHost::MainWindow},       // 33
    {"Xtra PFM", {UITypeTextField, 27, ValueKindPlain}, InstControlHost::MainWindow},       // 34
    {"Xtra Mute", {UITypeTextField, 44, ValueKindPlain}, InstControlHost::MainWindow},      // 35
    {"Xtra Delay", {UITypeTextField, 28, ValueKindStepTable}, InstControlHost::MainWindow}, // 36
    {"Xtra DTap", {UITypeTextField, 29, ValueKindStepTable}, InstControlHost::MainWindow},  // 37
    {"Dry C EQ F", {UITypeTextField, 30, ValueKindFrequency}, InstControlHost::MainWindow}, // 38
    {"Dry C EQ G", {UITypeTextField, 31, ValueKindStepTable}, InstControlHost::MainWindow}, // 39
    {"Dry C EQ Q", {UITypeTextField, 32, ValueKindStepTable}, InstControlHost::MainWindow}, // 40
    {"Dry E EQ F", {UITypeTextField, 33, ValueKindFrequency}, InstControlHost::MainWindow}, // 41
    {"Dry E EQ G", {UITypeTextField, 34, ValueKindStepTable}, InstControlHost::MainWindow}, // 42
    {"Dry E EQ Q", {UITypeTextField, 35, ValueKindStepTable}, InstControlHost::MainWindow}, // 43
    {"Center LPF", {UITypeTextField, 36, ValueKindFrequency}, InstControlHost::MainWindow}, // 44
    {"Edge HPF", {UITypeTextField, 37, ValueKindFrequency}, InstControlHost::MainWindow},   // 45
    {"Mute Sens", {UITypeTextField, 38, ValueKindPlain}, InstControlHost::MainWindow},      // 46
    {"Mute Mask", {UITypeTextField, 39, ValueKindStepTable}, InstControlHost::MainWindow},  // 47
    {"Mute Dcay", {UITypeTextField, 40, ValueKindPlain}, InstControlHost::MainWindow},      // 48
    {"Bend Curve", {UITypeTextField, 41, ValueKindPlain}, InstControlHost::MainWindow},     // 49
    {"Main Pan", {UITypeSlider, 0, ValueKindPlain}, InstControlHost::MainWindow},           // 50
    {"Sub Pan", {UITypeSlider, 1, ValueKindPlain}, InstControlHost::MainWindow},            // 51
    {"Xtra Pan", {UITypeSlider, 2, ValueKindPlain}, InstControlHost::MainWindow},           // 52
    {"Dry C Pan", {UITypeSlider, 3, ValueKindPlain}, InstControlHost::MainWindow},          // 53
    {"Dry E Pan", {UITypeSlider, 4, ValueKindPlain}, InstControlHost::MainWindow},          // 54
    {"Main Level", {UITypeSlider, 5, ValueKindPlain}, InstControlHost::MainWindow},         // 55
    {"Sub Level", {UITypeSlider, 6, ValueKindPlain}, InstControlHost::MainWindow},          // 56
    {"Xtra Level", {UITypeSlider, 7, ValueKindPlain}, InstControlHost::MainWindow},         // 57
    {"Dry C Level", {UITypeSlider, 8, ValueKindPlain}, InstControlHost::MainWindow},        // 58
    {"Dry E Level", {UITypeSlider, 9, ValueKindPlain}, InstControlHost::MainWindow},        // 59
    {"Main Send", {UITypeSlider, 10, ValueKindPlain}, InstControlHost::MainWindow},         // 60
    {"Sub Send", {UITypeSlider, 11, ValueKindPlain}, InstControlHost::MainWindow},          // 61
    {"Xtra Send", {UITypeSlider, 12, ValueKindPlain}, InstControlHost::MainWindow},         // 62
    {"Dry C Send", {UITypeSlider, 13, ValueKindPlain}, InstControlHost::MainWindow},        // 63
    {"Dry E Send", {UITypeSlider, 14, ValueKindPlain}, InstControlHost::MainWindow},        // 64
    {"Master Level", {UITypeSlider, 15, ValueKindPlain}, InstControlHost::MainWindow},      // 65
    {"Master Balance", {UITypeSlider, 16, ValueKindPlain}, InstControlHost::MainWindow},    // 66
    {"Xtra Delay Fluct",
     {UITypeTextField, 0, ValueKindPlain},
     InstControlHost::XtraDelayEditor}, // 67
    {"Xtra Delay Atck",
     {UITypeTextField, 1, ValueKindStepTable},
     InstControlHost::XtraDelayEditor}, // 68
    {"Xtra Delay Dcay",
     {UITypeTextField, 2, ValueKindStepTable},
     InstControlHost::XtraDelayEditor},                                                       // 69
    {"Xtra Jx Type", {UITypeComboBox, 0, ValueKindPlain}, InstControlHost::XtraJxEditor},     // 70
    {"Xtra Jx FR", {UITypeTextField, 0, ValueKindFrequency}, InstControlHost::XtraJxEditor},  // 71
    {"Xtra Jx MR", {UITypeTextField, 1, ValueKindFrequency}, InstControlHost::XtraJxEditor},  // 72
    {"Xtra Jx XFMod", {UITypeTextField, 2, ValueKindPlain}, InstControlHost::XtraJxEditor},   // 73
    {"Xtra Jx CarLev", {UITypeTextField, 3, ValueKindPlain}, InstControlHost::XtraJxEditor},  // 74
    {"Xtra Jx ModLev", {UITypeTextField, 4, ValueKindPlain}, InstControlHost::XtraJxEditor},  // 75
    {"Xtra Jx RingLev", {UITypeTextField, 5, ValueKindPlain}, InstControlHost::XtraJxEditor}, // 76
    {"Xtra SC", {UITypeComboBox, 5, ValueKindPlain}, InstControlHost::MainWindow},            // 77
    {"Xtra Boost", {UITypeTextField, 45, ValueKindPlain}, InstControlHost::MainWindow},       // 78
}};

// Lowest valid raw value of each position, in the same order as kInstMap. Position 3 (Main Tune)
// starts at 16, and the scale positions (9, 21, 77) go down to -26 because a packed scale stores
// mode 1 as a negative index.
constexpr std::array<int, InstPositionCount> kInstMinimum = {
    0, 0,    1,    16,   1,    -100,  0,    -100, -100, -26,  -100, -100, 0,  0,  1, 16,
    1, -100, 0,    -100, -100, -26,   -100, -100, 0,    0,    0,    0,    16, 1,  0, 5,
    0, -100, -100, -100, 0,    -3000, 20,   -180, 5,    20,   -180, 5,    20, 20, 0, 0,
    0, 0,    1,    1,    1,    1,     1,    0,    0,    0,    0,    0,    0,  0,  0, 0,
    0, 0,    1,    0,    0,    1,     0,    16,   1,    -100, 0,    0,    0,  0,  0};

// Highest valid raw value per position, paired with kInstMinimum. Combo ranges match their item
// lists: Main Ovt 0..30 covers the 31 overtone names, and Xtra Type 0..19 covers the 20 xtra type
// names.
constexpr std::array<int, InstPositionCount> kInstMaximum = {
    100,  30,  32,  12544, 100, 200, 100,   100,   100,   26,    101, 100, 100,   30,    32,  12544,
    3000, 100, 200, 100,   100, 26,  101,   100,   200,   8,     100, 19,  12544, 3000,  500, 160,
    200,  100, 100, 101,   200, 8,   20000, 180,   160,   20000, 180, 160, 20000, 20000, 100, 500,
    100,  8,   127, 127,   127, 127, 127,   127,   127,   127,   127, 127, 127,   127,   127, 127,
    127,  127, 127, 100,   200, 999, 2,     12544, 12544, 100,   127, 127, 127,   29,    100};

} // namespace

// Items of the Main Ovt and Sub Ovt combos; the raw value is the item index. The function-local
// static is built on first call and lives for the program, so callers can keep the reference.
const std::vector<std::string>& overtoneNames() {
    static const std::vector<std::string> list = {
        "Natural",  "Odd No.",  "PrimeNo.", "BesselM0", "BesselM1", "BesselM2", "BesselM3",
        "BesselM4", "BesselM5", "BesselM6", "BesselM7", "Membran",  "MembrnH1", "MembrnH2",
        "MembrnH3", "MembrnH4", "Taiko",    "KettleD",  "BassDrm",  "Tom",      "T.Head",
        "B.Head",   "T+B Head", "FryPan",   "Cymbal",   "VibeLow",  "VibeMid",  "VibeHigh",
        "Glocken",  "Marimba",  "Organ"};
    return list;
}

// Items of the Xtra Type combo (position 27), 20 entries, item index = raw value.
const std::vector<std::string>& xtraTypeNames() {
    static const std::vector<std::string> list = {
        "WhiteNz", "LPF Nz", "HPF Nz", "BPF Nz", "Jingle1", "Jingle2", "Jingle3",
        "Click1",  "Click2", "Click3", "Click4", "Jx TxT",  "Jx RxR",  "Jx SxS",
        "Jx TxR",  "Jx TxS", "Jx RxT", "Jx RxS", "Jx SxT",  "Jx SxR"};
    return list;
}

// Items of the three scale combos; the item index is the low byte of an unpacked scale word, not
// the raw value itself.
const std::vector<std::string>& scaleNames() {
    static const std::vector<std::string> list = {
        "OFF",     "MTriad", "mTriad",  "MPenta",  "mPenta",  "MScale", "mScale",  "Sus",
        "mHarmo",  "mMelo",  "mBlues",  "WholeT.", "Altered", "Lydian", "Dorian",  "Phrygi.",
        "Mxlydi.", "Arabic", "MHungar", "mHungar", "Hindu",   "Ryukyu", "Minnyou", "Miyako",
        "Ritsu1",  "Ritsu2", "Ryo",     "5th",     "Octave",  "Chrmtic"};
    return list;
}

// Mode images of the packed scale positions, indexed by the mode taken from unpackScale.
const std::vector<std::string>& scaleModeImages() {
    static const std::vector<std::string> list = {
        "PUp",  "PDwn", "HatenaUp", "HatenaDwn", "HatenaHatena", "SUp", "SDwn",
        "SHat", "Sv",   "KUp",      "KDwn",      "KHat",         "Kv"};
    return list;
}

// Mode images of the three pan sliders, indexed by the mix mode from unpackMix.
const std::vector<std::string>& panModeImages() {
    static const std::vector<std::string> list = {
        "minus_minus", "PlusR",        "PlusL",        "PlusSmallR",   "PlusSmallL", "LSmallR",
        "RSmallL",     "HatenaSmallR", "HatenaSmallL", "HatenaHatena", "UpRDwnL",    "UpLDwnR"};
    return list;
}

// Mode images of the level sliders; mode 0 is the first entry.
const std::vector<std::string>& levelModeImages() {
    static const std::vector<std::string> list = {"minus_minus", "PPlus", "PMinus"};
    return list;
}

// Mode images of the send sliders: two modes only.
const std::vector<std::string>& sendModeImages() {
    static const std::vector<std::string> list = {"MPlus", "MMinus"};
    return list;
}

// Main-window text-field names in slot order: a text-field binding's slot indexes this list
// directly, including slots 42..45 for the mutes and Xtra Boost.
const std::vector<std::string>& instTextFieldNames() {
    static const std::vector<std::string> list = {
        "TextFieldInstMainIn",    "TextFieldInstMainHrmNo", "TextFieldInstMainTune",
        "TextFieldInstMainDecay", "TextFieldInstMainHFD",   "TextFieldInstMainDQM",
        "TextFieldInstMainDFM",   "TextFieldInstMainPFM",   "TextFieldInstMainOD",
        "TextFieldInstSubIn",     "TextFieldInstSubHrmNo",  "TextFieldInstSubTune",
        "TextFieldInstSubDecay",  "TextFieldInstSubHFD",    "TextFieldInstSubDQM",
        "TextFieldInstSubDFM",    "TextFieldInstSubPFM",    "TextFieldInstSubOD",
        "TextFieldInstSubDelay",  "TextFieldInstSubDTap",   "TextFieldInstXtraIn",
        "TextFieldInstXtraTune",  "TextFieldInstXtraDcay",  "TextFieldInstXtraHold",
        "TextFieldInstXtraFltQ",  "TextFieldInstXtraDQM",   "TextFieldInstXtraDFM",
        "TextFieldInstXtraPFM",   "TextFieldInstXtraDelay", "TextFieldInstXtraDTap",
        "TextFieldInstDryCEqF",   "TextFieldInstDryCEqG",   "TextFieldInstDryCEqQ",
        "TextFieldInstDryEEqF",   "TextFieldInstDryEEqG",   "TextFieldInstDryEEqQ",
        "TextFieldInstCenterLPF", "TextFieldInstEdgeHPF",   "TextFieldInstMuteSens",
        "TextFieldInstMuteMask",  "TextFieldInstMuteDcay",  "TextFieldInstBendCurve",
        "TextFieldInstMainMute",  "TextFieldInstSubMute",   "TextFieldInstXtraMute",
        "TextFieldInstXtraBoost"};
    return list;
}

// Main-window combo names in slot order, matching combo slots 0..5 of kInstMap.
const std::vector<std::string>& instComboBoxNames() {
    static const std::vector<std::string> list = {"ComboBoxInstMainOvt",  "ComboBoxInstMainSC",
                                                  "ComboBoxInstSubOvt",   "ComboBoxInstSubSC",
                                                  "ComboBoxInstXtraType", "ComboBoxInstXtraSC"};
    return list;
}

// Main-window slider names in slot order, matching slider slots 0..16 (positions 50..66).
const std::vector<std::string>& instSliderNames() {
    static const std::vector<std::string> list = {
        "SliderMainPan",  "SliderSubPan",    "SliderXtraPan",  "SliderDryCPan",
        "SliderDryEPan",  "SliderMainLevel", "SliderSubLevel", "SliderXtraLevel",
        "SliderDryCLev",  "SliderDryELev",   "SliderMainSend", "SliderSubSend",
        "SliderXtraSend", "SliderDryCSend",  "SliderDryESend", "SliderMasterLevel",
        "SliderMasterBal"};
    return list;
}

namespace {

// Guards every array lookup below, so out-of-range positions never index kInstMap or the range
// arrays.
bool validPosition(int position) {
    return position >= 0 && position < InstPositionCount;
}

// Pads a one-digit number with a leading zero: 5 gives "05", 12 stays "12".
std::string twoDigits(int n) {
    std::string s = std::to_string(n);
    return s.size() < 2 ? "0" + s : s;
}

// Builds 101 balance texts, one per step i = 0..100, with the centre share 100 - i and the edge
// share i. The ends stay unpadded: i = 0 gives "C100/E0", i = 5 gives "C95/E05", i = 100 gives
// "C0/E100".
std::vector<std::string> makeBalanceTexts() {
    std::vector<std::string> list;
    auto side = [](int n) { return (n == 0 || n == 100) ? std::to_string(n) : twoDigits(n); };
    for (int i = 0; i <= 100; ++i)
        list.push_back("C" + side(100 - i) + "/E" + side(i));
    return list;
}

// Builds the 128 note names, one per note number 0..127, with the octave as note / 12 - 1. Note 60
// is "C4 ", note 61 "C#4", note 127 "G9 ". Octave -1 is written as "-", so note 0 is "C- ". Short
// names are padded with a space to three characters.
std::vector<std::string> makeNoteNames() {
    static constexpr std::array<std::string_view, 12> names = {"C",  "C#", "D",  "D#", "E",  "F",
                                                               "F#", "G",  "G#", "A",  "A#", "B"};
    std::vector<std::string> list;
    for (int note = 0; note < 128; ++note) {
        const int octave = note / 12 - 1;
        std::string item(names[note % 12]);
        item += octave < 0 ? std::string("-") : std::to_string(octave);
        if (item.size() < 3)
            item += ' ';
        list.push_back(item);
    }
    return list;
}

// Builds 128 pan names. Raw 0 and 1 both read "L63", 2..63 count down from "L62" to "L01", 64 is
// "C00", and 65..127 read "R01".."R63".
std::vector<std::string> makePanNames() {
    std::vector<std::string> list;
    for (int i = 0; i < 128; ++i) {
        if (i <= 1)
            list.push_back("L63");
        else if (i < 64)
            list.push_back("L" + twoDigits(64 - i));
        else if (i == 64)
            list.push_back("C00");
        else
            list.push_back("R" + twoDigits(i - 64));
    }
    return list;
}

// Shared empty list returned by reference when a lookup has no items, so callers always get a
// valid reference.
const std::vector<std::string>& emptyList() {
    static const std::vector<std::string> list;
    return list;
}

} // namespace

const std::vector<std::string>& balanceTexts() {
    static const std::vector<std::string> list = makeBalanceTexts();
    return list;
}

const std::vector<std::string>& noteNames() {
    static const std::vector<std::string> list = makeNoteNames();
    return list;
}

const std::vector<std::string>& panNames() {
    static const std::vector<std::string> list = makePanNames();
    return list;
}

// Bounds-checks the index as long long so that huge or negative values are rejected rather than
// narrowed, and returns a copy of the item or nullopt.
std::optional<std::string> listItem(const std::vector<std::string>& list, long long index) {
    if (index < 0 || index >= static_cast<long long>(list.size()))
        return std::nullopt;
    return list[static_cast<std::size_t>(index)];
}

// Combines the entry's binding with its host; nullopt for a position outside 0..78.
std::optional<InstBinding> instBinding(int position) {
    if (!validPosition(position))
        return std::nullopt;
    const InstEntry& e = kInstMap[static_cast<std::size_t>(position)];
    return InstBinding{e.binding, e.host};
}

// Reverse lookup from a control to its position by a linear scan of kInstMap. All three keys must
// match, because the editors reuse low slot numbers, e.g. text slot 0 exists in the main window
// and in both Xtra editors. Gives nullopt when no entry matches.
std::optional<int> instPositionForSlot(InstControlHost host, int controlKind, int slot) {
    for (int p = 0; p < InstPositionCount; ++p) {
        const InstEntry& e = kInstMap[static_cast<std::size_t>(p)];
        if (e.host == host && e.binding.controlKind == controlKind && e.binding.slot == slot)
            return p;
    }
    return std::nullopt;
}

// Empty view for an unknown position; the views point at string literals that outlive any caller.
std::string_view instParamName(int position) {
    return validPosition(position) ? kInstMap[static_cast<std::size_t>(position)].name
                                   : std::string_view{};
}

// Returns 0 for an unknown position, the same as the map's true minimum for many positions, so use
// instInRange to validate.
int instMinimum(int position) {
    return validPosition(position) ? kInstMinimum[static_cast<std::size_t>(position)] : 0;
}

int instMaximum(int position) {
    return validPosition(position) ? kInstMaximum[static_cast<std::size_t>(position)] : 0;
}

// Rejects unknown positions first, so an out-of-range position with value 0 is not reported valid
// through the 0/0 fallback.
bool instInRange(int position, long long value) {
    return validPosition(position) && value >= instMinimum(position) &&
           value <= instMaximum(position);
}

bool isPackedScale(int position) {
    return position == InstMainSCIdx || position == InstSubSCIdx || position == InstXtraSCIdx;
}

// True for the pan, level and send slider positions whose stored values carry a mode in their high
// bits (see unpackMix).
bool isPackedMix(int position) {
    return (position >= InstMixMainPanIdx && position <= InstMixXtraPanIdx) ||
           (position >= InstMixMainLevIdx && position <= InstMixXtraLevIdx) ||
           (position >= InstMixMainSndIdx && position <= InstMixDryESndIdx);
}

bool isTune(int position) {
    return position == InstMainTuneIdx || position == InstSubTuneIdx || position == InstXtraTuneIdx;
}

bool isMute(int position) {
    return position == InstMainMuteIdx || position == InstSubMuteIdx || position == InstXtraMuteIdx;
}

// Main-window positions of frequency or tune kind, collected once on first call, in ascending
// order: 3, 15, 28, 38, 41, 44, 45. The Jx FR and MR positions (71, 72) are frequency-kind but
// left out because they live in the Jx editor.
const std::vector<int>& instFrequencyPositions() {
    static const std::vector<int> positions = [] {
        std::vector<int> out;
        for (int p = 0; p < InstPositionCount; ++p) {
            const InstEntry& e = kInstMap[static_cast<std::size_t>(p)];
            const int kind = e.binding.valueKind;
            if (e.host == InstControlHost::MainWindow &&
                (kind == ValueKindFrequency || kind == ValueKindTune))
                out.push_back(p);
        }
        return out;
    }();
    return positions;
}

// Maps each scale position to its change-flag index 0..2; nullopt otherwise.
std::optional<int> scChangedIndex(int position) {
    switch (position) {
    case InstMainSCIdx:
        return 0;
    case InstSubSCIdx:
        return 1;
    case InstXtraSCIdx:
        return 2;
    default:
        return std::nullopt;
    }
}

// Maps the three mix groups to consecutive flag indexes: pans from 0, levels from 3, sends from 6,
// each offset by the distance from the group's first position.
std::optional<int> mixChangedIndex(int position) {
    if (position >= InstMixMainPanIdx && position <= InstMixXtraPanIdx)
        return position - InstMixMainPanIdx;
    if (position >= InstMixMainLevIdx && position <= InstMixXtraLevIdx)
        return 3 + position - InstMixMainLevIdx;
    if (position >= InstMixMainSndIdx && position <= InstMixDryESndIdx)
        return 6 + position - InstMixMainSndIdx;
    return std::nullopt;
}

// A negative stored value means mode 1 with index -value: -7 gives index 7, mode 1. Otherwise the
// low byte is the index and the rest the mode: 517 = 2 x 256 + 5 gives index 5, mode 2.
ScaleWord unpackScale(int value) {
    if (value < 0)
        return {-value, 1};
    return {value & 0xFF, value >> 8};
}

// Inverse of unpackScale: mode 1 is stored as the negated index, other modes as mode x 256 +
// index, so index 5 with mode 2 packs to 517.
int packScale(int index, int mode) {
    return mode == 1 ? -index : mode * 256 + index;
}

// Same encoding as unpackScale: negative values are mode 1, otherwise the low byte is the value
// and the higher bits the mode.
MixWord unpackMix(int value) {
    if (value < 0)
        return {-value, 1};
    return {value & 0xFF, value >> 8};
}

// Keeps the stored value's payload and replaces its mode, always in the mode x 256 form: a stored
// -40 (value 40, mode 1) with mode 2 becomes 552.
int withMixMode(int storedValue, int mode) {
    return mode * 256 + unpackMix(storedValue).value;
}

// Positions 1 and 13 are Main Ovt and Sub Ovt. The Jx editor's combo (position 70) and every
// non-combo position fall to the empty list.
const std::vector<std::string>& instComboItems(int position) {
    switch (position) {
    case 1:
    case 13:
        return overtoneNames();
    case InstXtraTypeIdx:
        return xtraTypeNames();
    case InstMainSCIdx:
    case InstSubSCIdx:
    case InstXtraSCIdx:
        return scaleNames();
    default:
        return emptyList();
    }
}

// Scale positions are unpacked first, so a stored 517 selects item 5, "MScale". A negative index
// or one past the list, including any index for a position with an empty list, gives nullopt.
std::optional<int> instComboIndex(int position, int value) {
    const auto& items = instComboItems(position);
    const int index = isPackedScale(position) ? unpackScale(value).index : value;
    if (index < 0 || index >= static_cast<int>(items.size()))
        return std::nullopt;
    return index;
}

namespace {

// Selects the mode image list by the same position groups as isPackedScale and mixChangedIndex;
// other positions have no modes.
const std::vector<std::string>& modeImages(int position) {
    if (isPackedScale(position))
        return scaleModeImages();
    if (position >= InstMixMainPanIdx && position <= InstMixXtraPanIdx)
        return panModeImages();
    if (position >= InstMixMainLevIdx && position <= InstMixXtraLevIdx)
        return levelModeImages();
    if (position >= InstMixMainSndIdx && position <= InstMixDryESndIdx)
        return sendModeImages();
    return emptyList();
}

} // namespace

// Empty view when the mode falls outside the position's image list, including every mode of a
// position without modes.
std::string_view instModeImage(int position, int mode) {
    const auto& images = modeImages(position);
    if (mode < 0 || mode >= static_cast<int>(images.size()))
        return {};
    return images[static_cast<std::size_t>(mode)];
}

// 13 for scale positions, 12 for pans, 3 for levels, 2 for sends, 0 elsewhere.
int instModeCount(int position) {
    return static_cast<int>(modeImages(position).size());
}

} // namespace vimbal
