// Child controls created from tables, and the tooltips that describe them.
#pragma once

#include <windows.h>

#include <span>
#include <string>
#include <string_view>

// One child control: what CreateWindowExA needs, plus an optional text limit for edits and an
// optional tooltip.
struct ControlSpec {
    int id = 0;
    std::string_view class_name;
    std::string_view text;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    DWORD style = 0;
    DWORD ex_style = 0;
    int text_limit = 0;        // EM_LIMITTEXT when above 0
    std::string_view tooltip;  // none when empty
};

// The tooltip control all tools of `owner` register with. Create it before the controls.
HWND CreateTooltipControl(HWND owner);

// Registers `tool` (a child of `owner`) with the tooltip control, showing `text` on hover. The
// tooltip control watches the tool's mouse messages by subclassing it, unless `watched` is
// false: then the tool's own window procedure passes them on (RelayToTooltip).
void AddTooltip(HWND tooltip, HWND owner, HWND tool, std::string_view text, bool watched = true);

// Passes a mouse message of `tool` to the tooltip control, as its subclass would.
void RelayToTooltip(HWND tooltip, HWND tool, UINT message, WPARAM wparam, LPARAM lparam);

// Creates the control as a visible child of `parent` in the dialog font, with its limit and
// tooltip (`tooltip` may be null). Null when the control could not be created.
HWND CreateControl(HWND parent, const ControlSpec& control_spec, HWND tooltip);

// Creates `controls` on `parent` in their order, which is also the tab order. False when one
// could not be created; the ones after it are not tried.
bool CreateControlTable(HWND parent, std::span<const ControlSpec> controls, HWND tooltip);

// The status bar along the foot of `parent`, empty, with `tip` on hover. Null when it could not
// be created.
HWND CreateStatusBar(HWND parent, int id, HWND tooltip, std::string_view tip);

// The text of a window or control.
std::string WindowText(HWND window);
