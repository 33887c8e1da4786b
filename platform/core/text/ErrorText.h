#pragma once
// What a user reads about a failure: the exception's own message, except
// when memory ran out, where the library's words ("std::bad_alloc",
// "vector::_M_default_append") would tell nobody anything. Then the message
// names what could not be done: "not enough memory to show the picture".
#include <exception>
#include <string>
#include <string_view>

namespace qlc {

// Whether e is the standard library's report of memory running out (or of
// a size too large to allocate at all).
bool IsOutOfMemory(const std::exception& e);

// "not enough memory to " + doing when IsOutOfMemory(e), else e.what().
std::string ErrorText(const std::exception& e, std::string_view doing);

} // namespace qlc
