#pragma once

#include "core/text/Format.h"

// The trace of debug mode. Install exports these five functions (programs/monitor.list), so that libraries
// which it loads can write to it. Outside debug mode, and without the window, they do nothing.

extern "C" {

/// Opens the window; `parent` is the frame's QWidget.
void MONITOR_INIT(void* parent, unsigned long unused);
void MONITOR_CLEANUP();
void MONITOR_SHOW(bool show);
void MONITOR_ADD_TRACE(const char* format, ...) M_PRINTF(1);
/// The line ends in " - SUCCESS" or " - FAILED".
void MONITOR_ADD_REPORT(bool ok, const char* format, ...) M_PRINTF(2);
}

void SetMonitorDebugMode(bool on);
