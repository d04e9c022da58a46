// The files every output goes through: the permissions a written file gets, and which
// paths name one file.

#include "platform/record/output_file.h"
#include "support/files_and_processes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace tidepool::testing {
namespace {

namespace fs = std::filesystem;

/// A fresh folder of the test's own.
fs::path freshFolder(const std::string& name) {
    const fs::path folder = tempPath(name);
    // Clears what an earlier run left under this name; several tests compare the folder's whole
    // listing, so a stale file would fail them.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

/// Sets the process's umask for as long as it lives.
struct UmaskFor {
    // umask() sets the new mask and returns the old one, so this one call does both. The mask
    // belongs to the whole process, not to a thread.
    explicit UmaskFor(mode_t mask) : saved(umask(mask)) {}
    ~UmaskFor() { umask(saved); }
    UmaskFor(const UmaskFor&) = delete;
    UmaskFor& operator=(const UmaskFor&) = delete;
    mode_t saved;
};

// A replaced file must come out with the mode it had, whatever the umask; a new one gets 0666
// without the mask's bits: 0666 & ~022 is 0644, and 0666 & ~077 is 0600.
TEST(AtomicFile, AReplacedFileKeepsItsModeAndANewOneGetsTheUmasks) {
    TIDEPOOL_POSIX_ONLY("permission bits and the umask (Windows: WindowsFiles)");
    struct Case {
        const char* what;
        std::optional<mode_t> before; ///< the mode of the file it replaces
        mode_t mask;
        mode_t after;
    };
    // Each mask would change the result if it were applied to a replaced file: 0644 under 077
    // would drop to 0600, and 0600 made anew under 022 would open up to 0644.
    const Case cases[] = {
        {"a private file", 0600, 022, 0600},
        {"a file others may read", 0644, 077, 0644},
        {"an executable file", 0750, 022, 0750},
        {"a new file, umask 022", std::nullopt, 022, 0644},
        {"a new file, umask 077", std::nullopt, 077, 0600},
    };
    const fs::path folder = freshFolder("modes");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = (folder / "out.wav").string();
        // The cases share one path, so the file of the case before has to go, or the new-file
        // cases would be replacing one.
        fs::remove(path);
        if (c.before) {
            std::ofstream(path) << "old";
            // Set outright, because the mode the stream creates the file with depends on the umask
            // the tests run under.
            chmod(path.c_str(), *c.before);
        }
        {
            // Declared before the file, so it is destroyed after it: the mask holds from the
            // file's opening through its commit and cleanup.
            const UmaskFor mask(c.mask);
            AtomicFile file(path);
            file.write("new", 3);
            file.commit();
        }
        struct stat written {};
        ASSERT_EQ(stat(path.c_str(), &written), 0);
        // 07777 drops the file type bits from st_mode and keeps the permissions with the setuid,
        // setgid and sticky bits.
        EXPECT_EQ(written.st_mode & 07777, c.after) << std::oct << (written.st_mode & 07777);
        EXPECT_EQ(fs::file_size(path), 3U);
    }
}

// The folder is renamed between two writes, so by the commit the path given at the start leads
// nowhere, or into a different folder. The finished file has to turn up in the folder it was begun
// in.
TEST(AtomicFile, AFolderMovedDuringTheWritingGetsTheFileAndKeepsNoTemporaryOne) {
    if (underWine()) {
        GTEST_SKIP() << "wine follows no folder moved under an open file";
    }
    struct Case {
        const char* what;
        bool new_folder_in_its_place;
    };
    const Case cases[] = {
        {"the folder renamed", false},
        {"the folder renamed and another made under its name", true},
    };
    const fs::path root = freshFolder("moved-folder");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both names may be left from the case before, and renaming onto a "kept" that still holds
        // a file would fail.
        fs::remove_all(root);
        fs::create_directories(root / "takes");
        {
            AtomicFile file((root / "takes" / "long.gif").string());
            file.write("first", 5);
            fs::rename(root / "takes", root / "kept");
            if (c.new_folder_in_its_place) {
                // Gives the old path a valid folder again: a commit that went by path would
                // succeed here and put the file in the wrong place.
                fs::create_directory(root / "takes");
            }
            file.write(" and last", 9);
            file.commit();
        }
        // Comparing the whole listing checks two things: the file arrived under its final name,
        // and no temporary one stayed beside it.
        EXPECT_EQ(namesIn((root / "kept").string()), std::vector<std::string>{"long.gif"});
        std::ifstream written(root / "kept" / "long.gif");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "first and last");
        if (c.new_folder_in_its_place) {
            EXPECT_TRUE(namesIn((root / "takes").string()).empty());
        }
    }
}

