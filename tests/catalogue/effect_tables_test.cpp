// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/effect_tables.h"
#include "catalogue/factory_tones.h"

#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using namespace vimbal;

namespace {

using Kind = EffectValueKind;
using Ctl = EffectControlKind;

// Describes one algorithm: its id, display name, value count, whether it has the ambience pair,
// where the shared block starts, and the compressor switch and threshold positions.
struct AlgoRow {
    int algo;
    const char* name;
    int pNum;
    bool ambience;
    int blockStart;
    int compSwitch;
    int compThreshold;
};

// Written from the algorithm table and the compressor positions listed with the shared block.
const std::vector<AlgoRow> kAlgoRows = {
    {1, "Reverb", 23, false, 15, 16, 17},     {2, "Delay", 26, true, 16, 19, 20},
    {3, "Chorus", 19, true, 9, 12, 13},       {4, "Flanger", 21, true, 11, 14, 15},
    {5, "Phaser", 22, true, 12, 15, 16},      {6, "Wah", 20, true, 10, 13, 14},
    {7, "M.Tap Delay", 51, true, 41, 44, 45}, {8, "SpaceR", 22, false, 14, 15, 16},
    {9, "SpaceZ", 18, false, 10, 11, 12},
};

// For every algorithm the gain at threshold + 5 is the last position. For Reverb that is 17 + 5 =
// 22 = 23 − 1, so the compressor values always close the tone.
TEST(EffectTables, AlgorithmsAndSharedBlockPositions) {
    for (const auto& r : kAlgoRows) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(isEffectAlgorithm(r.algo));
        EXPECT_EQ(effectAlgorithmName(r.algo), r.name);
        EXPECT_EQ(effectParamCount(r.algo), r.pNum);
        EXPECT_EQ(effectHasAmbience(r.algo), r.ambience);
        EXPECT_EQ(effectSharedBlockStart(r.algo), r.blockStart);
        EXPECT_EQ(effectCompressorSwitchPosition(r.algo), r.compSwitch);
        EXPECT_EQ(effectCompressorThresholdPosition(r.algo), r.compThreshold);
        // The gain is the last value of every tone.
        EXPECT_EQ(r.compThreshold + 5, r.pNum - 1);
        // With ambience, type and level follow the block start and push the compressor switch to
        // blockStart + 3 (Delay: 16 → 19). Without it the switch sits at blockStart + 1 (Reverb:
        // 15 → 16).
        if (r.ambience) {
            EXPECT_EQ(effectAmbienceTypePosition(r.algo), r.blockStart + 1);
            EXPECT_EQ(effectAmbienceLevelPosition(r.algo), r.blockStart + 2);
        } else {
            EXPECT_EQ(effectAmbienceTypePosition(r.algo), std::nullopt);
            EXPECT_EQ(effectAmbienceLevelPosition(r.algo), std::nullopt);
        }
    }
}

// The window has a text field or a combo only in some slots; every binding must address a real
// control of its kind.
TEST(EffectTables, EveryBindingAddressesAnExistingControl) {
    // The two slot sets overlap: slots 0, 1, 3 and 5..15 appear in both. Slots 2, 4, 18, 20 and
    // 23..25 are text-field only, and 16, 17, 19, 21 and 22 are combo only.
    const std::set<int> textFieldSlots = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9, 10,
                                          11, 12, 13, 14, 15, 18, 20, 23, 24, 25};
    const std::set<int> comboSlots = {0,  1,  3,  5,  6,  7,  8,  9,  10, 11,
                                      12, 13, 14, 15, 16, 17, 19, 21, 22};
    // For each position, a text-field binding must have no items and a stepper range. A combo
    // binding must be Plain, have items and no stepper.
    for (const auto& r : kAlgoRows) {
        for (int p = 0; p < r.pNum; ++p) {
            SCOPED_TRACE(testing::Message() << r.name << " position " << p);
            const auto b = effectBinding(r.algo, p);
            ASSERT_TRUE(b.has_value());
            if (b->control == Ctl::TextField) {
                EXPECT_TRUE(textFieldSlots.count(b->slot));
                EXPECT_TRUE(effectItems(r.algo, p).empty());
                EXPECT_TRUE(effectStepperRange(r.algo, p).has_value());
            } else {
                EXPECT_TRUE(comboSlots.count(b->slot));
                EXPECT_EQ(b->kind, Kind::Plain);
                EXPECT_FALSE(effectItems(r.algo, p).empty());
                EXPECT_EQ(effectStepperRange(r.algo, p), std::nullopt);
                // Every valid value must be an item of the combo.
                const auto range = effectRange(r.algo, p);
                ASSERT_TRUE(range.has_value());
                EXPECT_GE(range->minimum, 0);
                // A combo value is used as an item index, so the maximum must be below the item
                // count. For example, a range of 0..4 needs at least five items.
                EXPECT_LT(range->maximum, static_cast<int>(effectItems(r.algo, p).size()));
            }
            // Label and tooltip are looked up by slot, not position, so every slot a position uses
            // must have both texts.
            EXPECT_FALSE(effectLabel(r.algo, b->slot).empty());
            EXPECT_FALSE(effectTooltip(r.algo, b->slot).empty());
            const auto range = effectRange(r.algo, p);
            ASSERT_TRUE(range.has_value());
            EXPECT_LE(range->minimum, range->maximum);
        }
    }
}

