#include "logging.h"

// Info and above print by default; debug only when enabled by a logging rule.
Q_LOGGING_CATEGORY(lcApp, "znd.app", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDict, "znd.dict", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLookup, "znd.lookup", QtInfoMsg)
Q_LOGGING_CATEGORY(lcClip, "znd.clip", QtInfoMsg)
Q_LOGGING_CATEGORY(lcQuran, "znd.quran", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWords, "znd.words", QtInfoMsg)
Q_LOGGING_CATEGORY(lcNet, "znd.net", QtInfoMsg)
Q_LOGGING_CATEGORY(lcInput, "znd.input", QtInfoMsg)