// No commit is made, so leaving the block drops the file; its destructor has to clear up in the
// renamed folder, where the original path no longer leads.
TEST(AtomicFile, AFileDroppedInAMovedFolderLeavesNothingThere) {
    if (underWine()) {
        GTEST_SKIP() << "wine follows no folder moved under an open file";
    }
    const fs::path root = freshFolder("moved-then-dropped");
    fs::create_directories(root / "takes");
    {
        AtomicFile file((root / "takes" / "cut.wav").string());
        file.write("part", 4);
        fs::rename(root / "takes", root / "kept");
    }
    EXPECT_TRUE(namesIn((root / "kept").string()).empty());
}

TEST(AtomicFile, ANameAsLongAsAFolderTakesIsWritten) {
    const fs::path folder = freshFolder("long-name");
    // The longest kept whole in the temporary name, and the longest a name can be.
    for (const std::size_t length : {longestFileName() - 8, longestFileName()}) {
        SCOPED_TRACE(length);
        const std::string path = (folder / std::string(length, 'n')).string();
        // The check made ahead of a run must agree with the writing below: a name at the very
        // limit is accepted.
        EXPECT_EQ(outputPathProblem(path), std::nullopt);
        AtomicFile file(path);
        file.write("whole", 5);
        file.commit();
        EXPECT_EQ(fs::file_size(path), 5U);
        fs::remove(path);
        // The written file has just been removed, so anything still listed would be a temporary
        // file that outlived the commit.
        EXPECT_TRUE(namesIn(folder.string()).empty());
    }
}

// POSIX only: /dev/stdout, symbolic links, NAME_MAX and file descriptors (Windows' own
// cases are WindowsFiles and WindowsRuns).
#ifndef _WIN32
/// Puts a regular file on standard output for as long as it lives.
struct StdoutToFile {
    // The duplicate is taken first and keeps the original output open while descriptor 1 points at
    // the file.
    explicit StdoutToFile(const fs::path& file)
        : saved(dup(STDOUT_FILENO)), fd(open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)) {
        dup2(fd, STDOUT_FILENO);
    }
    ~StdoutToFile() {
        // Descriptor 1 goes back to the original before the duplicate is closed; the other way
        // round there would be nothing to restore it from.
        dup2(saved, STDOUT_FILENO);
        close(saved);
        close(fd);
    }
    // A copy would restore the output early and close the same two descriptors a second time.
    StdoutToFile(const StdoutToFile&) = delete;
    StdoutToFile& operator=(const StdoutToFile&) = delete;
    int saved;
    int fd;
};