int tapOf(int algo, int position) {
    if (algo != EffectAlgoMultiTapDelay) {
        return 0;
    }
    if (position < 10) {
        return position;
    }
    if (position >= 11 && position <= 20) {
        return position - 11;
    }
    if (position >= 21 && position <= 30) {
        return position - 21;
    }
    return 0;
}

// Round trip: positionForSlot with a position's slot and tap must return that position.
TEST(EffectTables, PositionForSlotInvertsTheBinding) {
    for (const auto& r : kAlgoRows) {
        std::set<int> usedSlots;
        for (int p = 0; p < r.pNum; ++p) {
            SCOPED_TRACE(testing::Message() << r.name << " position " << p);
            const auto b = effectBinding(r.algo, p);
            ASSERT_TRUE(b.has_value());
            EXPECT_EQ(positionForSlot(r.algo, b->slot, tapOf(r.algo, p)), p);
            usedSlots.insert(b->slot);
        }
        // For every tap and slot, a position exists exactly when some position of the algorithm
        // uses that slot. The returned position must bind back to the same slot.
        for (int tap = 0; tap < MultiTapCount; ++tap) {
            for (int s = 0; s < EffectSlotCount; ++s) {
                SCOPED_TRACE(testing::Message() << r.name << " slot " << s << " tap " << tap);
                const auto p = positionForSlot(r.algo, s, tap);
                EXPECT_EQ(p.has_value(), usedSlots.count(s) == 1);
                if (p) {
                    ASSERT_TRUE(effectBinding(r.algo, *p).has_value());
                    EXPECT_EQ(effectBinding(r.algo, *p)->slot, s);
                }
            }
        }
    }
}

