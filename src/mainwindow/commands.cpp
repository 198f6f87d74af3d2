// The instrument commands as operations of the controller: each runs on the controller's link
// and records, and afterwards notices a link that a read or write error has closed.

#include "mainwindow/edit_history.h"
#include "mainwindow/view_controller.h"
#include "protocol/command_set.h"
#include "protocol/edit_buffer_transfer.h"
#include "protocol/project_transfer.h"

#include <QTimer>

namespace vimbal {

void ViewController::noticeLinkState() {
    // A link closed by an I/O error leaves nothing to talk to: drop the connected flag so the
    // next sync tick shows the link-lost appearance instead of a window whose commands all fail.
    if (isSerialConnected && !link.isOpen())
        isSerialConnected = false;
}

bool ViewController::cmdExtSelectGroup(int group, int entry) {
    const bool ok = ExtSelectGroup(link, group, entry, true).ok();
    noticeLinkState();
    return ok;
}

bool ViewController::cmdExtWriteGroup(int group, int entry, int count, bool flag) {
    const bool ok = ExtWriteGroup(link, group, entry, count, flag).ok();
    noticeLinkState();
    return ok;
}

int ViewController::cmdExtChangeToneNum(int dsp, int tone, bool flag) {
    const int status = ExtChangeToneNum(link, dsp, tone, flag).ok() ? StatusOK : StatusERR;
    noticeLinkState();
    return status;
}

int ViewController::cmdExtChangeEditBuffParam(int dsp, int index, int value,
                                              ValueSource source) {
    const int status =
        ExtChangeEditBuffParam(link, dsp, index, value, true).ok() ? StatusOK : StatusERR;
    noticeLinkState();
    // The handler stores the value after this returns: tell the windows once it has, and
    // record the step for Undo then.
    if (status == StatusOK)
        editHistory_->noteChange(dsp, false);
    if (status == StatusOK)
        QTimer::singleShot(0, this, [this, dsp, index, source] {
            emit shownToneValueChanged(dsp, index, source);
        });
    return status;
}

bool ViewController::cmdExtWriteEditBuffToProject(int dsp, int slot) {
    const bool ok = ExtWriteEditBuffToProject(link, dsp, slot, true).ok();
    noticeLinkState();
    return ok;
}

int ViewController::cmdExtGetEditBuff(int dsp) {
    Reply<ProjectToneData> read =
        ExtGetEditBuff(link, dsp, true,
                       [this](const std::string& m) { showInfoText(QString::fromStdString(m)); });
    if (read.ok())
        (dsp == InstProcessor ? currentToneData.instToneData : currentToneData.effectToneData) =
            std::move(read.value);
    const int status = read.ok() ? StatusOK : StatusERR;
    noticeLinkState();
    // The window starts again from what the instrument holds: a stored tone put aside for a
    // window is not given back any more.
    if (status == StatusOK && (dsp == InstProcessor || dsp == EffectProcessor))
        snapshotLoans_[static_cast<std::size_t>(dsp)].reset();
    return status;
}

void ViewController::cmdGetCurrentToneInfo() {
    if (const auto selection = GetCurrentGroupToneNum(link); selection.ok())
        setCurrentGroupToneNum(currentToneInfo, selection.value);
    if (auto names = GetCurrentToneName(link); names.ok())
        currentToneInfo.toneName = std::move(names.value);
    noticeLinkState();
}

Reply<ProjectGrpList> ViewController::cmdGetProjectGroupList(int group) {
    Reply<ProjectGrpList> read = GetProjectGroupList(link, group);
    noticeLinkState();
    return read;
}

GroupList ViewController::cmdReadGroupList(int group) {
    Reply<ProjectGrpList> read = GetProjectGroupList(link, group);
    GroupList list = groupListFromReply(read);
    if (list.readable)
        prjGrpList = std::move(read.value);
    noticeLinkState();
    return list;
}

bool ViewController::cmdGetProjectToneName() {
    Reply<ProjectToneNameList> names = GetProjectToneName(link);
    prjToneNameList = std::move(names.value);
    noticeLinkState();
    return names.ok();
}

} // namespace vimbal
