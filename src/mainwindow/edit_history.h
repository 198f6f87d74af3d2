// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The undo history of the shown tone pair. Every change the user makes to the shown Inst or
// Effect tone becomes one step: the controller tells the history when a change was taken (a
// value the instrument accepted, a tone marked edited), and once the handler has finished the
// history compares the tone with the one it last knew and records the difference. A move to
// another step (Undo, Redo, a row chosen in the History view) sends what differs between the
// tone shown and the tone of that step, with the commands an edit uses: one value as one edit
// command, several as one upload. A move the instrument refuses changes nothing. Whatever shows
// another tone, or makes the shown one the stored one, clears the history; Original and Edited
// only show the stored tone beside the edits and keep it.

#include "model/records.h"

#include <QObject>
#include <QString>
#include <array>
#include <optional>

class QKeyEvent;
class QUndoStack;

namespace vimbal {

class ViewController;
class ToneStep;

class EditHistory : public QObject {
    Q_OBJECT

  public:
    explicit EditHistory(ViewController& controller);
    ~EditHistory() override;

    QUndoStack& stack() { return *stack_; }

    // A change of the shown tone of `dsp` (0 Inst, 1 Effect, 2 both) was taken; `edit` when it
    // marks the tone edited. The step is recorded once the running handler has finished.
    void noteChange(int dsp, bool edit);
    // The text of the next step of `dsp`, for a change of many values ("Inst Random Exec").
    void nameNextStep(int dsp, const QString& text);
    // The next step of `dsp` changes the form of the value at `position` alone ("Hz" to "cent"):
    // it is named after the forms ("Main Tune: Hz → cent").
    void nameFormSwitch(int dsp, int position, const QString& from, const QString& to);
    // Forgets every step and takes the tones as they are now as the start.
    void clear();
    // Records a change still waiting for its handler to finish.
    void flush();
    // A window put back the snapshot of `dsp` that its own steps had moved (a randomizer
    // closing): the steps taken so far, changes of form aside, leave the snapshot alone.
    void snapshotPutBack(int dsp);

    // One step back or forward; false when there was none or it did not go through.
    bool undo();
    bool redo();
    // Goes to the tones as they were after the first `index` steps (0: the start), sending what
    // differs from the tones shown; false when it did not go through.
    bool moveTo(int index);
    // The history is sending a move and showing its tones.
    bool isMoving() const { return applying_; }

  protected:
    // The next input of the user starts a new step, whatever is still waiting.
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool keyIsForTheHistory(QObject* watched, const QKeyEvent* key) const;

  private:
    friend class ToneStep;
    struct Known {
        ProjectToneData tone;
        ProjectToneData snapshot;
        std::optional<ProjectToneData> aside; // the stored tone a window put aside
        std::string shownName;                // the name combo's text
        bool edited = false;
        int toneNumber = -1;
        int group = -1;
        int entry = -1;
    };
    // What a move does to one tone: where it starts and ends.
    struct Move {
        bool touched = false;
        bool formSwitch = false; // a change of form is among the steps crossed
        Known start;             // the tone as shown
        Known first;             // what the first step crossed expects to find
        Known end;
        ProjectToneData snapshot;             // the snapshot afterwards
        std::optional<ProjectToneData> aside; // the stored tone put aside afterwards
    };

    Known knownNow(int dsp) const;
    static bool sameTone(const Known& a, const Known& b);
    void record();
    // The history view moved the stack's index: a move asked for by the user.
    void stackMoved(int index);
    void setStackIndex(int index);
    std::array<Move, 2> plan(int from, int to) const;
    // Sends what differs between two tones of dsp: nothing, one value, or one upload.
    bool sendDifference(int dsp, const ProjectToneData& from, const ProjectToneData& to);
    bool uploadWhole(int dsp, const ProjectToneData& target);
    void show(int dsp, const Known& target, const ProjectToneData& snapshot,
              const std::optional<ProjectToneData>& aside, bool wholeTone);
    QString failedText(int from, int to) const;

    ViewController& vc_;
    QUndoStack* stack_;
    std::array<Known, 2> known_;
    std::array<bool, 2> pending_{false, false};
    std::array<bool, 2> pendingEdit_{false, false};
    std::array<bool, 2> pendingForm_{false, false};
    std::array<QString, 2> nextName_;
    bool scheduled_ = false;
    bool applying_ = false; // the history itself is sending: no new step
    bool steering_ = false; // the history itself moves the stack's index
    int applied_ = 0;       // the stack index the shown tones belong to
};

} // namespace vimbal
