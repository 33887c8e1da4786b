/*
 * Sorts exceptions by dynamic type, so classes derived from the two memory-related standard
 * exceptions also get the plain wording instead of what().
 */
#include "platform/core/text/ErrorText.h"

#include <new>
#include <stdexcept>

namespace qlc {

bool IsOutOfMemory(const std::exception& e)
{
    return dynamic_cast<const std::bad_alloc*>(&e) || dynamic_cast<const std::length_error*>(&e);
}

std::string ErrorText(const std::exception& e, std::string_view doing)
{
    if (IsOutOfMemory(e))
        return "not enough memory to " + std::string(doing);
    return e.what();
}

} // namespace qlc
