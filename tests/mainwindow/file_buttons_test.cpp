// SPDX-License-Identifier: GPL-3.0-or-later
// The four file buttons against the simulated instrument: the bytes of the files written, the
// commands sent for an accepted file, and nothing sent for a rejected one.

#include "gui_harness.h"
#include "model/tone_image.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sys/stat.h>

namespace vimbal::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Stands in for the file panels. It returns the preset paths, where an unset optional means the
// panel was cancelled, and records every extension asked for in call order.
class FileQuestions : public ScriptedQuestions {
  public:
    std::optional<QString> openPath;
    std::optional<QString> savePath;
    std::vector<QString> extensions; // asked for, in order

    std::optional<QString> chooseOpenFile(const QString& extension) override {
        extensions.push_back(extension);
        return openPath;
    }
    std::optional<QString> chooseSaveFile(const QString& extension) override {
        extensions.push_back(extension);
        return savePath;
    }
};

// Returns an empty vector when the file cannot be opened, so a missing file compares equal to an
// empty one.
Bytes readBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = f.readAll();
    return Bytes(data.begin(), data.end());
}

void writeBytes(const QString& path, const Bytes& bytes) {
    // Truncation replaces any earlier content. Write failures are not reported.
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Reads a little-endian value: the bytes 17 01 19 20 give 0x20190117. Only the top byte is cast
// before its shift, because a byte of 0x80 or more shifted left by 24 would overflow int after
// promotion.
std::uint32_t le32(const Bytes& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Writes the low byte first, the inverse of le32.
void putLe32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Only the low 16 bits of v are written, low byte first.
void putLe16(Bytes& b, std::size_t at, int v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

// Sum of every byte but the last four, stored in the last four.
void seal(Bytes& b) {
    // For a 392-byte tone file this sums bytes 0 to 387 and stores the sum at 388, matching the
    // check ToneOut's test makes.
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 4 < b.size(); ++i)
        sum += b[i];
    putLe32(b, b.size() - 4, sum);
}

// A tone file laid out by hand: identifier, the two tone images padded to 192 bytes, sum.
Bytes handMadeToneFile(std::uint32_t id, const ProjectToneData& inst,
                       const ProjectToneData& effect) {
    // 392 bytes are 4 of identifier, two 192-byte slots and 4 of sum. Inst starts at 4 and Effect
    // at 196. Slot bytes that the image does not fill stay zero.
    Bytes b(392, 0);
    putLe32(b, 0, id);
    const Bytes i = toneImage(inst);
    const Bytes e = toneImage(effect);
    std::copy(i.begin(), i.end(), b.begin() + 4);
    std::copy(e.begin(), e.end(), b.begin() + 196);
    seal(b);
    return b;
}

class FileButtons : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The questions are installed before start, so the window uses these panels from the
        // beginning.
        h.questions = files;
        h.start();
        ASSERT_TRUE(h.connect());
        ASSERT_TRUE(h.vc->syncTimer()->isActive());
        // Enables the file and project buttons now, instead of waiting for the first tick of the
        // sync timer.
        h.vc->updateFileAndProjectButtons(); // as the first sync tick does
        h.sim.clearTranscript();
        h.console.clear();
    }
    QString path(const char* name) const { return dir.filePath(name); }
    bool sent(const std::string& command) const {
        return h.sim.transcriptText().find(command) != std::string::npos;
    }
    // The instrument's own project selecting `group` (and `entry`), offered as p.prj by the open
    // panel, with the instrument answering `status` to `command`.
    Bytes offerProjectRefusing(std::int16_t group, std::optional<std::int16_t> entry,
                               const char* command, const char* status) {
        Bytes image = h.sim.projectImage();
        putLe16(image, 32064, group);
        if (entry)
            putLe16(image, 32066, *entry);
        seal(image);
        writeBytes(path("p.prj"), image);
        files->openPath = path("p.prj");
        sim::SimFaults faults;
        faults.statusOn = {{command, status}};
        h.sim.setFaults(faults);
        return image;
    }

    // The members are destroyed in reverse order, so the harness goes before the temporary
    // directory is removed.
    QTemporaryDir dir;
    std::shared_ptr<FileQuestions> files = std::make_shared<FileQuestions>();
    GuiHarness h;
};

TEST_F(FileButtons, ToneOutWritesTheShownPairInTheToneFileLayout) {
    files->savePath = path("pair.prm");
    // An unsaved edit is part of what is written.
    ASSERT_EQ(h.vc->session().changeValue(InstProcessor, 55, 77), StatusOK);
    h.sim.clearTranscript();
    h.ui().ButtonToneOut->click();

    const Bytes file = readBytes(path("pair.prm"));
    ASSERT_EQ(file.size(), 392u);
    // These are the bytes of 0x20190117 stored little endian.
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{0x17, 0x01, 0x19, 0x20}));
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < 388; ++i)
        sum += file[i];
    EXPECT_EQ(le32(file, 388), sum);
    // 79 Inst values: the slot ends in 168 - 2*79 = 10 zero bytes.
    ASSERT_EQ(h.vc->session().currentToneData().instToneData.pNum, 79);
    // A value takes 2 bytes and the value area ends at slot byte 192. 168 bytes of values after 24
    // bytes of header, minus 2 × 79, leaves 10 zero bytes at file bytes 186 to 195.
    EXPECT_EQ(Bytes(file.begin() + 186, file.begin() + 196), Bytes(10, 0));
    const auto inst = parseToneImage(std::span(file).subspan(4, 192));
    ASSERT_TRUE(inst);
    EXPECT_EQ(inst->pVal[55], 77);
    EXPECT_EQ(std::string(inst->name.c_str()), h.vc->session().currentToneData().instToneData.name);

    EXPECT_EQ(files->extensions, std::vector<QString>{"prm"});
    EXPECT_TRUE(h.logged("URL: " + path("pair.prm").toStdString()));
    EXPECT_EQ(h.text("TextFieldInfo"), "pair.prm is Saved.");
    EXPECT_TRUE(h.vc->syncTimer()->isActive());
    EXPECT_EQ(h.sim.transcriptText(), ""); // the instrument is not asked anything
}

