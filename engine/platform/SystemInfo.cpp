/*
 * Gathers facts about a Linux machine from /proc, /sys, /etc and uname, with a fallback for each
 * source that yields nothing. Model, identifier and system name are worked out together on first
 * use and then stay fixed. The memory size lives apart in an atomic, because it can be overridden
 * and reset.
 */
#include "engine/platform/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>

namespace Engine {
namespace {

std::string ReadFile(const char* path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string Trim(std::string s) {
    const char* space = " \t\r\n";
    size_t b = s.find_first_not_of(space);
    // Blank or empty text must leave here: the length below is computed from a valid first
    // position.
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(space) - b + 1);
}

int MachineMemoryMB() {
    if (int mb = SystemInfo::ParseMemTotalMB(ReadFile("/proc/meminfo")); mb > 0) return mb;
    long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    // Widening before the multiplication keeps the byte count from overflowing where long has 32
    // bits. 0 means that neither source knew.
    return pages > 0 && pageSize > 0 ? int((long long)pages * pageSize / (1024 * 1024)) : 0;
}

struct Machine {
    std::string model, id, os;
};

const Machine& MachineFacts() {
    static const Machine facts = [] {
        Machine m;
        utsname u{};
        bool named = uname(&u) == 0;
        m.model = Trim(ReadFile("/sys/devices/virtual/dmi/id/product_name"));
        if (m.model.empty()) m.model = named ? std::string("PC (") + u.machine + ")" : "PC";

        // The machine id is to be kept private, so only a hash salted for this use leaves here.
        std::string machineId = Trim(ReadFile("/etc/machine-id"));
        if (machineId.empty()) {
            m.id = "unknown-device";
        } else {
            uint64_t h = 14695981039346656037ull;  // FNV-1a, 64 bits
            // The prefix is the salt, so changing it changes the identifier of every machine. The
            // unsigned char keeps bytes above 127 from being sign-extended into the upper bits of
            // the hash.
            for (unsigned char c : "strokewise-device:" + machineId) h = (h ^ c) * 1099511628211ull;
            char hex[17];
            std::snprintf(hex, sizeof hex, "%016llx", (unsigned long long)h);
            m.id = hex;
        }

        std::istringstream release(ReadFile("/etc/os-release"));
        std::string line, pretty;
        while (std::getline(release, line))
            if (line.rfind("PRETTY_NAME=", 0) == 0) pretty = line.substr(12);
        // The size test keeps a lone quote from counting as both the opening and the closing one,
        // and protects front() and back() from an empty string.
        if (pretty.size() >= 2 && pretty.front() == '"' && pretty.back() == '"') pretty = pretty.substr(1, pretty.size() - 2);
        std::string kernel = named ? std::string(u.sysname) + " " + u.release + " " + u.machine : "Linux";
        m.os = pretty.empty() ? kernel : pretty + " (" + kernel + ")";
        return m;
    }();
    return facts;
}

std::atomic<int>& Memory() {
    static std::atomic<int> memory{MachineMemoryMB()};
    return memory;
}

}  // namespace

int SystemInfo::systemMemorySize() { return Memory(); }
void SystemInfo::SetSystemMemorySize(int megabytes) { Memory() = megabytes; }
std::string SystemInfo::deviceModel() { return MachineFacts().model; }
std::string SystemInfo::deviceUniqueIdentifier() { return MachineFacts().id; }
std::string SystemInfo::operatingSystem() { return MachineFacts().os; }

int SystemInfo::ParseMemTotalMB(std::string_view meminfo) {
    std::istringstream in{std::string(meminfo)};
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("MemTotal:", 0) != 0) continue;
        std::istringstream fields(line.substr(9));
        long long kb = 0;
        std::string unit;
        if (!(fields >> kb) || kb <= 0) return 0;
        fields >> unit;
        // Division rounds down: 16384256 kB gives 16000. Below 1024 kB the result is 0, which
        // sends MachineMemoryMB to sysconf.
        if (unit == "kB" || unit.empty()) return int(kb / 1024);
        return 0;
    }
    return 0;
}

// Measures the machine again instead of restoring a remembered figure.
void SystemInfo::ResetToDefaults() { Memory() = MachineMemoryMB(); }

}  // namespace Engine
