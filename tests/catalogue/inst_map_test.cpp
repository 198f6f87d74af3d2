// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/inst_map.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace vimbal;

namespace {

using Host = InstControlHost;

// Spot-checks the position-to-control table. Each row gives a control kind, a slot in that kind's
// list, a value kind and the window hosting the control.
TEST(InstMap, BindingsOfSelectedPositions) {
    struct Row {
        int position;
        int kind;
        int slot;
        int valueKind;
        Host host;
    };
    const Row rows[] = {
        {0, UITypeTextField, 0, ValueKindPlain, Host::MainWindow},
        {1, UITypeComboBox, 0, ValueKindPlain, Host::MainWindow},
        {3, UITypeTextField, 2, ValueKindTune, Host::MainWindow},
        {9, UITypeComboBox, 1, ValueKindPlain, Host::MainWindow},
        {10, UITypeTextField, 42, ValueKindPlain, Host::MainWindow},
        {11, UITypeTextField, 8, ValueKindPlain, Host::MainWindow},
        {16, UITypeTextField, 12, ValueKindStepTable, Host::MainWindow},
        {22, UITypeTextField, 43, ValueKindPlain, Host::MainWindow},
        {28, UITypeTextField, 21, ValueKindTune, Host::MainWindow},
        {35, UITypeTextField, 44, ValueKindPlain, Host::MainWindow},
        {37, UITypeTextField, 29, ValueKindStepTable, Host::MainWindow},
        {38, UITypeTextField, 30, ValueKindFrequency, Host::MainWindow},
        {39, UITypeTextField, 31, ValueKindStepTable, Host::MainWindow},
        {45, UITypeTextField, 37, ValueKindFrequency, Host::MainWindow},
        {49, UITypeTextField, 41, ValueKindPlain, Host::MainWindow},
        {50, UITypeSlider, 0, ValueKindPlain, Host::MainWindow},
        {66, UITypeSlider, 16, ValueKindPlain, Host::MainWindow},
        {67, UITypeTextField, 0, ValueKindPlain, Host::XtraDelayEditor},
        {69, UITypeTextField, 2, ValueKindStepTable, Host::XtraDelayEditor},
        {70, UITypeComboBox, 0, ValueKindPlain, Host::XtraJxEditor},
        {72, UITypeTextField, 1, ValueKindFrequency, Host::XtraJxEditor},
        {76, UITypeTextField, 5, ValueKindPlain, Host::XtraJxEditor},
        {77, UITypeComboBox, 5, ValueKindPlain, Host::MainWindow},
        {78, UITypeTextField, 45, ValueKindPlain, Host::MainWindow},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.position);
        const auto b = instBinding(r.position);
        ASSERT_TRUE(b.has_value());
        // InstBinding compares as a whole, so a wrong host or value kind fails just as a wrong
        // slot does.
        EXPECT_EQ(*b, (InstBinding{{r.kind, r.slot, r.valueKind}, r.host}));
    }
    // Valid positions are 0..78; any other position gets no binding rather than a default one.
    for (int p : {-1, 79, 1000})
        EXPECT_FALSE(instBinding(p).has_value()) << p;
}

