// `SendfileTool`: the file transfer tool's window rules: start-up, the address list, Recv, Send,
// drops, dPath, Abort, received files and closing, over the protocol engine.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "addressbook/address_book.h"
#include "addressbook/host_resolver.h"
#include "common/call_queue.h"
#include "common/clock.h"
#include "sendfile/control_states.h"
#include "sendfile/report_queue.h"
#include "sendfile/sendfile_view.h"
#include "sendfile/texts.h"
#include "sendfile/transfer_engine.h"

struct ToolSetup {
    // Where the address book and the viewer are looked for; ends in its separator, or is empty
    // (the current folder).
    std::string program_folder;
    // The folder box's first text; created at start-up when it is not a folder.
    std::string default_receive_folder{sendfile::kDefaultReceiveFolder};
    TransferOptions transfer;
};

class SendfileTool final : private TransferSink {
  public:
    // Every method runs on the window thread. `clock` is the engine's (see TransferEngine).
    SendfileTool(SendfileView& view, Clock& clock, HostResolver& resolver, ToolSetup setup);
    // Stops an upload in progress and waits for its thread; nothing is reported any more.
    ~SendfileTool();
    SendfileTool(const SendfileTool&) = delete;
    SendfileTool& operator=(const SendfileTool&) = delete;

    // Start-up once the window stands: receive folder, address list, start-up lines, and
    // receiving when the first argument is "/run".
    void Start(const std::vector<std::string>& arguments);

    // The buttons. An upload runs on a thread of its own: Send and a drop return at once, and
    // the upload's reports and its end reach the window through DeliverReports.
    void Recv();
    void Send();
    void ChooseReceiveFolder();  // dPath
    // Also forgets the dropped files that wait for their turn.
    void Abort();

    // Files dropped onto the window, sent one after the other in this order, after an upload
    // in progress.
    void DropFiles(const std::vector<std::string>& paths);

    // The user picked entry `index` of the address list.
    void SelectEntry(size_t index);
    // The user changed the folder box's text.
    void FolderBoxChanged(const std::string& text);

    // The window is closing: transfers are aborted; the front end ends the program after it.
    void Close();

    // Shows what the engine has reported since the last call (WakeWindowThread asks for it).
    void DeliverReports();

    bool IsReceiving() const { return engine_.IsReceiving(); }
    // An upload runs, or a file waits for its turn; DeliverReports ends it when it is done.
    bool IsSending() const { return upload_.joinable() || !waiting_files_.empty(); }
    const ControlStates& control_states() const { return states_; }
    std::string SelectedEntry() const { return book_.CurrentText(); }
    // For tests that run the receiver without its thread (TransferOptions::own_thread off).
    TransferEngine& engine() { return engine_; }

  private:
    // TransferSink, on the window thread: each report reaches the window.
    void Log(const std::string& text) override;
    void Status(const std::string& text) override;
    void ShowRate(const std::string& text) override;
    void FileReceived(const std::string& path, const std::string& extension) override;

    void Apply(ToolEvent event);
    void FillAddressList();
    void StartNextUpload();
    void UploadEnded();

    SendfileView& view_;
    Clock& clock_;
    const ToolSetup setup_;
    CallQueue calls_;       // the reports on their way to the window thread
    ReportQueue reports_;
    TransferEngine engine_;
    AddressBook book_;
    ControlStates states_;
    std::string last_browse_folder_;
    std::deque<std::string> waiting_files_;  // chosen or dropped, not sent yet
    std::thread upload_;                     // the upload in progress; joined once it has ended
    bool choosing_ = false;                  // Send's dialog is open: no upload starts
};
