/*
 * Checks in which order the places for the help file are tried and what counts as a file there.
 * FindHelpFile takes the file check as a callback, so its cases need no disk and can record each
 * path asked about. LocateHelpFile runs against real folders laid out by the fixture, where links,
 * FIFOs and folders come into play. Those tests set the current directory before the call, since
 * it is the first place tried, and tell the files apart by the topic title written in them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/linux/HelpFileLocation.h"
#include "support/TempFiles.h"

namespace {

// The places in the order they are tried: the current directory, beside the program
// (where the build puts the help), the installed help folder.
TEST(FindHelpFile, CurrentDirectoryThenBesideTheProgramThenInstalledFolder) {
  struct Case {
    const char* name;
    std::string programFolder;
    std::set<std::string> files;  // what counts as a file
    std::string expected;
  };
  // The installed path is the program's folder joined with "../share/corvane" and then folded:
  // "/usr/bin" gives "/usr/share/corvane", with no ".." left in the result.
  const std::string beside = "/usr/bin/CORVANE.HLP", installed = "/usr/share/corvane/CORVANE.HLP";
  const Case cases[] = {
      {"only in the current directory", "/usr/bin", {"CORVANE.HLP"}, "CORVANE.HLP"},
      {"everywhere: the current directory wins", "/usr/bin", {"CORVANE.HLP", beside, installed}, "CORVANE.HLP"},
      {"only beside the program", "/usr/bin", {beside}, beside},
      {"beside the program and installed: beside wins", "/usr/bin", {beside, installed}, beside},
      {"only installed", "/usr/bin", {installed}, installed},
      {"nowhere: the plain name, which the caller finds missing", "/usr/bin", {}, "CORVANE.HLP"},
      {"installed elsewhere than under /usr", "/opt/corvane/bin",
       {"/opt/corvane/share/corvane/CORVANE.HLP"}, "/opt/corvane/share/corvane/CORVANE.HLP"},
      {"a folder given with a trailing slash", "/opt/corvane/bin/",
       {"/opt/corvane/bin/CORVANE.HLP", "/opt/corvane/share/corvane/CORVANE.HLP"}, "/opt/corvane/bin/CORVANE.HLP"},
      {"a program in the root folder, whose parent is itself", "/",
       {"/share/corvane/CORVANE.HLP"}, "/share/corvane/CORVANE.HLP"},
      {"a folder that is not UTF-8 keeps its bytes", "/opt/\xff\xfe dir/bin",
       {"/opt/\xff\xfe dir/share/corvane/CORVANE.HLP"},
       "/opt/\xff\xfe dir/share/corvane/CORVANE.HLP"},
      // Without the program's folder a relative folder would be read from the current
      // directory, which is not the installation.
      {"program folder unknown", "", {"../share/corvane/CORVANE.HLP", "share/corvane/CORVANE.HLP", "/CORVANE.HLP"},
       "CORVANE.HLP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> asked;
    const auto isFile = [&](const std::string& path) {
      asked.push_back(path);
      return c.files.count(path) > 0;
    };
    EXPECT_EQ(FindHelpFile("CORVANE.HLP", c.programFolder, "../share/corvane", isFile), c.expected);
    // An ASSERT, because front() and back() below must not be called on an empty vector.
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), "CORVANE.HLP") << "the current directory is looked at first";
    // Rows that find nothing expect the plain name without listing it as a file; the last place
    // asked about is then not the result, so the check is left out for them.
    if (c.files.count(c.expected) > 0) {
      EXPECT_EQ(asked.back(), c.expected) << "nothing is looked at after the place found";
    }
  }
  // Where nothing is found, every place was tried, in order.
  std::vector<std::string> asked;
  FindHelpFile("CORVANE.HLP", "/usr/bin", "../share/corvane", [&](const std::string& path) {
    asked.push_back(path);
    return false;
  });
  // Comparing the whole list also catches a place asked about twice or a fourth one added.
  EXPECT_EQ(asked, (std::vector<std::string>{"CORVANE.HLP", beside, installed}));
}

// An installation laid out in a temporary folder: the program's folder, the help
// folder the installation uses beside it, and a current directory of the user's.
class LocateHelpFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Made before create_directories, which would create this folder on the way to the help folder
    // and leave mkdir to fail on an existing name.
    ASSERT_EQ(::mkdir(programFolder.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(work.c_str(), 0755), 0);
    const std::string folder = programFolder + "/" + kInstalledHelpFolder;
    std::filesystem::create_directories(folder);
    installed = folder + "/CORVANE.HLP";
    WriteFileBytes(installed, "@topic 1 Installed\n");
  }

  // Must stay declared before the two paths below: members are initialised in order of
  // declaration, and both call root.File.
  TempDir root;
  const std::string programFolder = root.File("bin");
  const std::string work = root.File("work");
  std::string installed;
};

TEST_F(LocateHelpFileTest, OnlyARegularFileInTheCurrentDirectoryCounts) {
  struct Case {
    const char* name;
    // An ASSERT inside one of these functions returns from that function only; the failure is
    // recorded, but the row goes on.
    std::function<void(const std::string&)> make;  // puts something at the path, or not
    bool fromCurrentDirectory;
  };
  const Case cases[] = {
      {"nothing there", [](const std::string&) {}, false},
      {"a file", [](const std::string& p) { WriteFileBytes(p, "@topic 1 Own\n"); }, true},
      {"a link to a file",
       [this](const std::string& p) { ASSERT_EQ(::symlink(installed.c_str(), p.c_str()), 0); },
       true},
      {"a folder", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0755), 0); }, false},
      // Opening a FIFO would wait for a writer that never comes.
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false},
      {"a dangling link",
       [](const std::string& p) { ASSERT_EQ(::symlink("/nonexistent/CORVANE.HLP", p.c_str()), 0); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each row, so nothing is left from the row before. It is declared ahead of
    // the ScopedCurrentDir and so outlives it.
    TempDir cwd;
    c.make(cwd.File("CORVANE.HLP"));
    ScopedCurrentDir in(cwd.Path());
    const std::string found = LocateHelpFile("CORVANE.HLP", programFolder);
    if (c.fromCurrentDirectory) {
      EXPECT_EQ(found, "CORVANE.HLP");
    } else {
      EXPECT_NE(found, "CORVANE.HLP");
      // Nothing lies beside the program in this test, so the search falls through to the installed
      // help. Its contents are compared, which leaves open how the path is spelled.
      EXPECT_EQ(ReadFileBytes(found), "@topic 1 Installed\n");
    }
  }
}

// The build's layout: the help copied beside the program, started from elsewhere.
TEST_F(LocateHelpFileTest, BesideTheProgramBeforeTheInstalledHelp) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    bool besideWins;
  };
  const Case cases[] = {
      {"nothing beside the program", [](const std::string&) {}, false},
      {"a file", [](const std::string& p) { WriteFileBytes(p, "@topic 1 Built\n"); }, true},
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false},
      {"a folder", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0755), 0); }, false},
  };
  // This folder stays empty, so the current directory never supplies the help and one change of
  // directory serves all rows.
  ScopedCurrentDir in(work);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string beside = programFolder + "/CORVANE.HLP";
    c.make(beside);
    const std::string found = LocateHelpFile("CORVANE.HLP", programFolder);
    if (c.besideWins) {
      EXPECT_EQ(found, beside);
    } else {
      // Stops the test here if the wrong place was chosen, since reading a FIFO that has no writer
      // could wait without end.
      ASSERT_NE(found, beside);
      EXPECT_EQ(ReadFileBytes(found), "@topic 1 Installed\n");
    }
    // Clears the name for the next row, where mkfifo or mkdir would fail on an existing entry. The
    // call removes a file, a FIFO or an empty folder alike, and does nothing in the row that made
    // none.
    std::filesystem::remove(beside);
  }
}

TEST_F(LocateHelpFileTest, NoInstalledHelpEither) {
  // With the installed file gone as well, all three places are empty and the plain name comes
  // back. The ASSERT also confirms that SetUp had put the file there.
  ASSERT_EQ(::unlink(installed.c_str()), 0);
  ScopedCurrentDir in(work);
  EXPECT_EQ(LocateHelpFile("CORVANE.HLP", programFolder), "CORVANE.HLP");
}

}  // namespace
