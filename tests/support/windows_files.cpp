// Files as the Windows tests look at them, by the wide calls.

#include "support/windows_files.h"

#include "support/files_and_processes.h"

#include <windows.h>

#include <fstream>
#include <iterator>

namespace tidepool::testing {

namespace fs = std::filesystem;

/// Removes a folder and all it holds, by the wide calls (which take a path of any length).
void removeTree(const std::wstring& whole) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((whole + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") {
                continue;
            }
            const std::wstring inside = whole + L"\\" + name;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                removeTree(inside);
            } else {
                SetFileAttributesW(inside.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(inside.c_str());
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(whole.c_str());
}

/// A fresh folder of the test's own (one a test before left, past the old limit too, goes).
fs::path freshFolder(const std::string& name) {
    const fs::path folder = tempPath(name);
    removeTree(L"\\\\?\\" + fs::absolute(folder).native());
    fs::create_directories(folder);
    return folder;
}

std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace tidepool::testing
