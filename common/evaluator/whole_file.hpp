// A file written whole or not at all: the text goes to a new file beside it, which then takes
// its name (rename(2)), so that a reader never finds a file cut short. For --worst.
#pragma once

#include <string>
#include <string_view>

namespace common {

// Writes `text` as the file `path`; true, or false with the errno of what failed (the new file
// is then removed). The file gets the modes of a new file under the process's umask.
bool write_whole_file(const std::string& path, std::string_view text, int& error);

}  // namespace common