// The slot-to-position formulas, written independently of the row tables.
TEST(EffectTables, PositionForSlotFollowsTheFormulas) {
    // One formula per algorithm, indexed by algo − 1. Slots above 15 fold back into the shared
    // block. For example, Chorus slot 19 → 12, its compressor switch, and Reverb slot 16 → 15, its
    // block start, with slot 19 → 16.
    const std::vector<std::function<int(int, int)>> formula = {
        [](int s, int) { return s <= 15   ? s
                                : s == 16 ? 15
                                          : s - 3; },
        [](int s, int) { return s; },
        [](int s, int) { return s <= 15 ? s : s - 7; },
        [](int s, int) { return s <= 15 ? s : s - 5; },
        [](int s, int) { return s <= 15 ? s : s - 4; },
        [](int s, int) { return s <= 15 ? s : s - 6; },
        [](int s, int t) {
            // Multi-Tap: slot 1 gives the tap time t, slot 2 the feedback time 10, slot 3 the
            // level t + 11 and slot 4 the pan t + 21. Other slots shift: slot 5 → 31, slot 14 →
            // 40, slot 16 → 41 (the block start) and slot 25 → 50.
            switch (s) {
            case 1:
                return t;
            case 2:
                return 10;
            case 3:
                return t + 11;
            case 4:
                return t + 21;
            default:
                return s <= 14 ? s + 26 : s + 25;
            }
        },
        [](int s, int) { return s <= 15   ? s
                                : s == 16 ? 14
                                          : s - 4; },
        [](int s, int) { return s <= 15   ? s
                                : s == 16 ? 10
                                          : s - 8; },
    };
    // Only slots that map to a position are compared, using taps 0, 3 and 9. Unmapped slots are
    // covered by the round-trip test.
    for (const auto& r : kAlgoRows) {
        for (int t : {0, 3, 9}) {
            for (int s = 0; s < EffectSlotCount; ++s) {
                const auto p = positionForSlot(r.algo, s, t);
                if (p) {
                    EXPECT_EQ(*p, formula[r.algo - 1](s, t)) << r.name << " slot " << s;
                }
            }
        }
    }
    // The tap selector edits no value; the shared rows of the no-ambience algorithms are empty.
    EXPECT_EQ(positionForSlot(7, 0, 0), std::nullopt);
    // For Multi-Tap, slot 0 is the tap selector and slot 15 has no value, though the formula above
    // would give 40 for it.
    EXPECT_EQ(positionForSlot(7, 15, 0), std::nullopt);
    // Reverb, SpaceR and SpaceZ have no ambience, so the ambience slot range maps to nothing for
    // them.
    for (int algo : {1, 8, 9}) {
        EXPECT_EQ(positionForSlot(algo, UiIdxAmb_from), std::nullopt);
        EXPECT_EQ(positionForSlot(algo, UiIdxAmb_to), std::nullopt);
    }
    // Delay's last compressor slot lands on 25, its final position. SpaceZ's compressor slots span
    // 11..17, from its switch to its gain.
    EXPECT_EQ(positionForSlot(2, UiIdxComp_to), 25);
    EXPECT_EQ(positionForSlot(9, UiIdxComp_from), 11);
    EXPECT_EQ(positionForSlot(9, UiIdxComp_to), 17);
}

