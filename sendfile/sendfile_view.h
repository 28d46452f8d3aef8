// `SendfileView`: what the tool's core needs from its window. The front end implements it with
// real controls; tests use FakeSendfileView.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "sendfile/control_states.h"

// Every method but WakeWindowThread is called on the window thread only.
class SendfileView {
  public:
    virtual ~SendfileView() = default;

    // Appends `text` and then CR LF at the end of the log, moves the caret there, scrolls it into
    // view and gives the keyboard focus back to the window.
    virtual void AppendLog(const std::string& text) = 0;

    // Replaces the status bar's text, and the rate display's.
    virtual void ShowStatus(const std::string& text) = 0;
    virtual void ShowRate(const std::string& text) = 0;

    // Greys or enables Recv, Send, dPath, the folder box and the address list.
    virtual void ApplyControlStates(const ControlStates& states) = 0;

    // Replaces the address list's entries (in this order, unsorted) and selects `selection`.
    virtual void ShowAddressList(const std::vector<std::string>& entries,
                                 std::optional<size_t> selection) = 0;

    // The folder box's text as the user left it, and replacing it.
    virtual std::string FolderBoxText() = 0;
    virtual void SetFolderBoxText(const std::string& text) = 0;

    // Keeps the window on top of all other windows.
    virtual void PutOnTop() = 0;
    virtual void FocusWindow() = 0;

    // A box with `text`, caption "sendfile", an OK button and no icon, brought to the
    // foreground; returns once it is closed.
    virtual void ShowMessage(const std::string& text) = 0;

    // The open dialog of Send ("FT Folder Browser", filters "All Files" and "Text Files", the
    // file and path must exist), starting in `folder`: the chosen file's full path, or nothing
    // when it was cancelled.
    virtual std::optional<std::string> ChooseFileToSend(const std::string& folder) = 0;

    // The shell's folder browser of dPath ("Select Folder...", file-system folders only), with
    // `folder` selected when it opens: the chosen folder, or nothing when it was cancelled.
    virtual std::optional<std::string> ChooseReceiveFolder(const std::string& folder) = 0;

    // Starts `program` with one `argument` and does not wait for it; a failure is not reported.
    virtual void StartProgram(const std::string& program, const std::string& argument) = 0;

    // Plays the "CLICK" wave resource, or a wave file, without waiting and without waiting for
    // a busy sound device.
    virtual void PlayClickSound() = 0;
    virtual void PlaySoundFile(const std::string& path) = 0;

    // Any thread: asks the window thread to call `SendfileTool::DeliverReports` soon. Must only
    // post and return, never wait for the window thread.
    virtual void WakeWindowThread() = 0;
};
