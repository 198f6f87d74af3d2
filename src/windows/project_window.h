// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the project windows (the SD-card project editor and the tone copy editor) share: how
// they open and sit over the main window, their message line under the controls, following the
// link, and the steps of reading and writing a project file with their refusals.

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QPushButton;
class QWidget;

namespace vimbal {

class BusyStretch;
class ViewController;
class WindowStatus;

// Titled only (the window ends through its Close button), modal over the main window and
// deleted when closed.
void setUpProjectWindow(QDialog& window, const QString& objectName, const QString& title);

// Lays `controls` above a row of the message line and `close`; returns the message line.
WindowStatus* addStatusRow(QDialog& window, QWidget* controls, QPushButton* close);

// Disconnect and link loss leave only Close: nothing in the window can reach the instrument.
// Each control is turned off on its own, so that the end of a busy stretch does not turn them
// back on.
void followLink(QDialog& window, ViewController& presenter, WindowStatus& status,
                std::initializer_list<QWidget*> controls);

// True while the instrument can be reached; otherwise the line says it is not connected.
bool linkUp(const ViewController& presenter, WindowStatus& status);

struct OpenedProject {
    QString name; // the file's name, for messages
    std::vector<std::uint8_t> image;
};

// Asks for a project file and reads it. Empty when nothing was chosen or the file is refused
// (a file of another type, unreadable, short or damaged); the line and the console say why.
// `unreadableLine` is the console line of a file that cannot be read.
std::optional<OpenedProject> openProjectFile(ViewController& presenter, WindowStatus& status,
                                             const std::string& unreadableLine);

// Asks where to save a project file; empty when the panel was cancelled or the instrument
// cannot be reached (said on the line).
std::optional<QString> chooseProjectSaveFile(ViewController& presenter, WindowStatus& status);

// As chooseProjectSaveFile, leaving the question about a file that exists to the caller.
std::optional<QString> chooseProjectFileToReplace(ViewController& presenter, WindowStatus& status);

// Writes `image` to `path`; `busy` ends on "... is Saved." or the reason it is not.
void saveProjectImage(ViewController& presenter, BusyStretch& busy, const QString& path,
                      std::span<const std::uint8_t> image);

// Brings `open` (the window of this kind already there, if any) to the front, or opens the
// one `make` builds once the main window's unsaved tones are settled: a project window plays
// tones into the edit buffers.
void openProjectWindow(ViewController& presenter, QDialog* open,
                       const std::function<QDialog*()>& make);

} // namespace vimbal