// With tap 3, slots 1, 3 and 4 move to that tap's rows 3, 14 and 24. Slot 2 stays on the feedback
// time 10. Taps 10 and -1 select nothing.
TEST(EffectTables, MultiTapSelectorSwitchesSlotsOneThreeFour) {
    EXPECT_EQ(positionForSlot(7, 1, 3), 3);
    EXPECT_EQ(positionForSlot(7, 2, 3), 10);
    EXPECT_EQ(positionForSlot(7, 3, 3), 14);
    EXPECT_EQ(positionForSlot(7, 4, 3), 24);
    EXPECT_EQ(positionForSlot(7, 1, 10), std::nullopt);
    EXPECT_EQ(positionForSlot(7, 4, -1), std::nullopt);

    // Collects the Multi-Tap positions visible for tap 3: that tap's three rows, the feedback time
    // and everything from 31 on.
    std::set<int> shown;
    for (int p = 0; p < 51; ++p) {
        if (isPositionShownForTap(7, p, 3)) {
            shown.insert(p);
        }
    }
    std::set<int> expected = {3, 10, 14, 24};
    for (int p = 31; p < 51; ++p) {
        expected.insert(p);
    }
    EXPECT_EQ(shown, expected);
    // For other algorithms the tap does not matter. Reverb position 5 shows, while 23 is past
    // Reverb's 23 values and stays hidden.
    EXPECT_TRUE(isPositionShownForTap(1, 5, 3));
    EXPECT_FALSE(isPositionShownForTap(1, 23, 0));

    // The selector lists "1" to "10" while taps are numbered 0..9.
    EXPECT_EQ(effectItemList(EffectItemList::TapSelector),
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    for (int s = 0; s < EffectSlotCount; ++s) {
        // Slots 0, 1, 3 and 4 (the selector, tap time, level and pan) switch with the tap. Slot 2,
        // the feedback time, does not, and no Delay slot does.
        const bool blue = s == 0 || s == 1 || s == 3 || s == 4;
        EXPECT_EQ(isTapSwitchedSlot(7, s), blue) << s;
        EXPECT_FALSE(isTapSwitchedSlot(2, s)) << s;
    }
}

// A tap outside 0..9 selects no tap, as positionForSlot says: the tap rows show nothing, and
// neither the feedback time nor the rows from 31 on are affected.
TEST(EffectTables, TapOutsideTheSelectorShowsNoTapRow) {
    // The feedback time and positions 31..50 are shown whatever the tap.
    std::set<int> alwaysShown = {10};
    for (int p = 31; p < 51; ++p) {
        alwaysShown.insert(p);
    }
    // With -11 and -21, t + 11 and t + 21 would land on position 0. The 16-bit and int limits
    // probe the extremes. None of these taps may reveal a tap row.
    for (int tap : {-1, -11, -21, 10, 11, 20, 255, -32768, 32767, INT_MIN, INT_MAX}) {
        std::set<int> shown;
        for (int p = 0; p < 51; ++p) {
            if (isPositionShownForTap(7, p, tap)) {
                shown.insert(p);
            }
        }
        EXPECT_EQ(shown, alwaysShown) << "tap " << tap;
    }
}

// Expected texts of one slot. A null unit means effectUnit must return nullopt, which hides the
// unit label.
struct SlotTextRow {
    int algo;
    int slot;
    const char* label;
    const char* tooltip;
    const char* rangeText;
    const char* unit; // nullptr: unit label hidden
};

// The texts are compared byte for byte, leading spaces and letter case included.
TEST(EffectTables, RowTextsKeepTheirExactSpelling) {
    const std::vector<SlotTextRow> rows = {
        {1, 0, "Time", "Reverb Time", "0.1 <-> 100.0 sec", "sec"},
        {1, 11, "PressSens", "Perssure Sens", "0 <-> 100", nullptr},
        {1, 14, "Reverb Sw", "Reverb Effect Switch", "", nullptr},
        {2, 0, "Type", "Delay Time", "", nullptr},
        {2, 1, "Time L", "Delay TIme Lch", "0.1 <-> 1000.0 ms", "ms"},
        {2, 2, "Time R", "Delay TIme Rch", "0.1 <-> 1000.0 ms", "ms"},
        {2, 4, "HF Damp", "high Frequency Damping", "0.05 <-> 1.00", nullptr},
        {3, 5, "Wet LPF", "Wet LPF Frequency", "1000 <-> 20000 Hz", "Hz"},
        {4, 0, "  RATE", "Modulation Rate", "0 <-> 100", nullptr},
        {4, 1, " DEPTH", "Modulation Depth", "0 <-> 100", nullptr},
        {4, 4, "   XFB", "Cross Feedback Level", "-100 <-> +100", nullptr},
        {4, 5, "MOD PH", "Modulation Phase", "0 <-> 180 deg", "deg"},
        {4, 10, "Flnager Sw", "Flanger Effect Switch", "", nullptr},
        {5, 5, "MOD_PH", "Modulation Phase", "0 <-> 180 deg", "deg"},
        {5, 6, " STAGE", "Shift Stage Number", "1 <-> 32", nullptr},
        {5, 10, "PressRele", "Pressure Release TIme", "0 <-> 3000 ms", "ms"},
        {6, 4, "Filter Q", "Filter Q", "1.0 <-> 30.0", nullptr},
        {6, 5, "PressSw", "Pressure Control Mode", "", nullptr},
        {7, 0, "Tap No.", "Slect Tap Number", "", nullptr},
        {7, 1, "Time", "Delay Time", "1 <-> 1000.0 ms", "ms"},
        {7, 4, "Pan", "Pan", "1 <-> 127", nullptr},
        {7, 6, "HF Damp", "high Frequency Damping", "5 <-> 100", nullptr},
        {7, 14, "Delay Sw", "Delay Effect Switch", "", nullptr},
        {8, 0, "Azimuth", "Azimuth", "-174 <-> 180 deg", "deg"},
        {8, 2, "RevoSpeed", "Revolution Speed", "1 <-> 600 rpm", "rpm"},
        {8, 9, "PressSens", "Perssure Sens", "0 <-> 100", nullptr},
        {9, 4, "DTimeFB", "Delay Time FB", "0.0 <-> 1200.0 ms", "ms"},
        {9, 9, "SpaceZ Sw", "SpaceZ Effect Switch", "", nullptr},
        // Shared rows, the ambience ones also where the controls stay empty.
        {3, 16, "FxMtrx", "Effect Position", "", nullptr},
        {1, 17, "AmbienceType", "AmbienceType", "", nullptr},
        {9, 18, "Ambience Lev", "Ambience Level", "0 <-> 100", nullptr},
        {8, 19, "Comp Sw", "Comp Effect Switch", "", nullptr},
        {2, 20, "CompThrs", "Comp Threshold", "-48.0 <-> 0.0", "dB"},
        {7, 21, "CompRatio", "Comp Ratio", "", nullptr},
        {5, 22, "CompKnee", "Comp Knee", "", nullptr},
        {6, 23, "CompAtck", "Comp Attack", "0.0 <-> 300.0", "ms"},
        {1, 24, "CompRele", "Comp Release", "0 <-> 10000", "ms"},
        {4, 25, "CompGain", "Comp Gain", "-24.0 <-> +24.0", "dB"},
        // Slots the algorithm does not use.
        {1, 15, "", "", "", nullptr},
        {9, 12, "", "", "", nullptr},
    };
    // Unused slots, such as Reverb 15, must give empty strings and no unit.
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "algo " << r.algo << " slot " << r.slot);
        EXPECT_EQ(effectLabel(r.algo, r.slot), r.label);
        EXPECT_EQ(effectTooltip(r.algo, r.slot), r.tooltip);
        EXPECT_EQ(effectRangeText(r.algo, r.slot), r.rangeText);
        if (r.unit == nullptr) {
            EXPECT_EQ(effectUnit(r.algo, r.slot), std::nullopt);
        } else {
            EXPECT_EQ(effectUnit(r.algo, r.slot), std::optional<std::string>(r.unit));
        }
    }
}

