// Which of the tool's controls can be used, and how each event of the tool changes that.
#pragma once

// The controls that are ever greyed; the log, the rate and the status bar never are.
struct ControlStates {
    bool recv = true;
    bool send = true;
    bool dpath = true;
    bool folder_box = true;
    bool address_list = true;

    bool operator==(const ControlStates&) const = default;
};

enum class ToolEvent {
    kStartUp,
    kReceivingOn,
    kReceivingOff,
    kUploadStarts,  // Send pressed or files dropped
    kUploadEnds,    // done, failed or the dialog cancelled
    kAbort,
};

// The states after `event`; the controls it does not name keep their state.
ControlStates NextControlStates(ControlStates current, ToolEvent event);
