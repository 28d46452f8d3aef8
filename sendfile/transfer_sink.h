// `TransferSink`: where the file transfer engine reports to; the tool's window implements it.
#pragma once

#include <string>

// Downloads run on the engine's own receiver thread, so every method may be called from that
// thread as well as from the thread that called the engine, and from both at once. A window
// front end must hand each call on to its window thread (PostMessage) instead of touching
// controls directly, and must not wait there for the engine.
class TransferSink {
  public:
    virtual ~TransferSink() = default;

    // Appends `text` to the log; the log adds CR LF after every call, so a text that ends in
    // CR LF itself leaves an empty line.
    virtual void Log(const std::string& text) = 0;

    // Replaces the status bar's text.
    virtual void Status(const std::string& text) = 0;

    // Replaces the rate display's text: a decimal number of bytes per second, or empty.
    virtual void ShowRate(const std::string& text) = 0;

    // A file has arrived whole and stands under its own name: its path and the upper-cased
    // extension of the name the peer sent (".JPG", ".FILES\CAT.JPG", or empty).
    virtual void FileReceived(const std::string& path, const std::string& extension) = 0;
};
