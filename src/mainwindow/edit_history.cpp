// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/edit_history.h"

#include "catalogue/effect_tables.h"
#include "catalogue/tone_differences.h"
#include "mainwindow/inst_controls.h"
#include "mainwindow/view_controller.h"
#include "protocol/command_set.h"
#include "protocol/edit_buffer_transfer.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QUndoStack>
#include <cstdlib>

namespace vimbal {

namespace {

const QString Arrow = QString::fromUtf8(" \u2192 ");

const std::string& shownName(const CurrentToneInfo& info, int dsp) {
    return dsp == InstProcessor ? info.toneName.instName : info.toneName.effectName;
}

bool sameValues(const ProjectToneData& a, const ProjectToneData& b) {
    return a.algo == b.algo && a.pVal == b.pVal;
}

// The positions whose values differ; none when the tones are of another kind (algorithm or
// length), which only a whole tone can change.
std::optional<std::vector<int>> differingPositions(const ProjectToneData& a,
                                                   const ProjectToneData& b) {
    if (a.algo != b.algo || a.pVal.size() != b.pVal.size())
        return std::nullopt;
    std::vector<int> positions;
    for (std::size_t p = 0; p < a.pVal.size(); ++p)
        if (a.pVal[p] != b.pVal[p])
            positions.push_back(static_cast<int>(p));
    return positions;
}

// One value changes (or none): it goes as one edit command and the tone keeps its name.
bool oneValueAtMost(const ProjectToneData& a, const ProjectToneData& b) {
    const auto positions = differingPositions(a, b);
    return positions && positions->size() <= 1;
}

// Original shows the stored tone and keeps the edits aside in the snapshot.
bool toneOriginalShown(const ViewController& vc, int dsp) {
    return dsp == InstProcessor ? vc.session().isToneInstOriginal() : vc.session().isToneEffectOriginal();
}

QString shownText(int dsp, const ProjectToneData& tone, int position) {
    return QString::fromStdString(dsp == InstProcessor ? instShownText(tone, position)
                                                       : effectShownText(tone, position));
}

QString label(int dsp, const ProjectToneData& tone, int position) {
    return QString::fromStdString(dsp == InstProcessor ? instValueLabel(position)
                                                       : effectValueLabel(tone.algo, position));
}

} // namespace

// One change of one tone: the tone, its snapshot, its name and edited state before and after.
// The stack only keeps the steps and tells where the shown tones are; the history sends.
class ToneStep : public QUndoCommand {
  public:
    ToneStep(int dsp, EditHistory::Known before, EditHistory::Known after, bool form,
             const QString& name)
        : dsp(dsp), before(std::move(before)), after(std::move(after)) {
        const auto changed = differingPositions(this->before.tone, this->after.tone);
        if (changed)
            positions = *changed;
        whole = !changed || positions.size() != 1;
        // A change of form alone (Hz and note, ms and note, Hz and ratio): an unedited tone
        // follows into the project, as the switch itself does.
        formSwitch = form && !whole;
        setText(name.isEmpty() ? describe() : name);
    }

    void undo() override {}
    void redo() override {}

    const int dsp;
    const EditHistory::Known before;
    const EditHistory::Known after;
    std::vector<int> positions;
    bool whole = false;
    bool formSwitch = false;
    bool movesSnapshot = true;

  private:
    QString describe() const {
        if (!whole) {
            const int p = positions.front();
            return label(dsp, after.tone, p) + " " + shownText(dsp, before.tone, p) + Arrow +
                   shownText(dsp, after.tone, p);
        }
        if (dsp == EffectProcessor && before.tone.algo != after.tone.algo)
            return "Effect " +
                   QString::fromStdString(std::string(effectAlgorithmName(before.tone.algo))) +
                   Arrow +
                   QString::fromStdString(std::string(effectAlgorithmName(after.tone.algo)));
        return QString(dsp == InstProcessor ? "Inst" : "Effect") + " " +
               QString::number(positions.size()) + " values";
    }
};

EditHistory::EditHistory(ViewController& controller)
    : QObject(&controller), vc_(controller), stack_(new QUndoStack(this)) {
    stack_->setObjectName("EditHistoryStack");
    connect(stack_, &QUndoStack::indexChanged, this, [this](int index) { stackMoved(index); });
    // Another tone: nothing before it can be undone.
    for (auto signal :
         {&ViewController::connected, &ViewController::disconnected, &ViewController::linkLost})
        connect(&vc_, signal, this, [this] { clear(); });
    // The edits are shown again after Original: their snapshot may have been given back
    // meanwhile (a randomizer's tone taken out of it).
    connect(&vc_, &ViewController::originalLeft, this, [this](int dsp) {
        if (dsp == InstProcessor || dsp == EffectProcessor)
            known_[static_cast<std::size_t>(dsp)].snapshot = knownNow(dsp).snapshot;
    });
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

bool EditHistory::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        flush();
        return keyIsForTheHistory(watched, static_cast<QKeyEvent*>(event));
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        flush();
        break;
    default:
        break;
    }
    return false;
}

