#pragma once

// The one place that knows what this system calls the files that the managers name as on Windows.

#include <filesystem>
#include <string_view>

namespace host {

/// The running program's folder, unless the host sets another.
std::filesystem::path& hostFolder();

/// The same folder, with this system's name for the file. This is the only place where the file is ever written.
std::filesystem::path ownFile(std::string_view path);

/// The file that the system's packages provide in its stead; empty when there is none.
std::filesystem::path installedFile(std::string_view path);

/// What to read or run: the own file when it is there, or else the installed one.
std::filesystem::path nativeFile(std::string_view path);

}  // namespace host
