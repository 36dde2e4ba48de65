// Resource identifiers of Torvane.scr, shared by the resource script and the
// code that loads them. Plain #defines: the resource compiler reads this too.
#ifndef TORVANE_RESOURCES_RESOURCE_IDS_H
#define TORVANE_RESOURCES_RESOURCE_IDS_H

// The lowest icon group is the one Explorer shows for the file.
#define IDI_TORVANE 1
#define IDI_SAVER 2

#define IDC_HAND_POINTER 1

// The description the display settings list the screen saver by.
#define IDS_DESCRIPTION 1

#define IDB_SKIN_NORMAL 101
#define IDB_SKIN_HIGHLIGHT 102
#define IDB_SKIN_PRESSED 103
#define IDB_SKIN_SELECTED 104
#define IDB_SKIN_HIGHLIGHT_SELECT 105
#define IDB_SKIN_DISABLE 106
#define IDB_SAMPLE 110
#define IDB_PREVIEW 111

#endif  // TORVANE_RESOURCES_RESOURCE_IDS_H
