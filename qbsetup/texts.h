// Every text the installer shows, and the table of files it writes, in the order it writes them.
#pragma once

#include <string_view>

// The version is also written literally inside kWindowTitle and kReadyTitle, and neither is built
// from this constant, so a new version means editing all three.
inline constexpr std::string_view kVersionText = "v6.04";
// The running-copy test finds the installer by this title, so it never changes at run time.
inline constexpr std::string_view kWindowTitle = "Quibbly v6.04 Install Utility - Quibbly suite";
inline constexpr std::string_view kDefaultFolder = "C:\\QUIBBLY";

// Start.
inline constexpr std::string_view kAlreadyRunning = "Quibbly Installer is already running!";
// Title for both OK-button reports: the already-running notice in WinMain and the cancelled
// Browse.
inline constexpr std::string_view kReportTitle = "qbsetup";
// Appended to the progress area when the window is built and then scrolled back to its top; Begin
// Install clears it before its first line. Its promises match the code: MakeFolder creates one
// level only, and only the exact default folder gets a shortcut, so a change to either must be
// made here too.
inline constexpr std::string_view kInstructions =
    "                 -----=====[ READ CAREFULLY ]=====-----\r\n"
    "\r\n"
    "If you are upgrading, close a running Quibbly (and its companion programs) before you "
    "begin: a program that is running cannot be replaced.\r\n"
    "\r\n"
    "The default folder C:\\QUIBBLY is highly recommended: only an install there puts a "
    "Quibbly shortcut on your Desktop. Any other folder gets no shortcut; to make one yourself, "
    "drag quibbly.exe from that folder to the Desktop with the right mouse button and choose "
    "\"Create Shortcuts Here\".\r\n"
    "\r\n"
    "A different folder that does not exist yet is created for you (one level only: its parent "
    "must exist). Type it without a backslash at the end, for example C:\\TOOLS\\QUIBBLY.\r\n"
    "\r\n"
    "Begin Install writes every file and reports each step in this window. When a file is "
    "already there you are asked whether to overwrite it: answer No to keep it. When "
    "upgrading, answer No for the .cfg files to keep your address book and your settings.\r\n"
    "\r\n"
    "To uninstall, delete the folder (and the shortcut on your Desktop). Nothing is written "
    "into the registry.\r\n";

// Controls.
inline constexpr std::string_view kFolderLabel = "The use of this folder is highly recommended";
// Each label sits on its button's row in kControls: kBrowseLabel beside Browse, kInstallLabel
// beside Begin Install.
inline constexpr std::string_view kBrowseLabel = "Select a Different folder";
inline constexpr std::string_view kBrowseButton = "Browse";
inline constexpr std::string_view kInstallLabel = "Will copy all needed files to selected folder";
inline constexpr std::string_view kInstallButton = "Begin Install";

// Browse.
inline constexpr std::string_view kBrowseTitle = "Select Directory";
// Reported when the folder dialog returns nothing; the CR LF breaks it into two lines in the
// message box.
inline constexpr std::string_view kBrowseCancelled =
    "Operation CANCELED: No\r\nother Folder was Chosen";

// Begin Install.
inline constexpr std::string_view kReadyQuestion = "Are you ready to Install?";
// Title of the first Yes/No question; No there returns kNotStarted before the progress area is
// cleared.
inline constexpr std::string_view kReadyTitle = "Quibbly v6.04 Installation";
// Shared by every row's overwrite question; No keeps the existing file and goes to the next row
// with no write, no progress line and no pause.
inline constexpr std::string_view kOverwriteTitle = "Overwrite?";
// Asked only when quibbly.exe existed before any file was written; a fresh install skips the
// question, and in both cases only the default folder gets the shortcut.
inline constexpr std::string_view kShortcutQuestion = "Re Create Shortcut?";
inline constexpr std::string_view kShortcutTitle = "Shortcut?";
// The question's text carries the button instructions while the title holds the question; either
// answer ends the installer, because BeginInstall has already reached kFinished.
inline constexpr std::string_view kRunQuestion = "YES (or No to Exit the Installer)";
inline constexpr std::string_view kRunTitle = "Run Quibbly Now?";

// Progress lines; a line that ends in a space is followed by the folder.
inline constexpr std::string_view kFolderCreatedStart = "The folder ";
// Goes after kFolderCreatedStart and the path: "The folder C:\\TOOLS\\QUIBBLY has been created".
inline constexpr std::string_view kFolderCreatedEnd = " has been created";
// Followed by the trimmed folder and a 200 ms pause before the first file is written.
inline constexpr std::string_view kInstallingTo = "Quibbly files will now be installed to ";
inline constexpr std::string_view kVoiceCopied = "voxling164.exe copied to RU_VAZI.EXE";
// Unlike the other progress lines, it carries its own two line ends, so WriteShortcut appends it
// without Line and a blank line follows it.
inline constexpr std::string_view kShortcutCreated =
    "A QUIBBLY Shortcut was created on your Desktop\r\n\r\n";
// Appended as is, with no CR LF, as the last progress line before the run question; kIncomplete
// replaces it when any step failed.
inline constexpr std::string_view kCompleted = "QUIBBLY Installation completed successfully!";

