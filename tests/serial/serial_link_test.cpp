// SPDX-License-Identifier: GPL-3.0-or-later
#include "fake_instrument.h"
#include "serial/command_exchange.h"
#include "serial/serial_link.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <termios.h>

namespace vimbal {
namespace {

using testing::CapturedConsole;
using ::testing::ElementsAre;
using testing::FakeInstrument;
using ::testing::HasSubstr;

// If tcgetattr fails, a zeroed termios is returned after the test failure is recorded.
termios attributesOf(int fd) {
    termios t{};
    EXPECT_EQ(tcgetattr(fd, &t), 0);
    return t;
}

// A node in a state nobody would choose for the instrument: slow, cooked, echoing, two stop bits,
// software flow control.
void makeCooked(int fd) {
    termios t = attributesOf(fd);
    t.c_lflag |= ICANON | ECHO;
    t.c_iflag |= IXON | ICRNL;
    t.c_oflag |= OPOST | ONLCR;
    t.c_cflag |= CSTOPB;
    cfsetspeed(&t, B9600);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &t), 0);
}

// The link opens the slave by its path, while the test reads the same terminal's attributes
// through the observer descriptor. VMIN 0 with VTIME 7 makes a read that gets no data return after
// 0.7 s.
TEST(SerialLink, OpensRawAt115200With8DataBitsAndTheConfiguredTimeout) {
    FakeInstrument fake;
    makeCooked(fake.observerFd());
    CapturedConsole console;
    LinkTiming timing;
    timing.readTimeoutDeciseconds = 7;
    SerialLink link = openSerialLink(fake.path(), console.sink(), timing);

    ASSERT_TRUE(link.isOpen());
    EXPECT_THAT(console.lines,
                ElementsAre("Current input baud rate is 9600", "Current output baud rate is 9600",
                            "Input baud rate changed to 115200",
                            "Output baud rate changed to 115200"));
    const termios t = attributesOf(fake.observerFd());
    EXPECT_EQ(cfgetispeed(&t), B115200);
    EXPECT_EQ(cfgetospeed(&t), B115200);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_TRUE(t.c_cflag & CLOCAL);
    EXPECT_TRUE(t.c_cflag & CREAD);
    EXPECT_FALSE(t.c_cflag & (PARENB | CRTSCTS));
    EXPECT_TRUE(t.c_cflag & CSTOPB) << "stop bits stay as the node had them";
    EXPECT_TRUE(t.c_iflag & IGNBRK);
    EXPECT_FALSE(t.c_iflag & (IXON | IXOFF | ICRNL));
    EXPECT_EQ(t.c_oflag, 0u);
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_EQ(t.c_cc[VMIN], 0);
    EXPECT_EQ(t.c_cc[VTIME], 7);
    // An empty problem list means opening the port sent no bytes to the instrument.
    EXPECT_TRUE(fake.finish().empty());
}

TEST(SerialLink, AReadTimeoutOutsideTheTerminalsRangeIsClamped) {
    // VTIME is a single byte counted in deciseconds, so 400 is cut to 255. Both 0 and -5 become 1,
    // because with VMIN 0 a VTIME of 0 would make reads return at once.
    for (const auto& [asked, applied] : {std::pair{0, 1}, std::pair{-5, 1}, std::pair{400, 255}}) {
        FakeInstrument fake;
        LinkTiming timing;
        timing.readTimeoutDeciseconds = asked;
        SerialLink link = openSerialLink(fake.path(), silentConsole(), timing);
        ASSERT_TRUE(link.isOpen());
        EXPECT_EQ(attributesOf(fake.observerFd()).c_cc[VTIME], applied) << asked;
    }
}

// The attributes saved at open come back on close. The second open reading 9600 shows that the
// restore reached the terminal itself, not only the link object.
TEST(SerialLink, CloseRestoresTheEarlierAttributesAndMarksTheLinkClosed) {
    FakeInstrument fake;
    makeCooked(fake.observerFd());
    const termios before = attributesOf(fake.observerFd());
    CapturedConsole console;
    SerialLink link = openSerialLink(fake.path(), console.sink(), testing::fastTiming());
    ASSERT_TRUE(link.isOpen());

    closeSerialLink(link);
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(link.fileDescriptor(), -1);
    closeSerialLink(link); // a second close touches nothing

    const termios after = attributesOf(fake.observerFd());
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(cfgetospeed(&after), B9600);

    // A later open sees the restored speed.
    CapturedConsole again;
    SerialLink second = openSerialLink(fake.path(), again.sink(), testing::fastTiming());
    ASSERT_TRUE(second.isOpen());
    EXPECT_EQ(again.lines.at(0), "Current input baud rate is 9600");
}

