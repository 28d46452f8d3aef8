// The viewer's rules outside the window: its title, the dialog's filter list, its argument.
#pragma once

#include <string>
#include <string_view>

// "Quibbly Photo Viewer - " + the path as it was passed or chosen.
std::string PictureTitle(std::string_view path);

// The open dialog's filters: name and pattern list, each ended by a NUL, and a NUL at the end.
std::string PictureFilterList();

// The picture named on the command line: the text after the program's path, without the
// surrounding blanks and double quotes (the file-transfer tool quotes a full path, which may
// hold spaces). Empty when there is none.
std::string PictureArgument(std::string_view command_line);
