#pragma once
#include <string>

// The ads layer's log lines: always to the monetization log (the makers' native plug-in), and
// to the engine log too while the logs switch (AdConstants::UseLogs) is on. A plug-in that
// cannot take the line never stops the caller.
namespace AdsLog {
void Info(const std::string& message);
void Error(const std::string& message);
}  // namespace AdsLog
