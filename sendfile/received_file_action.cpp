// What the tool does with a file that has arrived whole, by the extension the peer sent.
#include "sendfile/received_file_action.h"

ReceivedFileAction ActionForReceivedFile(std::string_view extension, bool viewer_exists) {
    if (extension == ".JPG" || extension == ".GIF")
        return viewer_exists ? ReceivedFileAction::kShowPicture
                             : ReceivedFileAction::kViewerMissing;
    if (extension == ".WAV")
        return ReceivedFileAction::kPlaySound;
    return ReceivedFileAction::kNothing;
}

std::string ViewerArgument(std::string_view path) {
    std::string argument = "\"";
    argument += path;
    argument += '"';
    return argument;
}
