#pragma once
// Logging categories of the program, one per subsystem. Debug lines are off unless the
// user enables them, e.g. QT_LOGGING_RULES="znd.*.debug=true" (or "znd.lookup.debug=true").
// A disabled qCDebug does not evaluate its arguments, so per-keystroke lines cost nothing.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcApp)    // "znd.app": start-up, configuration, window shell
Q_DECLARE_LOGGING_CATEGORY(lcDict)   // "znd.dict": index, data files, import, rebuild
Q_DECLARE_LOGGING_CATEGORY(lcLookup) // "znd.lookup": lookup flow, result page
Q_DECLARE_LOGGING_CATEGORY(lcClip)   // "znd.clip": clipboard capture, balloon
Q_DECLARE_LOGGING_CATEGORY(lcQuran)  // "znd.quran": Quran access and tab
Q_DECLARE_LOGGING_CATEGORY(lcWords)  // "znd.words": notebook and personal words
Q_DECLARE_LOGGING_CATEGORY(lcNet)    // "znd.net": HTTP helper, translation, server jobs
Q_DECLARE_LOGGING_CATEGORY(lcInput)  // "znd.input": Arabic keyboard input
