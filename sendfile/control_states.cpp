// Which of the tool's controls can be used, and how each event of the tool changes that.
#include "sendfile/control_states.h"

ControlStates NextControlStates(ControlStates current, ToolEvent event) {
    ControlStates next = current;
    switch (event) {
        case ToolEvent::kStartUp:
        case ToolEvent::kAbort:
            return ControlStates{};
        case ToolEvent::kReceivingOn:
        case ToolEvent::kReceivingOff: {
            // Receiving writes into the folder box's folder: it stays fixed while it is on, and
            // an upload waits until it is off (drops excepted).
            const bool off = event == ToolEvent::kReceivingOff;
            next.send = off;
            next.dpath = off;
            next.folder_box = off;
            return next;
        }
        case ToolEvent::kUploadStarts:
        case ToolEvent::kUploadEnds: {
            // The destination and receiving stay as they are for the whole upload.
            const bool ends = event == ToolEvent::kUploadEnds;
            next.recv = ends;
            next.address_list = ends;
            return next;
        }
    }
    return next;
}