// The outlet a position's slot points at, read from the control lists.
TEST(InstMap, SlotsNameTheRightOutlets) {
    // Each slot is resolved against the name list for its control kind. All rows are main-window
    // positions, whose slots index those three lists.
    const std::pair<int, std::string> rows[] = {
        {0, "TextFieldInstMainIn"},    {4, "TextFieldInstMainDecay"},
        {10, "TextFieldInstMainMute"}, {12, "TextFieldInstSubIn"},
        {25, "TextFieldInstSubDTap"},  {31, "TextFieldInstXtraFltQ"},
        {37, "TextFieldInstXtraDTap"}, {44, "TextFieldInstCenterLPF"},
        {46, "TextFieldInstMuteSens"}, {78, "TextFieldInstXtraBoost"},
        {1, "ComboBoxInstMainOvt"},    {21, "ComboBoxInstSubSC"},
        {27, "ComboBoxInstXtraType"},  {77, "ComboBoxInstXtraSC"},
        {50, "SliderMainPan"},         {58, "SliderDryCLev"},
        {64, "SliderDryESend"},        {65, "SliderMasterLevel"},
        {66, "SliderMasterBal"},
    };
    for (const auto& [position, outlet] : rows) {
        const auto b = instBinding(position);
        ASSERT_TRUE(b.has_value()) << position;
        // Any kind other than text field or combo box falls through to the slider list.
        const auto& list = b->binding.controlKind == UITypeTextField  ? instTextFieldNames()
                           : b->binding.controlKind == UITypeComboBox ? instComboBoxNames()
                                                                      : instSliderNames();
        // The bound check comes first, so a slot past the end of its list fails cleanly instead of
        // indexing out of range.
        ASSERT_LT(b->binding.slot, static_cast<int>(list.size())) << position;
        EXPECT_EQ(list[static_cast<std::size_t>(b->binding.slot)], outlet) << position;
    }
}

// Every slot of every list is used by exactly one position, and the inverse lookup agrees.
TEST(InstMap, BindingsCoverEachControlListOnce) {
    // There is one row per control list: the hosting window, the control kind and the number of
    // slots.
    struct List {
        Host host;
        int kind;
        int size;
    };
    const List lists[] = {
        {Host::MainWindow, UITypeTextField, InstTextFieldCount},
        {Host::MainWindow, UITypeComboBox, InstComboBoxCount},
        {Host::MainWindow, UITypeSlider, InstSliderCount},
        {Host::XtraDelayEditor, UITypeTextField, XtraDelayTextFieldCount},
        {Host::XtraJxEditor, UITypeTextField, XtraJxTextFieldCount},
        {Host::XtraJxEditor, UITypeComboBox, XtraJxComboBoxCount},
    };
    EXPECT_EQ(instTextFieldNames().size(), static_cast<std::size_t>(InstTextFieldCount));
    EXPECT_EQ(instComboBoxNames().size(), static_cast<std::size_t>(InstComboBoxCount));
    EXPECT_EQ(instSliderNames().size(), static_cast<std::size_t>(InstSliderCount));

    // Collects every position reached through the inverse lookup; a failed insert means two slots
    // claim the same position.
    std::set<int> seen;
    for (const List& l : lists) {
        for (int slot = 0; slot < l.size; ++slot) {
            // instPositionForSlot is the inverse of instBinding, and the three EXPECTs below check
            // the round trip from slot to position and back to slot, kind and host.
            const auto p = instPositionForSlot(l.host, l.kind, slot);
            ASSERT_TRUE(p.has_value()) << l.kind << " slot " << slot;
            EXPECT_TRUE(seen.insert(*p).second) << "position " << *p << " bound twice";
            EXPECT_EQ(instBinding(*p)->binding.slot, slot);
            EXPECT_EQ(instBinding(*p)->binding.controlKind, l.kind);
            EXPECT_EQ(instBinding(*p)->host, l.host);
        }
        // One past the last slot and -1 must both miss, so no list has hidden trailing or negative
        // slots.
        EXPECT_FALSE(instPositionForSlot(l.host, l.kind, l.size).has_value());
        EXPECT_FALSE(instPositionForSlot(l.host, l.kind, -1).has_value());
    }
    // Six lists together reaching InstPositionCount distinct positions shows that every position
    // has exactly one control.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(InstPositionCount));
    // Positions 67..76 have no control in the main window.
    for (int p = InstXtraDelayFirstIdx; p <= InstXtraJxLastIdx; ++p)
        EXPECT_NE(instBinding(p)->host, Host::MainWindow) << p;
}

