#pragma once
// Resource ids shared by both programs' .rc files and their code.

// The program's icon; the lowest id, so the shell shows it for the executable.
#define IDI_PROGRAM 1

// The string table's ids (strings.rc).
#define IDS_CANCEL 101
#define IDS_GETTING_FAVORITES 201
#define IDS_GETTING_CACHES 202
#define IDS_SEARCHING_CACHES 203
#define IDS_DELETING_CACHES 204
#define IDS_SEARCHING_HISTORY 205
#define IDS_DELETING_HISTORY 206
#define IDS_DELETING_COOKIES 207
#define IDS_COMPLETED 208
#define IDS_NO_FAVORITES 301