// Expected facts for one position: its control, slot and value kind, value range, stepper range
// (absent for combos) and text rule.
struct PositionRow {
    int algo;
    int position;
    Ctl control;
    int slot;
    Kind kind;
    EffectRange range;
    std::optional<EffectRange> stepper;
    EffectTextRule rule;
};

// For StepTable and Time kinds the stepper moves over an index, not the value. Reverb time values
// 1..1000 take stepper steps 1..88, and Delay times 1..10000 take 1..128. Plain, Frequency and Pan
// kinds step directly over the value range.
TEST(EffectTables, BindingsRangesSteppersAndTextRules) {
    using R = EffectTextRule;
    const auto TF = Ctl::TextField;
    const auto CB = Ctl::ComboBox;
    // Several Multi-Tap positions share a slot: 0 and 9 both use slot 1 and differ only by tap.
    const std::vector<PositionRow> rows = {
        {1, 0, TF, 0, Kind::StepTable, {1, 1000}, EffectRange{1, 88}, R::Tenths},
        {1, 4, TF, 4, Kind::Plain, {5, 100}, EffectRange{5, 100}, R::Hundredths},
        {1, 13, TF, 13, Kind::StepTable, {0, 3000}, EffectRange{0, 107}, R::Integer},
        {1, 15, CB, 16, Kind::Plain, {0, 1}, std::nullopt, R::Items},
        {1, 16, CB, 19, Kind::Plain, {0, 1}, std::nullopt, R::Items},
        {1, 17, TF, 20, Kind::Plain, {-480, 0}, EffectRange{-480, 0}, R::Tenths},
        {1, 18, CB, 21, Kind::Plain, {1, 20}, std::nullopt, R::Items},
        {1, 22, TF, 25, Kind::Plain, {-240, 240}, EffectRange{-240, 240}, R::SignedTenths},
        {2, 1, TF, 1, Kind::Time, {1, 10000}, EffectRange{1, 128}, R::Tenths},
        {2, 10, TF, 10, Kind::StepTable, {0, 180}, EffectRange{0, 58}, R::Integer},
        {2, 17, CB, 17, Kind::Plain, {0, 5}, std::nullopt, R::Items},
        {2, 18, TF, 18, Kind::Plain, {0, 100}, EffectRange{0, 100}, R::Integer},
        {2, 23, TF, 23, Kind::Plain, {0, 3000}, EffectRange{0, 3000}, R::Tenths},
        {2, 24, TF, 24, Kind::Plain, {0, 10000}, EffectRange{0, 10000}, R::Integer},
        {3, 4, TF, 4, Kind::Frequency, {20, 500}, EffectRange{20, 500}, R::Integer},
        {3, 5, TF, 5, Kind::Frequency, {1000, 20000}, EffectRange{1000, 20000}, R::Integer},
        {4, 3, TF, 3, Kind::Plain, {-100, 100}, EffectRange{-100, 100}, R::SignedInteger},
        {4, 6, CB, 6, Kind::Plain, {0, 5}, std::nullopt, R::Items},
        {5, 6, TF, 6, Kind::Plain, {1, 32}, EffectRange{1, 32}, R::Integer},
        {6, 3, TF, 3, Kind::Frequency, {1000, 5000}, EffectRange{1000, 5000}, R::Integer},
        {6, 4, TF, 4, Kind::StepTable, {10, 300}, EffectRange{10, 67}, R::Tenths},
        {7, 0, TF, 1, Kind::Time, {0, 12000}, EffectRange{0, 131}, R::Tenths},
        {7, 9, TF, 1, Kind::Time, {0, 12000}, EffectRange{0, 131}, R::Tenths},
        {7, 10, TF, 2, Kind::Time, {0, 12000}, EffectRange{0, 131}, R::Tenths},
        {7, 20, TF, 3, Kind::Plain, {0, 127}, EffectRange{0, 127}, R::Integer},
        {7, 21, TF, 4, Kind::Pan, {1, 127}, EffectRange{1, 127}, R::PanName},
        {7, 32, TF, 6, Kind::Plain, {5, 100}, EffectRange{5, 100}, R::Hundredths},
        {7, 36, CB, 10, Kind::Plain, {0, 4}, std::nullopt, R::Items},
        {7, 41, CB, 16, Kind::Plain, {0, 1}, std::nullopt, R::Items},
        {7, 43, TF, 18, Kind::Plain, {0, 100}, EffectRange{0, 100}, R::Integer},
        {7, 50, TF, 25, Kind::Plain, {-240, 240}, EffectRange{-240, 240}, R::SignedTenths},
        {8, 0, TF, 0, Kind::Plain, {-29, 30}, EffectRange{-29, 30}, R::SignedTimesSix},
        {8, 2, TF, 2, Kind::StepTable, {1, 600}, EffectRange{1, 79}, R::Integer},
        {8, 4, TF, 4, Kind::Time, {0, 12000}, EffectRange{0, 131}, R::Tenths},
        {8, 14, CB, 16, Kind::Plain, {0, 1}, std::nullopt, R::Items},
        {9, 0, TF, 0, Kind::Plain, {1, 10}, EffectRange{1, 10}, R::Integer},
        {9, 11, CB, 19, Kind::Plain, {0, 1}, std::nullopt, R::Items},
        {9, 13, CB, 21, Kind::Plain, {1, 20}, std::nullopt, R::Items},
        {9, 14, CB, 22, Kind::Plain, {0, 2}, std::nullopt, R::Items},
        {9, 17, TF, 25, Kind::Plain, {-240, 240}, EffectRange{-240, 240}, R::SignedTenths},
    };
    // Each row checks the binding, the range as an optional and through effectMinimum and
    // effectMaximum, the stepper range and the text rule.
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "algo " << r.algo << " position " << r.position);
        EXPECT_EQ(effectBinding(r.algo, r.position), (EffectBinding{r.control, r.slot, r.kind}));
        EXPECT_EQ(effectRange(r.algo, r.position), r.range);
        EXPECT_EQ(effectMinimum(r.algo, r.position), r.range.minimum);
        EXPECT_EQ(effectMaximum(r.algo, r.position), r.range.maximum);
        EXPECT_EQ(effectStepperRange(r.algo, r.position), r.stepper);
        EXPECT_EQ(effectTextRule(r.algo, r.position), r.rule);
    }
}

