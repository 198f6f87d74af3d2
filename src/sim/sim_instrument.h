// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A simulated Vimbal on a pseudo-terminal. It answers every command of the editor's protocol
// from its own thread, keeps a transcript of the bytes it received, can pace its replies at the
// real line rate and can be told to misbehave (see SimFaults).
//
//   vimbal::sim::SimInstrument sim;
//   if (!sim.start()) { ...sim.lastError()... }
//   openSerialLink(sim.path());   // the slave side, or the symlink when one was asked for
//   ...
//   sim.stop();                   // also done by the destructor

#include "model/records.h"
#include "sim/sim_faults.h"
#include "sim/sim_state.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vimbal::sim {

// 115200 baud with 8 data bits, no parity and one stop bit: 10 bits a byte.
inline constexpr double RealLineBytesPerSecond = 11520.0;

struct SimOptions {
    // When set, a symbolic link at this path points to the slave side while the simulator runs.
    std::string linkPath;
    // Pace replies (and the handling of what arrives) at the real line rate.
    bool realtime = false;
    // The mode reported at start: 0 home, 1 edit, 9 or another value for a busy instrument.
    int initialMode = 0;
    // Keep the transcript of received bytes. A long-running demo can switch it off: the
    // meter polling alone adds about 2 MB an hour.
    bool keepTranscript = true;
    // Return to the starting mode whenever nobody holds the line any more (the editor quit or
    // was killed in edit mode), instead of staying busy until restarted. The simulator then does
    // not hold the line open itself, so it can see the last user close it.
    bool resetModeWhenLineCloses = false;
    // When set, every received byte is also appended to this file as it arrives, so that a
    // test can read what a simulator in another process was sent, even after it was killed.
    std::string transcriptFile;
    // How the simulator dies for SimFaults::dieOn (the program kills itself); empty: the line
    // is dropped as by a hang-up.
    std::function<void()> die;
    SimFaults faults;
};

class SimInstrument {
  public:
    explicit SimInstrument(SimOptions options = {});
    ~SimInstrument();
    SimInstrument(const SimInstrument&) = delete;
    SimInstrument& operator=(const SimInstrument&) = delete;

    // Opens the pseudo-terminal and starts serving. False (see lastError) when it could not.
    bool start();
    // Stops serving, closes the pseudo-terminal and removes the link. Safe to call twice.
    void stop();
    bool isRunning() const;
    // True once a hang-up fault has dropped the line.
    bool hasHungUp() const;

    // The path to open: the link when one was asked for, otherwise the slave device.
    std::string path() const;
    std::string slavePath() const;
    std::string lastError() const;

    // Every byte received since start (or the last clear), in order.
    std::vector<std::uint8_t> transcript() const;
    std::string transcriptText() const;
    void clearTranscript();

    // The instrument's state, read or changed while it runs.
    void setFaults(SimFaults faults);
    void setMode(int mode);
    int mode() const;
    std::vector<std::uint8_t> projectImage() const;
    bool loadProjectImage(const std::vector<std::uint8_t>& image);
    CurrentToneData editBuffers() const;
    CurrentToneInfo currentInfo() const;
    ProjectToneData storedTone(int processor, int slot) const;
    ProjectGrpList group(int group) const;

  private:
    struct Io;
    void serve();

    SimOptions options_;
    mutable std::mutex mutex_; // guards state_, transcript_, error_
    SimState state_;
    std::vector<std::uint8_t> transcript_;
    std::string error_;
    std::string slavePath_;
    std::unique_ptr<Io> io_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> hungUp_{false};
};

} // namespace vimbal::sim
