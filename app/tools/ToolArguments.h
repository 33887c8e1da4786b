#pragma once
// Argument parsing shared by the command-line tools.
#include <optional>
#include <string>
#include <vector>

namespace qlc {

// A whole decimal integer within [low, high]; false for anything else.
bool ParseInt(const std::string& text, long long low, long long high, long long& value);

// "WxH" with both sides from 1 to the largest picture side.
bool ParseSize(const std::string& text, int& width, int& height);

// The value after option `name`; nullopt when the option is absent. When the
// option is the last argument, `missing` is set and nullopt returned.
std::optional<std::string> OptionValue(const std::vector<std::string>& args, const char* name, bool& missing);

// The value after the option args[i], stepping i onto it; throws
// std::invalid_argument ("OPTION needs a value") when the option is the last
// argument.
const std::string& NextValue(const std::vector<std::string>& args, size_t& i);

// The file name of output frame `index`: "frame-00000.png" (every tool
// that writes frames names them so).
std::string FrameName(int index);

} // namespace qlc
