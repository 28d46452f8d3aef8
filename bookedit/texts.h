// Every text the address book editor shows, and the files it uses.
#pragma once

#include <string_view>

namespace bookedit {

// The window caption EditorWindow::Create hands to CreateWnd.
inline constexpr std::string_view kEditorTitle = "QuibblyA.CFG Editor v2 - Quibbly suite";

// Files in the program folder besides the book itself (addressbook/texts.h).
inline constexpr std::string_view kMessengerSettingsFile = "QuibblyD4.cfg";
inline constexpr std::string_view kMessengerProgram = "QUIBBLY.EXE";
// BackupFileName puts the cleaned time text between this prefix and kBackupSuffix, e.g.
// "QUIBBLYA_1230PM.BAK".
inline constexpr std::string_view kBackupPrefix = "QUIBBLYA_";
inline constexpr std::string_view kBackupSuffix = ".BAK";
// Matched exactly and only as the first argument, so "/l" or a later "/L" loads nothing.
inline constexpr std::string_view kLoadArgument = "/L";

// Tooltips.
inline constexpr std::string_view kListTip =
    "Drag top or bottom edge to expand, if form smears use ALT+F to reFormat GUI";
// The host-name box takes up to 30 characters, the same width the host entry is filled to.
inline constexpr std::string_view kEditorHostNameTip = "Enter a FQDN here OR an IP and Name below";
// The 0-254 range in the four quad tips matches IsValidQuad, which rejects 255 and above.
inline constexpr std::string_view kQuad1Tip =
    "1st Quad (0-254) - press Enter/Tab or <-/-> to continue";
inline constexpr std::string_view kQuad2Tip =
    "2nd Quad (0-254) - press Enter/Tab or <-/-> to continue";
inline constexpr std::string_view kQuad3Tip =
    "3rd Quad (0-254) - press Enter/Tab or <-/-> to continue";
inline constexpr std::string_view kQuad4Tip =
    "4th Quad (0-254) - press Enter/Tab or <-/-> to continue";
// The nickname box takes at most 13 characters: with "<" and ">" that fills the 15-wide name
// field.
inline constexpr std::string_view kNicknameTip = "Enter Nickname here Example: BuddyBob";
inline constexpr std::string_view kAddTip = "Press to Add a new IP/NICK or FQDN";
inline constexpr std::string_view kDeleteTip =
    "Highlight an entry to be removed - then press Delete";
inline constexpr std::string_view kEditorClearTip = "Press to Clear all windows";
inline constexpr std::string_view kLoadTip = "Press to Load content of QuibblyA.CFG file";
// Save also writes a backup named by BackupFileName, as kHelpText tells the user.
inline constexpr std::string_view kSaveTip = "Press to Re-create new QuibblyA.CFG with above data";
inline constexpr std::string_view kSortTip = "Press to Sort Listing";
inline constexpr std::string_view kHelpTip = "Press to Show Instructions";
inline constexpr std::string_view kExitTip = "Press to Close Program";
// The status bar's tip is registered with the same tooltip control as every other control's tip.
inline constexpr std::string_view kStatusTip = "Program alerts will appear here in the Status Bar";

// Buttons.
inline constexpr std::string_view kAddButton = "Add";
// Each button is 35 pixels wide in the window's control table, so captions stay short.
inline constexpr std::string_view kDeleteButton = "Delete";
inline constexpr std::string_view kClearButton = "Clear";
inline constexpr std::string_view kLoadButton = "Load";
inline constexpr std::string_view kSaveButton = "Save";
inline constexpr std::string_view kSortButton = "Sort";
inline constexpr std::string_view kHelpButton = "Help";
inline constexpr std::string_view kExitButton = "Exit";

// Status texts.
inline constexpr std::string_view kHostAddedStatus = "FQDN entry successful!";
// Status texts go to the status bar's single part through ShowStatus.
inline constexpr std::string_view kAddressAddedStatus = "IP/Nick entry successful!";
inline constexpr std::string_view kDataErrorStatus = "ERROR: Data Missing or Over Range!";
inline constexpr std::string_view kNothingToEdit = "Nothing to Edit!";
// Names Alt+M because Modify replaces only the line the last Edit took, and anything that changes
// the list drops that line.
inline constexpr std::string_view kEditHint =
    "Edit the IP/Nic above then Alt+M to keep the modifications.";
inline constexpr std::string_view kNothingToDelete = "Nothing to Delete!";
inline constexpr std::string_view kDeletedStatus = "IP Delete Successful!";
inline constexpr std::string_view kNothingToMove = "Nothing to Move!";
inline constexpr std::string_view kMovedDown = "IP Moved Down Successful!";
inline constexpr std::string_view kMovedUp = "IP Moved Up Successful!";
inline constexpr std::string_view kNothingToSave = "Nothing to Save!";
inline constexpr std::string_view kSavedStatus = "QuibblyA.CFG Saved!";
inline constexpr std::string_view kNothingToSort = "Nothing to Sort";
// on_top_ begins true and StartUp puts the window on top, so the window starts in the topmost
// layer.
inline constexpr std::string_view kNowOnTop = "Editor Now On Top";
inline constexpr std::string_view kNotOnTop = "Editor NOT On Top";

// Message boxes.
inline constexpr std::string_view kBookNotFound = "QuibblyA.CFG not found";
inline constexpr std::string_view kBookNotFoundCaption = "BOOKEDIT";
inline constexpr std::string_view kHelpCaption = "Quibbly address file Editor (QuibblyA.cfg)";
// Lines break with "\r\n" for the message box; the listed hotkeys reach AltKey only as lower-case
// letters, so Shift or Caps Lock turns them off.
inline constexpr std::string_view kHelpText =
    "BOOKEDIT will modify or create a Quibbly address file. BOOKEDIT can also\r\n"
    "run as a stand alone editor. BOOKEDITs window height is adjustable.\r\n"
    "Cursor (mouseover) popup Tips are available over each control.\r\n"
    "\r\n"
    "To Create a new QuibblyA.cfg file begin typing addresses\r\n"
    "(IP/NICS or FQDN) in the proper edit boxes at the bottom.\r\n"
    "\r\n"
    "To Add an address,  click the Add button.\r\n"
    "To Delete an entry, click the Del button.\r\n"
    "\r\n"
    "To EDIT an existing QuibblyA.cfg file first click the Load button.\r\n"
    "Save your work. Save also creates a .BAK of your original .CFG\r\n"
    "\r\n"
    "HotKeys:\r\n"
    "Alt+K  Del Line\r\n"
    "Alt+S  Sort File\r\n"
    "Alt+E  Edit Line (then Alt+M)\r\n"
    "Alt+M  Modify Entry (after Alt+E)\r\n"
    "Alt+T  Top (ON/OFF)\r\n"
    "Alt+F  Format (fix smears).\r\n"
    "Alt+D  Move line Down\r\n"
    "Alt+U  Move line Up\r\n"
    "Command tail: /L to preload file";
inline constexpr std::string_view kEditorExitCaption = "Quibbly Exit";
// AskYesNo answers true for Yes; the "\r\n\r\n" leaves a blank line under the thanks.
inline constexpr std::string_view kEditorExitQuestion =
    "Thanks for trying BOOKEDIT.EXE\r\n\r\nClick Yes to Exit or No if you\r\nforgot to Save your work!";

}  // namespace bookedit
