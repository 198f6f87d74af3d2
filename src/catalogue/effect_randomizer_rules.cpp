// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/effect_randomizer_rules.h"

#include "catalogue/effect_tables.h"
#include "catalogue/value_text.h"

#include <optional>

namespace vimbal {

namespace {

// How graded picks its draw: Linear and Choice over the position's table range, Level over 0..100,
// Pan over 1..127, and Geometric and DelayTime from step-table entries.
enum class Rule { Linear, Choice, Geometric, DelayTime, Level, Pan };
// Condition on the current value for graded to act. Positive skips zero and negatives, NotNegative
// skips only negatives.
enum class When { Always, NotNegative, Positive };

// Holds references to one call's tone values, work arrays and random source, and writes drawn
// values into both pVal and work; it must not outlive them.
class EffectRandomizer {
  public:
    EffectRandomizer(int algo, std::vector<std::int16_t>& v, int rate, const NoteFormSelectors& n,
                     RandomSource& s, RandomizerWork& w)
        : algo_(algo), pVal(v), a(rate), noteForm(n), source(s), work(w) {}

    // Writes only pVal; work.Org and work.Rnd keep whatever they held for these positions.
    void fixed(std::initializer_list<std::pair<int, int>> values) {
        for (auto [p, v] : values)
            if (has(p))
                pVal[p] = static_cast<std::int16_t>(v);
    }

    // A fresh value over the position's range, unless its time row shows the note form.
    void uniform(int p, bool skipIfNote = false) {
        if (!has(p) || (skipIfNote && isNoteForm(p)))
            return;
        // Range comes from effect_tables; a position the algorithm has no row for gets 0..0.
        const int v = drawUniform(source, effectMinimum(algo_, p), effectMaximum(algo_, p));
        // Only Rnd is recorded here, unlike graded, which also records the original in Org.
        work.Rnd[p] = static_cast<std::int16_t>(v);
        pVal[p] = static_cast<std::int16_t>(v);
    }
    void uniform(std::initializer_list<int> ps, bool skipIfNote = false) {
        for (int p : ps)
            uniform(p, skipIfNote);
    }
    void uniformRange(int first, int last) {
        for (int p = first; p <= last; ++p)
            uniform(p);
    }

    // spanFirst..spanLast: the step-table indexes a geometric rule draws from.
    void graded(int p, Rule rule, When when = When::Always, int spanFirst = 0, int spanLast = 0) {
        if (!has(p))
            return;
        const int org = pVal[p];
        // A skipped position leaves pVal, Org and Rnd untouched.
        if ((when == When::NotNegative && org < 0) || (when == When::Positive && org <= 0))
            return;
        work.Org[p] = static_cast<std::int16_t>(org);
        const int lo = effectMinimum(algo_, p);
        const int hi = effectMaximum(algo_, p);
        // One draw is taken per graded call that passes the checks, even for Choice with a rate
        // below 1 where the draw is discarded.
        const std::int64_t r = drawR(source);
        int rnd = 0;
        int result = org;
        switch (rule) {
        case Rule::Linear:
            // The draw is folded into lo..hi. For lo = 0 and hi = 100, r = 257 gives 257 % 101 =
            // 54.
            rnd = static_cast<int>(lo + r % (hi - lo + 1));
            result = gradedLinear(org, rnd, a);
            break;
        case Rule::Choice:
            rnd = static_cast<int>(lo + r % (hi - lo + 1));
            // Below rate 1 the original stays; from 1 up the draw replaces it outright.
            result = a < 1 ? org : rnd;
            break;
        case Rule::Level:
            rnd = static_cast<int>(r % 101);
            result = gradedLinear(org, rnd, a);
            break;
        case Rule::Pan:
            rnd = static_cast<int>(r % 127) + 1;
            result = gradedLinear(org, rnd, a);
            break;
        case Rule::Geometric:
        case Rule::DelayTime: {
            // DelayTime always uses step indexes 1..128; Geometric uses spanFirst..spanLast
            // inclusive, so 20..76 gives r % 57 + 20.
            const int index = rule == Rule::DelayTime
                                  ? static_cast<int>(r % 128) + 1
                                  : static_cast<int>(r % (spanLast - spanFirst + 1)) + spanFirst;
            // Rnd stores the step-table value, not the index.
            rnd = stepTable()[static_cast<std::size_t>(index)];
            // Originals below 1 enter as 1.0.
            result = gradedGeometric(org < 1 ? 1.0 : org, rnd, a);
            break;
        }
        }
        work.Rnd[p] = static_cast<std::int16_t>(rnd);
        pVal[p] = static_cast<std::int16_t>(result);
    }
    void graded(std::initializer_list<int> ps, Rule rule) {
        for (int p : ps)
            graded(p, rule);
    }

