// The address book editor's window: the entry list, six text boxes, eight buttons and the
// status bar. It shows what the editor tells it and hands buttons, hotkeys and box keys on.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "bookedit/book_editor.h"
#include "bookedit/editor_layout.h"
#include "common/win/window_clock.h"
#include "common/win/window_object.h"

class EditorWindow final : public BookEditView, public Wnd {
public:
    explicit EditorWindow(HINSTANCE instance);
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;
    ~EditorWindow() override;

    // Builds the window and its controls, runs the editor's start-up and shows the window.
    // False when a window could not be created.
    bool Create(const std::string& folder, const std::vector<std::string>& arguments);

    // BookEditView.
    std::string BoxText(EditorBox box) override;
    void SetBoxText(EditorBox box, const std::string& text) override;
    std::optional<size_t> ListSelection() override;
    void ShowList(const std::vector<std::string>& lines,
                  std::optional<size_t> selection) override;
    void ShowStatus(std::string_view text) override;
    void ShowReport(std::string_view text, std::string_view caption) override;
    bool AskYesNo(std::string_view text, std::string_view caption) override;
    void PumpMessages() override;
    void Reformat() override;
    void FocusHostNameBox() override;
    void FocusList() override;
    void SetOnTop(bool on) override;
    void SetListColours(const ListColours& colours) override;
    void StartProgram(const std::string& path) override;
    void EndProgram() override;

private:
    static LRESULT CALLBACK AddressRowProcedure(HWND box, UINT message, WPARAM wparam,
                                                LPARAM lparam, UINT_PTR id, DWORD_PTR self);
    LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
    bool CreateControls();
    void OnCommand(int id);
    void OnSize();
    LRESULT OnMenuChar(WPARAM wparam);
    // A key released in an address-row box; true when it moved the focus.
    bool OnAddressRowKey(HWND box, WPARAM virtual_key);
    HWND Box(EditorBox box) const;

    HINSTANCE instance_;
    HWND tooltip_ = nullptr;
    HWND list_ = nullptr;
    HWND status_bar_ = nullptr;
    HFONT box_font_ = nullptr;
    HBRUSH list_brush_ = nullptr;
    ListColours colours_{kDefaultListBackground, kDefaultListText};
    WindowThreadClock clock_;
    std::optional<BookEditor> editor_;
};
