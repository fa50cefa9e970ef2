// Event lines of the snapshot data model (to the process's event log).
#pragma once
#include <afx.h>

#define KZD_EVENT 0
#define KZD_DEBUG 1
#define KZD_ALERT 2
#define KZD_WARNING 3
#define KZD_ERROR 4
#define KZD_EXCEPTION 5

// Source names the lines carry.
#define KZD_SOURCE ".\\kzd"
#define KZD_SOURCE_HEADER "../include\\KZD"

// One typed event with the sender as catcher; no message box.
void kzdPost(int type, const CObject *sender, const char *source, int line, const char *format, ...)
    AFX_PRINTF(5, 6);