// Checks range bounds and display names for selected positions. Positions -1 and 79 fall back to
// 0, 0 and an empty name.
TEST(InstMap, RangesAndNames) {
    struct Row {
        int position;
        int minimum;
        int maximum;
        const char* name;
    };
    const Row rows[] = {
        {0, 0, 100, "Main In"},
        {3, 16, 12544, "Main Tune"},
        {4, 1, 100, "Main Decay"},
        {5, -100, 200, "Main HFD"},
        {9, -26, 26, "Main SC"},
        {10, -100, 101, "Main Mute"},
        {16, 1, 3000, "Sub Decay"},
        {25, 0, 8, "Sub DTap"},
        {27, 0, 19, "Xtra Type"},
        {31, 5, 160, "Xtra FltQ"},
        {37, -3000, 8, "Xtra DTap"},
        {39, -180, 180, "Dry C EQ G"},
        {44, 20, 20000, "Center LPF"},
        {50, 1, 127, "Main Pan"},
        {55, 0, 127, "Main Level"},
        {66, 1, 127, "Master Balance"},
        {69, 1, 999, "Xtra Delay Dcay"},
        {70, 0, 2, "Xtra Jx Type"},
        {72, 1, 12544, "Xtra Jx MR"},
        {77, 0, 29, "Xtra SC"},
        {78, 0, 100, "Xtra Boost"},
        {-1, 0, 0, ""},
        {79, 0, 0, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.position);
        EXPECT_EQ(instMinimum(r.position), r.minimum);
        EXPECT_EQ(instMaximum(r.position), r.maximum);
        EXPECT_EQ(instParamName(r.position), r.name);
    }
    // Every valid position must have a non-empty range, with its minimum not above its maximum.
    for (int p = 0; p < InstPositionCount; ++p)
        EXPECT_LE(instMinimum(p), instMaximum(p)) << p;
    // Bounds are inclusive: Main Mute spans -100..101, so 101 is in range and -101 is not.
    // Position 79 has no range at all.
    EXPECT_TRUE(instInRange(10, 101));
    EXPECT_FALSE(instInRange(10, -101));
    EXPECT_FALSE(instInRange(79, 0));
}

TEST(InstMap, PositionClassesAndFlagIndexes) {
    // Scans -5..99, wider than the valid 0..78, so a predicate that wrongly accepts an
    // out-of-range position shows up in the set.
    auto positionsWhere = [](auto predicate) {
        std::set<int> out;
        for (int p = -5; p < 100; ++p)
            if (predicate(p))
                out.insert(p);
        return out;
    };
    // There are three scale combos, eleven mix sliders, three tune positions and three mute
    // positions.
    EXPECT_EQ(positionsWhere(isPackedScale), (std::set<int>{9, 21, 77}));
    EXPECT_EQ(positionsWhere(isPackedMix),
              (std::set<int>{50, 51, 52, 55, 56, 57, 60, 61, 62, 63, 64}));
    EXPECT_EQ(positionsWhere(isTune), (std::set<int>{3, 15, 28}));
    EXPECT_EQ(positionsWhere(isMute), (std::set<int>{10, 22, 35}));

    // The tune positions also count as frequency positions, alongside 38, 41, 44 and 45.
    EXPECT_EQ(instFrequencyPositions(), (std::vector<int>{3, 15, 28, 38, 41, 44, 45}));
    // These two take a value, not a position. Xtra type 11 is "Jx TxT", the first Jx item in the
    // type list, while 10 is not. The delay-mode test is true for -1 and false for 0.
    EXPECT_TRUE(isXtraJxType(11));
    EXPECT_FALSE(isXtraJxType(10));
    EXPECT_TRUE(isXtraDelayMode(-1));
    EXPECT_FALSE(isXtraDelayMode(0));

    // Mix positions map in ascending order onto flag indexes 0..10, skipping 53, 54, 58, 59, 65
    // and 66.
    const std::pair<int, int> mix[] = {{50, 0}, {51, 1}, {52, 2}, {55, 3}, {56, 4}, {57, 5},
                                       {60, 6}, {61, 7}, {62, 8}, {63, 9}, {64, 10}};
    for (auto [position, index] : mix)
        EXPECT_EQ(mixChangedIndex(position), index) << position;
    for (int p : {53, 54, 58, 59, 65, 66, 9})
        EXPECT_FALSE(mixChangedIndex(p).has_value()) << p;
    // The three scale positions map to flag indexes 0, 1 and 2 in position order.
    EXPECT_EQ(scChangedIndex(9), 0);
    EXPECT_EQ(scChangedIndex(21), 1);
    EXPECT_EQ(scChangedIndex(77), 2);
    EXPECT_FALSE(scChangedIndex(50).has_value());
}