TEST_F(FileButtons, ToneOutIntoAnUnwritablePlaceSaysSoAndWritesNothing) {
    // The folder does not exist, so the write fails with the system's error text. The sync timer
    // keeps running.
    files->savePath = path("missing-folder/pair.prm");
    h.ui().ButtonToneOut->click();
    EXPECT_FALSE(QFile::exists(path("missing-folder/pair.prm")));
    EXPECT_TRUE(h.logged("Write Tone Binary File Error!!"));
    EXPECT_EQ(h.text("TextFieldInfo"),
              "[Error] pair.prm is not Saved (No such file or directory).");
    EXPECT_TRUE(h.vc->syncTimer()->isActive());
}

// Edit buffers that did not arrive whole leave nothing to save: the user's file stays as it was.
TEST(FileButtonsUnread, ToneOutWithTheEditBuffersUnreadLeavesTheFileAsItWas) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto files = std::make_shared<FileQuestions>();
    GuiHarness h;
    h.questions = files;
    h.start();
    sim::SimFaults faults;
    // The corrupted checksum on the edit buffers means the Inst tone never arrives whole at
    // connect. The connect result is not asserted for that reason.
    faults.corruptEditBuffChecksum = true;
    h.sim.setFaults(faults);
    h.connect();
    h.vc->updateFileAndProjectButtons();
    const QString file = dir.filePath("kept.prm");
    // A file of 392 bytes of 0xA5 that must survive untouched.
    const Bytes before(392, 0xA5);
    writeBytes(file, before);
    files->savePath = file;
    h.ui().ButtonToneOut->click();
    EXPECT_EQ(readBytes(file), before);
    EXPECT_EQ(h.text("TextFieldInfo"),
              "[Error] kept.prm is not Saved (the Inst tone was not read from the Vimbal).");
}

TEST_F(FileButtons, ToneInUploadsBothTonesAndShowsTheLoadedState) {
    // Another stored pair, under the older identifier, so the tones differ from what is shown.
    const ProjectToneData inst = h.sim.storedTone(InstProcessor, 5);
    const ProjectToneData effect = h.sim.storedTone(EffectProcessor, 9);
    ASSERT_NE(inst.pVal, h.vc->session().currentToneData().instToneData.pVal);
    // Tones 5 and 9 stored under 0x20161213. The ProjectIn test also accepts this identifier for
    // projects.
    writeBytes(path("old.prm"), handMadeToneFile(0x20161213, inst, effect));
    files->openPath = path("old.prm");
    h.ui().ButtonToneIn->click();

    EXPECT_EQ(files->extensions, std::vector<QString>{"prm"});
    const std::string wire = h.sim.transcriptText();
    const auto instUp = wire.find("vME7:0,0,1\r\n");
    const auto effectUp = wire.find("vME7:1,0,1\r\n");
    ASSERT_NE(instUp, std::string::npos);
    ASSERT_NE(effectUp, std::string::npos);
    // Inst must be uploaded before Effect.
    EXPECT_LT(instUp, effectUp);
    EXPECT_EQ(h.sim.editBuffers().instToneData.pVal, inst.pVal);
    EXPECT_EQ(h.sim.editBuffers().effectToneData.pVal, effect.pVal);
    EXPECT_EQ(h.vc->session().currentToneData().instToneData.pVal, inst.pVal);
    EXPECT_EQ(h.vc->session().currentToneDataCopyForCancel().effectToneData.pVal, effect.pVal);

    EXPECT_EQ(h.console.at(0), "URL: " + path("old.prm").toStdString());
    EXPECT_EQ(h.console.at(1), "Read Tone Binary: ID OK.");
    EXPECT_EQ(h.console.at(2), "Read Tone Binary: CSum OK.");
    EXPECT_EQ(h.text("TextFieldInfo"), "old.prm is Loaded.");
    EXPECT_TRUE(h.vc->session().isToneInstLoaded() && h.vc->session().isToneEffectLoaded());
    EXPECT_FALSE(h.vc->session().isToneInstEdited() || h.vc->session().isToneEffectEdited());
    MainWindowUi& u = h.ui();
    // After a load, both tones count as loaded and unedited. Original is disabled, Save is
    // enabled, and Factlib and Rnd are disabled.
    for (QPushButton* b : {u.ButtonInstOriginal, u.ButtonEffectOriginal}) {
        EXPECT_FALSE(b->isEnabled());
        EXPECT_EQ(b->text(), "Original");
    }
    for (QPushButton* b :
         {u.ButtonInstSave, u.ButtonInstSaveAs, u.ButtonEffectSave, u.ButtonEffectSaveAs})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    for (QPushButton* b :
         {u.ButtonInstFactlib, u.ButtonInstRnd, u.ButtonEffectFactlib, u.ButtonEffectRnd})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(h.vc->syncTimer()->isActive());
}

TEST_F(FileButtons, ToneInThatTheInstrumentRefusesIsNoLoad) {
    writeBytes(path("t.prm"), handMadeToneFile(0x20190117, h.sim.storedTone(InstProcessor, 5),
                                               h.sim.storedTone(EffectProcessor, 9)));
    files->openPath = path("t.prm");
    sim::SimFaults faults;
    // A final status of 3 is reported as CHECK_SUM_ERR. The instrument keeps its buffers, and the
    // window shows them.
    faults.uploadFinalStatus = 3;
    h.sim.setFaults(faults);
    const CurrentToneData buffers = h.sim.editBuffers();
    h.ui().ButtonToneIn->click();
    EXPECT_EQ(h.text("TextFieldInfo"), "[Error] Tone upload failed: the instrument reports "
                                       "CHECK_SUM_ERR (the data arrived damaged).");
    EXPECT_EQ(h.sim.editBuffers(), buffers);
    // The window shows what the instrument still plays.
    EXPECT_EQ(h.vc->session().currentToneData().instToneData.pVal, buffers.instToneData.pVal);
    EXPECT_TRUE(h.vc->syncTimer()->isActive());
}

