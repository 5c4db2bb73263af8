#pragma once
// Resource ids shared by both programs' .rc files and their code.
#include "platform/text_ids.h"

// The program's icon; the lowest id, so the shell shows it for the executable.
#define IDI_PROGRAM 1