// Busy is reported as an open failure, and "Error opening serial port" is the first console line.
// The first holder stays open throughout.
TEST(SerialLink, ASecondOpenOfAHeldPortFailsAsBusy) {
    FakeInstrument fake;
    CapturedConsole console;
    SerialLink first = openSerialLink(fake.path(), console.sink(), testing::fastTiming());
    ASSERT_TRUE(first.isOpen());

    CapturedConsole second;
    SerialLink other = openSerialLink(fake.path(), second.sink(), testing::fastTiming());
    EXPECT_FALSE(other.isOpen());
    EXPECT_EQ(other.openFailure(), OpenFailure::Busy);
    EXPECT_THAT(other.openFailureReason({}), HasSubstr("another program holds the port"));
    ASSERT_FALSE(second.lines.empty());
    EXPECT_EQ(second.lines.front(), "Error opening serial port");
    EXPECT_TRUE(first.isOpen());

    // Once the first holder lets go, the port can be opened again.
    closeSerialLink(first);
    SerialLink third = openSerialLink(fake.path(), console.sink(), testing::fastTiming());
    EXPECT_TRUE(third.isOpen());
}

// Even after the open fails, each later step is still tried and reported, in a fixed order. The
// baud rates read from the failed attribute query show as 0. That gives nine lines, and closing
// the failed link prints nothing more.
TEST(SerialLink, AMissingNodeFailsWithEveryStepReported) {
    CapturedConsole console;
    SerialLink link = openSerialLink("/nonexistent/ttyUSB9", console.sink());
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(link.openFailure(), OpenFailure::NoSuchDevice);
    EXPECT_THAT(link.openFailureReason({}), HasSubstr("is gone"));
    EXPECT_THAT(console.lines,
                ElementsAre("Error opening serial port", "Error setting TIOCEXCL",
                            "Error clearing O_NONBLOCK", "Error getting attributes",
                            "Current input baud rate is 0", "Current output baud rate is 0",
                            "Input baud rate changed to 115200",
                            "Output baud rate changed to 115200", "Error setting attributes"));
    closeSerialLink(link); // nothing to close, nothing printed
    EXPECT_EQ(console.lines.size(), 9u);
}

// A regular file opens as a link, but every terminal-only step is reported as an error. The link
// is destroyed at the end of the inner scope, before the file is unlinked.
TEST(SerialLink, AFileThatIsNotATerminalOpensButReportsTheTerminalSteps) {
    char name[] = "/tmp/vimbal_not_a_tty_XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    CapturedConsole console;
    {
        SerialLink link = openSerialLink(name, console.sink());
        EXPECT_TRUE(link.isOpen());
        EXPECT_THAT(console.lines, ::testing::Contains("Error setting TIOCEXCL"));
        EXPECT_THAT(console.lines, ::testing::Contains("Error getting attributes"));
        EXPECT_THAT(console.lines, ::testing::Contains("Error setting attributes"));
    }
    unlink(name);
}

// After the move only `moved` holds the port. Its destruction at the end of the scope puts the
// speed back to 9600, without any explicit close.
TEST(SerialLink, DestroyingAnOpenLinkRestoresThePort) {
    FakeInstrument fake;
    makeCooked(fake.observerFd());
    {
        SerialLink link = openSerialLink(fake.path(), silentConsole(), testing::fastTiming());
        ASSERT_TRUE(link.isOpen());
        SerialLink moved = std::move(link);
        EXPECT_FALSE(link.isOpen());
        EXPECT_TRUE(moved.isOpen());
    }
    const termios after = attributesOf(fake.observerFd());
    EXPECT_EQ(cfgetospeed(&after), B9600);
}

} // namespace
} // namespace vimbal
