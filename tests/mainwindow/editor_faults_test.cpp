// SPDX-License-Identifier: GPL-3.0-or-later
// The editor under the simulator's faults: Connect, the tone file buttons and the project file
// buttons. Whatever goes wrong, the window survives and says so on its message line, the user's
// files keep their bytes and no temporary file is left, and on the next sync tick either the
// loop runs on or the link-lost appearance shows.

#include "gui_harness.h"
#include "model/project_file.h"
#include "model/tone_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

namespace vimbal::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

class FileQuestions : public ScriptedQuestions {
  public:
    std::optional<QString> path;
    std::optional<QString> chooseOpenFile(const QString&) override { return path; }
    std::optional<QString> chooseSaveFile(const QString&) override { return path; }
};

Bytes readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::map<std::string, Bytes> folderContents(const std::filesystem::path& folder) {
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = readBytes(entry.path());
    return files;
}

enum class Action { Connect, ToneIn, ToneOut, ProjectIn, ProjectOut };

struct Operation {
    const char* name;
    Action action;
    const char* request; // the command the faults aim at
    const char* fileName;
};

struct Fault {
    const char* name;
    void (*apply)(sim::SimFaults& faults, const std::string& request);
};

// What the row ends in: the message line right after the action, and whether the next sync
// tick finds the instrument still there.
struct Outcome {
    QString message;
    bool linkLost = false;
    bool fileReplaced = false; // a save that worked
};

const std::vector<Fault>& faults() {
    static const std::vector<Fault> table = {
        {"Silence", [](sim::SimFaults& f, const std::string& r) { f.silentOn = {r}; }},
        {"BadStatus",
         [](sim::SimFaults& f, const std::string& r) {
             f.statusOn = {{r, "5"}};
         }},
        {"HangUpMidReply", [](sim::SimFaults& f, const std::string& r) { f.hangUpOn = {r}; }},
        {"LineDeadMidTransfer", [](sim::SimFaults& f, const std::string& r) { f.dieOn = {r}; }},
        {"RefusedUpload", [](sim::SimFaults& f, const std::string&) { f.uploadFinalStatus = 2; }},
        {"BadChecksum",
         [](sim::SimFaults& f, const std::string&) { f.corruptEditBuffChecksum = true; }},
        {"NoVersion", [](sim::SimFaults& f, const std::string&) { f.silentOn = {"vMG0"}; }},
        {"FlippedDownloadBit",
         [](sim::SimFaults& f, const std::string&) { f.flipDownloadBit = true; }},
    };
    return table;
}

const std::vector<Operation>& operations() {
    static const std::vector<Operation> table = {
        {"Connect", Action::Connect, "vMGE", nullptr},
        {"ToneIn", Action::ToneIn, "vME7", "mine.prm"},
        {"ToneOut", Action::ToneOut, "vME6", "old.prm"},
        {"ProjectIn", Action::ProjectIn, "vME9", "mine.prj"},
        {"ProjectOut", Action::ProjectOut, "vME8", "old.prj"},
    };
    return table;
}

const QString Lost = "Vimbal Disconnected !!";

