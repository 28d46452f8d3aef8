// The address book editor's operations over its entry list: add, edit and modify, delete, the
// moves, clear, load, save with its backup, sort, help, top, reformat and exit.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "addressbook/address_book.h"
#include "bookedit/entry_rules.h"
#include "common/clock.h"

// The six text boxes of the editor window.
enum class EditorBox { kHostName, kQuad1, kQuad2, kQuad3, kQuad4, kNickname };

// The editor window as the operations see it.
class BookEditView {
public:
    virtual ~BookEditView() = default;

    // A box's text as it stands, and replacing it.
    virtual std::string BoxText(EditorBox box) = 0;
    virtual void SetBoxText(EditorBox box, const std::string& text) = 0;
    // The line the user has selected in the list, or nothing.
    virtual std::optional<size_t> ListSelection() = 0;
    // Shows `lines` in order with `selection` selected (none when empty).
    virtual void ShowList(const std::vector<std::string>& lines,
                          std::optional<size_t> selection) = 0;
    virtual void ShowStatus(std::string_view text) = 0;
    // A box with an OK button, brought to the foreground; returns when it is closed.
    virtual void ShowReport(std::string_view text, std::string_view caption) = 0;
    // A Yes/No question; true for Yes.
    virtual bool AskYesNo(std::string_view text, std::string_view caption) = 0;
    // Lets the window handle the messages waiting for it, then returns.
    virtual void PumpMessages() = 0;
    // Hides the window and shows it again, so that it is drawn anew.
    virtual void Reformat() = 0;
    virtual void FocusHostNameBox() = 0;
    virtual void FocusList() = 0;
    // On: the window and its tooltips above all other windows. Off: the window alone leaves
    // the topmost layer.
    virtual void SetOnTop(bool on) = 0;
    virtual void SetListColours(const ListColours& colours) = 0;
    // Starts a program without arguments and without waiting for it.
    virtual void StartProgram(const std::string& path) = 0;
    // Ends the editor with exit code 0.
    virtual void EndProgram() = 0;
};

inline constexpr uint32_t kColoursPauseMs = 1000;
inline constexpr uint32_t kExitPauseMs = 500;

class BookEditor {
public:
    // `folder` is the program folder, ending in its separator.
    BookEditor(BookEditView& view, Clock& clock, std::string folder);

    // Start-up after the window and controls exist: on top, the list colours, and Load when
    // the arguments ask for it ("/L" exactly, as the first word).
    void StartUp(const std::vector<std::string>& arguments);

    // The operations. They let window messages through midway; one that arrives then runs once
    // the running one has ended (in the order they came), never inside it, where it could act
    // on a list the first is changing.
    void Add();
    void Edit();
    void Modify();
    void Delete();
    void MoveDown();
    void MoveUp();
    void Clear();
    void Load();
    void Save();
    void Sort();
    void Help();
    void TopToggle();
    void Reformat();
    void Exit();

    // Whether Alt with `typed` is a hotkey: lower-case letters only, so Shift or Caps Lock
    // makes it none.
    static bool IsAltKey(char typed);
    // Runs the hotkey's operation; false when `typed` is no hotkey.
    bool AltKey(char typed);

    const std::vector<std::string>& lines() const { return list_.entries(); }
    bool sorted() const { return sorted_; }
    bool on_top() const { return on_top_; }

private:
    class Running;
    enum class Mode { kAdd, kModify };
    enum class Direction { kDown, kUp };

    void AddEntry(Mode mode);
    void Move(Direction direction);
    void LoadBook();
    bool SelectionFromView();
    void InsertAt(size_t position, std::string line);
    void Show();
    std::string BookPath() const;

    BookEditView& view_;
    Clock& clock_;
    const std::string folder_;
    AddressBook list_;
    // The line the last Edit took; dropped by anything that changes the list, so that Modify
    // never replaces a line other than the one edited.
    std::optional<size_t> edit_position_;
    bool sorted_ = false;
    bool on_top_ = true;
    bool running_ = false;
    // Operations that arrived while another ran, to run when it ends.
    std::deque<std::function<void()>> deferred_;
};