bool EditHistory::keyIsForTheHistory(QObject* watched, const QKeyEvent* key) const {
    // A value field takes Ctrl+Z for itself. While it holds typing to take back it keeps the
    // key; otherwise (the value was taken and shown anew) the key undoes the last step.
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field || field->isReadOnly() || field->window() != vc_.window())
        return false;
    const QKeySequence pressed(key->keyCombination());
    if (vc_.undoAction() && pressed == vc_.undoAction()->shortcut())
        return !field->isUndoAvailable();
    if (vc_.redoAction() && pressed == vc_.redoAction()->shortcut())
        return !field->isRedoAvailable();
    return false;
}

EditHistory::~EditHistory() = default;

EditHistory::Known EditHistory::knownNow(int dsp) const {
    Known k;
    k.tone = vc_.session().shownTone(dsp);
    k.snapshot = vc_.session().snapshotTone(dsp);
    if (const ProjectToneData* aside = vc_.session().storedToneAside(dsp))
        k.aside = *aside;
    k.shownName = shownName(vc_.session().currentToneInfo(), dsp);
    k.edited = dsp == InstProcessor ? vc_.session().isToneInstEdited() : vc_.session().isToneEffectEdited();
    k.toneNumber =
        dsp == InstProcessor ? vc_.session().currentToneInfo().instNum : vc_.session().currentToneInfo().effectNum;
    k.group = vc_.session().currentToneInfo().mGrp;
    k.entry = vc_.session().currentToneInfo().mNum;
    return k;
}

bool EditHistory::sameTone(const Known& a, const Known& b) {
    return a.toneNumber == b.toneNumber && a.group == b.group && a.entry == b.entry;
}

void EditHistory::noteChange(int dsp, bool edit) {
    if (applying_)
        return;
    for (int d : {InstProcessor, EffectProcessor}) {
        if (dsp != d && dsp != 2)
            continue;
        pending_[static_cast<std::size_t>(d)] = true;
        pendingEdit_[static_cast<std::size_t>(d)] =
            pendingEdit_[static_cast<std::size_t>(d)] || edit;
    }
    if (scheduled_)
        return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        if (scheduled_)
            record();
    });
}

void EditHistory::nameNextStep(int dsp, const QString& text) {
    if (dsp == InstProcessor || dsp == EffectProcessor)
        nextName_[static_cast<std::size_t>(dsp)] = text;
}

void EditHistory::nameFormSwitch(int dsp, int position, const QString& from, const QString& to) {
    if (dsp != InstProcessor && dsp != EffectProcessor)
        return;
    const auto d = static_cast<std::size_t>(dsp);
    nextName_[d] = label(dsp, vc_.session().shownTone(dsp), position) + ": " + from + Arrow + to;
    pendingForm_[d] = true;
}

void EditHistory::setStackIndex(int index) {
    steering_ = true;
    stack_->setIndex(index);
    steering_ = false;
}

void EditHistory::clear() {
    scheduled_ = false;
    pending_.fill(false);
    pendingEdit_.fill(false);
    pendingForm_.fill(false);
    nextName_.fill(QString());
    steering_ = true;
    stack_->clear();
    steering_ = false;
    applied_ = 0;
    for (int d : {InstProcessor, EffectProcessor})
        known_[static_cast<std::size_t>(d)] = knownNow(d);
}

void EditHistory::flush() {
    if (scheduled_)
        record();
}

void EditHistory::snapshotPutBack(int dsp) {
    flush();
    for (int i = 0; i < stack_->count(); ++i) {
        auto* step = static_cast<ToneStep*>(const_cast<QUndoCommand*>(stack_->command(i)));
        // A change of form carries the project, and so the snapshot, along.
        if (step->dsp == dsp && !step->formSwitch)
            step->movesSnapshot = false;
    }
    known_[static_cast<std::size_t>(dsp)].snapshot = knownNow(dsp).snapshot;
}

