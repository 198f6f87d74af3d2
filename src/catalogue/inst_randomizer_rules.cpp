// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/inst_randomizer_rules.h"

#include "catalogue/inst_map.h"
#include "catalogue/value_text.h"

#include <cmath>

namespace vimbal {

// Integer weighted mean truncated toward zero: rate 0 keeps org, 100 gives rnd; org 20, rnd 80, a
// 25 gives (1500 + 2000) / 100 = 35.
int gradedLinear(int org, int rnd, int a) {
    return ((100 - a) * org + a * rnd) / 100;
}

// Interpolates on a ratio scale rather than linearly: u 100, rnd 400, a 50 gives 100 x 4^0.5 =
// 200; a 0 gives u, a 100 gives rnd.
int gradedGeometric(double u, int rnd, int a) {
    return static_cast<int>(std::lround(u * std::pow(rnd / u, a / 100.0)));
}

namespace {

enum class Rule {
    Fixed,
    Uniform,
    Linear,
    Level,
    Choice,
    Scale,
    Tune,
    LongTime,
    ShortTime,
    JxFreq,
    Tap
};

// value is the fixed value for Fixed, and for Uniform and Tap the position of the delay the tap
// depends on; 0 means no delay for Uniform.
struct Step {
    int position;
    Rule rule;
    int value = 0; // the fixed value, or the delay position a tap looks at
};

// Equal-tempered pitch with note 57 at 440 Hz, rounded to the nearest Hz: note 69 gives 880, note
// 0 gives 16.
int hzOfNote(std::int64_t note) {
    return static_cast<int>(440.0 * std::pow(2.0, (static_cast<double>(note) - 57.0) / 12.0) + 0.5);
}

// Works on the caller's value array in place and records, per graded position, the old value in
// work.Org and the drawn one in work.Rnd.
class InstRandomizer {
  public:
    InstRandomizer(std::vector<std::int16_t>& v, int a, RandomSource& s, RandomizerWork& w)
        : pVal(v), rate(a), source(s), work(w) {}

    // Steps run in list order, so a tap step sees its delay's new value; a level left at 0
    // afterwards is raised to 70.
    void run(const std::vector<Step>& steps, int levelPosition) {
        for (const Step& step : steps)
            apply(step);
        if (has(levelPosition) && pVal[levelPosition] == 0)
            pVal[levelPosition] = 70;
    }

  private:
    // A position must fit all three arrays; the default RandomizerWork of 84 entries covers every
    // position 0..78.
    bool has(int p) const {
        return p >= 0 && static_cast<std::size_t>(p) < pVal.size() &&
               static_cast<std::size_t>(p) < work.Org.size() &&
               static_cast<std::size_t>(p) < work.Rnd.size();
    }
    std::int64_t R() { return drawR(source); }
    int step(int index) { return stepTable()[static_cast<std::size_t>(index)]; }

    // Fixed and Uniform return early; every other rule grades from the current value and records
    // both Org and Rnd.
    void apply(const Step& s) {
        const int p = s.position;
        if (!has(p))
            return;
        const int lo = instMinimum(p);
        const int hi = instMaximum(p);
        const int a = rate;
        if (s.rule == Rule::Fixed) {
            pVal[p] = static_cast<std::int16_t>(s.value);
            return;
        }
        // Uniform records only the drawn value, leaving work.Org untouched.
        if (s.rule == Rule::Uniform) {
            // A tap is 0 whenever its delay was just drawn as 0.
            const int drawn = (s.value > 0 && has(s.value) && pVal[s.value] == 0)
                                  ? 0
                                  : drawUniform(source, lo, hi);
            work.Rnd[p] = static_cast<std::int16_t>(drawn);
            pVal[p] = static_cast<std::int16_t>(drawn);
            return;
        }
        const int org = pVal[p];
        work.Org[p] = static_cast<std::int16_t>(org);
        int rnd = 0;
        int result = org;
        switch (s.rule) {
        case Rule::Linear:
            // lo 0, hi 99 draws 0..99 from R.
            rnd = static_cast<int>(lo + R() % (hi - lo + 1));
            result = gradedLinear(org, rnd, a);
            break;
        case Rule::Level:
            // Level draws 0..100 whatever the position's own range.
            rnd = static_cast<int>(R() % 101);
            result = gradedLinear(org, rnd, a);
            break;
        case Rule::Choice:
            rnd = static_cast<int>(lo + R() % (hi - lo + 1));
            // Any rate of 1 or more jumps straight to the drawn item; rate 0 keeps the old one.
            result = a < 1 ? org : rnd;
            break;
        case Rule::Scale: {
            const std::int64_t r1 = R();
            const std::int64_t r2 = R();
            // High byte a mode 0..12 from the second draw, low byte an index 0..29 from the first.
            rnd = static_cast<int>((r2 % SCALE_TYPE_NUM) * 256 + r1 % SCALE_NUM);
            result = a < 1 ? org : rnd;
            break;
        }
        case Rule::Tune: {
            // f picks one of 116 notes; a negative value stays a note code, f 3 giving -1500,
            // graded linearly, while a value of 0 or more becomes Hz graded geometrically, with 0
            // treated as 1 Hz so the ratio has no zero divisor.
            const std::int64_t f = R() % 116;
            if (org < 0) {
                rnd = static_cast<int>(-(f * 100) - 1200);
                result = gradedLinear(org, rnd, a);
            } else {
                rnd = hzOfNote(f);
                result = gradedGeometric(org == 0 ? 1.0 : org, rnd, a);
            }
            break;
        }
        case Rule::LongTime:
        case Rule::ShortTime:
            if (s.rule == Rule::LongTime) {
                // Long times use step entries 1..107, short ones entries 1..88 capped at 999.
                rnd = step(static_cast<int>(R() % 107) + 1);
            } else {
                rnd = step(static_cast<int>(R() % 88) + 1);
                if (rnd > 999)
                    rnd = 999;
            }
            // A time below 1 is graded from 1 so the ratio stays finite and positive.
            result = gradedGeometric(org < 1 ? 1.0 : org, rnd, a);
            break;
        case Rule::JxFreq:
            // A negative frequency draws a negated step entry 10..88; otherwise a note's Hz.
            if (org < 0)
                rnd = -step(static_cast<int>(R() % 79) + 10);
            else
                rnd = hzOfNote(R() % 116);
            // A frequency of 0 is outside the range and has no graded result: keep it.
            result = org == 0 ? org : gradedGeometric(org, rnd, a);
            break;
        case Rule::Tap:
            // A delay below 1 forces the tap towards 0; otherwise the tap draws 0..8.
            rnd = (has(s.value) && pVal[s.value] < 1) ? 0 : static_cast<int>(R() % 9);
            result = gradedLinear(org, rnd, a);
            break;
        default:
            break;
        }
        // The graded result is narrowed to 16 bits on store.
        work.Rnd[p] = static_cast<std::int16_t>(rnd);
        pVal[p] = static_cast<std::int16_t>(result);
    }