// Each path is only asked about, never written: the answer must contain the text in `named`, or be
// empty where that is null.
TEST(OutputPaths, WhatTheRunsEndCouldNotReplaceIsFoundBeforeIt) {
    const fs::path folder = freshFolder("not-replaceable");
    const fs::path read_only = folder / "read-only.wav";
    std::ofstream(read_only) << "kept";
    // Mode bits do not stop root from opening a file for writing, so for root the refusal has to
    // come from the bits themselves.
    fs::permissions(read_only, fs::perms::owner_read | fs::perms::group_read);
    fs::create_symlink("/dev/stdout", folder / "to-stdout.wav");
    std::ofstream(folder / "target.wav") << "replaced by a file of the link's own";
    fs::create_symlink(folder / "target.wav", folder / "link.wav");
    // Kept open until after the loop, because its /dev/fd entry exists only as long as the
    // descriptor does.
    const int open_file = open((folder / "open").c_str(), O_WRONLY | O_CREAT, 0644);
    struct Case {
        const char* what;
        fs::path path;
        const char* named; ///< nullptr: the path can take an output
    };
    const Case cases[] = {
        {"a name longer than a folder takes", folder / std::string(NAME_MAX + 1, 'n'),
         "File name too long"},
        {"a folder's name longer than a folder takes",
         folder / std::string(NAME_MAX + 1, 'd') / "x.wav", "File name too long"},
        {"a read-only file, for root too", read_only, read_only.c_str()},
        {"the system's link to standard output, a file", "/dev/stdout", "/dev or /proc"},
        {"a link to that link", folder / "to-stdout.wav", "/dev or /proc"},
        {"the link of an open file", "/dev/fd/" + std::to_string(open_file), "/dev or /proc"},
        // A link of a person's own is replaced by a file of its own, as before.
        {"a link to a file", folder / "link.wav", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<std::string> problem;
        {
            // With output sent to a regular file, /dev/stdout resolves to one and looks
            // replaceable. The block ends before the checks, so their messages reach the real
            // output.
            const StdoutToFile redirected(folder / "stdout"); // as `> stdout` does
            problem = outputPathProblem(c.path.string());
        }
        if (c.named == nullptr) {
            EXPECT_EQ(problem, std::nullopt);
        } else {
            // An accepted path reads as "accepted", which holds none of the expected texts: the
            // check fails with a clear message instead of throwing on an empty optional.
            EXPECT_NE(problem.value_or("accepted").find(c.named), std::string::npos)
                << problem.value_or("accepted");
        }
    }
    close(open_file);
    EXPECT_TRUE(fs::is_symlink("/dev/stdout"));
    // "open" and "stdout" are this test's own files; any further name would mean that asking about
    // a path had left something behind.
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"link.wav", "open", "read-only.wav",
                                                         "stdout", "target.wav", "to-stdout.wav"}));
}
#endif

TEST(OutputPaths, TheSameEntryIsFoundUnderAnySpelling) {
    TIDEPOOL_POSIX_ONLY("symbolic links (Windows: WindowsFiles)");
    const fs::path folder = freshFolder("entries");
    fs::create_directories(folder / "sub");
    std::ofstream(folder / "target") << "x";
    fs::create_symlink(folder / "target", folder / "link");
    fs::create_directory_symlink(folder / "sub", folder / "sublink");
    // Joining does not normalise, so "./x.png" and "sub/../x.png" keep their dots and it is left
    // to sameOutputEntry to see through them.
    const auto in = [&](const char* name) { return (folder / name).string(); };
    struct Case {
        std::string a, b;
        bool same;
    };
    // Links are followed in the folder part but not in the last name: sublink/x.png is sub/x.png,
    // yet link is not target. The x.png paths name files that do not exist, as an output's may not
    // yet.
    const Case cases[] = {
        {in("x.png"), in("x.png"), true},
        {in("x.png"), in("./x.png"), true},
        {in("sub/../x.png"), in("x.png"), true},
        {in("sublink/x.png"), in("sub/x.png"), true},
        {in("target"), in("target"), true},
        // A link is replaced by a file of its own; the file it points to stays.
        {in("link"), in("target"), false},
        {in("x.png"), in("y.png"), false},
        {in("sub/x.png"), in("x.png"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sameOutputEntry(c.a, c.b), c.same) << c.a << " and " << c.b;
    }
}

} // namespace
} // namespace tidepool::testing
