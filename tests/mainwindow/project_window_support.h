// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared by the tone copy and SD-card project editor tests: file panels that answer with given
// paths, little-endian helpers for images laid out by hand, and a picture of a window when
// VIMBAL_SHOT_DIR is set.

#include "gui_harness.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace vimbal::test {

using Bytes = std::vector<std::uint8_t>;

class PathQuestions : public ScriptedQuestions {
  public:
    std::optional<QString> openPath;
    std::optional<QString> savePath;
    std::optional<QString> chooseOpenFile(const QString&) override { return openPath; }
    std::optional<QString> chooseSaveFile(const QString&) override { return savePath; }
};

inline Bytes readBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = f.readAll();
    return Bytes(data.begin(), data.end());
}

inline void writeBytes(const QString& path, const Bytes& bytes) {
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline void putLe16(Bytes& b, std::size_t at, int v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

inline int le16(const Bytes& b, std::size_t at) {
    return static_cast<std::int16_t>(b[at] | (b[at + 1] << 8));
}

// The sum of every byte but the last four, stored in the last four.
inline void seal(Bytes& b) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 4 < b.size(); ++i)
        sum += b[i];
    for (int i = 0; i < 4; ++i)
        b[b.size() - 4 + i] = static_cast<std::uint8_t>(sum >> (8 * i));
}

// A stored 192-byte tone slot: algorithm, name padded to 20 bytes, value count, values, zeros.
inline Bytes handSlot(int algo, const std::string& name, const std::vector<int>& values) {
    Bytes slot(192, 0);
    putLe16(slot, 0, algo);
    std::copy(name.begin(), name.end(), slot.begin() + 2);
    putLe16(slot, 22, static_cast<int>(values.size()));
    for (std::size_t k = 0; k < values.size(); ++k)
        putLe16(slot, 24 + 2 * k, values[k]);
    return slot;
}

inline void saveShot(QWidget* window, const char* name) {
    if (const char* dir = std::getenv("VIMBAL_SHOT_DIR")) {
        // Layouts settle on the event loop: the picture shows the window as the user sees it.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        window->adjustSize();
        window->grab().save(QString(dir) + "/" + name, "PNG");
    }
}

// What a window showed the first time it let the event loop run during an action: the busy
// bar, the line above it and the cursor.
struct BusyLook {
    bool seen = false;
    bool barShown = false;
    QString line;
    bool waitCursor = false;
};

inline std::shared_ptr<BusyLook> watchBusyLook(QWidget* window, const char* shotName) {
    auto look = std::make_shared<BusyLook>();
    QTimer::singleShot(0, window, [window, look, shotName] {
        look->seen = true;
        if (auto* bar = window->findChild<QProgressBar*>("progressTransfer"))
            look->barShown = bar->isVisible();
        if (auto* label = window->findChild<QLabel*>("labelInfo"))
            look->line = label->text();
        look->waitCursor = QApplication::overrideCursor() &&
                           QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        saveShot(window, shotName);
    });
    return look;
}

inline std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace vimbal::test
