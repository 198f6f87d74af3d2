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
    const bool ok = ExtSelectGroup(link, group, entry, true);
    noticeLinkState();
    return ok;
}

bool ViewController::cmdExtWriteGroup(int group, int entry, int count, bool flag) {
    const bool ok = ExtWriteGroup(link, group, entry, count, flag);
    noticeLinkState();
    return ok;
}

int ViewController::cmdExtChangeToneNum(int dsp, int tone, bool flag) {
    const int status = ExtChangeToneNum(link, dsp, tone, flag);
    noticeLinkState();
    return status;
}

int ViewController::cmdExtChangeEditBuffParam(int dsp, int index, int value,
                                              ValueSource source) {
    const int status = ExtChangeEditBuffParam(link, dsp, index, value, true);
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
    const bool ok = ExtWriteEditBuffToProject(link, dsp, slot, true);
    noticeLinkState();
    return ok;
}

int ViewController::cmdExtGetEditBuff(int dsp) {
    const int status =
        ExtGetEditBuff(link, dsp, true, currentToneData,
                       [this](const std::string& m) { showInfoText(QString::fromStdString(m)); });
    noticeLinkState();
    return status;
}

void ViewController::cmdGetCurrentToneInfo() {
    GetCurrentGroupToneNum(link, currentToneInfo);
    GetCurrentToneName(link, currentToneInfo);
    noticeLinkState();
}

bool ViewController::cmdGetProjectGroupList(int group, ProjectGrpList& target) {
    const bool ok = GetProjectGroupList(link, group, target);
    noticeLinkState();
    return ok;
}

GroupList ViewController::cmdReadGroupList(int group) {
    GroupList list = readGroupList(link, group, &prjGrpList);
    noticeLinkState();
    return list;
}

bool ViewController::cmdGetProjectToneName() {
    prjToneNameList.instNames.clear();
    prjToneNameList.effectNames.clear();
    GetProjectToneName(link, prjToneNameList);
    noticeLinkState();
    return prjToneNameList.instNames.size() == static_cast<std::size_t>(Dsp1PatchNum) &&
           prjToneNameList.effectNames.size() == static_cast<std::size_t>(Dsp2PatchNum);
}

} // namespace vimbal
