// The shared media folder: the installed data folder of the configured
// prefix, unless QLC_PROGRAM_FILES names another.
#include "platform/system/SystemSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace qlc;

namespace {

// Sets or unsets a variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace

TEST(SystemSettings, MediaFolderFollowsThePrefixUnlessTheVariableNamesOne)
{
    struct Case {
        const char* value; // nullptr: unset
        std::string expected;
    };
    const Case cases[] = {
        { nullptr, QLC_INSTALL_DATADIR },
        { "", QLC_INSTALL_DATADIR },
        { "/opt/media", "/opt/media" },
    };
    for (const Case& c : cases) {
        ScopedEnv env("QLC_PROGRAM_FILES", c.value);
        EXPECT_EQ(LinuxSystemSettings().ProgramFilesDir(), c.expected) << (c.value ? c.value : "(unset)");
    }
}