struct ToneInFault {
    const char* name;
    // Sets up one fault on a SimFaults that starts empty.
    std::function<void(sim::SimFaults&)> fault;
    const char* message;
};

class ToneInFailing : public FileButtons, public ::testing::WithParamInterface<ToneInFault> {};

// A tone file that does not get into the instrument in full, or cannot be read back from it,
// is no load: the window keeps its tones, snapshot, flags and buttons, the instrument gets back
// what it played, and the message says the load failed.
TEST_P(ToneInFailing, LeavesEverythingAsItWas) {
    writeBytes(path("t.prm"), handMadeToneFile(0x20190117, h.sim.storedTone(InstProcessor, 5),
                                               h.sim.storedTone(EffectProcessor, 9)));
    files->openPath = path("t.prm");
    const CurrentToneData buffers = h.sim.editBuffers();
    const CurrentToneData records = h.vc->session().currentToneData();
    const CurrentToneData snapshot = h.vc->session().currentToneDataCopyForCancel();
    const CurrentToneInfo info = h.vc->session().currentToneInfo();
    const QString instName = h.ui().ComboBoxInstName->currentText();
    sim::SimFaults faults;
    GetParam().fault(faults);
    h.sim.setFaults(faults);

    h.ui().ButtonToneIn->click();
    // Faults are cleared right after the click, so the checks that read the simulator's buffers
    // are not affected by them.
    h.sim.setFaults({});

    EXPECT_EQ(h.text("TextFieldInfo"), GetParam().message);
    EXPECT_EQ(h.sim.editBuffers().instToneData.pVal, buffers.instToneData.pVal);
    EXPECT_EQ(h.sim.editBuffers().effectToneData.pVal, buffers.effectToneData.pVal);
    EXPECT_EQ(h.vc->session().currentToneData(), records);
    EXPECT_EQ(h.vc->session().currentToneDataCopyForCancel(), snapshot);
    EXPECT_EQ(h.vc->session().currentToneInfo(), info);
    EXPECT_EQ(h.ui().ComboBoxInstName->currentText(), instName);
    EXPECT_FALSE(h.vc->session().isToneInstLoaded() || h.vc->session().isToneEffectLoaded());
    MainWindowUi& u = h.ui();
    for (QPushButton* b : {u.ButtonInstSave, u.ButtonEffectSave})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    for (QPushButton* b : {u.ButtonInstFactlib, u.ButtonEffectRnd})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(h.vc->syncTimer()->isActive());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ToneInFailing,
    ::testing::Values(ToneInFault{"InstUploadRefused",
                                  [](sim::SimFaults& f) {
                                      // The simulator refuses the Inst upload by answering "1" to
                                      // requests starting "vME7:0". The next case does the same
                                      // for Effect with "vME7:1".
                                      f.statusOn = {{"vME7:0", "1"}};
                                  },
                                  "[Error] Tone upload failed: the instrument refused the upload."},
                      ToneInFault{"EffectUploadRefused",
                                  [](sim::SimFaults& f) {
                                      f.statusOn = {{"vME7:1", "1"}};
                                  },
                                  "[Error] Tone upload failed: the instrument refused the upload."},
                      ToneInFault{"InstReadBackFails",
                                  [](sim::SimFaults& f) { f.silentOn = {"vME6:0"}; },
                                  "[Error] Tone file is not Loaded."},
                      ToneInFault{"ReadBackChecksumWrong",
                                  [](sim::SimFaults& f) { f.corruptEditBuffChecksum = true; },
                                  "[Error] Tone file is not Loaded."}),
    [](const auto& info) { return std::string(info.param.name); });

struct RejectedFile {
    const char* name;
    const char* extension;
    // An empty result means no file is written at all, which gives the missing-file cases.
    std::function<Bytes(GuiHarness&)> bytes; // empty result: no file at all
    const char* consoleLine;
    const char* info;
};

Bytes validToneFile(GuiHarness& h) {
    return handMadeToneFile(0x20190117, h.sim.storedTone(InstProcessor, 3),
                            h.sim.storedTone(EffectProcessor, 3));
}

class RejectedFiles : public FileButtons, public ::testing::WithParamInterface<RejectedFile> {};

TEST_P(RejectedFiles, ChangeNothingAndSendNothing) {
    const RejectedFile& c = GetParam();
    // The third character tells "prm" apart from "prj".
    const QString file = path(c.extension[2] == 'm' ? "x.prm" : "x.prj");
    const Bytes bytes = c.bytes(h);
    if (!bytes.empty())
        writeBytes(file, bytes);
    files->openPath = file;
    const CurrentToneData shown = h.vc->session().currentToneData();
    const CurrentToneData snapshot = h.vc->session().currentToneDataCopyForCancel();
    const CurrentToneData buffers = h.sim.editBuffers();
    const Bytes project = h.sim.projectImage();

    (c.extension[2] == 'm' ? h.ui().ButtonToneIn : h.ui().ButtonPrjIn)->click();

    EXPECT_EQ(files->extensions, std::vector<QString>{c.extension});
    EXPECT_TRUE(h.logged(c.consoleLine));
    EXPECT_EQ(h.text("TextFieldInfo"), QString(c.info));
    // The file is rejected before anything is sent to the instrument.
    EXPECT_EQ(h.sim.transcriptText(), "");
    EXPECT_EQ(h.sim.editBuffers(), buffers);
    EXPECT_EQ(h.sim.projectImage(), project);
    EXPECT_EQ(h.vc->session().currentToneData(), shown);
    EXPECT_EQ(h.vc->session().currentToneDataCopyForCancel(), snapshot);
    EXPECT_FALSE(h.vc->session().isToneInstLoaded() || h.vc->session().isToneEffectLoaded());
    EXPECT_TRUE(h.vc->syncTimer()->isActive());
}

