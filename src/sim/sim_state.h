// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the simulated instrument knows and how it answers one command. No I/O here: the
// pseudo-terminal server (sim_instrument.h) feeds it complete command lines and upload packets
// and writes back the bytes it returns.

#include "model/records.h"
#include "sim/sim_faults.h"
#include "sim/sim_meters.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vimbal::sim {

inline constexpr int ProjectImageBytes = 32512;

// Status values of a binary upload's final reply.
inline constexpr int UploadOK = 0;
inline constexpr int UploadTimeout = 1;
inline constexpr int UploadDataSizeErr = 2;
inline constexpr int UploadCheckSumErr = 3;

enum class UploadKind { None, EditBuffer, Project };

struct SimReply {
    std::vector<std::uint8_t> bytes; // what goes back on the line (may be empty: silence)
    UploadKind expectUpload = UploadKind::None; // a binary packet follows from the editor
    int uploadProcessor = 0;
    bool hangUp = false; // send half of `bytes`, then drop the line
    bool die = false;    // die halfway through the reply, or through the upload it announces
};

class SimState {
  public:
    SimState();

    SimReply handleCommand(const std::string& line);
    // A complete upload packet (length field included) for the upload announced last.
    SimReply handlePacket(UploadKind kind, int processor, const std::vector<std::uint8_t>& packet);
    SimReply uploadTimedOut() const;

    void setFaults(SimFaults faults) { faults_ = std::move(faults); }
    const SimFaults& faults() const { return faults_; }

    int mode() const { return mode_; }
    void setMode(int mode) { mode_ = mode; }

    // The project image as a download would deliver it (selection and checksum brought up to date).
    std::vector<std::uint8_t> projectImage() const;
    // Replaces the project; false (nothing changed) when the image is not a valid project.
    bool loadProjectImage(const std::vector<std::uint8_t>& image);

    const CurrentToneData& editBuffers() const { return editBuffers_; }
    CurrentToneInfo currentInfo() const;
    ProjectToneData storedTone(int processor, int slot) const;
    ProjectGrpList group(int group) const;

  private:
    std::string statusFor(const std::string& line, const std::string& ok) const;
    SimReply status(const std::string& text) const;

    SimReply selectGroup(const std::vector<int>& args);
    SimReply writeGroup(const std::vector<int>& args);
    SimReply changeToneNum(const std::vector<int>& args);
    SimReply changeParam(const std::vector<int>& args);
    SimReply changeName(const std::string& args);
    SimReply writeEditBuffToProject(const std::vector<int>& args);
    SimReply editBufferText(int processor) const;
    SimReply projectDownload() const;
    SimReply modeSwitch(const std::vector<int>& args);
    SimReply text(const std::string& body) const;

    ProjectToneData& buffer(int processor);
    void loadTone(int processor, int slot);
    void selectEntry(int group, int entry);
    int groupCount(int group) const;
    void setGroupCount(int group, int count);
    std::pair<int, int> groupEntry(int group, int entry) const;
    void setGroupEntry(int group, int entry, int inst, int effect);
    bool editCommandAllowed() const;

    std::vector<std::uint8_t> image_;
    CurrentToneData editBuffers_;
    int mGrp_ = 0;
    int mNum_ = 0;
    int instNum_ = 0;
    int effectNum_ = 0;
    int mode_ = 0;
    SimFaults faults_;
    mutable SimMeters meters_;
};

} // namespace vimbal::sim
