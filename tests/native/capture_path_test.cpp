/*
 * Checks which paths a capture may be written to, in two stages. check_capture_path_form judges
 * the text alone and takes the path style as an argument, so the Windows rules are tested on any
 * system. check_capture_path also looks at the disk, so its tests work in a random temp folder
 * made and removed by the fixture. Both report a refusal as one of the capture_path_error texts,
 * which the tests compare exactly.
 */
#include "core/capture_path.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace quillo {
namespace {

namespace err = capture_path_error;
namespace fs = std::filesystem;
using namespace std::string_literals;

// The path is a std::string, not a C string, so that rows can hold a NUL in the middle.
struct FormCase {
  PathStyle style;
  std::string path;
  std::string_view refusal;  // empty: accepted
};

TEST(CapturePathForm, AcceptsOnlyAbsoluteLocalWavPaths) {
  const auto P = PathStyle::Posix;
  const auto W = PathStyle::Windows;
  // Dots inside a name are fine ("a..b", "..wav"); a parent component is not. Windows drops
  // trailing dots and spaces from names, so "..." and ".. " count as parents there and "x.wav." is
  // not a WAV name. Device names are refused in any letter case, with an extension, as a folder,
  // or with a superscript digit (C2 B9 is ¹ in UTF-8), while "console" and "com10" are ordinary
  // names. A colon after the drive's own names a stream, and "C:x.wav" is relative to the drive's
  // current folder.
  const FormCase cases[] = {
      {P, "/home/user/meeting.wav", ""},
      {P, "/tmp/MEETING.WaV", ""},
      {P, "/tmp/..wav", ""},
      {P, "/tmp/a..b/x.wav", ""},
      {P, "meeting.wav", err::kNotAbsolute},
      {P, "./meeting.wav", err::kNotAbsolute},
      {P, "", err::kNotAbsolute},
      {P, "C:\\Users\\me\\a.wav", err::kNotAbsolute},
      {P, "/home/user/../root/x.wav", err::kParent},
      {P, "/home/user/..", err::kParent},
      {P, "/home/user/.bashrc", err::kNotWav},
      {P, "/home/user/x.wav/", err::kNotWav},
      {P, "/home/user/x.wav.sh", err::kNotWav},
      {P, "/home/user/x.wav\0.sh"s, err::kNul},
      {W, "C:\\Users\\me\\meeting.wav", ""},
      {W, "c:/Users/me/meeting.WAV", ""},
      {W, "D:\\x.wav", ""},
      {W, "\\\\server\\share\\x.wav", err::kNotLocal},
      {W, "//server/share/x.wav", err::kNotLocal},
      {W, "\\/server\\share\\x.wav", err::kNotLocal},
      {W, "\\\\?\\C:\\x.wav", err::kNotLocal},
      {W, "\\\\.\\pipe\\x.wav", err::kNotLocal},
      {W, "C:\\temp\\CON.wav", err::kNotLocal},
      {W, "C:\\temp\\nul .wav", err::kNotLocal},
      {W, "C:\\temp\\com1.wav", err::kNotLocal},
      {W, "C:\\temp\\LPT\xC2\xB9.wav", err::kNotLocal},
      {W, "C:\\temp\\aux\\x.wav", err::kNotLocal},
      {W, "C:\\temp\\conout$.wav", err::kNotLocal},
      {W, "C:\\temp\\console.wav", ""},
      {W, "C:\\temp\\com10.wav", ""},
      {W, "C:\\temp\\x.wav:evil", err::kStream},
      {W, "C:\\temp\\x.txt:hidden.wav", err::kStream},
      {W, "C:\\temp\\x.wav::$DATA", err::kStream},
      {W, "C:x.wav", err::kNotAbsolute},
      {W, "\\temp\\x.wav", err::kNotAbsolute},
      {W, "/temp/x.wav", err::kNotAbsolute},
      {W, "x.wav", err::kNotAbsolute},
      {W, "C:\\Users\\..\\Windows\\x.wav", err::kParent},
      {W, "C:/Users/../x.wav", err::kParent},
      {W, "C:\\Users\\...\\x.wav", err::kParent},
      {W, "C:\\Users\\.. \\x.wav", err::kParent},
      {W, "C:\\Users\\.\\x.wav", ""},
      {W, "C:\\x.wav.", err::kNotWav},
      {W, "C:\\x.wav ", err::kNotWav},
      {W, "C:\\x.exe", err::kNotWav},
      {W, "C:\\x.wav\0.exe"s, err::kNul},
  };
  for (const FormCase& c : cases) {
    const Status checked = check_capture_path_form(c.path, c.style);
    const std::string label = (c.style == P ? "posix " : "windows ") + c.path;
    if (c.refusal.empty()) {
      EXPECT_TRUE(checked.ok()) << label << ": " << (checked ? "" : checked.error());
    } else {
      // "accepted" stands in for the missing error, so a path wrongly let through shows as a
      // readable mismatch.
      EXPECT_EQ(checked ? "accepted" : checked.error(), c.refusal) << label;
    }
  }
}

// The file system part, on this system's own paths.
class CapturePathOnDisk : public ::testing::Test {
 protected:
  // The random suffix keeps parallel or repeated runs out of each other's folder.
  CapturePathOnDisk() {
    std::random_device seed;
    dir_ = fs::temp_directory_path() / ("quillo-path-" + std::to_string(seed()));
    fs::create_directories(dir_);
  }
  ~CapturePathOnDisk() override {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::string at(const std::string& name) const { return (dir_ / name).string(); }
  // The stream is a temporary, so the file is flushed and closed before the path is checked.
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  // Folds the status into one text, so a test can compare acceptance and refusal alike.
  std::string checked(const std::string& name) const {
    const Status status = check_capture_path(at(name));
    return status ? "accepted" : status.error();
  }

  fs::path dir_;
};

TEST_F(CapturePathOnDisk, ANewFileInAnExistingFolderIsAccepted) { EXPECT_EQ(checked("new.wav"), "accepted"); }

TEST_F(CapturePathOnDisk, AMissingFolderIsRefused) { EXPECT_EQ(checked("missing/new.wav"), err::kNoFolder); }

TEST_F(CapturePathOnDisk, AnExistingWavFileMayBeReplaced) {
  // The s suffix keeps the NULs; a plain literal would end after five characters. These 16 bytes
  // hold the RIFF and WAVE tags and no samples, so the check accepts a file by its beginning.
  write("old.wav", "RIFF\x24\0\0\0WAVEfmt "s);
  EXPECT_EQ(checked("old.wav"), "accepted");
}

// The name ends in .wav in all four cases, so the refusal comes from what is there: a script, no
// bytes, the RIFF tag with nothing after it, and a folder.
TEST_F(CapturePathOnDisk, AnythingElseAlreadyThereIsNotReplaced) {
  write("script.wav", "#!/bin/sh\nrm -rf ~\n");
  write("empty.wav", "");
  write("short.wav", "RIFF");
  fs::create_directory(dir_ / "folder.wav");
  EXPECT_EQ(checked("script.wav"), err::kNotAWavFile);
  EXPECT_EQ(checked("empty.wav"), err::kNotAWavFile);
  EXPECT_EQ(checked("short.wav"), err::kNotAWavFile);
  EXPECT_EQ(checked("folder.wav"), err::kNotAWavFile);
}

TEST_F(CapturePathOnDisk, LinksAreJudgedByWhatTheyPointAt) {
  write("notes.txt", "keep me");
  write("take.wav", "RIFF\x24\0\0\0WAVEfmt "s);
  std::error_code unsupported;
  fs::create_symlink(dir_ / "notes.txt", dir_ / "to-notes.wav", unsupported);
  // Creating links can need a privilege, notably on Windows, so the test is skipped there.
  if (unsupported) GTEST_SKIP() << "no symbolic links here: " << unsupported.message();
  fs::create_symlink(dir_ / "take.wav", dir_ / "to-take.wav");
  // The target does not exist, yet the path is not treated as a new file: writing through the link
  // could create nowhere.desktop.
  fs::create_symlink(dir_ / "nowhere.desktop", dir_ / "dangling.wav");
  EXPECT_EQ(checked("to-notes.wav"), err::kNotAWavFile);
  EXPECT_EQ(checked("dangling.wav"), err::kNotAWavFile);
  EXPECT_EQ(checked("to-take.wav"), "accepted");
}

}  // namespace
}  // namespace quillo