TEST(EffectTables, ItemListsOfComboPositions) {
    using L = std::vector<std::string>;
    const L switchItems = {"OFF", "ON"};
    const L p1 = {"OFF", "MUTE", "LEVEL", "SEND", "SPREAD"};
    // Twenty-one items, while the ratio's valid range is 1..20, so item 0 is never a stored value.
    const L ratio = {"1.0:1", "1.1:1", "1.2:1", "1.3:1", "1.4:1", "1.5:1", "1.6:1",
                     "1.7:1", "1.8:1", "1.9:1", "  2:1", "  3:1", "  4:1", "  5:1",
                     "  6:1", "  7:1", "  8:1", "  9:1", " 10:1", " 20:1", "INF:1"};
    struct Row {
        int algo;
        int position;
        L items;
    };
    // Reverb position 0 is a text field, so its item list is empty.
    const std::vector<Row> rows = {
        {2, 0, {"Stereo In", "Mono In", "Panning LR", "Panning RL"}},
        {2, 11, {"OFF", "MUTE", "LEVEL", "SEND", "SPREAD", "TIME++", "TIME--"}},
        {3, 0, {"2PH NORM", "2PH XMIX", "3PH NORM", "3PH XMIX", "6PH NORM", "6PH XMIX"}},
        {4, 6, {"OFF", "DEPTH", "MANU++", "MANU--", "RATE++", "RATE--"}},
        {6, 0, {"CRYBABY", "BPF", "LPF", "HPF", "PEAKING"}},
        {6, 5, switchItems},
        {1, 10, p1},
        {8, 1, {"OFF", "RIGHT", "LEFT"}},
        {8, 8, p1},
        {2, 16, {"Snd/Rtn", "MastrIns"}},
        {2, 17, {"OFF", "A", "B", "C", "D", "E"}},
        {5, 17, ratio},
        {6, 16, {"HARD", "SOFT1", "SOFT2"}},
        {1, 0, {}},
    };
    // The items are compared in order, since a combo value is the item's index.
    for (const auto& r : rows) {
        EXPECT_EQ(effectItems(r.algo, r.position), r.items)
            << "algo " << r.algo << " position " << r.position;
    }
    // The SpaceR pressure mode offers the P1 items but its text rule names the P4 list.
    EXPECT_EQ(effectTextItems(8, 8), (L{"OFF", "Turn R", "Turn L", "Revo++", "Revo--"}));
    // The Multi-Tap pressure mode's text items are the same P1 list its combo shows.
    EXPECT_EQ(effectTextItems(7, 36), p1);
    // 21 ratio items against the valid range 1..20.
    EXPECT_EQ(effectRange(5, 17), (EffectRange{1, 20}));
}

