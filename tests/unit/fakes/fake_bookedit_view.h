// The address book editor's window for tests: boxes and list held as data, every status,
// report and question recorded; answers come from a queue the test fills.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bookedit/book_editor.h"

class FakeBookEditView final : public BookEditView {
public:
    std::string BoxText(EditorBox box) override { return boxes[box]; }
    void SetBoxText(EditorBox box, const std::string& text) override { boxes[box] = text; }
    std::optional<size_t> ListSelection() override { return selection; }
    void ShowList(const std::vector<std::string>& shown,
                  std::optional<size_t> selected) override {
        lines = shown;
        selection = selected;
    }
    void ShowStatus(std::string_view text) override { statuses.emplace_back(text); }
    void ShowReport(std::string_view text, std::string_view caption) override {
        reports.push_back({std::string(text), std::string(caption)});
    }
    bool AskYesNo(std::string_view text, std::string_view caption) override;
    void PumpMessages() override {
        ++pumps;
        if (on_pump) on_pump();
    }
    void Reformat() override { ++reformats; }
    void FocusHostNameBox() override { focus = "host name"; }
    void FocusList() override { focus = "list"; }
    void SetOnTop(bool on) override { on_top.push_back(on); }
    void SetListColours(const ListColours& colours) override { list_colours = colours; }
    void StartProgram(const std::string& path) override { started.push_back(path); }
    void EndProgram() override { ++ended; }

    // The last status, or empty when none was shown.
    std::string Status() const { return statuses.empty() ? std::string() : statuses.back(); }
    // Types into the boxes: the host name, the four quads and the nickname.
    void Type(const std::string& host, const std::vector<std::string>& quads,
              const std::string& nickname);

    struct Box {
        std::string text;
        std::string caption;
        bool operator==(const Box&) const = default;
    };

    std::map<EditorBox, std::string> boxes;
    std::vector<std::string> lines;
    std::optional<size_t> selection;
    std::vector<std::string> statuses;
    std::vector<Box> reports;
    std::vector<Box> questions;
    std::deque<bool> answers;  // Yes/No answers; No when empty
    int pumps = 0;
    std::function<void()> on_pump;
    int reformats = 0;
    std::string focus;
    std::vector<bool> on_top;
    std::optional<ListColours> list_colours;
    std::vector<std::string> started;
    int ended = 0;
};