void EditHistory::record() {
    scheduled_ = false;
    for (int d : {InstProcessor, EffectProcessor}) {
        const auto i = static_cast<std::size_t>(d);
        if (!pending_[i])
            continue;
        pending_[i] = false;
        const bool edit = std::exchange(pendingEdit_[i], false);
        const bool form = std::exchange(pendingForm_[i], false);
        const QString name = std::exchange(nextName_[i], QString());
        // A change made while Original shows the stored tone goes with it: the edits, and
        // their steps, wait aside until Edited brings them back.
        if (toneOriginalShown(vc_, d))
            continue;
        Known now = knownNow(d);
        if (!vc_.session().isSerialConnected() || !sameTone(known_[i], now)) {
            // Whatever moved to another tone did not say so: start again from here.
            clear();
            return;
        }
        if (sameValues(known_[i].tone, now.tone)) {
            known_[i] = std::move(now);
            continue;
        }
        auto* step = new ToneStep(d, known_[i], now, form && !edit, name);
        known_[i] = std::move(now);
        steering_ = true;
        stack_->push(step);
        steering_ = false;
        applied_ = stack_->index();
    }
}

bool EditHistory::undo() {
    flush();
    return applied_ > 0 && moveTo(applied_ - 1);
}

bool EditHistory::redo() {
    flush();
    return applied_ < stack_->count() && moveTo(applied_ + 1);
}

void EditHistory::stackMoved(int index) {
    if (steering_)
        return;
    if (applied_ > stack_->count()) {
        // Emptied from outside (the window closing): nothing to send.
        applied_ = index;
        return;
    }
    // A row chosen in the history view: the tones stay where they are until the move has gone
    // through.
    setStackIndex(applied_);
    moveTo(index);
}

std::array<EditHistory::Move, 2> EditHistory::plan(int from, int to) const {
    std::array<Move, 2> moves;
    const bool back = to < from;
    for (int k = 0; k < std::abs(to - from); ++k) {
        const auto* step =
            static_cast<const ToneStep*>(stack_->command(back ? from - 1 - k : from + k));
        const Known& stepFrom = back ? step->after : step->before;
        const Known& stepTo = back ? step->before : step->after;
        Move& m = moves[static_cast<std::size_t>(step->dsp)];
        if (!m.touched) {
            m.touched = true;
            m.start = knownNow(step->dsp);
            m.first = stepFrom;
            m.snapshot = m.start.snapshot;
            m.aside = m.start.aside;
        }
        // The snapshot goes along only where a step moved it and nothing has moved it since.
        if (step->movesSnapshot && stepFrom.snapshot != stepTo.snapshot &&
            m.snapshot == stepFrom.snapshot)
            m.snapshot = stepTo.snapshot;
        // A change of form converts a stored tone put aside too.
        if (step->formSwitch && m.aside && stepFrom.aside && stepTo.aside &&
            *m.aside == *stepFrom.aside)
            m.aside = stepTo.aside;
        m.formSwitch = m.formSwitch || step->formSwitch;
        m.end = stepTo;
    }
    return moves;
}

