// What Windows does otherwise than POSIX, in the services the outputs and the runs go
// through: one file under names differing in case, devices in every folder, bytes as
// they are, wide and long paths, a replaced file's attributes, the console's and the
// window's ways to end a run, the programs' resources, and paths as a person reads them.

#include "common/quoted.h"
#include "platform/notices.h"
#include "platform/os/process.h"
#include "platform/os/signals.h"
#include "platform/os/window_messages.h"
#include "platform/record/output_file.h"
#include "support/files_and_processes.h"
#include "support/windows_files.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tidepool::testing {
namespace {

namespace fs = std::filesystem;

/// What a folder holds, read with the wide calls (which take a path of any length).
std::vector<std::wstring> wideNamesIn(const fs::path& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((L"\\\\?\\" + folder.native() + L"\\*").c_str(), &found);
    // A folder that cannot be searched gives an empty list, the same answer as a folder with
    // nothing in it.
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    // The body runs before the first FindNextFileW, because the opening call has already delivered
    // an entry.
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") {
            names.push_back(name);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // The file system promises no order; sorted lists can be compared with == before and after a
    // write.
    std::sort(names.begin(), names.end());
    return names;
}

// Without the commit the bytes would never take the target's name: dropping an uncommitted
// AtomicFile leaves the target as it was.
void writeWhole(const std::string& path, std::string_view bytes) {
    AtomicFile file(path);
    file.write(bytes.data(), bytes.size());
    file.commit();
}

TEST(WindowsFiles, NamesDifferingInCaseOrSlashesAreOneEntry) {
    const fs::path folder = freshFolder("case");
    fs::create_directories(folder / "sub");
    // Joined as plain text, so that "..", mixed slashes and case reach sameOutputEntry just as
    // spelt here.
    const auto in = [&](const char* name) { return utf8(folder) + "\\" + name; };
    const struct {
        std::string a, b;
        bool same;
    } cases[] = {
        {in("x.png"), in("X.png"), true},          {in("x.png"), in("X.PNG"), true},
        {in("sub\\..\\x.png"), in("x.png"), true}, {in("SUB\\x.png"), in("sub/x.png"), true},
        {in("x.png"), in("y.png"), false},         {in("sub\\x.png"), in("x.png"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sameOutputEntry(c.a, c.b), c.same) << c.a << " and " << c.b;
    }
}

TEST(WindowsFiles, DeviceNamesAreNoRegularFileInAnyFolder) {
    const std::string folder = utf8(freshFolder("devices")) + "\\";
    // A device name counts in either case, with an extension or two after it, and with a blank
    // before the dot.
    for (const char* device : {"NUL", "nul.png", "CON", "con.gif", "COM1", "com9.wav", "LPT1.png",
                               "AUX", "PRN.txt", "nul.tar.gz", "NUL .png", "CONIN$"}) {
        SCOPED_TRACE(device);
        const auto problem = outputPathProblem(folder + device);
        ASSERT_TRUE(problem.has_value());
        EXPECT_NE(problem->find("it is not a regular file"), std::string::npos) << *problem;
    }
    // Near misses that are ordinary names: a longer word, a port number outside 1 to 9, and a
    // device's name standing as the extension.
    for (const char* name : {"console.png", "COM0.png", "nullish.wav", "LPT10.png", "x.nul"}) {
        EXPECT_EQ(outputPathProblem(folder + name), std::nullopt) << name;
    }
}

TEST(WindowsFiles, FilesHoldTheirBytesAsWritten) {
    // No text mode: the PNG signature's "\r\n" and "\n" stay as they are.
    const std::string path = utf8(freshFolder("bytes")) + "\\signature.png";
    // The length is given so that it is the count of bytes that is compared. Text mode would put
    // "\r" before the four "\n" and turn these 11 bytes into 15.
    const std::string signature("\x89PNG\r\n\x1a\n\n\r\n", 11);
    writeWhole(path, signature);
    EXPECT_EQ(bytesOf(fs::u8path(path)), signature);
}

TEST(WindowsFiles, NamesBeyondAsciiAndPathsPastTheOldLimitAreWrittenAndRemoved) {
    const fs::path folder = freshFolder("wide");
    // Past the 260 characters of the old limit, in folders each as long as a name may be.
    fs::path deep = folder;
    // A turn adds 101 characters, the separator and the name. From a folder of 60 characters, four
    // turns give 464.
    while (deep.native().size() < 400) {
        deep /= std::wstring(100, L'd');
    }
    ASSERT_TRUE(fs::create_directories(L"\\\\?\\" + deep.native()));
    for (const fs::path& target : {folder / L"\u00e9t\u00e9 \u6ce2.png", deep / L"long.wav"}) {
        SCOPED_TRACE(utf8(target));
        const std::string path = utf8(target);
        // Taken before the write and compared after the delete, so a temporary file left under
        // whatever name shows up.
        const std::vector<std::wstring> before = wideNamesIn(target.parent_path());
        EXPECT_EQ(outputPathProblem(path), std::nullopt);
        writeWhole(path, "whole");
        EXPECT_EQ(bytesOf(L"\\\\?\\" + target.native()), "whole");
        {
            // The block ends without a commit, so the destructor has to discard "part" and keep
            // the "whole" written before.
            AtomicFile dropped(path);
            dropped.write("part", 4);
        }
        EXPECT_EQ(bytesOf(L"\\\\?\\" + target.native()), "whole") << "a dropped file leaves it";
        ASSERT_TRUE(DeleteFileW((L"\\\\?\\" + target.native()).c_str()));
        EXPECT_EQ(wideNamesIn(target.parent_path()), before) << "no temporary file is left";
    }
}

TEST(WindowsFiles, AReplacedFileKeepsItsAttributes) {
    const std::string path = utf8(freshFolder("replaced")) + "\\kept.wav";
    const std::wstring wide = fs::u8path(path).native();
    // The stream is a temporary, closed at the end of the statement, so no open handle stands in
    // the way of the replacement.
    std::ofstream(fs::u8path(path)) << "old";
    ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_HIDDEN));
    // The attribute is read back first: where it did not stick, the check after the replacement
    // would say nothing about AtomicFile.
    if ((GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_HIDDEN) == 0) {
        GTEST_SKIP() << "this file system keeps no attributes";
    }
    writeWhole(path, "new");
    EXPECT_EQ(bytesOf(wide), "new");
    EXPECT_NE(GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0U);
}