  private:
    // The position must lie inside pVal and both work arrays; otherwise every call on it does
    // nothing.
    bool has(int p) const {
        return p >= 0 && static_cast<std::size_t>(p) < pVal.size() &&
               static_cast<std::size_t>(p) < work.Org.size() &&
               static_cast<std::size_t>(p) < work.Rnd.size();
    }
    // For the multi-tap delay, positions below the feedback time follow selector 1 and the rest
    // follow selector 2. Other algorithms look up the selector through the position's slot in the
    // time pairs of effect_tables.
    bool isNoteForm(int p) const {
        std::optional<int> selector;
        if (algo_ == EffectAlgoMultiTapDelay) {
            selector = p < MultiTapFeedbackTimePosition ? 1 : 2;
        } else if (const auto binding = effectBinding(algo_, p)) {
            selector = timeSelectorForSlot(algo_, binding->slot);
        }
        // Only selectors 1..3 index noteForm; index 0 is never read.
        return selector && *selector >= 1 && *selector <= 3 && noteForm[*selector];
    }

    int algo_;
    std::vector<std::int16_t>& pVal;
    int a;
    const NoteFormSelectors& noteForm;
    RandomSource& source;
    RandomizerWork& work;
};

// Targets combine groups: SEL_TIME_PAN changes times and pans, and SEL_T_L_P changes all three.
// SEL_FB_HFD touches only 31 and 32, feedback and HF damping in the table. Any other target
// changes nothing here.
void multiTap(EffectRandomizer& x, int target, bool simple) {
    const bool times = target == SEL_TIME_PRM || target == SEL_TIME_PAN || target == SEL_T_L_P;
    const bool levels = target == SEL_LEV_PRM || target == SEL_T_L_P;
    const bool pans = target == SEL_PAN_PRM || target == SEL_TIME_PAN || target == SEL_T_L_P;
    // Covers every position below the level block, which is the tap times and the feedback time.
    const int tapsEnd = MultiTapLevelBase; // times are 0..10
    if (times)
        for (int p = 0; p < tapsEnd; ++p)
            simple ? x.uniform(p, true) : x.graded(p, Rule::Geometric, When::Positive, 1, 131);
    if (levels)
        for (int p = MultiTapLevelBase; p < MultiTapPanBase; ++p)
            simple ? x.uniform(p) : x.graded(p, Rule::Level);
    if (pans)
        for (int p = MultiTapPanBase; p < MultiTapPanBase + MultiTapCount; ++p)
            simple ? x.uniform(p) : x.graded(p, Rule::Pan);
    if (target == SEL_FB_HFD)
        for (int p : {31, 32})
            simple ? x.uniform(p) : x.graded(p, Rule::Linear);
}

} // namespace

// Each case first writes its fixed values, then draws the remaining positions simply or graded. A
// fixed position is never drawn, so it ends with the same value on every call.
bool randomizeEffect(int algo, std::vector<std::int16_t>& pVal, int target, int level, int rate,
                     const NoteFormSelectors& noteForm, RandomSource& source,
                     RandomizerWork& work) {
    if (!isEffectAlgorithm(algo))
        return false;
    EffectRandomizer x(algo, pVal, rate, noteForm, source, work);
    // Every level other than RND_LEV_COMPL takes the simple uniform draws.
    const bool simple = level != RND_LEV_COMPL;
    const When positive = When::Positive;
    switch (algo) {
    case EffectAlgoReverb:
        // For the reverb, pan spread 100, wet 70, dry 100 and the switch on.
        x.fixed({{5, 100}, {8, 70}, {9, 100}, {14, 1}});
        if (simple) {
            x.uniform({0, 1, 2, 3, 4, 6, 7});
        } else {
            // Reverb time draws step indexes 1..88, the same span as its stepper in the table.
            x.graded(0, Rule::Geometric, When::Always, 1, 88);
            x.graded({1, 2, 3, 4, 6, 7}, Rule::Linear);
        }
        break;
    case EffectAlgoDelay:
        x.fixed({{5, 100}, {6, 70}, {7, 100}, {15, 1}});
        if (simple) {
            x.uniform(0);
            x.uniform({1, 2}, true);
            x.uniform({3, 4, 8, 9});
        } else {
            x.graded(0, Rule::Choice);
            // Both delay times are skipped while negative; the other Delay positions are drawn
            // regardless.
            x.graded(1, Rule::DelayTime, When::NotNegative);
            x.graded(2, Rule::DelayTime, When::NotNegative);
            x.graded({3, 4, 8, 9}, Rule::Linear);
        }
        break;
    case EffectAlgoChorus:
        x.fixed({{6, 100}, {7, 100}, {8, 1}});
        if (simple) {
            x.uniformRange(0, 5);
        } else {
            x.graded(0, Rule::Choice);
            x.graded({1, 2, 3}, Rule::Linear);
            // Chorus HPF draws from step indexes 20..76 and LPF from 88..140.
            x.graded(4, Rule::Geometric, When::Always, 20, 76);
            x.graded(5, Rule::Geometric, When::Always, 88, 140);
        }
        break;
    case EffectAlgoFlanger:
        x.fixed({{10, 1}});
        if (simple)
            x.uniformRange(0, 5);
        else
            x.graded({0, 1, 2, 3, 4, 5}, Rule::Linear);
        break;
    case EffectAlgoPhaser:
        x.fixed({{11, 1}});
        if (simple)
            x.uniformRange(0, 6);
        else
            x.graded({0, 1, 2, 3, 4, 5, 6}, Rule::Linear);
        break;
    case EffectAlgoWah:
        x.fixed({{9, 1}});
        if (simple) {
            x.uniformRange(0, 4);
        } else {
            x.graded(0, Rule::Choice);
            x.graded(1, Rule::Linear);
            x.graded(2, Rule::Geometric, When::Always, 48, 88);
            x.graded(3, Rule::Geometric, When::Always, 88, 116);
            x.graded(4, Rule::Linear);
        }
        break;
    case EffectAlgoMultiTapDelay:
        // Pan spread 100, wet 70, dry 100 and the switch on; multiTap then draws only the target's
        // group.
        x.fixed({{33, 100}, {34, 70}, {35, 100}, {40, 1}});
        multiTap(x, target, simple);
        break;
    case EffectAlgoSpaceR:
        // For SpaceR, the delay switch on, wet and dry 100, and the effect switch on.
        x.fixed({{3, 1}, {6, 100}, {7, 100}, {13, 1}});
        if (simple) {
            x.uniform({0, 1, 2});
            x.uniform(4, true);
            x.uniform(5);
        } else {
            x.graded(0, Rule::Linear);
            x.graded(1, Rule::Choice);
            x.graded(2, Rule::Geometric, When::Always, 1, 79);
            // SpaceR delay time is graded only while positive; in simple mode it is skipped when
            // its selector shows the note form.
            x.graded(4, Rule::Geometric, positive, 1, 131);
            x.graded(5, Rule::Linear);
        }
        break;
    case EffectAlgoSpaceZ:
        x.fixed({{1, 1}, {6, 100}, {7, 100}, {9, 1}});
        if (simple) {
            x.uniform({0, 2, 3, 4}, true);
            x.uniform(5);
        } else {
            x.graded(0, Rule::Linear);
            for (int p : {2, 3, 4})
                x.graded(p, Rule::Geometric, positive, 1, 131);
            x.graded(5, Rule::Linear);
        }
        break;
    default:
        return false;
    }
    // True even when a multi-tap target selected no group and only the fixed values were written.
    return true;
}

} // namespace vimbal
