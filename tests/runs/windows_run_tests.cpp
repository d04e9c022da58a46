// The programs on Windows as a person there runs them: outputs whose names differ only in
// case, devices, their own paths in the messages, names beyond ASCII on the command line,
// long paths, standard output as elsewhere, read-only files and the program itself.

#include "platform/exit_status.h"
#include "support/files_and_processes.h"
#include "support/windows_files.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace tidepool::testing {
namespace {

namespace fs = std::filesystem;

// Counts newline characters, so a last line without one is left out: "a\nb" gives 1. A test that
// expects 1 therefore also requires the message to end its line.
int lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(WindowsRuns, OutputsRefusedBeforeTheRunAreNamedAsAPersonWroteThem) {
    const fs::path folder = freshFolder("refused");
    // Ends in a backslash so that the cases can append bare file names.
    const std::string in = utf8(folder) + "\\";
    const struct {
        const char* what;
        std::vector<std::string> args;
        // A fragment to look for in the error output, not the whole of it, so a case can stop at
        // "': " and leave the reason after it open.
        std::string named;
    } cases[] = {
        {"names differing only in case",
         {"--screenshot", in + "x.png", "--wav", in + "X.png"},
         "cannot write '" + in + "X.png' for --wav: --screenshot writes that file"},
        {"a device", {"--wav", "NUL"}, "cannot write 'NUL': it is not a regular file"},
        {"a device with an extension", {"--screenshot", in + "com1.png"}, "not a regular file"},
        {"a device in another case", {"--gif", "Con"}, "not a regular file"},
        {"a missing folder",
         {"--wav", "C:\\nowhere\\x.wav"},
         "cannot write 'C:\\nowhere\\x.wav': "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args{"--headless", "--type", "x", "--frames", "2"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProcessResult result = runBinary(TIDEPOOL_BIN, args);
        EXPECT_EQ(result.status, exit_status::refused);
        EXPECT_EQ(lines(result.err), 1) << result.err;
        EXPECT_NE(result.err.find(c.named), std::string::npos) << result.err;
        // The cases share one folder, so each must leave it empty: refusing one output must not
        // leave another behind, such as the screenshot in the first case.
        EXPECT_TRUE(namesIn(folder).empty());
    }
}

TEST(WindowsRuns, NamesBeyondAsciiAndLongPathsAreWrittenAsGiven) {
    const fs::path folder = freshFolder("given");
    fs::path deep = folder;
    // Each pass adds a separator and 60 letters, so a folder of 50 characters grows to 111, 172,
    // 233, 294 and then 355, well past the classic 260-character limit of Windows paths.
    while (deep.native().size() < 300) {
        deep /= std::wstring(60, L'd');
    }
    // The prefix lifts that limit for the test's own calls. The program gets the same path without
    // it and has to cope with the length itself.
    ASSERT_TRUE(fs::create_directories(L"\\\\?\\" + deep.native()));
    const fs::path shot = folder / L"\u00e9t\u00e9 \u6ce2.png";
    const fs::path wav = deep / L"\u00e9.wav";
    const ProcessResult result =
        runBinary(TIDEPOOL_BIN, {"--headless", "--type", "x", "--frames", "3", "--screenshot",
                                 utf8(shot), "--wav", utf8(wav)});
    EXPECT_EQ(result.status, exit_status::ok) << result.err;
    EXPECT_EQ(bytesOf(L"\\\\?\\" + shot.native()).substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(bytesOf(L"\\\\?\\" + wav.native()).substr(0, 4), "RIFF");
    // Exact equality also catches a stray temporary file. Of the nested folders only the outermost
    // is expected here, and sorting fixes the order for the comparison.
    std::vector<std::string> expected{utf8(shot.filename()), std::string(60, 'd')};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder), expected);
}

TEST(WindowsRuns, StandardOutputHoldsTheSameBytesAsElsewhere) {
    // No "\r" before each "\n": what a run prints to a file or a pipe is what it prints on
    // every other system.
    const ProcessResult result = runBinary(TIDEPOOL_BIN, {"--help"});
    EXPECT_EQ(result.status, exit_status::ok);
    // Without this, empty output would pass the check for "\r" below.
    EXPECT_GT(lines(result.out), 10);
    EXPECT_EQ(result.out.find('\r'), std::string::npos);
}

TEST(WindowsRuns, AReadOnlyFileIsRefusedAndKept) {
    const fs::path folder = freshFolder("read-only");
    const fs::path kept = folder / "kept.wav";
    // The unnamed stream closes at the end of this statement, so the bytes are written before the
    // file becomes read-only.
    std::ofstream(kept) << "precious";
    ASSERT_TRUE(SetFileAttributesW(kept.c_str(), FILE_ATTRIBUTE_READONLY));
    const ProcessResult result =
        runBinary(TIDEPOOL_BIN, {"--headless", "--seconds", "1", "--wav", utf8(kept)});
    EXPECT_EQ(result.status, exit_status::refused) << result.err;
    EXPECT_EQ(lines(result.err), 1) << result.err;
    EXPECT_NE(result.err.find("kept.wav': "), std::string::npos) << result.err;
    EXPECT_EQ(bytesOf(kept), "precious");
    // Windows refuses to delete a read-only file, so the attribute is cleared to let the folder be
    // removed later.
    SetFileAttributesW(kept.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(WindowsRuns, AnOutputOnTheProgramItselfIsRefusedUnderAnySpelling) {
    const fs::path folder = freshFolder("itself");
    const fs::path program = folder / "tidepool.exe";
    // The run uses a copy, so a failure of the refusal would overwrite only that and not the
    // binary the other tests start.
    fs::copy_file(fs::u8path(TIDEPOOL_BIN), program);
    const std::string bytes = bytesOf(program);
    // The second spelling reaches the same file because Windows ignores case in file names by
    // default.
    for (const fs::path& output : {program, folder / "TIDEPOOL.EXE"}) {
        SCOPED_TRACE(utf8(output));
        const ProcessResult result =
            runBinary(utf8(program),
                      {"--headless", "--type", "x", "--frames", "2", "--screenshot", utf8(output)});
        EXPECT_EQ(result.status, exit_status::refused);
        EXPECT_NE(result.err.find("it is this program"), std::string::npos) << result.err;
        // Compared inside EXPECT_TRUE so that a failure prints the short message instead of two
        // whole executables.
        EXPECT_TRUE(bytesOf(program) == bytes) << "the program was replaced";
    }
}

} // namespace
} // namespace tidepool::testing