    std::vector<std::int16_t>& pVal;
    int rate;
    RandomSource& source;
    RandomizerWork& work;
};

// Both ends are included.
std::vector<Step> uniformRun(int first, int last) {
    std::vector<Step> steps;
    for (int p = first; p <= last; ++p)
        steps.push_back({p, Rule::Uniform});
    return steps;
}

// Level and mutes are fixed first; each tap comes after its delay so the Uniform check sees the
// delay just drawn. Any engine value other than main or sub selects Xtra.
std::vector<Step> simpleSteps(int engine) {
    std::vector<Step> s;
    auto add = [&s](const std::vector<Step>& more) { s.insert(s.end(), more.begin(), more.end()); };
    if (engine == SEL_MAIN_PRM) {
        s = {{0, Rule::Fixed, 50}, {10, Rule::Fixed, 0}, {11, Rule::Fixed, 0}};
        add(uniformRun(1, 9));
    } else if (engine == SEL_SUB_PRM) {
        s = {{12, Rule::Fixed, 50}, {22, Rule::Fixed, 0}, {23, Rule::Fixed, 0}};
        add(uniformRun(13, 21));
        add({{24, Rule::Uniform}, {25, Rule::Uniform, 24}});
    } else {
        // Position 74 is fixed at 100, so the Xtra runs skip it.
        s = {{26, Rule::Fixed, 50}, {35, Rule::Fixed, 0}, {74, Rule::Fixed, 100}};
        add(uniformRun(27, 34));
        add({{36, Rule::Uniform}, {37, Rule::Uniform, 36}});
        add(uniformRun(67, 73));
        add(uniformRun(75, 77));
    }
    return s;
}

// Same ordering rule as the simple lists: 25 follows 24 and 37 follows 36 so Tap sees the graded
// delay.
std::vector<Step> gradedSteps(int engine) {
    const Rule L = Rule::Linear;
    if (engine == SEL_MAIN_PRM)
        return {{0, Rule::Fixed, 50},
                {1, Rule::Choice},
                {2, L},
                {3, Rule::Tune},
                {4, L},
                {5, L},
                {6, L},
                {7, L},
                {8, L},
                {9, Rule::Scale},
                {10, Rule::Fixed, 0},
                {11, Rule::Fixed, 0}};
    if (engine == SEL_SUB_PRM)
        return {{12, Rule::Fixed, 50},
                {13, Rule::Choice},
                {14, L},
                {15, Rule::Tune},
                {16, Rule::LongTime},
                {17, L},
                {18, L},
                {19, L},
                {20, L},
                {21, Rule::Scale},
                {22, Rule::Fixed, 0},
                {23, Rule::Fixed, 0},
                {24, L},
                {25, Rule::Tap, 24}};
    return {{26, Rule::Fixed, 50},
            {27, Rule::Choice},
            {28, Rule::Tune},
            {29, Rule::LongTime},
            {30, L},
            {31, L},
            {32, L},
            {33, L},
            {34, L},
            {35, Rule::Fixed, 0},
            {36, L},
            {37, Rule::Tap, 36},
            {67, L},
            {68, L},
            {69, Rule::ShortTime},
            {70, Rule::Choice},
            {71, Rule::JxFreq},
            {72, Rule::JxFreq},
            {73, L},
            {74, Rule::Fixed, 100},
            {75, Rule::Level},
            {76, Rule::Level},
            {77, Rule::Scale}};
}

} // namespace

void randomizeInst(std::vector<std::int16_t>& pVal, int target, int level, int rate,
                   RandomSource& source, RandomizerWork& work) {
    // Indexed by engine 0..2, giving positions 55, 56 and 57.
    static constexpr int levelPositions[] = {InstMixMainLevIdx, InstMixSubLevIdx,
                                             InstMixXtraLevIdx};
    InstRandomizer randomizer(pVal, rate, source, work);
    // Target 3 runs all three engines in turn; a target outside 0..3 runs none.
    for (int engine = SEL_MAIN_PRM; engine <= SEL_XTRA_PRM; ++engine) {
        if (target != engine && target != SEL_M_S_X_PRM)
            continue;
        // Any level other than RND_LEV_COMPL uses the simple lists.
        randomizer.run(level == RND_LEV_COMPL ? gradedSteps(engine) : simpleSteps(engine),
                       levelPositions[engine]);
    }
}

} // namespace vimbal
