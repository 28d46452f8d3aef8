// The suite's message boxes: reports with an OK button and no icon, and Yes/No questions.
#pragma once

#include <windows.h>

#include <string>

// Informs or reports an error: OK button, no icon, brought to the foreground.
void ShowReport(HWND owner, const std::string& text, const std::string& caption);

// A Yes/No question with no icon; true for Yes.
bool AskYesNo(HWND owner, const std::string& text, const std::string& caption);

enum class YesNoCancel { kYes, kNo, kCancel };

// A Yes/No/Cancel question with no icon; closing the box counts as Cancel.
YesNoCancel AskYesNoCancel(HWND owner, const std::string& text, const std::string& caption);
