// Records what the file transfer tool's core shows, in order, and answers its dialogs from
// queues the test fills.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sendfile/sendfile_view.h"

class FakeSendfileView final : public SendfileView {
  public:
    void AppendLog(const std::string& text) override;
    void ShowStatus(const std::string& text) override;
    void ShowRate(const std::string& text) override;
    void ApplyControlStates(const ControlStates& states) override;
    void ShowAddressList(const std::vector<std::string>& entries,
                         std::optional<size_t> selection) override;
    std::string FolderBoxText() override { return folder_box; }
    void SetFolderBoxText(const std::string& text) override;
    void PutOnTop() override;
    void FocusWindow() override;
    void ShowMessage(const std::string& text) override;
    // Answers with the next queued answer; an empty queue answers as a cancel would.
    std::optional<std::string> ChooseFileToSend(const std::string& folder) override;
    std::optional<std::string> ChooseReceiveFolder(const std::string& folder) override;
    void StartProgram(const std::string& program, const std::string& argument) override;
    void PlayClickSound() override;
    void PlaySoundFile(const std::string& path) override;
    void WakeWindowThread() override { ++wakes; }

    // Every call but the wakes, in order: "log:" + text, "status:" + text, "box:" + text,
    // "states:" + the five flags (Recv, Send, dPath, folder box, address list as 1 or 0),
    // "list:" + the entry count + ":" + the selected index or "-", "folder:" + text, "top",
    // "focus", "open:" + folder, "browse:" + folder, "start:" + program + " " + argument,
    // "click", "play:" + path. The rate display has "rate:" + text.
    std::vector<std::string> events;
    // The events from `first` on.
    std::vector<std::string> EventsFrom(size_t first) const;

    // What the window shows now.
    std::string log;  // every appended text with its CR LF
    std::string status;
    std::string rate;
    ControlStates states;
    std::vector<std::string> entries;
    std::optional<size_t> selection;
    std::string folder_box;

    // The user's answers to the open dialog and the folder browser; `while_choosing` runs
    // inside the open dialog, as a message arriving while it is open would.
    std::deque<std::optional<std::string>> files_to_choose;
    std::deque<std::optional<std::string>> folders_to_choose;
    std::function<void()> while_choosing;

    std::atomic<int> wakes{0};
};