TEST(WindowsFiles, ReadOnlyFilesAndFoldersTakeNoOutput) {
    const fs::path folder = freshFolder("read-only");
    const std::string kept = utf8(folder) + "\\kept.png";
    std::ofstream(fs::u8path(kept)) << "precious";
    ASSERT_TRUE(SetFileAttributesW(fs::u8path(kept).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(outputPathProblem(kept).has_value());
    // With no problem reported, value_or gives an empty text, in which the search fails, so the
    // test fails instead of throwing.
    EXPECT_TRUE(outputPathProblem(utf8(folder)).value_or("").find("it is a folder") !=
                std::string::npos);
    EXPECT_EQ(bytesOf(fs::u8path(kept)), "precious");
    // Windows does not delete a read-only file; clearing the attribute lets a later run empty the
    // folder.
    SetFileAttributesW(fs::u8path(kept).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(WindowsFiles, PathsAreQuotedWithTheirBackslashesAsTheyAre) {
    // Backslashes are not doubled, so the path can be read as typed, yet a quote mark and a tab
    // are still escaped.
    EXPECT_EQ(quote("C:\\nowhere\\x.png"), "'C:\\nowhere\\x.png'");
    EXPECT_EQ(quote("C:\\it's\\x.png"), "'C:\\it\\'s\\x.png'");
    EXPECT_EQ(quote("a\tb"), "'a\\tb'");
}

TEST(WindowsFiles, TheHomeFolderIsShortInNotices) {
    const wchar_t* profile = _wgetenv(L"USERPROFILE");
    ASSERT_NE(profile, nullptr);
    const std::string home = utf8(fs::path(profile));
    EXPECT_EQ(os::homeFolder(), home);
    // The home folder becomes "~" whether or not it is given with a closing backslash, and a "."
    // step drops out. It must end at a separator: with the home C:\Users\me, the path
    // C:\Users\mex\a.png stays whole.
    EXPECT_EQ(notice::shownPath(home + "\\tidepool-1.png", home), "~\\tidepool-1.png");
    EXPECT_EQ(notice::shownPath(home + "\\pics\\.\\a.gif", home + "\\"), "~\\pics\\a.gif");
    EXPECT_EQ(notice::shownPath(home + "x\\a.png", home), home + "x\\a.png");
}

TEST(WindowsEnding, TheWindowsBreakKeyAndTheSessionsEndReachTheRun) {
    os::SignalWatch watch;
    EXPECT_FALSE(watch.takeInterrupt());
    os::noteWindowMessage(nullptr, WM_KEYUP, VK_CANCEL);
    os::noteWindowMessage(nullptr, WM_KEYDOWN, 'C');
    EXPECT_FALSE(watch.takeInterrupt()) << "only Ctrl+Break's key going down breaks";
    os::noteWindowMessage(nullptr, WM_KEYDOWN, VK_CANCEL);
    EXPECT_TRUE(watch.takeInterrupt());
    os::noteWindowMessage(nullptr, WM_KEYDOWN, VK_CANCEL);
    EXPECT_TRUE(watch.takeInterrupt()) << "each press breaks again";
    EXPECT_FALSE(watch.endRequested());
    // A wParam of FALSE says that the session is not ending after all, so the run must go on.
    os::noteWindowMessage(nullptr, WM_ENDSESSION, FALSE);
    EXPECT_FALSE(watch.endRequested()) << "a session that goes on";
    // The system's question whether the session may end is already enough; the run does not wait
    // for WM_ENDSESSION.
    os::noteWindowMessage(nullptr, WM_QUERYENDSESSION, 0);
    EXPECT_TRUE(watch.endRequested());
}

TEST(WindowsEnding, CtrlCAndCtrlBreakInTheConsoleInterruptOrEndTheRun) {
    // A console of the test's own, so that its events reach no other process.
    FreeConsole();
    // A process has at most one console, so this can succeed only after the old one is let go.
    if (!AllocConsole()) {
        GTEST_SKIP() << "no console can be had here";
    }
    const struct {
        os::SignalWatch::Interrupt interrupt;
        DWORD event;
        bool ends;
    } cases[] = {
        {os::SignalWatch::Interrupt::isBreak, CTRL_BREAK_EVENT, false},
        {os::SignalWatch::Interrupt::isBreak, CTRL_C_EVENT, false},
        {os::SignalWatch::Interrupt::endsRun, CTRL_C_EVENT, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        // A new watch for each case, so that an event noted in one cannot pass for the next one's.
        os::SignalWatch watch(c.interrupt);
        // The setting that ignores Ctrl+C is inherited from the parent process, so it is cleared
        // here.
        SetConsoleCtrlHandler(nullptr, FALSE); // Ctrl+C reaches the handlers
        // Group 0 sends the event to the processes sharing this console, which is why the test
        // needs one of its own.
        if (!GenerateConsoleCtrlEvent(c.event, 0)) {
            GTEST_SKIP() << "this console sends no control events (wine's does not)";
        }
        // The system calls the handler on a thread of its own.
        bool noted = false;
        // Polls for at most 500 times 10 ms, about 5 s, and stops as soon as the event is noted.
        for (int i = 0; i < 500 && !noted; ++i) {
            noted = c.ends ? watch.endRequested() : watch.takeInterrupt();
            if (!noted) {
                Sleep(10);
            }
        }
        EXPECT_TRUE(noted);
        // An interrupt that is a break must not also ask for the run's end.
        EXPECT_EQ(watch.endRequested(), c.ends);
    }
}

/// A resource of a program file, as text; empty when it has none.
std::string resourceOf(HMODULE program, const wchar_t* type, const wchar_t* name) {
    // FindResourceW takes the name before the type, the other way round from this function.
    HRSRC found = FindResourceW(program, name, type);
    if (found == nullptr) {
        return {};
    }
    const HGLOBAL loaded = LoadResource(program, found);
    // A resource has no closing zero, so its size is passed along. The string is a copy and
    // outlives FreeLibrary.
    return {static_cast<const char*>(LockResource(loaded)), SizeofResource(program, found)};
}

TEST(WindowsPrograms, EachCarriesItsIconVersionAndManifestAndOpensNoConsole) {
    for (const char* binary : {TIDEPOOL_BIN, TIDEPOOL2_BIN}) {
        SCOPED_TRACE(binary);
        const std::wstring file = fs::u8path(binary).native();
        // Loaded as data: none of the program's code runs, and its resources can still be found.
        HMODULE program = LoadLibraryExW(file.c_str(), nullptr,
                                         LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(program, nullptr);
        const std::string manifest = resourceOf(program, RT_MANIFEST, MAKEINTRESOURCEW(1));
        for (const char* setting :
             {"PerMonitorV2", ">UTF-8</activeCodePage>", ">true</longPathAware>", "true/pm"}) {
            EXPECT_NE(manifest.find(setting), std::string::npos) << setting;
        }
        EXPECT_FALSE(resourceOf(program, RT_GROUP_ICON, MAKEINTRESOURCEW(1)).empty());
        FreeLibrary(program);

        DWORD ignored = 0;
        // A program without version information gives size 0, hence an empty string, which the
        // next line catches.
        std::string version(GetFileVersionInfoSizeW(file.c_str(), &ignored), '\0');
        ASSERT_FALSE(version.empty());
        ASSERT_TRUE(GetFileVersionInfoW(file.c_str(), 0, static_cast<DWORD>(version.size()),
                                        version.data()));
        // VerQueryValueW points this into the version buffer, which therefore has to stay
        // unchanged while it is read.
        wchar_t* product = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueW(version.data(), L"\\StringFileInfo\\040904B0\\ProductVersion",
                                   reinterpret_cast<void**>(&product), &length));
        EXPECT_EQ(std::wstring(product), L"" TIDEPOOL_VERSION);

        // The window's subsystem: started from Explorer, no console window opens.
        const std::string bytes = bytesOf(file);
        // Makes sure that the header's offset, read at 0x3C, lies within the file.
        ASSERT_GT(bytes.size(), 0x400U);
        // The four bytes at 0x3C of a program file say where its NT headers begin; the subsystem
        // is read from there.
        const auto header = *reinterpret_cast<const LONG*>(bytes.data() + 0x3C);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(bytes.data() + header);
        EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
    }
}

} // namespace
} // namespace tidepool::testing