INSTANTIATE_TEST_SUITE_P(
    Read, RejectedFiles,
    ::testing::Values(
        RejectedFile{"ToneMissing", "prm", [](GuiHarness&) { return Bytes{}; },
                     "Read Tone Binary File Error!!",
                     "[Error] x.prm cannot be read (No such file or directory)."},
        RejectedFile{"ToneProjectIdentifier", "prm",
                     [](GuiHarness& h) {
                         Bytes b = validToneFile(h);
                         // 0x20170508 is a project identifier, accepted by ProjectIn's "R"
                         // instance, so the tone button refuses it.
                         putLe32(b, 0, 0x20170508);
                         seal(b);
                         return b;
                     },
                     "Read Tone Data: ID error!!", "[Error] Tone ID is invalid."},
        RejectedFile{"ToneShort", "prm",
                     [](GuiHarness& h) {
                         Bytes b = validToneFile(h);
                         // One byte short of the 392 a tone file needs.
                         b.resize(391);
                         return b;
                     },
                     "Read Tone Data: length error!!", "[Error] Data file is too short."},
        RejectedFile{"ToneOneByteChanged", "prm",
                     [](GuiHarness& h) {
                         Bytes b = validToneFile(h);
                         // Byte 200 lies in the Effect slot. It is changed without resealing, so
                         // only the sum is wrong.
                         b[200] ^= 0x01;
                         return b;
                     },
                     "Read Tone Data: CSum error!!", "[Error] Check Sum is wrong."},
        RejectedFile{"ToneWithTrailingBytes", "prm",
                     [](GuiHarness& h) {
                         Bytes b = validToneFile(h);
                         // A file longer than 392 bytes is reported as a wrong sum, not as a
                         // length error.
                         b.resize(500, 0);
                         return b;
                     },
                     "Read Tone Data: CSum error!!", "[Error] Check Sum is wrong."},
        // The sum is right: what is wrong is said, not a wrong sum.
        RejectedFile{"ToneSlotWith85Values", "prm",
                     [](GuiHarness& h) {
                         Bytes b = validToneFile(h);
                         // Offset 22 of a slot holds the value count. 85 is one more than the 84
                         // that fit in 168 bytes, and resealing keeps the sum right so the count
                         // is the only fault.
                         putLe16(b, 196 + 22, 85);
                         seal(b);
                         return b;
                     },
                     "Read Tone Data: tone error!!",
                     "[Error] A tone in the file cannot be read (the Effect tone claims 85 values; "
                     "a tone holds 0 to 84)."},
        RejectedFile{"ProjectMissing", "prj", [](GuiHarness&) { return Bytes{}; },
                     "Read Project Binary File Error!!",
                     "[Error] x.prj cannot be read (No such file or directory)."},
        RejectedFile{"ProjectToneFile", "prj", validToneFile, "Read Project Data: length error!!",
                     "[Error] Data file is too short."},
        RejectedFile{"ProjectUnknownIdentifier", "prj",
                     [](GuiHarness& h) {
                         Bytes b = h.sim.projectImage();
                         // One above the tone identifier, and not among the project identifiers
                         // that ProjectIn accepts.
                         putLe32(b, 0, 0x20190118);
                         seal(b);
                         return b;
                     },
                     "Read Project Data: ID error!!", "[Error] Project ID is invalid."},
        // A valid sum over a slot that holds no tone.
        RejectedFile{"ProjectSlotWith300Values", "prj",
                     [](GuiHarness& h) {
                         Bytes b = h.sim.projectImage();
                         // Inst slots start at 64 and are 192 bytes each. Slot index 7 is the tone
                         // the message calls 08, and offset 22 is its count.
                         putLe16(b, 64 + 192 * 7 + 22, 300);
                         seal(b);
                         return b;
                     },
                     "Read Project Data: tone error!!",
                     "[Error] A tone in the file cannot be read (Inst tone 08 claims 300 values; "
                     "a tone holds 0 to 84)."},
        RejectedFile{"ProjectTailByteChanged", "prj",
                     [](GuiHarness& h) {
                         Bytes b = h.sim.projectImage();
                         // Changed without resealing. Byte 32400 lies past the slots and before
                         // the sum at 32508.
                         b[32400] ^= 0x80;
                         return b;
                     },
                     "Read Project Data: CSum error!!", "[Error] Check Sum is wrong."}),
    [](const auto& info) { return std::string(info.param.name); });

// Files that are no files at all are refused at once, and the message line says why.
struct UnreadableFile {
    const char* name;
    const char* extension;
    // Returns the path to offer, or an empty string if the file could not be made.
    std::function<QString(const QString& inDir)> make; // the path to offer
    QString info;                                      // with NAME for the file name
};

class UnreadableFiles : public FileButtons,
                        public ::testing::WithParamInterface<UnreadableFile> {};

TEST_P(UnreadableFiles, AreRefusedWithTheReasonOnTheMessageLine) {
    const UnreadableFile& c = GetParam();
    const QString file = c.make(dir.path());
    // An empty path means making the file failed, so the case would test nothing.
    ASSERT_FALSE(file.isEmpty());
    files->openPath = file;
    const Bytes project = h.sim.projectImage();
    QElapsedTimer clock;
    clock.start();
    (QString(c.extension) == "prm" ? h.ui().ButtonToneIn : h.ui().ButtonPrjIn)->click();
    // QElapsedTimer counts milliseconds. Opening a pipe with no writer for reading would block, so
    // the click must return within 2000.
    EXPECT_LT(clock.elapsed(), 2000); // a pipe without a writer is not waited for
    EXPECT_TRUE(h.logged(QString(c.extension) == "prm" ? "Read Tone Binary File Error!!"
                                                        : "Read Project Binary File Error!!"));
    EXPECT_EQ(h.text("TextFieldInfo"), QString(c.info).replace("NAME", QFileInfo(file).fileName()));
    EXPECT_EQ(h.sim.transcriptText(), "");
    EXPECT_EQ(h.sim.projectImage(), project);
    EXPECT_TRUE(h.vc->syncTimer()->isActive());
}

