// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The request/reply primitives every instrument command uses: write a command, pause, read a
// reply once or until the line goes quiet. Any read or write error closes the link, and so does
// a read on a line that has dropped (a hung-up terminal would otherwise read as silence).

#include "serial_link.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vimbal {

inline constexpr std::size_t TextReplyBufferSize = 4096;
inline constexpr std::size_t BinaryReplyBufferSize = 32768;

// One write of the whole text (resumed after an interruption). On failure prints
// "Error writing to modem - <error>(<errno>)." and closes the link.
void writeCommandText(SerialLink& link, std::string_view command);
void writeCommandBytes(SerialLink& link, std::span<const std::uint8_t> bytes);

// Told the bytes done so far and the total (0 while the total is not known yet). For a read,
// returning false stops it; a write cannot be stopped once started and ignores the result.
using TransferProgress = std::function<bool(std::size_t done, std::size_t total)>;

// Writes the bytes in pieces, reporting after each piece, as one run of bytes on the line. The
// same failure handling as writeCommandBytes.
void writeCommandBytes(SerialLink& link, std::span<const std::uint8_t> bytes,
                       const TransferProgress& progress);

// One read of up to 4096 bytes; empty when nothing arrived before the timeout, on error (which
// closes the link) or when the bytes are not valid UTF-8.
std::string readReplyOnce(SerialLink& link);

// Like readReplyOnce, but while `complete` does not accept the bytes received so far it reads
// again into the same 4096-byte buffer, until a read returns nothing. At 115200 baud a reply of
// a few hundred bytes is still arriving when the first read returns; what was left unread would
// otherwise be taken for the next command's reply. Unless the link's timing is strict, a
// complete reply is followed by a guard read: stray bytes that arrive before the line has been
// quiet for the guard time are kept with the reply, so the next command gets only its own.
std::string readReplyUntilComplete(SerialLink& link,
                                   const std::function<bool(std::string_view)>& complete);

// Reads until a read returns nothing or the 4096-byte buffer is full; empty on error or
// invalid UTF-8.
std::string readReplyUntilQuiet(SerialLink& link);

// Reads until a read returns nothing or the 32768-byte buffer is full. Returns the count and
// replaces `out` with the bytes; -1 on error, `out` untouched.
long readBytesUntilQuiet(SerialLink& link, std::vector<std::uint8_t>& out);

// How a binary read ended.
enum class BinaryReadEnd {
    Complete,  // the expected bytes arrived (then the guard read)
    Quiet,     // a read returned nothing (or the buffer was full)
    Cancelled, // progress said stop; what was still coming was read and dropped
    Error,     // read error, link closed
};

struct BinaryRead {
    BinaryReadEnd end = BinaryReadEnd::Error;
    std::vector<std::uint8_t> bytes;
};

// Reads a binary reply into a 32768-byte buffer. `expectedSize` tells from the bytes so far how
// many the whole reply has (0 while that is not known). Unless the timing is strict the read
// ends once that many have arrived, followed by the guard read (stray bytes are kept); with
// strict timing, or when the reply stays short, it ends when the line goes quiet.
BinaryRead readBytesUntilComplete(
    SerialLink& link, const std::function<std::size_t(std::span<const std::uint8_t>)>& expectedSize,
    const TransferProgress& progress = {});

// Reads and drops whatever arrives until the line has been quiet for the guard time.
void drainLine(SerialLink& link);

// What has already arrived, read without waiting at all; empty when nothing has. A dropped line
// or a read error closes the link. For a reply that is picked up when it comes, not waited for.
std::string readWhatHasArrived(SerialLink& link);

// Holds the link at strict timing while a malformed reply's query is asked again.
class StrictTimingScope {
  public:
    explicit StrictTimingScope(SerialLink& link) : link_(link), was_(link.timing().strict) {
        link_.setStrictTiming(true);
    }
    ~StrictTimingScope() { link_.setStrictTiming(was_); }
    StrictTimingScope(const StrictTimingScope&) = delete;
    StrictTimingScope& operator=(const StrictTimingScope&) = delete;

  private:
    SerialLink& link_;
    bool was_;
};

// Removes every CR LF pair.
std::string stripCrLf(std::string_view text);

// The console lines of one status command: the no-answer line ("[ERR] ExtSelectGroup") and the
// status prefix ("[ERR: ExtSelectGroup status: "), which is followed by a blank and the status.
struct StatusLines {
    std::string_view noAnswer;
    std::string_view statusPrefix;
};

enum class PauseKind { Short, Long };

enum class StatusResult { Accepted, NoAnswer, Refused };

// Write, pause, read once; accepted when the reply without CR LF is exactly "0". Logs the
// no-answer line or the status line otherwise.
StatusResult exchangeStatus(SerialLink& link, std::string_view command, const StatusLines& lines,
                            PauseKind pause = PauseKind::Short);
bool statusExchange(SerialLink& link, std::string_view command, const StatusLines& lines,
                    PauseKind pause = PauseKind::Short);

} // namespace vimbal
