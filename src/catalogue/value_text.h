// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Conversions between raw 16-bit parameter values and what the user sees and types: display
// texts, stepper positions, semitone stepping, tune and delay-time note forms, pans, the Xtra
// Jx ratio form and the entry scales of typed numbers.
//
// Every function is total over int: values that cannot be decoded into a list item are shown
// as their raw number, unknown positions or algorithms give an empty text.

#include "catalogue/effect_tables.h"
#include "catalogue/text_entry.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vimbal {

// ---- Display texts ---------------------------------------------------------------------

// Tune positions in note form and time rows in note form give the raw code here; their fields
// show tuneFieldText and timeFieldText.
std::string instValueText(int position, int value);
// "(<mute sensitivity>)" for a mute position holding 1 (on); empty otherwise.
std::string instValueSuffix(int position, int value, int muteSens);
std::string effectValueText(int algo, int position, int value);

// ---- Step table and steppers -------------------------------------------------------------

inline constexpr int StepTableSize = 149;
const std::array<int, StepTableSize>& stepTable();
// Kinds 2 and 5: smallest index whose entry is at least |value|, negated for a negative
// value; nothing for a magnitude above the last entry. Other kinds: the value itself.
std::optional<int> stepperPosition(int valueKind, int value);
// Kinds 2 and 5: the entry at |position|, negated for a negative position; nothing beyond
// the table. Other kinds: the position itself.
std::optional<int> stepperValue(int valueKind, int position);

inline std::optional<int> stepperPosition(EffectValueKind kind, int value) {
    return stepperPosition(static_cast<int>(kind), value);
}
inline std::optional<int> stepperValue(EffectValueKind kind, int position) {
    return stepperValue(static_cast<int>(kind), position);
}

// Next frequency for a frequency stepper (kind 1, or 3 in Hz form) moved to `newStepperValue`
// from the remembered real frequency: one semitone above 15, one Hz at 15 and below.
double frequencyStep(int valueKind, int newStepperValue, double previousReal);
// The raw value for a remembered real frequency: rounded half up.
int roundFrequency(double real);

// ---- Tune (positions 3, 15, 28) ----------------------------------------------------------

inline constexpr int TuneCodeLowest = -1150;   // note 12 "C0 " at -50 cents
inline constexpr int TuneCodeHighest = -12749; // note 127 "G9 " at +49 cents
inline constexpr int TuneCentsMin = -50;
inline constexpr int TuneCentsMax = 49;

// Kept within TuneCodeHighest..TuneCodeLowest (the range a real frequency maps into).
int hzToNoteCode(int hz);
int noteCodeToHz(int code);
struct NoteParts {
    int note = 0;
    int cents = 0;
    bool operator==(const NoteParts&) const = default;
};
NoteParts noteParts(int code);
// A stored tune value switched to the other form. The Hz form is held within 16..12544 (the
// notes above G9's 12544 Hz, up to +49 cents, would otherwise leave the valid range); a value
// already in the asked-for form is returned unchanged.
inline constexpr int TuneHzMin = 16;
inline constexpr int TuneHzMax = 12544;
int tuneInHzForm(int value);
inline constexpr std::string_view TuneHzRangeText = "16 <-> 12544 Hz";
inline constexpr std::string_view TuneCentsRangeText = "-50 <-> +49";
int tuneInNoteForm(int value);
int tuneCode(int note, int cents); // -(note * 100 + cents)
// The note name of a tune code ("A4 "), or empty when its note is outside the list.
std::string tuneNoteName(int code);
// Cents as "%02d" with a "+" above 0, or also at 0 when plusOnZero ("+05", "00", "-49").
std::string centsText(int cents, bool plusOnZero);
// One cent higher (direction > 0) or lower, carrying into the note, held within the limits.
int stepTuneCents(int code, int direction);
// One semitone higher (direction > 0) or lower, keeping the cents, held within the limits.
int stepTuneNote(int code, int direction);
// The tune field's text: Hz for a value of 0 or more, else the cents (centsText).
std::string tuneFieldText(int value, bool plusOnZero);
// Note number of a typed note name ("C#4", "A4"): exact, case-sensitive, blanks removed from
// the list items. Octave -1 names ("C-") are not typable by the note-name pattern.
std::optional<int> noteIndexForName(std::string_view text);

