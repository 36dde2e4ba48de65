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

// Bitmaps, drawn for 100 % display scale (96 DPI) and for each larger one.
#define IDB_SKIN_NORMAL 101
#define IDB_SKIN_HIGHLIGHT 102
#define IDB_SKIN_PRESSED 103
#define IDB_SKIN_SELECTED 104
#define IDB_SKIN_HIGHLIGHT_SELECT 105
#define IDB_SKIN_DISABLE 106
#define IDB_SAMPLE 110
#define IDB_PREVIEW 111

// Drawn for 125 %.
#define IDB_SKIN_NORMAL_125 201
#define IDB_SKIN_HIGHLIGHT_125 202
#define IDB_SKIN_PRESSED_125 203
#define IDB_SKIN_SELECTED_125 204
#define IDB_SKIN_HIGHLIGHT_SELECT_125 205
#define IDB_SKIN_DISABLE_125 206
#define IDB_SAMPLE_125 210
#define IDB_PREVIEW_125 211

// Drawn for 150 %.
#define IDB_SKIN_NORMAL_150 301
#define IDB_SKIN_HIGHLIGHT_150 302
#define IDB_SKIN_PRESSED_150 303
#define IDB_SKIN_SELECTED_150 304
#define IDB_SKIN_HIGHLIGHT_SELECT_150 305
#define IDB_SKIN_DISABLE_150 306
#define IDB_SAMPLE_150 310
#define IDB_PREVIEW_150 311

// Drawn for 175 %.
#define IDB_SKIN_NORMAL_175 401
#define IDB_SKIN_HIGHLIGHT_175 402
#define IDB_SKIN_PRESSED_175 403
#define IDB_SKIN_SELECTED_175 404
#define IDB_SKIN_HIGHLIGHT_SELECT_175 405
#define IDB_SKIN_DISABLE_175 406
#define IDB_SAMPLE_175 410
#define IDB_PREVIEW_175 411

// Drawn for 200 %.
#define IDB_SKIN_NORMAL_200 501
#define IDB_SKIN_HIGHLIGHT_200 502
#define IDB_SKIN_PRESSED_200 503
#define IDB_SKIN_SELECTED_200 504
#define IDB_SKIN_HIGHLIGHT_SELECT_200 505
#define IDB_SKIN_DISABLE_200 506
#define IDB_SAMPLE_200 510
#define IDB_PREVIEW_200 511

#endif  // TORVANE_RESOURCES_RESOURCE_IDS_H
