// The running file transfer tool: window, core and the platform services of its view.
#include "sendfile/win/sendfile_app.h"

#include <objbase.h>

#include "addressbook/host_resolver.h"
#include "common/net.h"
#include "common/win/file_dialogs.h"
#include "common/win/message_box.h"
#include "common/win/sound.h"
#include "common/win/start_program.h"
#include "sendfile/texts.h"
#include "sendfile/win/ids.h"

SendfileApp::SendfileApp(HINSTANCE instance) : window_(instance, *this) {}

int SendfileApp::Run(const std::string& program_folder, const std::vector<std::string>& arguments) {
    net::NetStartup();
    // The folder browser is a shell object.
    const bool com = SUCCEEDED(CoInitialize(nullptr));
    if (!window_.Create())
        return 1;
    reports_window_ = window_.hwnd();
    ToolSetup setup;
    setup.program_folder = program_folder;
    tool_.emplace(*this, clock_, SystemHostResolver(), setup);
    tool_->Start(arguments);
    window_.AcceptDroppedFiles();

    RunMessageLoop();
    // Waits for a download in progress to stop, without writing its file.
    tool_.reset();
    if (com)
        CoUninitialize();
    return 0;
}

void SendfileApp::ShowMessage(const std::string& text) {
    ShowReport(window_.hwnd(), text, std::string(kBoxCaption));
}

std::optional<std::string> SendfileApp::ChooseFileToSend(const std::string& folder) {
    return ChooseFileToOpen(window_.hwnd(), std::string(kOpenDialogTitle), kOpenDialogFilters,
                            folder);
}

std::optional<std::string> SendfileApp::ChooseReceiveFolder(const std::string& folder) {
    return ChooseFolder(window_.hwnd(), std::string(kFolderBrowserTitle), folder);
}

void SendfileApp::StartProgram(const std::string& program, const std::string& argument) {
    ::StartProgram(QuotedCommandLine(program, argument));
}

void SendfileApp::PlayClickSound() {
    PlayWaveResource(std::string(kClickSound));
}

void SendfileApp::PlaySoundFile(const std::string& path) {
    PlayWaveFile(path);
}

void SendfileApp::WakeWindowThread() {
    PostMessageA(reports_window_, kReportsMessage, 0, 0);
}

void SendfileApp::OnFolderChanged(const std::string& text) {
    // The start-up text arrives before the core exists.
    if (tool_)
        tool_->FolderBoxChanged(text);
}