// In a scale word the low byte is the scale and the high byte the mode, so mode 3 with scale 5
// packs as 3 × 256 + 5 = 0x0305. A negative word instead means mode 1 with the scale as its
// magnitude: -5 reads as {5, 1}, and packScale(5, 1) gives -5.
TEST(InstMap, PackedWords) {
    struct ScaleRow {
        int value;
        ScaleWord word;
    };
    const ScaleRow scales[] = {
        {0x0305, {5, 3}}, {-5, {5, 1}}, {0, {0, 0}}, {5, {5, 0}}, {0x0C1D, {29, 12}}};
    for (const auto& r : scales)
        EXPECT_EQ(unpackScale(r.value), r.word) << r.value;
    EXPECT_EQ(packScale(5, 1), -5);
    EXPECT_EQ(packScale(5, 3), 0x0305);
    EXPECT_EQ(packScale(5, 0), 5);

    // Mix words keep the level in the low byte: 0x0240 reads as level 64 in mode 2, and -40 as
    // level 40 in mode 1.
    EXPECT_EQ(unpackMix(0x0240), (MixWord{64, 2}));
    EXPECT_EQ(unpackMix(-40), (MixWord{40, 1}));
    // withMixMode keeps the level and replaces the mode. -40 with mode 2 gives 2 × 256 + 40 = 552,
    // and mode 0 strips 0x0140 down to 64. Mode 1 is written as 256 + 100, not as a negative word.
    EXPECT_EQ(withMixMode(-40, 2), 40 + 512);
    EXPECT_EQ(withMixMode(0x0140, 0), 64);
    EXPECT_EQ(withMixMode(100, 1), 256 + 100);
}