// ---- Pans --------------------------------------------------------------------------------

std::string panText(int value);
// "C0" -> 64, "L10"/"l10" -> 54, "R5" -> 69, "100" -> 100; nothing for anything else.
std::optional<int> parsePan(std::string_view text);

// ---- Delay times (value kind 5) ----------------------------------------------------------

struct NoteValue {
    std::string_view text; // three characters, blank-padded
    int factor;            // lasts 6 / factor quarter notes
};
inline constexpr int NoteValueCount = 8;
const std::array<NoteValue, NoteValueCount>& noteValues();
inline constexpr int TempoMin = 60;
inline constexpr int TempoMax = 240;
inline constexpr std::string_view TempoRangeText = "60 <-> 240";
inline constexpr std::string_view TempoUnitText = "/";

int timeToNoteCode(int tenthsMs);
// Tenths of a ms; nothing for a tempo of 0.
std::optional<int> noteCodeToTime(int code);
int tempo(int code);     // (-code) & 0xFF
int noteIndex(int code); // ((-code) >> 8) & 7
std::string noteText(int code);
int withTempo(int code, int bpm);
int withNoteIndex(int code, int index);
// The code with its tempo moved by one (direction > 0 up), held within 60..240.
int stepTempo(int code, int direction);
// The value field's text of a time row: "%.1f" ms, or the tempo in note form.
std::string timeFieldText(int value);
// Index of a typed note value ("4", ".8", "T16"), exact.
std::optional<int> noteValueIndexForText(std::string_view text);

// ---- Xtra Jx ratio form (positions 71, 72) -----------------------------------------------

// The Xtra tune (position 28) as a real frequency, not rounded.
double xtraTuneReference(int xtraTuneValue);
// Ratio code -(hz / reference x 100, rounded half up, held within 10..1000).
int ratioFromFrequency(double reference, int hz);
// Frequency in Hz for a ratio code, held within the Hz range of Inst `position` (71 FR
// 16..12544, 72 MR 1..12544).
int frequencyFromRatio(double reference, int ratioCode, int position);
// A typed ratio ("1.5") as a ratio code (-150): the decimal x 100 truncated toward zero,
// negated. Nothing for text that is not a plain number; the caller checks -1000..-10.
std::optional<long long> parseRatioEntry(std::string_view text);
inline constexpr int RatioCodeMin = -1000; // ratio 10.00
inline constexpr int RatioCodeMax = -10;   // ratio 0.10

// ---- Typed values ------------------------------------------------------------------------

EntryScale instEntryScale(int position);
EntryScale effectEntryScale(int algo, int position);
// parseNumber with the position's entry scale; nothing for text that is not a plain number.
std::optional<long long> parseInstNumber(int position, std::string_view text);
std::optional<long long> parseEffectNumber(int algo, int position, std::string_view text);
// A mute position's typed text (already normalised): a number n gives n + 1 for n >= 1, n
// for n < 0, and -101 (out of range) for 0; other text containing "OFF" gives 0, "ON" 1, any
// other -101.
inline constexpr int MuteEntryInvalid = -101;
long long parseMuteEntry(std::string_view text);

// ---- Labels ------------------------------------------------------------------------------

// "A-", "B-", "C-", "D-", "A'", "B'", "C'", "D'"; empty for other numbers.
std::string groupName(int group);
// The names the group editor shows: "A", "B", "C", "D", "A'", "B'", "C'", "D'"; empty for
// other numbers.
std::string groupTitle(int group);
// An entry as "A-01", "C'-12": the group's title, a dash, the one-based entry number.
std::string groupEntryLabel(int group, int entry);
// One-based two-digit tone number for a zero-based number ("%02d").
std::string toneNumberText(int zeroBased);

} // namespace vimbal
