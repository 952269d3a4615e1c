#pragma once
#include <string>
#include <string_view>

namespace Engine {

// What the device is. Read from the machine once; the memory size can be overridden.
class SystemInfo {
public:
    // Installed memory in megabytes (MemTotal of /proc/meminfo).
    static int systemMemorySize();
    static void SetSystemMemorySize(int megabytes);
    static std::string deviceModel();
    // A stable identifier of this machine: a hash of /etc/machine-id (the id itself is never
    // handed out), or "unknown-device" when the file cannot be read.
    static std::string deviceUniqueIdentifier();
    // For example "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0 x86_64)".
    static std::string operatingSystem();

    // The MemTotal line of a /proc/meminfo text in megabytes; 0 when it has none.
    static int ParseMemTotalMB(std::string_view meminfo);
    static void ResetToDefaults();
};

}  // namespace Engine