// Looks up the image name for a position's mode. A mode past the end of that position's list, a
// negative mode, or a position with no modes yields an empty name.
TEST(InstMap, ModeImages) {
    struct Row {
        int position;
        int mode;
        const char* image;
    };
    const Row rows[] = {
        {9, 3, "HatenaDwn"}, {9, 1, "PDwn"},      {77, 12, "Kv"},    {9, 13, ""},
        {50, 2, "PlusL"},    {52, 11, "UpLDwnR"}, {51, 12, ""},      {55, 0, "minus_minus"},
        {57, 2, "PMinus"},   {57, 3, ""},         {60, 1, "MMinus"}, {64, 0, "MPlus"},
        {64, 2, ""},         {53, 0, ""},         {66, 0, ""},       {9, -1, ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(instModeImage(r.position, r.mode), r.image) << r.position << "/" << r.mode;
    // The counts equal the image list sizes: 13 for scale combos, 12 for pan, 3 for level, 2 for
    // send and 0 for position 65.
    EXPECT_EQ(instModeCount(21), 13);
    EXPECT_EQ(instModeCount(50), 12);
    EXPECT_EQ(instModeCount(56), 3);
    EXPECT_EQ(instModeCount(63), 2);
    EXPECT_EQ(instModeCount(65), 0);
}

TEST(InstMap, ValueLists) {
    // Balance entry i reads C(100 − i)/E(i), padded to two digits only for 1..99, which gives
    // "C100/E0", "C09/E91" and "C0/E100".
    const auto& balance = balanceTexts();
    ASSERT_EQ(balance.size(), 101u);
    const std::pair<int, const char*> balanceRows[] = {
        {0, "C100/E0"},  {1, "C99/E01"},  {9, "C91/E09"},  {10, "C90/E10"}, {50, "C50/E50"},
        {90, "C10/E90"}, {91, "C09/E91"}, {99, "C01/E99"}, {100, "C0/E100"}};
    for (auto [i, text] : balanceRows)
        EXPECT_EQ(balance[static_cast<std::size_t>(i)], text);

    // There are 128 three-character note names. The octave is i / 12 − 1, with the lowest octave
    // written as "-", so index 12 is "C0 " and 69 is "A4 ". Single-letter notes get a trailing
    // space.
    const auto& notes = noteNames();
    ASSERT_EQ(notes.size(), 128u);
    const std::pair<int, const char*> noteRows[] = {
        {0, "C- "},  {1, "C#-"},  {11, "B- "}, {12, "C0 "},  {13, "C#0"},
        {60, "C4 "}, {69, "A4 "}, {70, "A#4"}, {120, "C9 "}, {127, "G9 "}};
    for (auto [i, text] : noteRows)
        EXPECT_EQ(notes[static_cast<std::size_t>(i)], text);

    // Index 64 is the centre. Below it the text is L(64 − i) and above it R(i − 64), except that
    // index 0 repeats L63, so no L64 exists.
    const auto& pans = panNames();
    ASSERT_EQ(pans.size(), 128u);
    const std::pair<int, const char*> panRows[] = {{0, "L63"},  {1, "L63"},  {2, "L62"},
                                                   {54, "L10"}, {63, "L01"}, {64, "C00"},
                                                   {65, "R01"}, {74, "R10"}, {127, "R63"}};
    for (auto [i, text] : panRows)
        EXPECT_EQ(pans[static_cast<std::size_t>(i)], text);

    struct ListRow {
        // The list member refers to the catalogue's own vector; each row checks that vector's size
        // and one of its items.
        const std::vector<std::string>& list;
        std::size_t size;
        std::size_t index;
        const char* item;
    };
    const ListRow lists[] = {
        {overtoneNames(), 31, 0, "Natural"},
        {overtoneNames(), 31, 22, "T+B Head"},
        {overtoneNames(), 31, 30, "Organ"},
        {xtraTypeNames(), 20, 10, "Click4"},
        {xtraTypeNames(), 20, 11, "Jx TxT"},
        {xtraTypeNames(), 20, 19, "Jx SxR"},
        {scaleNames(), 30, 0, "OFF"},
        {scaleNames(), 30, 5, "MScale"},
        {scaleNames(), 30, 29, "Chrmtic"},
        {scaleModeImages(), 13, 4, "HatenaHatena"},
        {panModeImages(), 12, 0, "minus_minus"},
        {levelModeImages(), 3, 1, "PPlus"},
        {sendModeImages(), 2, 0, "MPlus"},
    };
    for (const ListRow& r : lists) {
        ASSERT_EQ(r.list.size(), r.size) << r.item;
        EXPECT_EQ(r.list[r.index], r.item);
    }
}

// For scale positions the combo index is the scale part of a packed word; for other combos it is
// the value itself. There is no index when it falls outside the item list or the position has no
// combo.
TEST(InstMap, ComboIndexNeverLeavesItsList) {
    EXPECT_EQ(instComboIndex(9, 0x0305), 5);
    EXPECT_EQ(instComboIndex(21, -5), 5);
    EXPECT_EQ(instComboIndex(77, 29), 29);
    EXPECT_EQ(instComboIndex(27, 11), 11);
    EXPECT_EQ(instComboIndex(1, 30), 30);
    EXPECT_FALSE(instComboIndex(1, 31).has_value());
    EXPECT_FALSE(instComboIndex(27, 20).has_value());
    EXPECT_FALSE(instComboIndex(13, -1).has_value());
    // 0x051E has scale byte 30, one past the end of the 30 scale names.
    EXPECT_FALSE(instComboIndex(77, 0x051E).has_value()); // index 30
    EXPECT_FALSE(instComboIndex(9, -32768).has_value());
    EXPECT_FALSE(instComboIndex(3, 0).has_value()); // not a combo
    // Sweeps every seventh int16 value at every position from -1 to 79, so any index returned must
    // lie inside that position's item list.
    for (int p = -1; p <= InstPositionCount; ++p) {
        for (int v = -32768; v <= 32767; v += 7) {
            const auto index = instComboIndex(p, v);
            if (index) {
                ASSERT_LT(*index, static_cast<int>(instComboItems(p).size())) << p << " " << v;
            }
        }
    }
}

} // namespace
