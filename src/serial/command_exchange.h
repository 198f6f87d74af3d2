#pragma once
// The request/reply primitives every instrument command uses: write a command, pause, read a
// reply once or until the line goes quiet. Any read or write error closes the link.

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

// One read of up to 4096 bytes; empty when nothing arrived before the timeout, on error (which
// closes the link) or when the bytes are not valid UTF-8.
std::string readReplyOnce(SerialLink& link);

// Like readReplyOnce, but while `complete` does not accept the bytes received so far it reads
// again into the same 4096-byte buffer, until a read returns nothing. At 115200 baud a reply of
// a few hundred bytes is still arriving when the first read returns; what was left unread would
// otherwise be taken for the next command's reply.
std::string readReplyUntilComplete(SerialLink& link,
                                   const std::function<bool(std::string_view)>& complete);

// Reads until a read returns nothing or the 4096-byte buffer is full; empty on error or
// invalid UTF-8.
std::string readReplyUntilQuiet(SerialLink& link);

// Reads until a read returns nothing or the 32768-byte buffer is full. Returns the count and
// replaces `out` with the bytes; -1 on error, `out` untouched.
long readBytesUntilQuiet(SerialLink& link, std::vector<std::uint8_t>& out);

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