// Time rows and their note-form selectors must map both ways. Selector k usually sits on slot k,
// but SpaceR's slot 4 is on selector 1 and SpaceZ's slots 2..4 on selectors 1..3. The note field
// index is slot − 1 whatever the selector, so SpaceR slot 4 uses note field 3.
TEST(EffectTables, TimeRowsPairWithTheirSelectors) {
    struct Row {
        int algo;
        int slot;
        int selector;
    };
    const std::vector<Row> pairs = {{2, 1, 1}, {2, 2, 2}, {7, 1, 1}, {7, 2, 2},
                                    {8, 4, 1}, {9, 2, 1}, {9, 3, 2}, {9, 4, 3}};
    for (const auto& p : pairs) {
        EXPECT_EQ(timeSelectorForSlot(p.algo, p.slot), p.selector);
        EXPECT_EQ(timeSlotForSelector(p.algo, p.selector), p.slot);
        EXPECT_EQ(noteFieldIndexForSlot(p.slot), p.slot - 1);
    }
    // Every time position sits in a paired slot, and only those do.
    for (const auto& r : kAlgoRows) {
        // Gathers the slots of every Time-kind binding. A selector may exist only for those slots,
        // and each of them must have one.
        std::set<int> timeSlots;
        for (int p = 0; p < r.pNum; ++p) {
            const auto b = effectBinding(r.algo, p);
            if (b && b->kind == Kind::Time) {
                timeSlots.insert(b->slot);
            }
        }
        for (int s = 0; s < EffectSlotCount; ++s) {
            EXPECT_EQ(timeSelectorForSlot(r.algo, s).has_value(), timeSlots.count(s) == 1)
                << r.name << " slot " << s;
        }
    }
    // SpaceR has no second selector and Reverb has none at all.
    EXPECT_EQ(timeSlotForSelector(8, 2), std::nullopt);
    EXPECT_EQ(timeSlotForSelector(1, 1), std::nullopt);
}

TEST(EffectTables, FrequencyRows) {
    // Keys read as algorithm × 100 + position: Chorus positions 4 and 5 give 304 and 305, and Wah
    // positions 2 and 3 give 602 and 603.
    EXPECT_EQ(effectFrequencyKeys(), (std::vector<int>{304, 305, 602, 603}));
    EXPECT_TRUE(isEffectFrequencyPosition(3, 4));
    EXPECT_TRUE(isEffectFrequencyPosition(6, 3));
    // Wah position 1 is not among the keys, so it is not a frequency row.
    EXPECT_FALSE(isEffectFrequencyPosition(6, 1));
    EXPECT_EQ(effectFrequencyKey(6, 2), 602);
}