// Each action under the faults that reach it: only Connect asks for the version, and saving a
// tone file does not talk to the instrument at all.
const std::map<std::pair<std::string, std::string>, Outcome>& outcomes() {
    static const QString NamesMissing =
        "[Error] The tone names did not all arrive: the name lists may be incomplete. Disconnect "
        "and Connect again to read them.";
    static const QString LostConnecting = "[Error] The line to the Vimbal was lost while connecting.";
    static const QString NotRead = "[Error] The Vimbal's project could not be read. old.prj is not Saved.";
    const auto notReplaced = [](const char* why) {
        return "[Error] Project upload failed: " + QString(why) +
               ". The instrument's project was not replaced.";
    };
    const auto notUploaded = [](const char* why) {
        return "[Error] Tone upload failed: " + QString(why) + ".";
    };
    static const char* const NoAnswer = "the instrument did not answer the upload request";
    static const char* const Refused = "the instrument refused the upload";
    static const char* const NotConfirmed = "the instrument did not confirm the upload";
    static const char* const DataSize =
        "the instrument reports DATA_SIZE_ERR (the data has the wrong size)";
    static const QString MayBeIncomplete =
        "[Error] The line to the Vimbal dropped during the upload: the Vimbal's project may be "
        "incomplete. The project it held before is kept as backup {backup}: once the Vimbal is "
        "back, choose it in File > Restore Backup... to bring it back.";
    static const std::map<std::pair<std::string, std::string>, Outcome> table = {
        // The tone names are the fault's target: Connect says they did not arrive.
        {{"Connect", "Silence"}, {NamesMissing, false}},
        {{"Connect", "BadStatus"}, {NamesMissing, false}},
        {{"Connect", "HangUpMidReply"}, {LostConnecting, true}},
        {{"Connect", "LineDeadMidTransfer"}, {LostConnecting, true}},
        {{"Connect", "RefusedUpload"}, {"", false}},
        {{"Connect", "BadChecksum"},
         {"[Error] The tones of the Vimbal's edit buffers did not arrive whole: the panels do "
          "not show them. Disconnect and Connect again to read them.",
          false}},
        {{"Connect", "NoVersion"}, {"It is not supported\r\n in this version !!", false}},

        {{"ToneIn", "Silence"}, {notUploaded(NoAnswer), false}},
        {{"ToneIn", "BadStatus"}, {notUploaded(Refused), false}},
        {{"ToneIn", "HangUpMidReply"}, {notUploaded(NotConfirmed), true}},
        {{"ToneIn", "LineDeadMidTransfer"}, {notUploaded(NotConfirmed), true}},
        {{"ToneIn", "RefusedUpload"}, {notUploaded(DataSize), false}},
        {{"ToneIn", "BadChecksum"}, {"[Error] Tone file is not Loaded.", false}},

        // The pair shown is written from the window's records: the instrument is not asked.
        {{"ToneOut", "Silence"}, {"old.prm is Saved.", false, true}},
        {{"ToneOut", "LineDeadMidTransfer"}, {"old.prm is Saved.", false, true}},

        // Beside the message line, naming the backup taken ({backup}).
        {{"ProjectIn", "Silence"}, {notReplaced(NoAnswer), false}},
        {{"ProjectIn", "BadStatus"}, {notReplaced(Refused), false}},
        {{"ProjectIn", "HangUpMidReply"}, {MayBeIncomplete, true}},
        {{"ProjectIn", "LineDeadMidTransfer"}, {MayBeIncomplete, true}},
        {{"ProjectIn", "RefusedUpload"}, {notReplaced(DataSize), false}},
        {{"ProjectIn", "BadChecksum"},
         {"mine.prj is Loaded. The project as it was before is kept as backup {backup}; File > "
          "Restore Backup... brings it back.",
          false}},

        {{"ProjectOut", "Silence"}, {NotRead, false}},
        {{"ProjectOut", "BadStatus"}, {NotRead, false}},
        {{"ProjectOut", "HangUpMidReply"}, {NotRead, true}},
        {{"ProjectOut", "LineDeadMidTransfer"}, {NotRead, true}},
        {{"ProjectOut", "RefusedUpload"}, {"old.prj is Saved.", false, true}},
        {{"ProjectOut", "BadChecksum"}, {"old.prj is Saved.", false, true}},
        {{"ProjectOut", "FlippedDownloadBit"},
         {"[Error] The Vimbal's project failed its check sum. old.prj is not Saved.", false}},
    };
    return table;
}

// The file a row starts with: a file to load, or what an earlier save left at the target.
Bytes startingFile(const Operation& op, const sim::SimInstrument& sim) {
    switch (op.action) {
    case Action::ToneIn: {
        CurrentToneData tones;
        tones.instToneData = sim.storedTone(InstProcessor, 5);
        tones.effectToneData = sim.storedTone(EffectProcessor, 9);
        return *buildToneFile(tones);
    }
    case Action::ProjectIn:
        return sim.projectImage();
    case Action::ToneOut:
        return Bytes(ToneFileSize, 0xA5);
    case Action::ProjectOut:
        return Bytes(ProjectImageSize, 0x5A);
    case Action::Connect:
        break;
    }
    return {};
}

using Row = std::tuple<Operation, Fault>;

void PrintTo(const Row& row, std::ostream* os) {
    *os << std::get<0>(row).name << " under " << std::get<1>(row).name;
}

// Every row of the outcome table.
std::vector<Row> rows() {
    std::vector<Row> out;
    for (const auto& [key, outcome] : outcomes()) {
        const auto op = std::find_if(operations().begin(), operations().end(),
                                     [&](const Operation& o) { return key.first == o.name; });
        const auto fault = std::find_if(faults().begin(), faults().end(),
                                        [&](const Fault& f) { return key.second == f.name; });
        if (op != operations().end() && fault != faults().end())
            out.emplace_back(*op, *fault);
    }
    return out;
}

