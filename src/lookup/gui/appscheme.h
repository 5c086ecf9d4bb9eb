#pragma once
// The "app:" link scheme of the program's own pages (app://copy?idx=3 ...).
// Links are caught by the pages' acceptNavigationRequest; the handler only makes
// the scheme known so that script-driven and real clicks both reach it.

// Call before QApplication is constructed (before any web object exists).
void registerAppScheme();
// Call once after QApplication is constructed; idempotent.
void installAppSchemeHandler();
