#pragma once
// The undo history of the shown tone pair. Every change the user makes to the shown Inst or
// Effect tone becomes one step: the controller tells the history when a change was taken (a
// value the instrument accepted, a tone marked edited), and once the handler has finished the
// history compares the tone with the one it last knew and records the difference. Undo and
// Redo send the earlier or later values with the commands an edit uses; a step the instrument
// refuses is not applied and stays where it is on the stack. Whatever shows another tone, or
// makes the shown one the stored one, clears the history.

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
    // Forgets every step and takes the tones as they are now as the start.
    void clear();
    // Records a change still waiting for its handler to finish.
    void flush();
    // A window put back the snapshot of `dsp` that its own steps had moved (a randomizer
    // closing): the steps taken so far, changes of form aside, leave the snapshot alone.
    void snapshotPutBack(int dsp);

  protected:
    // The next input of the user starts a new step, whatever is still waiting.
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool keyIsForTheHistory(QObject* watched, const QKeyEvent* key) const;

  public:
    // One step back or forward; false when there was none or it did not go through.
    bool undo();
    bool redo();

  private:
    friend class ToneStep;
    struct Known {
        ProjectToneData tone;
        ProjectToneData snapshot;
        std::string shownName; // the name combo's text
        bool edited = false;
        int toneNumber = -1;
        int group = -1;
        int entry = -1;
    };
    enum class Stop { None, Refused, Stale };
    enum class Way { Back, Forward };

    Known knownNow(int dsp) const;
    static bool sameTone(const Known& a, const Known& b);
    void record();
    // Runs a step one way; false (and the stop noted) when it could not.
    void apply(ToneStep& step, Way way);
    bool send(const ToneStep& step, const ProjectToneData& target);
    bool uploadWhole(int dsp, const ProjectToneData& target);
    void showApplied(const ToneStep& step, const Known& target);
    void afterMove();

    ViewController& vc_;
    QUndoStack* stack_;
    std::array<Known, 2> known_;
    std::array<bool, 2> pending_{false, false};
    std::array<bool, 2> pendingEdit_{false, false};
    std::array<QString, 2> nextName_;
    bool scheduled_ = false;
    bool applying_ = false; // the history itself is sending: no new step
    bool silent_ = false;   // the stack's index is put right: the steps do nothing
    Stop stop_ = Stop::None;
    Way stopWay_ = Way::Back;
    const ToneStep* stoppedAt_ = nullptr;
};

} // namespace vimbal
