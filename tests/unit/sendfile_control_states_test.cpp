// Which of the file transfer tool's controls each event greys or enables, and what happens to
// a received file by its extension.
#include <gtest/gtest.h>

#include "sendfile/control_states.h"
#include "sendfile/received_file_action.h"

namespace {

//                                    Recv   Send   dPath  folder list
constexpr ControlStates kAll{};
// The five flags follow the column heads above. kAll is whatever a default ControlStates holds,
// and the cases treat it as the state at start-up, after each end and after any abort.
constexpr ControlStates kReceiving{true, false, false, false, true};
constexpr ControlStates kUploading{false, true, true, true, false};
// All five flags are cleared. This is the state for a drop while receiving, and also the start of
// the start-up case, which must give kAll whatever came before.
constexpr ControlStates kUploadingWhileReceiving{false, false, false, false, false};

// Each row applies one event to one state and expects the whole next state, so NextControlStates
// can depend on nothing but its two arguments. Uploading and receiving combine: ending either one
// from kUploadingWhileReceiving leaves the state of the other.
TEST(ControlStatesTest, EachEventChangesOnlyTheControlsItNames) {
    struct Case {
        const char* name;
        ControlStates from;
        ToolEvent event;
        ControlStates expected;
    };
    const Case cases[] = {
        {"start-up", kUploadingWhileReceiving, ToolEvent::kStartUp, kAll},
        {"receiving on", kAll, ToolEvent::kReceivingOn, kReceiving},
        {"receiving off", kReceiving, ToolEvent::kReceivingOff, kAll},
        {"upload starts", kAll, ToolEvent::kUploadStarts, kUploading},
        {"upload ends", kUploading, ToolEvent::kUploadEnds, kAll},
        {"drop while receiving", kReceiving, ToolEvent::kUploadStarts, kUploadingWhileReceiving},
        {"drop ends, still receiving", kUploadingWhileReceiving, ToolEvent::kUploadEnds,
         kReceiving},
        {"receiving off during an upload", kUploadingWhileReceiving, ToolEvent::kReceivingOff,
         kUploading},
        {"abort while receiving", kReceiving, ToolEvent::kAbort, kAll},
        {"abort during an upload", kUploadingWhileReceiving, ToolEvent::kAbort, kAll},
    };
    for (const Case& c : cases) {
        // Labels any failure below with the row's name.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NextControlStates(c.from, c.event), c.expected);
    }
}

// Matching is exact and case-sensitive, so ".jpg" and ".JPEG" do nothing. A wave plays with or
// without the viewer, while a picture without one gives kViewerMissing. An extension can carry
// folder text, as ".FILES\CAT.JPG" does when a folder name has a dot, and then nothing happens.
TEST(ReceivedFileActionTest, ExtensionDecidesExactly) {
    struct Case {
        const char* name;
        const char* extension;
        bool viewer;
        ReceivedFileAction expected;
    };
    const Case cases[] = {
        {"jpeg picture", ".JPG", true, ReceivedFileAction::kShowPicture},
        {"gif picture", ".GIF", true, ReceivedFileAction::kShowPicture},
        {"picture, no viewer", ".JPG", false, ReceivedFileAction::kViewerMissing},
        {"wave", ".WAV", true, ReceivedFileAction::kPlaySound},
        {"wave, no viewer", ".WAV", false, ReceivedFileAction::kPlaySound},
        {"long jpeg name", ".JPEG", true, ReceivedFileAction::kNothing},
        {"lower case", ".jpg", true, ReceivedFileAction::kNothing},
        {"dot in a folder name", ".FILES\\CAT.JPG", true, ReceivedFileAction::kNothing},
        {"text", ".TXT", false, ReceivedFileAction::kNothing},
        {"no extension", "", true, ReceivedFileAction::kNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ActionForReceivedFile(c.extension, c.viewer), c.expected);
    }
}

TEST(ReceivedFileActionTest, ViewerGetsThePathInDoubleQuotes) {
    // The path holds a space, so the quotes keep it a single argument to the viewer.
    EXPECT_EQ(ViewerArgument("C:\\DOWNLOAD\\my photo.jpg"), "\"C:\\DOWNLOAD\\my photo.jpg\"");
}

}  // namespace