// mkfifo returns 0 on success. The mode 0600 lets only the owner read and write.
QString fifo(const QString& inDir, const char* name) {
    const QString path = inDir + "/" + name;
    return ::mkfifo(path.toLocal8Bit().constData(), 0600) == 0 ? path : QString();
}

// A sparse file of 1 GiB: no disk space needed.
QString gibibyte(const QString& inDir, const char* name) {
    const QString path = inDir + "/" + name;
    QFile f(path);
    // 1 << 30 is 1073741824 bytes, well above the 1048576 limit the message names. Extending an
    // empty file with resize writes no data.
    return f.open(QIODevice::WriteOnly) && f.resize(qint64(1) << 30) ? path : QString();
}

QString linkToDevZero(const QString& inDir, const char* name) {
    const QString path = inDir + "/" + name;
    // A link to /dev/zero, whose reads never run out. The check refuses it as not a regular file.
    return QFile::link("/dev/zero", path) ? path : QString();
}

INSTANTIATE_TEST_SUITE_P(
    Read, UnreadableFiles,
    ::testing::Values(
        UnreadableFile{"ToneFifo", "prm", [](const QString& d) { return fifo(d, "pipe.prm"); },
                       "[Error] NAME cannot be read (not a regular file)."},
        UnreadableFile{"ProjectFifo", "prj", [](const QString& d) { return fifo(d, "pipe.prj"); },
                       "[Error] NAME cannot be read (not a regular file)."},
        UnreadableFile{"ToneOfOneGibibyte", "prm",
                       [](const QString& d) { return gibibyte(d, "big.prm"); },
                       "[Error] NAME cannot be read (file larger than 1048576 bytes)."},
        UnreadableFile{"ProjectOfOneGibibyte", "prj",
                       [](const QString& d) { return gibibyte(d, "big.prj"); },
                       "[Error] NAME cannot be read (file larger than 1048576 bytes)."},
        UnreadableFile{"ProjectDevZero", "prj",
                       [](const QString& d) { return linkToDevZero(d, "zero.prj"); },
                       "[Error] NAME cannot be read (not a regular file)."},
        UnreadableFile{"ToneDevZero", "prm",
                       [](const QString& d) { return linkToDevZero(d, "zero.prm"); },
                       "[Error] NAME cannot be read (not a regular file)."}),
    [](const auto& info) { return std::string(info.param.name); });

// A name an instrument shortened in place keeps its old tail after the zero byte, and a name may
// hold bytes that are no text: content, not damage. The tone file goes to the instrument byte for
// byte, and the window shows the names up to their zero byte.
TEST_F(FileButtons, ToneNamesWithBytesAfterTheirZeroByteAreLoadedAsTheyAre) {
    using namespace std::string_literals;
    ProjectToneData inst = h.sim.storedTone(InstProcessor, 3);
    ProjectToneData effect = h.sim.storedTone(EffectProcessor, 3);
    // The s suffix keeps the embedded zero bytes. Without it, the const char* constructor would
    // stop at the first zero and the test would carry plain names.
    inst.name = "Kick\0e Drum\0\0\0\0\0\0\0\0\0"s;
    effect.name = "Hall\0\xFF\r\n"s;
    writeBytes(path("odd.prm"), handMadeToneFile(0x20190117, inst, effect));
    files->openPath = path("odd.prm");
    h.ui().ButtonToneIn->click();
    EXPECT_EQ(h.text("TextFieldInfo"), "odd.prm is Loaded.");
    EXPECT_TRUE(h.vc->session().isToneInstLoaded() && h.vc->session().isToneEffectLoaded());
    // The snapshot, which Original sends back, holds the file's bytes.
    EXPECT_EQ(toneImage(h.vc->session().currentToneDataCopyForCancel().instToneData), toneImage(inst));
    EXPECT_EQ(h.sim.editBuffers().instToneData.name, "Kick");
    EXPECT_EQ(h.ui().ComboBoxInstName->currentText(), "Kick");
    EXPECT_EQ(h.ui().ComboBoxEffectName->currentText(), "Hall");
}

