/*
 * Tests CopyFolderContents and CopyFileInto against a source tree built by the fixture. Both
 * return 0 on success or an errno value on failure. A folder copy merges into the destination: it
 * overwrites older files, keeps files that exist only there, keeps each file's mode and follows
 * links. A failed folder copy keeps what was already copied in name order. A single-file copy
 * leaves nothing behind on failure, and it can replace the file of a running program, which a
 * write in place cannot.
 */
#include "platform/core/file_copy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

// posix_spawn takes the environment explicitly, so the process's own environ is passed to the
// child.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using platform::CopyFileInto;
using platform::CopyFolderContents;

// Every path below `folder`, relative, sorted.
std::vector<std::string> Tree(const std::string& folder) {
  std::vector<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    paths.push_back(fs::relative(entry.path(), folder).string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the file-type
  // bits, so modes compare between a copy and its source.
  return info.st_mode & 07777;
}

// More than one read chunk, with every byte value.
std::string LargeBinary() {
  std::string bytes(200000, '\0');
  // Since 7 and 256 share no factor, i * 7 % 256 runs through all 256 values in each 256 bytes;
  // for example i = 37 gives 259 % 256 = 3.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 256);
  return bytes;
}

class FileCopyTest : public ::testing::Test {
 protected:
  FileCopyTest() {
    fs::create_directories(source_.File("data/sub/deeper"));
    source_.WriteFile("data/a.txt", "alpha");
    source_.WriteFile("data/sub/b.bin", LargeBinary());
    source_.WriteFile("data/sub/deeper/run", "#!/bin/sh\n");
    // The script gets the unusual mode 0750, so the tests can see that a copy keeps the source's
    // mode instead of a default.
    chmod(source_.File("data/sub/deeper/run").c_str(), 0750);
  }

  std::string From(const std::string& name) const { return source_.File(name); }
  std::string To(const std::string& name) const { return target_.File(name); }

  testsupport::TempFolder source_;
  testsupport::TempFolder target_;
};

TEST_F(FileCopyTest, FolderContentsArriveWholeAndReplaceOlderFiles) {
  fs::create_directories(To("out/sub"));
  target_.WriteFile("out/a.txt", "an older and longer text");
  // The older target is longer than "alpha" and has mode 0600, so the checks catch a copy that
  // doesn't truncate or that keeps the target's mode.
  chmod(To("out/a.txt").c_str(), 0600);
  target_.WriteFile("out/sub/only-here", "kept");

  ASSERT_EQ(CopyFolderContents(From("data"), To("out")), 0);

  // sub/only-here stays in the list, showing that the copy merges into an existing folder instead
  // of replacing it.
  EXPECT_EQ(Tree(To("out")), (std::vector<std::string>{"a.txt", "sub", "sub/b.bin", "sub/deeper",
                                                        "sub/deeper/run", "sub/only-here"}));
  EXPECT_EQ(target_.ReadFile("out/a.txt"), "alpha");
  EXPECT_EQ(target_.ReadFile("out/sub/b.bin"), LargeBinary());
  EXPECT_EQ(target_.ReadFile("out/sub/only-here"), "kept");
  EXPECT_EQ(ModeOf(To("out/a.txt")), ModeOf(From("data/a.txt")));
  EXPECT_EQ(ModeOf(To("out/sub/deeper/run")), 0750u);
}

TEST_F(FileCopyTest, AnEmptyFolderCopiesNothingAndCreatesTheDestination) {
  fs::create_directory(From("empty"));
  EXPECT_EQ(CopyFolderContents(From("empty"), To("new")), 0);
  EXPECT_TRUE(fs::is_directory(To("new")));
  EXPECT_TRUE(fs::is_empty(To("new")));
}

TEST_F(FileCopyTest, LinksAreFollowed) {
  // One directory link and one file link: both must arrive as real copies, so the reads go through
  // them.
  fs::create_directory_symlink(From("data/sub/deeper"), From("data/linked"));
  fs::create_symlink(From("data/a.txt"), From("data/also-a"));
  ASSERT_EQ(CopyFolderContents(From("data"), To("out")), 0);
  EXPECT_EQ(target_.ReadFile("out/also-a"), "alpha");
  EXPECT_FALSE(fs::is_symlink(To("out/also-a")));
  EXPECT_EQ(target_.ReadFile("out/linked/run"), "#!/bin/sh\n");
}

TEST_F(FileCopyTest, FolderCopyFailuresNameTheirReasonAndKeepWhatWasCopied) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::string from;
    int expected;
  };
  const Case cases[] = {
      {"missing source", [] {}, From("absent"), ENOENT},
      {"a file in place of the source folder", [] {}, From("data/a.txt"), ENOTDIR},
      {"a file in place of the destination", [this] { target_.WriteFile("out", "x"); }, From("data"), ENOTDIR},
      {"a pipe fails instead of waiting for a writer",
       [this] { ASSERT_EQ(mkfifo(From("data/z-pipe").c_str(), 0600), 0); }, From("data"), EINVAL},
      {"a dangling link", [this] { fs::create_symlink(From("nowhere"), From("data/z-link")); }, From("data"),
       ENOENT},
      {"a link back up", [this] { fs::create_directory_symlink(From("data"), From("data/z-loop")); },
       From("data"), ELOOP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case clears the faulty entries of the earlier ones and the whole output, so only its
    // own fault is present; the z- names sort after a.txt and sub.
    for (const char* name : {"z-pipe", "z-link", "z-loop"}) fs::remove(From("data/") + name);
    fs::remove_all(To("out"));
    c.prepare();
    EXPECT_EQ(CopyFolderContents(c.from, To("out")), c.expected);
    // The check is skipped for ENOTDIR cases, since neither the source nor the destination there
    // is a folder that copying could start in.
    if (c.from == From("data") && c.expected != ENOTDIR) {
      // Entries go in name order: everything before the faulty one is there.
      EXPECT_EQ(target_.ReadFile("out/a.txt"), "alpha");
      EXPECT_EQ(target_.ReadFile("out/sub/b.bin"), LargeBinary());
    }
  }
}

