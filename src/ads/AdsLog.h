#pragma once
#include <string>

// The ads layer's log lines: to the monetization log (the makers' native plug-in) and to the
// engine log, which the ads manager switches on only with the logs switch. A plug-in that
// cannot take the line never stops the caller.
namespace AdsLog {
void Info(const std::string& message);
void Error(const std::string& message);
}  // namespace AdsLog
