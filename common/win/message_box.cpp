// The suite's message boxes: reports with an OK button and no icon, and Yes/No questions.
#include "common/win/message_box.h"

void ShowReport(HWND owner, const std::string& text, const std::string& caption) {
    MessageBoxA(owner, text.c_str(), caption.c_str(), MB_OK | MB_SETFOREGROUND);
}

bool AskYesNo(HWND owner, const std::string& text, const std::string& caption) {
    return MessageBoxA(owner, text.c_str(), caption.c_str(), MB_YESNO | MB_SETFOREGROUND) == IDYES;
}

YesNoCancel AskYesNoCancel(HWND owner, const std::string& text, const std::string& caption) {
    switch (MessageBoxA(owner, text.c_str(), caption.c_str(), MB_YESNOCANCEL | MB_SETFOREGROUND)) {
        case IDYES:
            return YesNoCancel::kYes;
        case IDNO:
            return YesNoCancel::kNo;
        default:
            return YesNoCancel::kCancel;
    }
}