TEST_F(FileCopyTest, FileCopyReplacesItsTargetAndKeepsTheMode) {
  target_.WriteFile("run", "older contents");
  ASSERT_EQ(CopyFileInto(From("data/sub/deeper/run"), target_.Path()), 0);
  EXPECT_EQ(target_.ReadFile("run"), "#!/bin/sh\n");
  EXPECT_EQ(ModeOf(To("run")), 0750u);
  EXPECT_EQ(Tree(target_.Path()), std::vector<std::string>{"run"});
}

TEST_F(FileCopyTest, FileCopyFailuresNameTheirReasonAndLeaveNoTemporary) {
  target_.WriteFile("a-file", "x");
  // A folder named a.txt sits where the copied file would go, which gives EISDIR.
  fs::create_directories(To("folder/a.txt"));
  struct Case {
    const char* name;
    std::string file;
    std::string toFolder;
    int expected;
  };
  const Case cases[] = {
      {"missing source", From("absent"), target_.Path(), ENOENT},
      {"a folder as the source", From("data/sub"), target_.Path(), EINVAL},
      {"missing destination folder", From("data/a.txt"), To("absent"), ENOENT},
      {"a file as the destination folder", From("data/a.txt"), To("a-file"), ENOTDIR},
      {"a folder in place of the target file", From("data/a.txt"), To("folder"), EISDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CopyFileInto(c.file, c.toFolder), c.expected);
  }
  // The target tree is unchanged after every failure, so none of them left a temporary file.
  EXPECT_EQ(Tree(target_.Path()), (std::vector<std::string>{"a-file", "folder", "folder/a.txt"}));
}

TEST_F(FileCopyTest, TheFileOfARunningProgramIsReplaced) {
  // A copy of /bin/sleep, started for 600 s, keeps its file busy as running program text for the
  // rest of the test.
  fs::copy_file("/bin/sleep", To("program"));
  const std::string program = To("program");
  char* const arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>("600"), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environ), 0);

  // Written in place, the running file refuses.
  const int inPlace = open(program.c_str(), O_WRONLY | O_TRUNC);
  // errno is saved at once, before close or the checks below can change it.
  const int reason = errno;
  if (inPlace >= 0) close(inPlace);
  EXPECT_EQ(inPlace, -1);
  EXPECT_EQ(reason, ETXTBSY);

  source_.WriteFile("program", "#!/bin/sh\nexit 0\n");
  chmod(From("program").c_str(), 0755);
  // The copy succeeds where the in-place open failed, so it cannot have written into the running
  // file's open contents.
  EXPECT_EQ(CopyFileInto(From("program"), target_.Path()), 0);
  EXPECT_EQ(target_.ReadFile("program"), "#!/bin/sh\nexit 0\n");
  EXPECT_EQ(ModeOf(program), 0755u);
  // Signal 0 only checks that the child still exists, proving the old program kept running while
  // its file was replaced.
  EXPECT_EQ(kill(child, 0), 0) << "the program still runs";

  // The child is killed and reaped so no process outlives the test.
  kill(child, SIGKILL);
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
}

}  // namespace
