// Resource and control ids of voxling164.exe (shared by the resource script and the code).
#pragma once

// Resources.
#define IDI_VOXLING 106
// Icons, bitmaps and dialogs are separate resource types, so IDD_CHAT can share 106 with
// IDI_VOXLING and neither load picks up the other.
#define IDI_NEW_LOG 107
#define IDB_SKIN 114
#define IDD_MAIN 103
#define IDD_SETTINGS 104
#define IDD_CHAT 106
#define IDD_INFO 110
#define IDD_INCOMING 111
#define IDD_DISCONNECT 113
#define IDD_ABOUT 115
#define IDD_TUNING 117

// Main dialog.
#define IDC_ADDRESS 1000
#define IDC_CALL 1002
#define IDC_MIC_SLIDER 1003
#define IDC_SPK_SLIDER 1004
#define IDC_HANGUP 1005
#define IDC_EXIT 1006
#define IDC_MIC_METER 1007
#define IDC_SPK_METER 1008
#define IDC_HIDE 1009
#define IDC_TX_LIGHT 1010
#define IDC_HISTORY 1011
#define IDC_SV_LIGHT 1012
#define IDC_SETTINGS 1016
#define IDC_ABOUT 1017
#define IDC_CHAT 1020
#define IDC_LOG 1021
#define IDC_MSG 1022
#define IDC_OFF 1023
#define IDC_PARTIES 1024
#define IDC_STATUS 1025
// Control ids only need to be unique within one dialog, so 1027 names both IDC_SPK_MUTE here and
// IDC_TEXT in the incoming-call and information dialogs.
#define IDC_SPK_MUTE 1027
#define IDC_MIC_MUTE 1028
#define IDC_CONF 1030
#define IDC_TITLE 1038
#define IDC_TX_RATE 1064
#define IDC_RX_RATE 1065

// Incoming-call and information dialogs.
#define IDC_TEXT 1027

// Disconnect dialog.
#define IDC_DISCONNECT_LIST 1040

// Chat dialog.
#define IDC_CHAT_LINES 1018
#define IDC_CHAT_ENTRY 1019
#define IDC_CHAT_TARGET 1026

// Settings dialog.
#define IDC_S_THRESHOLD 1006
#define IDC_S_MIN_DELAY 1005
#define IDC_S_MAX_DELAY 1007
#define IDC_S_FRAMES 1009
#define IDC_S_IDENTITY 1011
// These four labels receive the threshold, frames, minimum-delay and maximum-delay numbers passed
// to Dialogs::ShowSliderValues.
#define IDC_S_THRESHOLD_TEXT 1012
#define IDC_S_FRAMES_TEXT 1013
#define IDC_S_MIN_TEXT 1014
#define IDC_S_MAX_TEXT 1015
#define IDC_S_PASSWORD 1016
#define IDC_S_ASK 1017
#define IDC_S_REFUSE 1018
#define IDC_S_ACCEPT 1019
#define IDC_S_IGNORE 1020
#define IDC_S_CODEC 1021
#define IDC_S_MIC_GAIN 1022
#define IDC_S_OUT_GAIN 1023
#define IDC_S_LOG 1024
#define IDC_S_PRIORITY 1032
#define IDC_S_RECORD_DEVICE 1034
#define IDC_S_PLAY_DEVICE 1035
#define IDC_S_PORT 1036
#define IDC_S_HQ 1037
#define IDC_S_VOXSERVER 1049
#define IDC_S_AUTOSTART 1065
#define IDC_S_LIGHT 1066
#define IDC_S_TUNE 1067
// 1068 also names IDC_T_LEVEL_BAR, but that control lives in the tuning dialog's own template, so
// a lookup by id never finds both.
#define IDC_S_BEEPER 1068

// About dialog.
#define IDC_A_ADDRESS 1045
#define IDC_A_COPY 1046
#define IDC_A_HELP 1047
#define IDC_A_WEB 1048

// Tuning dialog.
#define IDC_T_LEVEL_BAR 1068
#define IDC_T_THRESHOLD 1069
#define IDC_T_MIC 1070
#define IDC_T_THRESHOLD_TEXT 1071
#define IDC_T_LABEL 1073
#define IDC_T_REDO 1074

// Input box (built in memory).
#define IDC_INPUT_PROMPT 1000
// InputBox writes these ids into a template it builds in memory, so IDC_INPUT_PROMPT sharing 1000
// with IDC_ADDRESS touches no resource.
#define IDC_INPUT_EDIT 1001

// Tray menu.
#define IDM_TRAY_OPEN 40001
// Tray commands arrive through WM_COMMAND like control ids, and 40001 and 40002 stay clear of
// every control number listed here.
#define IDM_TRAY_CLOSE 40002
