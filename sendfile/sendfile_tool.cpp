// `SendfileTool`: the file transfer tool's window rules over the protocol engine.
#include "sendfile/sendfile_tool.h"

#include <utility>

#include "addressbook/address_book_file.h"
#include "common/files.h"
#include "common/line_split.h"
#include "sendfile/received_file_action.h"

using namespace sendfile;

// Members build in declaration order: `calls_`, then `reports_` (which posts onto it), then
// `engine_` (which reports through `reports_`). The wake-up function can run on the upload or
// receive thread, so it only asks the view to wake the window thread.
SendfileTool::SendfileTool(SendfileView& view, Clock& clock, HostResolver& resolver,
                           ToolSetup setup)
    : view_(view),
      clock_(clock),
      setup_(std::move(setup)),
      calls_([this] {
          view_.WakeWindowThread();
          return true;
      }),
      reports_(calls_, *this),
      engine_(reports_, clock, resolver, setup_.transfer),
      last_browse_folder_(setup_.program_folder) {}

// Cancelling first makes the join return without waiting for the whole file. A `std::thread` still
// joinable when destroyed would end the program.
SendfileTool::~SendfileTool() {
    engine_.CancelUpload();
    if (upload_.joinable())
        upload_.join();
}

void SendfileTool::Start(const std::vector<std::string>& arguments) {
    // Puts every control in its enabled start-up state before anything is reported.
    Apply(ToolEvent::kStartUp);
    const std::string& folder = setup_.default_receive_folder;
    // One level only; a folder that cannot be made shows when a file arrives.
    if (!files::IsFolder(folder))
        files::MakeFolder(folder);
    view_.SetFolderBoxText(folder);
    engine_.SetReceiveFolder(folder);
    FillAddressList();
    view_.PutOnTop();

    const LocalTime now = clock_.Now();
    reports_.Log(std::string(kStartedAtText) + clock_.TimeText(now) + std::string(kOnText) +
                 clock_.DateText(now));
    reports_.Log(std::string(kSendfileVersion) + std::string(kSendfileAbout) + std::string(kCrLf));
    reports_.Log(std::string(kSelectToAddressText));
    reports_.Status(std::string(kFtpReadyText));
    // Shows the start-up lines before `Recv` can add its own.
    DeliverReports();
    // Only an exact "/run" as the first argument starts receiving.
    if (!arguments.empty() && arguments.front() == kRunArgument)
        Recv();
}

void SendfileTool::FillAddressList() {
    const std::string path = AddressBookPath(setup_.program_folder);
    if (!files::IsFile(path)) {
        view_.ShowMessage(std::string(kBookMissingText));
        // A book that cannot be written leaves the list empty; an upload then finds no
        // destination.
        WriteAddressBookFile(path, {std::begin(kSampleEntries), std::end(kSampleEntries)});
    }
    // An unreadable book gives an empty list with no selection.
    book_.Assign(ReadAddressBookFile(path).value_or(std::vector<std::string>{}));
    book_.SelectFirst();
    view_.ShowAddressList(book_.entries(), book_.selection());
}

void SendfileTool::Recv() {
    // Toggles: the folder box's current text is taken as the receive folder only when receiving is
    // switched on.
    if (!engine_.IsReceiving()) {
        engine_.SetReceiveFolder(view_.FolderBoxText());
        // A port that cannot be opened leaves the controls as they were.
        if (engine_.StartReceiving())
            Apply(ToolEvent::kReceivingOn);
    } else {
        engine_.StopReceiving();
        Apply(ToolEvent::kReceivingOff);
    }
    DeliverReports();
}

void SendfileTool::Send() {
    Apply(ToolEvent::kUploadStarts);
    reports_.Log(std::string(kBeforeDialogText));
    DeliverReports();
    // The chosen file goes after the files waiting now and before those dropped meanwhile.
    const size_t waiting_before = waiting_files_.size();
    // While this is set, drops only queue, so nothing starts while the dialog is open;
    // `StartNextUpload` below starts the queue afterwards.
    choosing_ = true;
    const std::optional<std::string> file = view_.ChooseFileToSend(last_browse_folder_);
    choosing_ = false;
    if (file) {
        const size_t slash = file->rfind(files::kPathSeparator);
        // A path without a separator leaves the browse folder unchanged.
        if (slash != std::string::npos)
            last_browse_folder_ = file->substr(0, slash);
        waiting_files_.insert(waiting_files_.begin() + static_cast<std::ptrdiff_t>(waiting_before),
                              *file);
    } else {
        reports_.Status(std::string(kOperationCancelledText));
        reports_.Log(std::string(kNothingSelectedText));
        // An upload running or waiting keeps the controls greyed.
        if (!IsSending())
            Apply(ToolEvent::kUploadEnds);
        DeliverReports();
    }
    StartNextUpload();
}

