// Printing the conversation: the print dialog, then each page as a document of its own.
#pragma once

#include <windows.h>

#include <optional>

#include "messenger/print_layout.h"

class ChatPrinter {
  public:
    ChatPrinter() = default;
    ~ChatPrinter();
    ChatPrinter(const ChatPrinter&) = delete;
    ChatPrinter& operator=(const ChatPrinter&) = delete;

    // The print dialog: the chosen printer's vertical resolution from its settings (0 when they
    // do not say), or nothing when it was cancelled or there is no printer.
    std::optional<int> Choose(HWND owner);

    // Every page of `job` as its own document: the first on the chosen printer, the others on
    // the default printer, asked for again without a dialog.
    void Print(const PrintJob& job);

  private:
    HDC chosen_ = nullptr;
};