// The same for a project: the backup of the instrument's project and the upload keep every
// byte, and no check calls such a name a wrong sum.
TEST_F(FileButtons, ProjectNamesWithBytesAfterTheirZeroByteAreBackedUpAndLoaded) {
    using namespace std::string_literals;
    // Names go at byte 2 of a slot: Inst slot 0 at 64 and Effect slot 3 at 15424 + 576. 15424 = 64
    // + 80 × 192. The image is taken by value and resealed.
    auto withNames = [](Bytes image, const std::string& inst, const std::string& effect) {
        std::copy(inst.begin(), inst.end(), image.begin() + 64 + 2);
        std::copy(effect.begin(), effect.end(), image.begin() + 15424 + 192 * 3 + 2);
        seal(image);
        return image;
    };
    // "\xFF\xFE" has no zero byte, so it needs no s suffix.
    const Bytes held = withNames(h.sim.projectImage(), "Kick\0e Drum"s, "\xFF\xFE");
    // The held image becomes the instrument's project, and the loading of offered must back it up
    // byte for byte.
    ASSERT_TRUE(h.sim.loadProjectImage(held));
    const Bytes offered = withNames(h.sim.projectImage(), "Snare\0Drum"s, "Room\0\x01\x02"s);
    writeBytes(path("odd.prj"), offered);
    files->openPath = path("odd.prj");
    h.ui().ButtonPrjIn->click();
    EXPECT_TRUE(h.text("LabelOutcome").startsWith("odd.prj is Loaded."))
        << h.text("LabelOutcome").toStdString();
    EXPECT_EQ(h.sim.projectImage(), offered);
    const QStringList backups = QDir(h.backups.path()).entryList(QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    EXPECT_EQ(readBytes(h.backups.filePath(backups.front())), held);
}

TEST_F(FileButtons, PrjOutSavesTheDownloadedImage) {
    files->savePath = path("whole.prj");
    h.ui().ButtonPrjOut->click();
    EXPECT_EQ(files->extensions, std::vector<QString>{"prj"});
    const Bytes file = readBytes(path("whole.prj"));
    // A project image is 32512 bytes. "vME8:0,1" is the download request.
    EXPECT_EQ(file.size(), 32512u);
    EXPECT_EQ(file, h.sim.projectImage());
    EXPECT_TRUE(sent("vME8:0,1\r\n"));
    EXPECT_EQ(h.text("TextFieldInfo"), "whole.prj is Saved.");
    EXPECT_TRUE(h.vc->syncTimer()->isActive());
}

TEST_F(FileButtons, AFailedDownloadLeavesTheChosenFileAsItWas) {
    const Bytes before{1, 2, 3};
    writeBytes(path("keep.prj"), before);
    files->savePath = path("keep.prj");
    sim::SimFaults faults;
    // The instrument does not answer the download, so nothing may reach the chosen file.
    faults.silentOn = {"vME8"};
    h.sim.setFaults(faults);
    h.ui().ButtonPrjOut->click();
    EXPECT_EQ(readBytes(path("keep.prj")), before);
    EXPECT_TRUE(h.logged("[ERR] ExtGetProject"));
    EXPECT_TRUE(h.logged("Write Project Binary File Error"));
    EXPECT_EQ(h.text("TextFieldInfo"),
              "[Error] The Vimbal's project could not be read. keep.prj is not Saved.");
    EXPECT_TRUE(h.vc->syncTimer()->isActive());
}

// The download decodes to a whole image with one bit flipped: its sum gives it away, and the
// user's file keeps its bytes.
TEST_F(FileButtons, ADamagedDownloadIsNotWrittenOverTheUsersFile) {
    const Bytes before = h.sim.projectImage();
    writeBytes(path("keep.prj"), before);
    files->savePath = path("keep.prj");
    sim::SimFaults faults;
    faults.flipDownloadBit = true;
    h.sim.setFaults(faults);
    h.ui().ButtonPrjOut->click();
    EXPECT_EQ(readBytes(path("keep.prj")), before);
    EXPECT_TRUE(sent("vME8:0,1\r\n"));
    EXPECT_TRUE(h.logged("Write Project Binary File Error"));
    EXPECT_EQ(h.text("TextFieldInfo"),
              "[Error] The Vimbal's project failed its check sum. keep.prj is not Saved.");
    // Only the user's file remains in the folder, counting hidden files too, so nothing is left
    // beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.prj"});
    EXPECT_TRUE(h.vc->syncTimer()->isActive());
}

// A file nobody may write is not replaced, even though its folder would allow the rename.
TEST_F(FileButtons, AReadOnlyFileIsNotReplaced) {
    const Bytes before{1, 2, 3};
    // Both buttons meet the same read-only file of three bytes, each under its own extension.
    for (QPushButton* button : {h.ui().ButtonToneOut, h.ui().ButtonPrjOut}) {
        const QString file = path(button == h.ui().ButtonToneOut ? "locked.prm" : "locked.prj");
        writeBytes(file, before);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        files->savePath = file;
        button->click();
        EXPECT_EQ(readBytes(file), before);
        EXPECT_EQ(h.text("TextFieldInfo"),
                  "[Error] " + QFileInfo(file).fileName() + " is not Saved (Permission denied).");
    }
    EXPECT_TRUE(h.logged("Write Tone Binary File Error!!"));
    EXPECT_TRUE(h.logged("Write Project Binary File Error"));
}

struct ProjectId {
    const char* name;
    std::uint32_t id;
};

class ProjectIn : public FileButtons, public ::testing::WithParamInterface<ProjectId> {};

TEST_P(ProjectIn, ReplacesTheProjectAndSelectsTheFilesEntry) {
    // The instrument's own project with another identifier, selection (2, 5) and entry 5 of
    // group 2 playing Inst 12 with Effect 34.
    Bytes image = h.sim.projectImage();
    ASSERT_EQ(image.size(), 32512u);
    // The instrument's project with the identifier from the parameter. 30784 = 64 + 160 × 192,
    // where a table of 160 bytes per group and 4 per entry holds the Inst and Effect numbers.
    // 32068 + 2 × group holds the group's entry count, here 8.
    putLe32(image, 0, GetParam().id);
    putLe16(image, 32064, 2);
    putLe16(image, 32066, 5);
    putLe16(image, 30784 + 160 * 2 + 4 * 5, 12);
    putLe16(image, 30784 + 160 * 2 + 4 * 5 + 2, 34);
    putLe16(image, 32068 + 2 * 2, 8);
    seal(image);
    writeBytes(path("p.prj"), image);
    files->openPath = path("p.prj");
    // Marks a tone as loaded so the test can check that the project load clears the flag.
    h.vc->session().markLoaded(InstProcessor, true); // as after a tone file, now superseded
    h.ui().ButtonCategoryMain->click(); // the new entry's tones play unmuted
    ASSERT_FALSE(h.vc->session().isCategoryActive()[CategoryMain]);
    h.ui().ButtonPrjIn->click();

    EXPECT_EQ(h.sim.projectImage(), image);
    EXPECT_TRUE(h.logged("Read Project Binary: ID OK."));
    EXPECT_TRUE(h.logged("Project: (mGrp, mNum) = (2, 5)"));
    // "vME9:1" uploads the project and "vME0:2,5,1" then selects group 2, entry 5.
    EXPECT_TRUE(sent("vME9:1\r\n"));
    EXPECT_TRUE(sent("vME0:2,5,1\r\n"));
    const CurrentToneInfo info = h.sim.currentInfo();
    EXPECT_EQ(info.mGrp, 2);
    EXPECT_EQ(info.mNum, 5);
    EXPECT_EQ(h.vc->session().currentToneInfo().instNum, 12);
    EXPECT_EQ(h.vc->session().currentToneInfo().effectNum, 34);
    // Entry 5 is shown one-based as "06". Group 2's count of 8 shows as "08".
    EXPECT_EQ(h.text("TextFieldNum"), "06");
    EXPECT_EQ(h.text("TextFieldMax"), "08");
    EXPECT_EQ(h.ui().ComboBoxInstName->currentIndex(), 12);
    EXPECT_TRUE(h.text("LabelOutcome").startsWith("p.prj is Loaded. The project as it was before "
                                                  "is kept as backup "))
        << h.text("LabelOutcome").toStdString();
    EXPECT_FALSE(h.vc->session().isToneInstLoaded() || h.vc->session().isToneEffectLoaded() || h.vc->session().isToneInstEdited() ||
                 h.vc->session().isToneEffectEdited() || h.vc->session().isTonePairChanged());
    MainWindowUi& u = h.ui();
    for (QPushButton* b : {u.ButtonInstSave, u.ButtonEffectSave, u.ButtonInstOriginal,
                           u.ButtonEffectOriginal, u.ButtonGrpSave, u.ButtonGrpOriginal})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    for (QPushButton* b : {u.ButtonInstSaveAs, u.ButtonInstFactlib, u.ButtonInstRnd,
                           u.ButtonEffectSaveAs, u.ButtonEffectFactlib, u.ButtonEffectRnd})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(h.vc->session().isCategoryActive()[CategoryMain]);
    EXPECT_EQ(qobject_cast<ImageButton*>(u.ButtonCategoryMain)->imageName(), "Green");
    EXPECT_TRUE(u.SliderMainLevel->isEnabled());
    EXPECT_TRUE(h.vc->syncTimer()->isActive());
}

// All four identifiers are accepted, including both tone-file identifiers, 0x20161213 and
// 0x20190117.
INSTANTIATE_TEST_SUITE_P(Identifiers, ProjectIn,
                         ::testing::Values(ProjectId{"Init", 0x20161213},
                                           ProjectId{"R", 0x20170508}, ProjectId{"X", 0x201705FF},
                                           ProjectId{"Two", 0x20190117}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileButtons, ARefusedProjectUploadIsNoLoad) {
    // The simulator answers "5" to the project upload. No entry selection may follow, and the
    // playing entry stays as it was.
    offerProjectRefusing(3, std::nullopt, "vME9", "5");
    const CurrentToneInfo before = h.sim.currentInfo();
    h.ui().ButtonPrjIn->click();
    EXPECT_EQ(h.text("LabelOutcome"), "[Error] Project upload failed: the instrument refused the "
                                      "upload. The instrument's project was not replaced.");
    EXPECT_FALSE(sent("vME0:"));
    EXPECT_EQ(h.sim.currentInfo(), before);
    EXPECT_TRUE(h.vc->syncTimer()->isActive());
}

TEST_F(FileButtons, ARefusedEntrySelectionAfterAProjectLoadIsShown) {
    // The upload succeeds but the selection is answered "1". The project is replaced anyway, and
    // the window follows the entry the instrument reports.
    const Bytes image = offerProjectRefusing(2, 5, "vME0:", "1");
    h.ui().ButtonPrjIn->click();
    EXPECT_EQ(h.sim.projectImage(), image);
    EXPECT_TRUE(h.text("LabelOutcome")
                    .startsWith("p.prj is Loaded. [Error] Group entry is not Selected. The "
                                "project as it was before is kept as backup "))
        << h.text("LabelOutcome").toStdString();
    // The window shows the entry the instrument reports.
    const CurrentToneInfo playing = h.sim.currentInfo();
    EXPECT_EQ(h.ui().ComboBoxGrp->currentIndex(), playing.mGrp);
    // Entries are shown one-based, two digits wide.
    EXPECT_EQ(h.text("TextFieldNum"), QString::asprintf("%02d", playing.mNum + 1));
    EXPECT_TRUE(h.vc->syncTimer()->isActive());
}

TEST_F(FileButtons, CancelledPanelsDoNothing) {
    // No path is set, so each panel counts as cancelled. It is still asked, in the order of the
    // buttons, and nothing else happens.
    for (QPushButton* b :
         {h.ui().ButtonToneIn, h.ui().ButtonToneOut, h.ui().ButtonPrjIn, h.ui().ButtonPrjOut})
        b->click();
    EXPECT_EQ(files->extensions, (std::vector<QString>{"prm", "prm", "prj", "prj"}));
    EXPECT_EQ(h.sim.transcriptText(), "");
    EXPECT_TRUE(h.console.empty());
    EXPECT_TRUE(h.vc->syncTimer()->isActive());
}

TEST_F(FileButtons, PanelsKeepToTheirFileType) {
    // A valid tone file under another name is not opened, and the user is told why.
    writeBytes(path("pair.txt"), validToneFile(h));
    // A file's type is judged by its name alone, so a valid tone file named .txt is refused before
    // it is read.
    files->openPath = path("pair.txt");
    h.ui().ButtonToneIn->click();
    EXPECT_EQ(h.sim.transcriptText(), "");
    EXPECT_TRUE(h.console.empty());
    EXPECT_EQ(h.text("TextFieldInfo"), "[Error] pair.txt is not a .prm file.");
    files->openPath = path("pair.prm.bak");
    h.ui().ButtonPrjIn->click();
    EXPECT_EQ(h.text("TextFieldInfo"), "[Error] pair.prm.bak is not a .prj file.");
    EXPECT_EQ(h.sim.transcriptText(), "");

    // On save, a missing .prm is appended and the result is saved. Since no "pair.txt.prm"
    // existed, there was no replace question.
    files->savePath = path("pair.txt");
    h.ui().ButtonToneOut->click();
    EXPECT_EQ(readBytes(path("pair.txt.prm")).size(), 392u);
    EXPECT_EQ(h.text("TextFieldInfo"), "pair.txt.prm is Saved.");
    EXPECT_TRUE(h.questions->asked.empty()); // nothing was there to replace

    files->savePath = path("UPPER.PRM"); // the type in capitals is the type
    h.ui().ButtonToneOut->click();
    EXPECT_EQ(readBytes(path("UPPER.PRM")).size(), 392u);
}

// The panel asked about "notes.txt", if anything; the file written is "notes.txt.prm", so that
// one is asked about before it is replaced.
TEST_F(FileButtons, AnAppendedTypeAsksBeforeReplacingAFile) {
    const Bytes before{9, 9, 9};
    for (QPushButton* button : {h.ui().ButtonToneOut, h.ui().ButtonPrjOut}) {
        const bool tone = button == h.ui().ButtonToneOut;
        const QString chosen = path("notes.txt");
        const QString written = chosen + (tone ? ".prm" : ".prj");
        writeBytes(written, before);
        files->savePath = chosen;
        h.questions->asked.clear();

        // No and Cancel each ask once and leave the file and the wire untouched; for a project the
        // download is not even started. Yes then writes 392 or 32512 bytes.
        for (const Answer answer : {Answer::No, Answer::Cancel}) {
            h.questions->answers = {answer};
            h.sim.clearTranscript();
            button->click();
            ASSERT_EQ(h.questions->asked.size(), 1u);
            EXPECT_EQ(h.questions->asked.back(),
                      "\"" + QFileInfo(written).fileName() + "\" already exists.");
            EXPECT_EQ(h.questions->lastInformative, "Do you want to replace it?");
            EXPECT_EQ(readBytes(written), before);
            EXPECT_EQ(h.sim.transcriptText(), ""); // not even the download
            h.questions->asked.clear();
        }

        h.questions->answers = {Answer::Yes};
        button->click();
        EXPECT_EQ(readBytes(written).size(), tone ? 392u : 32512u);
        EXPECT_EQ(h.text("TextFieldInfo"), QFileInfo(written).fileName() + " is Saved.");
        EXPECT_TRUE(h.vc->syncTimer()->isActive());
    }
}

// After Save, the name in the instrument's project is the name without the zero bytes that pad
// it in the tone file.
TEST_F(FileButtons, SaveOfALoadedToneSendsItsNameWithoutPadding) {
    ProjectToneData inst = h.sim.storedTone(InstProcessor, 5);
    // Eleven characters padded with nine zero bytes to twenty.
    inst.name = std::string("X-TR COWBEL") + std::string(9, '\0');
    writeBytes(path("cowbell.prm"),
               handMadeToneFile(0x20190117, inst, h.sim.storedTone(EffectProcessor, 9)));
    files->openPath = path("cowbell.prm");
    h.ui().ButtonToneIn->click();
    ASSERT_EQ(h.text("TextFieldInfo"), "cowbell.prm is Loaded.");
    h.sim.clearTranscript();
    h.ui().ButtonInstSave->click();
    const std::string wire = h.sim.transcriptText();
    // The Save request carries the name with its zero bytes stripped, and no zero byte appears
    // anywhere on the wire.
    EXPECT_NE(wire.find("vME4:0,1,X-TR COWBEL\r\n"), std::string::npos) << wire;
    EXPECT_EQ(wire.find('\0'), std::string::npos);
}

// The Qt save panel itself: a typed "notes.txt" becomes "notes.txt.prm" before the panel looks
// for an existing file, so its own question names the file that would be replaced.
TEST(SavePanel, TheTypeIsAppendedBeforeThePanelAsksAboutReplacing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeBytes(dir.filePath("taken.txt.prm"), {1});
    QWidget parent;
    QtQuestions questions(&parent);
    QString question;
    // Queues a timer that fires once the panel's event loop is running inside chooseSaveFile.
    // typed is captured by value because answerPanel returns before the timer runs.
    auto answerPanel = [&](const QString& typed) {
        QTimer::singleShot(0, &parent, [&, typed] {
            auto* panel = parent.findChild<QFileDialog*>("SavePanel");
            ASSERT_NE(panel, nullptr);
            panel->setDirectory(dir.path());
            panel->selectFile(typed);
            // The panel's own question, if it asks: answered No, which keeps the panel open.
            QTimer::singleShot(50, &parent, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    question = box->text();
                    box->button(QMessageBox::No)->click();
                }
            });
            QMetaObject::invokeMethod(panel, "accept", Qt::DirectConnection);
            // Answering No keeps the panel open, so it is rejected and chooseSaveFile gets no
            // path.
            if (panel->isVisible())
                panel->reject();
        });
    };

    answerPanel("fresh.txt");
    // With no existing file, the type is appended and no question is asked.
    EXPECT_EQ(questions.chooseSaveFile("prm"), dir.filePath("fresh.txt.prm"));
    EXPECT_EQ(question, "");

    answerPanel("taken.txt");
    EXPECT_EQ(questions.chooseSaveFile("prm"), std::nullopt);
    // The question names the file with the type appended, because the type is added before the
    // panel checks for an existing file.
    EXPECT_TRUE(question.startsWith("taken.txt.prm already exists.")) << question.toStdString();
}

} // namespace
} // namespace vimbal::test