// Any algorithm outside 1..9, including 0, 10 and the 16-bit limits, yields empty strings, nullopt
// or false. effectMinimum and effectMaximum return plain 0 instead of an optional.
TEST(EffectTables, LookupsAreTotal) {
    for (int algo : {-32768, -1, 0, 10, 32767}) {
        SCOPED_TRACE(algo);
        EXPECT_FALSE(isEffectAlgorithm(algo));
        EXPECT_EQ(effectAlgorithmName(algo), "");
        EXPECT_EQ(effectParamCount(algo), 0);
        EXPECT_FALSE(effectHasAmbience(algo));
        EXPECT_EQ(effectSharedBlockStart(algo), std::nullopt);
        EXPECT_EQ(effectCompressorSwitchPosition(algo), std::nullopt);
        EXPECT_EQ(effectCompressorThresholdPosition(algo), std::nullopt);
        for (int i : {-1, 0, 5, 25}) {
            EXPECT_EQ(effectBinding(algo, i), std::nullopt);
            EXPECT_EQ(effectRange(algo, i), std::nullopt);
            EXPECT_EQ(effectMinimum(algo, i), 0);
            EXPECT_EQ(effectMaximum(algo, i), 0);
            EXPECT_EQ(effectStepperRange(algo, i), std::nullopt);
            EXPECT_EQ(effectTextRule(algo, i), std::nullopt);
            EXPECT_TRUE(effectItems(algo, i).empty());
            EXPECT_TRUE(effectTextItems(algo, i).empty());
            EXPECT_EQ(positionForSlot(algo, i), std::nullopt);
            EXPECT_EQ(effectLabel(algo, i), "");
            EXPECT_EQ(effectTooltip(algo, i), "");
            EXPECT_EQ(effectRangeText(algo, i), "");
            EXPECT_EQ(effectUnit(algo, i), std::nullopt);
            EXPECT_FALSE(isPositionShownForTap(algo, i, 0));
            EXPECT_EQ(timeSelectorForSlot(algo, i), std::nullopt);
        }
    }
    // For valid algorithms, positions below 0 or at and past the value count, and slots outside
    // 0..EffectSlotCount − 1, also yield nothing.
    for (const auto& r : kAlgoRows) {
        for (int i : {-32768, -1, r.pNum, 32767}) {
            EXPECT_EQ(effectBinding(r.algo, i), std::nullopt) << r.name << " " << i;
            EXPECT_EQ(effectRange(r.algo, i), std::nullopt);
            EXPECT_TRUE(effectItems(r.algo, i).empty());
            EXPECT_FALSE(isPositionShownForTap(r.algo, i, 0));
        }
        for (int s : {-32768, -1, EffectSlotCount, 32767}) {
            EXPECT_EQ(positionForSlot(r.algo, s, 0), std::nullopt) << r.name << " " << s;
            EXPECT_EQ(effectLabel(r.algo, s), "");
            EXPECT_EQ(effectUnit(r.algo, s), std::nullopt);
        }
    }
}

// The factory library is data the instrument accepted; it must fit the tables.
TEST(EffectTables, FactoryEffectTonesFitTheirAlgorithm) {
    // The first nine factory tones are one per algorithm in order 1..9, each named after its
    // algorithm. Every stored value in every tone must lie inside its position's range.
    const auto& tones = factoryEffectTones();
    for (std::size_t i = 0; i < tones.size(); ++i) {
        const auto& t = tones[i];
        SCOPED_TRACE(t.name);
        ASSERT_TRUE(isEffectAlgorithm(t.algo));
        EXPECT_EQ(t.pNum, effectParamCount(t.algo));
        // ASSERT stops this tone before the range loop reads pVal past its end when the sizes
        // differ.
        ASSERT_EQ(t.pVal.size(), static_cast<std::size_t>(effectParamCount(t.algo)));
        if (i < 9) {
            EXPECT_EQ(t.algo, static_cast<int>(i) + 1);
            EXPECT_EQ(t.name, effectAlgorithmName(t.algo));
        }
        for (int p = 0; p < t.pNum; ++p) {
            const auto range = effectRange(t.algo, p);
            ASSERT_TRUE(range.has_value());
            EXPECT_GE(t.pVal[p], range->minimum) << "position " << p;
            EXPECT_LE(t.pVal[p], range->maximum) << "position " << p;
        }
    }
}

} // namespace