bool EditHistory::moveTo(int target) {
    flush();
    const int from = applied_;
    if (target < 0 || target > stack_->count())
        return false;
    if (target == from)
        return true;
    std::array<Move, 2> moves = plan(from, target);
    std::vector<int> touched;
    for (int d : {InstProcessor, EffectProcessor})
        if (moves[static_cast<std::size_t>(d)].touched)
            touched.push_back(d);
    for (int d : touched)
        if (toneOriginalShown(vc_, d)) {
            vc_.showInfoText("[Error] The stored tone is shown: press Edited to undo.");
            return false;
        }
    // A move never reaches into another tone, nor acts on a tone that has moved on without it.
    for (int d : touched) {
        const Move& m = moves[static_cast<std::size_t>(d)];
        if (!vc_.session().isSerialConnected() || !sameTone(m.start, m.first) ||
            !sameValues(m.start.tone, m.first.tone)) {
            clear();
            vc_.showInfoText("[Error] The shown tone has changed: its edit history is cleared.");
            return false;
        }
    }

    WaitCursor busy;
    applying_ = true;
    std::vector<int> sent;
    bool taken = true;
    for (int d : touched) {
        const Move& m = moves[static_cast<std::size_t>(d)];
        if (!sendDifference(d, m.start.tone, m.end.tone)) {
            taken = false;
            break;
        }
        sent.push_back(d);
        show(d, m.end, m.snapshot, m.aside, !oneValueAtMost(m.start.tone, m.end.tone));
        // The project keeps the form it has unless the tone follows: then the move stops.
        if (m.formSwitch && !vc_.keepFormInProject(d)) {
            taken = false;
            break;
        }
    }
    // What went through is put back, so that the tones stay where the history says.
    bool putBack = true;
    if (!taken) {
        for (auto d = sent.rbegin(); d != sent.rend(); ++d) {
            const Move& m = moves[static_cast<std::size_t>(*d)];
            if (sendDifference(*d, m.end.tone, m.start.tone))
                show(*d, m.start, m.start.snapshot, m.start.aside,
                     !oneValueAtMost(m.start.tone, m.end.tone));
            else
                putBack = false;
        }
    }
    applying_ = false;
    for (int d : sent)
        known_[static_cast<std::size_t>(d)] = knownNow(d);
    if (taken) {
        applied_ = target;
        setStackIndex(target);
        return true;
    }
    if (!putBack) {
        clear();
        vc_.showInfoText(failedText(from, target).chopped(1) + ": its edit history is cleared.");
        return false;
    }
    setStackIndex(applied_);
    vc_.showInfoText(failedText(from, target));
    return false;
}

QString EditHistory::failedText(int from, int to) const {
    const bool back = to < from;
    const QString way = back ? "Undo" : "Redo";
    const int steps = std::abs(to - from);
    if (steps == 1)
        return "[Error] " + way + " " + stack_->command(back ? from - 1 : from)->text() +
               " failed.";
    return QString("[Error] %1 of %2 steps failed.").arg(way).arg(steps);
}

bool EditHistory::sendDifference(int dsp, const ProjectToneData& from, const ProjectToneData& to) {
    const auto positions = differingPositions(from, to);
    if (!positions || positions->size() > 1)
        return uploadWhole(dsp, to);
    if (positions->empty())
        return true;
    const int p = positions->front();
    // The level of a muted category stays silent: the record keeps it, and releasing the mute
    // sends it, as for every other change made while muted.
    if (dsp == InstProcessor && vc_.session().isMutedLevel(p))
        return true;
    return vc_.cmdExtChangeEditBuffParam(dsp, p, to.pVal[static_cast<std::size_t>(p)]) == StatusOK;
}

bool EditHistory::uploadWhole(int dsp, const ProjectToneData& target) {
    const bool taken = vc_.session().sendTone(dsp, target) == UploadOutcome::Accepted;
    // The tone carries real levels: a category shown muted stays silent.
    if (taken && dsp == InstProcessor)
        vc_.session().setCategoryMuteOnSave();
    return taken;
}

void EditHistory::show(int dsp, const Known& target, const ProjectToneData& snapshot,
                       const std::optional<ProjectToneData>& aside, bool wholeTone) {
    const bool inst = dsp == InstProcessor;
    const ProjectToneData was = vc_.session().shownTone(dsp);
    vc_.session().restoreToneState(dsp, target.tone, wholeTone, target.shownName, snapshot, aside);
    const ProjectToneData& tone = vc_.session().shownTone(dsp);
    MainWindowUi& u = vc_.ui();
    if (wholeTone)
        (inst ? u.ComboBoxInstName : u.ComboBoxEffectName)
            ->setEditText(QString::fromStdString(target.shownName));
    if (target.edited)
        vc_.markToneEdited(dsp);
    else
        vc_.markToneUnedited(dsp);
    if (inst) {
        vc_.refreshInstView();
        edit::lockMutedLevelSliders(vc_);
        return;
    }
    // A multi-tap value shows with its own tap.
    const auto changed = differingPositions(was, tone);
    const int p = changed && changed->size() == 1 ? changed->front() : -1;
    if (tone.algo == EffectAlgoMultiTapDelay && p >= 0 && p < MultiTapPanBase + MultiTapCount &&
        p != MultiTapFeedbackTimePosition)
        vc_.showTap(p >= MultiTapPanBase     ? p - MultiTapPanBase
                    : p >= MultiTapLevelBase ? p - MultiTapLevelBase
                                             : p);
    vc_.refreshEffectView(!wholeTone);
}

} // namespace vimbal
