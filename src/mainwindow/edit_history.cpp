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

namespace vimbal {

namespace {

ProjectToneData& half(CurrentToneData& data, int dsp) {
    return dsp == InstProcessor ? data.instToneData : data.effectToneData;
}

std::string& shownName(CurrentToneInfo& info, int dsp) {
    return dsp == InstProcessor ? info.toneName.instName : info.toneName.effectName;
}

bool sameValues(const ProjectToneData& a, const ProjectToneData& b) {
    return a.algo == b.algo && a.pVal == b.pVal;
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
class ToneStep : public QUndoCommand {
    EditHistory& history_;
    bool fresh_ = true;

  public:
    ToneStep(EditHistory& history, int dsp, EditHistory::Known before, EditHistory::Known after,
             bool edit, const QString& name)
        : history_(history), dsp(dsp), before(std::move(before)), after(std::move(after)) {
        const auto& a = this->before.tone.pVal;
        const auto& b = this->after.tone.pVal;
        for (std::size_t p = 0; p < std::min(a.size(), b.size()); ++p)
            if (a[p] != b[p])
                positions.push_back(static_cast<int>(p));
        whole = positions.size() != 1 || a.size() != b.size() ||
                this->before.tone.algo != this->after.tone.algo;
        // A value taken without marking the tone edited is a change of form alone (Hz and note,
        // ms and note, Hz and ratio): an unedited tone follows into the project, as the switch
        // itself does.
        formSwitch = !edit && !whole;
        setText(name.isEmpty() ? describe() : name);
    }

    void undo() override { history_.apply(*this, EditHistory::Way::Back); }
    void redo() override {
        // Pushed after the change was made: the first redo has nothing to do.
        if (fresh_) {
            fresh_ = false;
            return;
        }
        history_.apply(*this, EditHistory::Way::Forward);
    }

    const int dsp;
    const EditHistory::Known before;
    const EditHistory::Known after;
    std::vector<int> positions;
    bool whole = false;
    bool formSwitch = false;
    bool movesSnapshot = true;

  private:
    QString describe() const {
        const QString arrow = QString::fromUtf8(" \u2192 ");
        if (!whole) {
            const int p = positions.front();
            return label(dsp, after.tone, p) + " " + shownText(dsp, before.tone, p) + arrow +
                   shownText(dsp, after.tone, p);
        }
        if (dsp == EffectProcessor && before.tone.algo != after.tone.algo)
            return "Effect " +
                   QString::fromStdString(std::string(effectAlgorithmName(before.tone.algo))) +
                   arrow +
                   QString::fromStdString(std::string(effectAlgorithmName(after.tone.algo)));
        return QString(dsp == InstProcessor ? "Inst" : "Effect") + " " +
               QString::number(positions.size()) + " values";
    }
};

EditHistory::EditHistory(ViewController& controller)
    : QObject(&controller), vc_(controller), stack_(new QUndoStack(this)) {
    stack_->setObjectName("EditHistoryStack");
    connect(stack_, &QUndoStack::indexChanged, this, [this] { afterMove(); });
    // Another tone, or the stored one shown: nothing before it can be undone.
    for (auto signal :
         {&ViewController::connected, &ViewController::disconnected, &ViewController::linkLost})
        connect(&vc_, signal, this, [this] { clear(); });
    for (auto signal : {&ViewController::originalShown, &ViewController::originalLeft})
        connect(&vc_, signal, this, [this] { clear(); });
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
    if (vc_.actionUndo && pressed == vc_.actionUndo->shortcut())
        return !field->isUndoAvailable();
    if (vc_.actionRedo && pressed == vc_.actionRedo->shortcut())
        return !field->isRedoAvailable();
    return false;
}

EditHistory::~EditHistory() = default;

EditHistory::Known EditHistory::knownNow(int dsp) const {
    Known k;
    k.tone = half(vc_.currentToneData, dsp);
    k.snapshot = half(vc_.currentToneDataCopyForCancel, dsp);
    k.shownName = shownName(vc_.currentToneInfo, dsp);
    k.edited = dsp == InstProcessor ? vc_.isToneInstEdited : vc_.isToneEffectEdited;
    k.toneNumber =
        dsp == InstProcessor ? vc_.currentToneInfo.instNum : vc_.currentToneInfo.effectNum;
    k.group = vc_.currentToneInfo.mGrp;
    k.entry = vc_.currentToneInfo.mNum;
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

void EditHistory::clear() {
    scheduled_ = false;
    pending_.fill(false);
    pendingEdit_.fill(false);
    nextName_.fill(QString());
    stack_->clear();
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
        const bool edit = pendingEdit_[i];
        pendingEdit_[i] = false;
        const QString name = std::exchange(nextName_[i], QString());
        Known now = knownNow(d);
        if (!vc_.isSerialConnected || !sameTone(known_[i], now)) {
            // Whatever moved to another tone did not say so: start again from here.
            clear();
            return;
        }
        if (sameValues(known_[i].tone, now.tone)) {
            known_[i] = std::move(now);
            continue;
        }
        auto* step = new ToneStep(*this, d, known_[i], now, edit, name);
        known_[i] = std::move(now);
        stack_->push(step);
    }
}

bool EditHistory::undo() {
    flush();
    const int before = stack_->index();
    if (!stack_->canUndo())
        return false;
    stack_->undo();
    return stack_->index() < before;
}

bool EditHistory::redo() {
    flush();
    const int before = stack_->index();
    if (!stack_->canRedo())
        return false;
    stack_->redo();
    return stack_->index() > before;
}

void EditHistory::apply(ToneStep& step, Way way) {
    if (silent_ || stop_ != Stop::None)
        return; // a step before this one in the same move did not go through
    const Known& from = way == Way::Back ? step.after : step.before;
    const Known& to = way == Way::Back ? step.before : step.after;
    const int dsp = step.dsp;
    const Known now = knownNow(dsp);
    auto stopHere = [&](Stop why) {
        stop_ = why;
        stopWay_ = way;
        stoppedAt_ = &step;
    };
    // Undo never reaches into another tone, nor acts on a tone that has moved on without it.
    if (!vc_.isSerialConnected || vc_.isOriginalShown(dsp) || !sameTone(now, from) ||
        !sameValues(now.tone, from.tone))
        return stopHere(Stop::Stale);

    applying_ = true;
    bool taken = step.whole ? uploadWhole(dsp, to.tone) : send(step, to.tone);
    ProjectToneData& snapshot = half(vc_.currentToneDataCopyForCancel, dsp);
    const ProjectToneData snapshotBefore = snapshot;
    // The snapshot goes along only where the step moved it and nothing has moved it since.
    if (taken && step.movesSnapshot && from.snapshot != to.snapshot && snapshot == from.snapshot)
        snapshot = to.snapshot;
    if (taken && step.formSwitch && !vc_.keepFormInProject(dsp)) {
        // The project keeps the form it has: so do the instrument and the snapshot.
        if (!send(step, from.tone))
            vc_.log("EditHistory: form not put back");
        snapshot = snapshotBefore;
        taken = false;
    }
    if (taken)
        showApplied(step, to);
    applying_ = false;
    if (!taken)
        return stopHere(Stop::Refused);
    known_[static_cast<std::size_t>(dsp)] = knownNow(dsp);
}

bool EditHistory::send(const ToneStep& step, const ProjectToneData& target) {
    for (int p : step.positions) {
        // The level of a muted category stays silent: the record keeps it, and releasing the
        // mute sends it, as for every other change made while muted.
        if (step.dsp == InstProcessor && vc_.isMutedLevel(p))
            continue;
        if (vc_.cmdExtChangeEditBuffParam(step.dsp, p, target.pVal[static_cast<std::size_t>(p)]) !=
            StatusOK)
            return false;
    }
    return true;
}

bool EditHistory::uploadWhole(int dsp, const ProjectToneData& target) {
    // The upload sends the snapshot's tone: the target goes there for the moment.
    ProjectToneData& slot = half(vc_.currentToneDataCopyForCancel, dsp);
    const ProjectToneData kept = slot;
    slot = target;
    const bool taken = vc_.cmdExtSetEditBuff(dsp) == UploadOutcome::Accepted;
    slot = kept;
    // The tone carries real levels: a category shown muted stays silent.
    if (taken && dsp == InstProcessor)
        vc_.setCategoryMuteOnSave();
    return taken;
}

void EditHistory::showApplied(const ToneStep& step, const Known& target) {
    const int dsp = step.dsp;
    const bool inst = dsp == InstProcessor;
    ProjectToneData& tone = half(vc_.currentToneData, dsp);
    const std::string name = tone.name;
    tone = target.tone;
    MainWindowUi& u = vc_.ui();
    if (step.whole) {
        shownName(vc_.currentToneInfo, dsp) = target.shownName;
        (inst ? u.ComboBoxInstName : u.ComboBoxEffectName)
            ->setEditText(QString::fromStdString(target.shownName));
    } else {
        tone.name = name;
    }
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
    const int p = step.whole ? -1 : step.positions.front();
    if (tone.algo == EffectAlgoMultiTapDelay && p >= 0 && p < MultiTapPanBase + MultiTapCount &&
        p != MultiTapFeedbackTimePosition)
        vc_.mtDlyTapSel = p >= MultiTapPanBase     ? p - MultiTapPanBase
                          : p >= MultiTapLevelBase ? p - MultiTapLevelBase
                                                   : p;
    vc_.refreshEffectView(!step.whole);
}

void EditHistory::afterMove() {
    if (silent_ || stop_ == Stop::None)
        return;
    const Stop stop = std::exchange(stop_, Stop::None);
    const int at = [this] {
        for (int i = 0; i < stack_->count(); ++i)
            if (stack_->command(i) == stoppedAt_)
                return i;
        return stack_->index();
    }();
    const QString text = stoppedAt_ ? stoppedAt_->text() : QString();
    stoppedAt_ = nullptr;
    // The stack moved past the step that did not go through: put its index back to it.
    silent_ = true;
    stack_->setIndex(stopWay_ == Way::Back ? at + 1 : at);
    silent_ = false;
    if (stop == Stop::Stale) {
        clear();
        vc_.showInfoText("[Error] The shown tone has changed: its edit history is cleared.");
        return;
    }
    vc_.showInfoText(QString("[Error] ") + (stopWay_ == Way::Back ? "Undo " : "Redo ") + text +
                     " failed.");
}

} // namespace vimbal
