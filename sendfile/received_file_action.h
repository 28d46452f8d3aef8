// What the tool does with a file that has arrived whole, by the extension the peer sent.
#pragma once

#include <string>
#include <string_view>

enum class ReceivedFileAction {
    kShowPicture,    // start the viewer on it and play the click
    kViewerMissing,  // a picture, but no viewer beside the tool: say so
    kPlaySound,      // a wave file: play it
    kNothing,
};

// `extension` is upper-cased already (".JPG"); it must match exactly, so ".JPEG" or a name
// whose first "." lies in a folder name (".FILES\CAT.JPG") is neither a picture nor a sound.
ReceivedFileAction ActionForReceivedFile(std::string_view extension, bool viewer_exists);

// The viewer's one argument: the received file's full path in double quotes.
std::string ViewerArgument(std::string_view path);
