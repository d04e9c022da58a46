#pragma once

// Files as the Windows tests look at them: by the wide calls, which take a path of any
// length and any name.

#include <filesystem>
#include <string>

namespace tidepool::testing {

/// Removes a folder and all it holds (`whole` a `\\?\` path, so past the old limit too).
void removeTree(const std::wstring& whole);
/// A fresh folder of the test's own (one a test before left, past the old limit too, goes).
std::filesystem::path freshFolder(const std::string& name);
/// The path in UTF-8, as the programs take it on their command line.
std::string utf8(const std::filesystem::path& path);
/// The bytes of a file, as they are on the disk.
std::string bytesOf(const std::filesystem::path& path);

} // namespace tidepool::testing
