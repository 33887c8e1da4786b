#pragma once
// A copy of the engine without its debug information, for appending a
// package to: a screensaver file carries the program, not its debugging
// data. The copy is made by the system's objcopy (found on PATH, run
// without a shell) into a private temporary file that lives as long as the
// object.
#include <string>

namespace qlc {

class StrippedEngine {
public:
    // Makes the copy; when objcopy is missing or fails, Path() is engine
    // itself and Why() says what went wrong.
    explicit StrippedEngine(const std::string& engine);
    ~StrippedEngine();
    StrippedEngine(const StrippedEngine&) = delete;
    StrippedEngine& operator=(const StrippedEngine&) = delete;

    // The file to copy the engine from.
    const std::string& Path() const { return m_copy.empty() ? m_engine : m_copy; }
    bool Stripped() const { return !m_copy.empty(); }
    const std::string& Why() const { return m_why; }

private:
    std::string m_engine;
    std::string m_folder; // private temporary folder of the copy
    std::string m_copy;
    std::string m_why;
};

// The first executable file named `name` in the folders of PATH; empty when
// there is none. Only absolute folders count (a relative one would depend on
// where the tool is started).
std::string FindOnPath(const std::string& name);

} // namespace qlc
