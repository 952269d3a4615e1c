#pragma once

// Where in the code something happened: a stand-in for SourcePlace that every
// compiler the project builds with offers (clang 14 with libstdc++ 12 lacks the standard one).
struct SourcePlace {
    const char* m_file = "";
    const char* m_function = "";
    unsigned m_line = 0;

    static constexpr SourcePlace current(const char* file = __builtin_FILE(), const char* function = __builtin_FUNCTION(),
                                         unsigned line = __builtin_LINE()) {
        return SourcePlace{file, function, line};
    }
    constexpr const char* file_name() const { return m_file; }
    constexpr const char* function_name() const { return m_function; }
    constexpr unsigned line() const { return m_line; }
};