void SendfileTool::DropFiles(const std::vector<std::string>& paths) {
    waiting_files_.insert(waiting_files_.end(), paths.begin(), paths.end());
    StartNextUpload();
}

void SendfileTool::StartNextUpload() {
    // Only one upload at a time. The thread stays joinable after it finishes until `UploadEnded`
    // joins it, so a file that waits meanwhile starts from there.
    if (upload_.joinable() || waiting_files_.empty() || choosing_)
        return;
    std::string file = std::move(waiting_files_.front());
    waiting_files_.pop_front();
    // The controls are greyed already when an upload follows another or `Send` applied the event,
    // so they are only reapplied when the state differs.
    if (NextControlStates(states_, ToolEvent::kUploadStarts) != states_)
        Apply(ToolEvent::kUploadStarts);
    // The destination is read once here; picking another entry during the upload does not change
    // it. The thread's last act is to queue `UploadEnded`, which runs on the window thread at the
    // next `DeliverReports`.
    upload_ = std::thread([this, file = std::move(file), entry = book_.CurrentText()] {
        engine_.SendOneFile(file, entry);
        calls_.Post([this] { UploadEnded(); });
    });
}

void SendfileTool::UploadEnded() {
    // Returns at once, since posting `UploadEnded` was the thread's last step.
    upload_.join();
    DeliverReports();
    view_.FocusWindow();
    Apply(ToolEvent::kUploadEnds);
    StartNextUpload();
}

void SendfileTool::ChooseReceiveFolder() {
    // The folder is taken as chosen, neither created nor tested.
    const std::optional<std::string> folder = view_.ChooseReceiveFolder(setup_.program_folder);
    if (!folder)
        return;
    view_.SetFolderBoxText(*folder);
    engine_.SetReceiveFolder(*folder);
}

void SendfileTool::Abort() {
    waiting_files_.clear();
    engine_.AbortTransfers();
    Apply(ToolEvent::kAbort);
    DeliverReports();
}

void SendfileTool::SelectEntry(size_t index) {
    book_.Select(index);
}

void SendfileTool::FolderBoxChanged(const std::string& text) {
    engine_.SetReceiveFolder(text);
}

void SendfileTool::Close() {
    // Unlike `Abort`, leaves the control states as they are.
    waiting_files_.clear();
    engine_.AbortTransfers();
    DeliverReports();
}

void SendfileTool::DeliverReports() {
    calls_.RunPending();
}

void SendfileTool::Apply(ToolEvent event) {
    // What led to the change shows first.
    DeliverReports();
    states_ = NextControlStates(states_, event);
    // The view receives the whole state each time, not only the controls that changed.
    view_.ApplyControlStates(states_);
}

void SendfileTool::Log(const std::string& text) {
    view_.AppendLog(text);
}

void SendfileTool::Status(const std::string& text) {
    view_.ShowStatus(text);
}

void SendfileTool::ShowRate(const std::string& text) {
    view_.ShowRate(text);
}

void SendfileTool::FileReceived(const std::string& path, const std::string& extension) {
    // Simple concatenation, correct because `program_folder` ends in its separator or is empty.
    const std::string viewer = setup_.program_folder + std::string(kViewerFile);
    // The viewer is looked for again for each received file.
    switch (ActionForReceivedFile(extension, files::IsFile(viewer))) {
        case ReceivedFileAction::kShowPicture:
            view_.StartProgram(viewer, ViewerArgument(path));
            view_.PlayClickSound();
            break;
        case ReceivedFileAction::kViewerMissing:
            view_.ShowMessage(std::string(kViewerMissingText));
            break;
        case ReceivedFileAction::kPlaySound:
            view_.PlaySoundFile(path);
            break;
        case ReceivedFileAction::kNothing:
            break;
    }
}