class EditorFaults : public ::testing::TestWithParam<Row> {};

TEST_P(EditorFaults, WindowSurvivesSaysSoAndKeepsTheFiles) {
    const auto& [op, fault] = GetParam();
    const Outcome& expected = outcomes().at({op.name, fault.name});

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path folder = dir.path().toStdString();
    auto files = std::make_shared<FileQuestions>();
    GuiHarness h;
    h.questions = files;
    sim::SimFaults simFaults;
    fault.apply(simFaults, op.request);
    simFaults.uploadTimeout = std::chrono::milliseconds(300);

    if (op.action == Action::Connect) {
        h.sim.setFaults(simFaults);
        h.start();
        ASSERT_TRUE(h.waitFor([&] { return h.ui().ButtonConnect->isEnabled(); }));
        h.ui().ButtonConnect->click();
    } else {
        h.start();
        ASSERT_TRUE(h.connect());
        h.vc->updateFileAndProjectButtons();
        const auto path = folder / op.fileName;
        writeBytes(path, startingFile(op, h.sim));
        files->path = QString::fromStdString(path.string());
        h.sim.setFaults(simFaults);
        h.vc->showInfoText("");
        const std::map<Action, QPushButton*> buttons = {{Action::ToneIn, h.ui().ButtonToneIn},
                                                        {Action::ToneOut, h.ui().ButtonToneOut},
                                                        {Action::ProjectIn, h.ui().ButtonPrjIn},
                                                        {Action::ProjectOut, h.ui().ButtonPrjOut}};
        const auto before = folderContents(folder);
        buttons.at(op.action)->click();

        const auto after = folderContents(folder);
        if (expected.fileReplaced) {
            ASSERT_EQ(after.size(), 1u) << "a temporary file was left behind";
            const Bytes written = after.begin()->second;
            EXPECT_NE(written, before.begin()->second);
            EXPECT_TRUE(op.action == Action::ToneOut ? checkToneFile(written).accepted()
                                                     : checkProjectFile(written).accepted());
        } else {
            EXPECT_EQ(after, before) << "the user's file changed or a file was left behind";
        }
    }
    // A project upload's outcome stays beside the message line, whatever comes after it.
    const char* const line = op.action == Action::ProjectIn ? "LabelOutcome" : "TextFieldInfo";
    QString message = expected.message;
    if (message.contains("{backup}")) {
        const auto backups = folderContents(h.backups.path().toStdString());
        ASSERT_EQ(backups.size(), 1u);
        message.replace("{backup}", QString::fromStdString(backups.begin()->first));
    }
    EXPECT_EQ(h.text(line).toStdString(), message.toStdString());

    // The next sync tick: the loop carries on, or the window shows the link is gone.
    h.sim.setFaults({});
    const bool wasConnected = h.vc->session().isSerialConnected() && h.vc->session().isEditMode();
    const bool ticking = h.vc->syncTimer()->isActive();
    h.vc->updateViewOnTimer();
    if (expected.linkLost) {
        // Only a sync tick brings the link-lost appearance and the port search: one must come.
        if (op.action != Action::Connect) {
            EXPECT_TRUE(ticking) << "no tick will show the link is gone";
        }
        h.vc->updateViewOnTimer();
        EXPECT_EQ(h.text("TextFieldInfo"), Lost);
        // What the step said stays readable beside the lost-line message.
        EXPECT_EQ(h.text("LabelOutcome").toStdString(), message.toStdString());
        EXPECT_FALSE(h.vc->session().isSerialConnected());
        EXPECT_EQ(h.vc->fileDescriptor(), -1);
        EXPECT_TRUE(h.vc->connectTimer()->isActive()) << "the port search does not run again";
    } else if (op.action != Action::Connect || wasConnected) {
        EXPECT_TRUE(h.vc->session().isSerialConnected());
        EXPECT_TRUE(h.vc->syncTimer()->isActive()) << "the sync loop stopped";
        EXPECT_TRUE(h.ui().ButtonDiscon->isEnabled());
    } else {
        // A refused instrument: no sync loop, and nothing on the window pretends otherwise.
        EXPECT_FALSE(h.vc->syncTimer()->isActive());
        EXPECT_FALSE(h.ui().ButtonDiscon->isEnabled());
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, EditorFaults, ::testing::ValuesIn(rows()), [](const auto& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
});

} // namespace
} // namespace vimbal::test
