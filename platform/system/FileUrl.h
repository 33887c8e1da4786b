#pragma once
// "file:" URLs for local files: a path written as one word with neither
// blanks nor quotes, for places where a path must survive programs that
// rewrite a command line (xscreensaver's settings tool breaks long lines of
// ~/.xscreensaver at blanks, also inside quotes).
#include <stdexcept>
#include <string>

namespace qlc {

// A text that begins with "file:" but names no local file.
class FileUrlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "file://" and the absolute path with every byte but A-Z a-z 0-9 - . _ /
// written as %XX: a word that no shell, and no reader that splits at
// blanks, changes.
std::string FileUrlFromPath(const std::string& absolutePath);

// Whether the text is meant as a file URL: it begins with "file:" (in any
// letter case).
bool IsFileUrl(const std::string& text);

// The path a file URL names: "file:///PATH", "file://localhost/PATH" or
// "file:/PATH", its %XX escapes decoded (any byte but "/" and NUL). Throws
// FileUrlError for another host, a path that is not absolute, a query or
// fragment, a broken escape, or an escaped "/" or NUL.
std::string PathFromFileUrl(const std::string& url);

// A file named on a command line: the path of a file URL, anything else as
// it stands.
std::string PathFromFileArgument(const std::string& argument);

} // namespace qlc