// Failures: a step that did not happen says so, with the system's reason, and the install
// does not claim success.
inline constexpr std::string_view kFolderNotCreated = " could NOT be created: ";
// Built as file name + this + folder + ": " + reason, for example echo.wav could NOT be written to
// folder C:\\QUIBBLY: Access is denied (error 5).
inline constexpr std::string_view kNotWritten = " could NOT be written to folder ";
inline constexpr std::string_view kVoiceNotCopied = "voxling164.exe could NOT be copied to RU_VAZI.EXE: ";
inline constexpr std::string_view kShortcutNotCreated =
    "The QUIBBLY Shortcut could NOT be created on your Desktop: ";
// Ends the progress both when a write, the copy or the shortcut failed and when the folder was
// empty or could not be made; like kCompleted, it has no CR LF.
inline constexpr std::string_view kIncomplete =
    "QUIBBLY Installation is INCOMPLETE: the files named above were not written!";
// Takes the folder's place in the folder line when the trimmed text is empty.
inline constexpr std::string_view kNoFolder = "(no folder given)";

// Files.
inline constexpr std::string_view kProgramFile = "quibbly.exe";
// WriteFiles compares each row's file_name with this exactly to find the written file that also
// gets the copy under kVoiceStartName, so it must match the row's spelling.
inline constexpr std::string_view kVoiceProgramFile = "voxling164.exe";
inline constexpr std::string_view kVoiceStartName = "RU_VAZI.EXE";
// The shortcut comes from the QBLNK resource and is written under this name into the first desktop
// folder that accepts it.
inline constexpr std::string_view kShortcutFile = "Quibbly.lnk";
inline constexpr std::string_view kShortcutResource = "QBLNK";

// One file of the suite: the RCDATA resource that holds it, the name it gets in the folder,
// the question asked when that name is taken, and the progress line once it is written.
struct InstallRow {
    // The name WriteResource looks up as an RCDATA resource of the running program.
    std::string_view resource;
    // Joined to the folder with a single backslash; kProgramFile and kVoiceProgramFile find their
    // rows by matching this text.
    std::string_view file_name;
    std::string_view question;
    std::string_view status;  // followed by the folder and CR LF
};

// WriteFiles walks this top to bottom, so the order here is the order of the questions and
// progress lines; the voice copy happens straight after its row, before ringin.wav is written.
inline constexpr InstallRow kInstallRows[] = {
    {"QBEXE", "quibbly.exe", "Overwrite Quibbly.exe?", "QUIBBLY.EXE copied to folder "},
    {"QBACFG", "quibblya.cfg", "Overwrite QuibblyA.cfg?", "QUIBBLYA.CFG copied to folder "},
    {"QBD3CFG", "quibblyd4.cfg", "Overwrite QuibblyD4.cfg?", "QUIBBLYD4.CFG copied to folder "},
    {"QBEWAV", "echo.wav", "Overwrite echo.wav?", "ECHO.WAV copied to folder "},
    {"QBIWAV", "inpop.wav", "Overwrite inpop.wav?", "INPOP.WAV copied to folder "},
    {"QBAT", "away.txt", "Overwrite away.txt?", "AWAY.TXT copied to folder "},
    {"QBBNB", "qbbnbug.txt", "Overwrite qbbnbug.txt?", "QBBNBUG.TXT copied to folder "},
    {"QBHLP", "qbhelp.txt", "Overwrite qbhelp.txt?", "QBHELP.TXT copied to folder "},
    {"QBFAQ", "qb_faq.txt", "Overwrite qb_faq.txt?", "QB_FAQ.TXT copied to folder "},
    {"QBFTP", "sendfile.exe", "Overwrite sendfile.exe?", "SENDFILE.EXE copied to folder "},
    {"QBVIEW", "view.exe", "Overwrite view.exe?", "VIEW.EXE copied to folder "},
    {"QBWREC", "voicerec.exe", "Overwrite voicerec.exe?", "VOICEREC.EXE copied to folder "},
    {"QBDNS", "ipkeep.exe", "Overwrite ipkeep.exe?", "IPKEEP.EXE copied to folder "},
    {"QBFHLP", "ftp_help.txt", "Overwrite ftp_help.txt?", "FTP_HELP.TXT copied to folder "},
    {"QBVHLP", "view_help.txt", "Overwrite view_help.txt?", "VIEW_HELP.TXT copied to folder "},
    {"QBWHLP", "wav_help.txt", "Overwrite wav_help.txt?", "WAV_HELP.TXT copied to folder "},
    {"QBDHLP", "ipkeep_help.txt", "Overwrite ipkeep_help.txt?",
     "IPKEEP_HELP.TXT copied to folder "},
    {"QBDJPG", "default.jpg", "Overwrite default.jpg?", "DEFAULT.JPG copied to folder "},
    {"QBVOIP", "voxling164.exe", "Overwrite voxling164.exe?", "voxling164.exe copied to folder "},
    // The voice program's ring for an incoming call.
    {"QBRING", "ringin.wav", "Overwrite ringin.wav?", "RINGIN.WAV copied to folder "},
    {"QBEDIT", "bookedit.exe", "Overwrite bookedit.exe?", "bookedit.exe copied to folder "},
};
