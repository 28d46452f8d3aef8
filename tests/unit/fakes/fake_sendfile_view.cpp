// Records what the file transfer tool's core shows, in order, and answers its dialogs.
#include "fakes/fake_sendfile_view.h"

#include <utility>

// Each call both appends to the ordered event list and updates the matching current-state field,
// so a test can check the sequence and the final picture separately; the log adds CR LF after each
// text, so "a" then "b" leaves "a\r\nb\r\n".
void FakeSendfileView::AppendLog(const std::string& text) {
    events.push_back("log:" + text);
    log += text + "\r\n";
}

void FakeSendfileView::ShowStatus(const std::string& text) {
    events.push_back("status:" + text);
    status = text;
}

void FakeSendfileView::ShowRate(const std::string& text) {
    events.push_back("rate:" + text);
    rate = text;
}

void FakeSendfileView::ApplyControlStates(const ControlStates& now) {
    std::string flags = "states:";
    // The flags are always in this order: recv, send, dpath, folder box, address list; with only
    // send and the address list on, the event is "states:01001".
    for (bool on : {now.recv, now.send, now.dpath, now.folder_box, now.address_list})
        flags += on ? '1' : '0';
    events.push_back(flags);
    states = now;
}

void FakeSendfileView::ShowAddressList(const std::vector<std::string>& now,
                                       std::optional<size_t> selected) {
    // Three entries with index 1 selected record "list:3:1"; the same list with no selection
    // records "list:3:-".
    events.push_back("list:" + std::to_string(now.size()) + ":" +
                     (selected ? std::to_string(*selected) : std::string("-")));
    entries = now;
    selection = selected;
}

void FakeSendfileView::SetFolderBoxText(const std::string& text) {
    events.push_back("folder:" + text);
    folder_box = text;
}

void FakeSendfileView::PutOnTop() {
    events.push_back("top");
}

void FakeSendfileView::FocusWindow() {
    events.push_back("focus");
}

void FakeSendfileView::ShowMessage(const std::string& text) {
    events.push_back("box:" + text);
}

std::optional<std::string> FakeSendfileView::ChooseFileToSend(const std::string& folder) {
    events.push_back("open:" + folder);
    if (while_choosing)
        std::exchange(while_choosing, nullptr)();
    if (files_to_choose.empty())
        return std::nullopt;
    // A queued nullopt is taken and popped like any other answer, so a test can script a cancel
    // followed by a real file.
    std::optional<std::string> answer = std::move(files_to_choose.front());
    files_to_choose.pop_front();
    return answer;
}

std::optional<std::string> FakeSendfileView::ChooseReceiveFolder(const std::string& folder) {
    events.push_back("browse:" + folder);
    if (folders_to_choose.empty())
        return std::nullopt;
    std::optional<std::string> answer = std::move(folders_to_choose.front());
    folders_to_choose.pop_front();
    return answer;
}

void FakeSendfileView::StartProgram(const std::string& program, const std::string& argument) {
    events.push_back("start:" + program + " " + argument);
}

void FakeSendfileView::PlayClickSound() {
    events.push_back("click");
}

void FakeSendfileView::PlaySoundFile(const std::string& path) {
    events.push_back("play:" + path);
}

std::vector<std::string> FakeSendfileView::EventsFrom(size_t first) const {
    // A start at or past the end gives an empty list instead of an iterator beyond end(); passing
    // a saved events.size() yields only what came after that point.
    if (first >= events.size())
        return {};
    return {events.begin() + static_cast<std::ptrdiff_t>(first), events.end()};
}
