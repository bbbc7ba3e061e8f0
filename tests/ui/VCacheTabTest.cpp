/*
 * Drives the three slider-and-edit rows of the window's cache tab over a real system.ini and
 * checks the sliders, the edits and the [vcache] section left on disk. Each test writes the file,
 * starts a window on it, acts on the form's widgets, then compares a snapshot of the tab or the
 * file with the expected one. Tables of cases feed three parameterized suites, for editing, Apply
 * and Discard, which share one fixture. Apply opens a modal dialog inside the button's click, so
 * the answer has to be set up before the click. The remaining tests cover sequences that a table
 * row cannot hold: no number to write, a refused restart, a second Apply and a file that refuses
 * writing.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "platform/ProfileFile.h"
#include "support/Unprivileged.h"
#include "support/UserInput.h"
#include "ui/frmSaveCacheU.h"

namespace {

// What one row of the tab shows.
struct RowShown {
  // The slider's position and the edit's text are kept apart because they may disagree: with
  // chunksize=10000 in the file, a rejected entry leaves the slider at 8192 while the edit shows
  // "10000".
  int position;
  QString text;
  bool operator==(const RowShown&) const = default;
};

// The member order is the order of the nested braces in the case tables: minimum, maximum, chunk
// size. The defaulted comparison lets one EXPECT_EQ cover all six values, so a row that moved
// unexpectedly fails the test too.
struct TabShown {
  RowShown min, max, chunk;
  bool operator==(const TabShown&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RowShown. The quotes make an empty or blank text visible in a failure message, as in 0 "".
void PrintTo(const RowShown& r, std::ostream* os) {
  *os << r.position << " \"" << r.text.toStdString() << '"';
}

// Reuses the row printer, so a failed comparison reads: min 2048 "2048", max 4096 "4096", chunk
// 512 "512".
void PrintTo(const TabShown& t, std::ostream* os) {
  *os << "min ";
  PrintTo(t.min, os);
  *os << ", max ";
  PrintTo(t.max, os);
  *os << ", chunk ";
  PrintTo(t.chunk, os);
}

// The fixture's machine has 128 MiB of RAM: the two sizes may reach 65536 KB.
constexpr int kSizeTop = 65536;

// Holds what the suites share: starting a window over a given file, reading back the tab and the
// section, and answering the Apply dialog. AnswerWith leaves its observations in the two fields at
// the end, for the test to check after the click.
class VCacheTabTest : public MainWindowTest {
 protected:
  // A window of the Windows 95 class, which shows the tab, over this system.ini.
  TfrmMainCorvane& StartWith(const std::string& systemIni) {
    // The file has to be there before the window starts, since the tab takes its values from it at
    // start and goes on using those as its fallback.
    WriteFileBytes(SystemIniPath(), systemIni);
    return Start(1);
  }

  // Reads the fixture's current window, so a window must have been started. Slider and edit are
  // read separately and neither is derived from the other.
  TabShown Shown() const {
    const TfrmMainCorvane& w = *window;
    return {{w.Form().tbMinCache->value(), w.Form().edMinCache->text()},
            {w.Form().tbMaxCache->value(), w.Form().edMaxCache->text()},
            {w.Form().tbChunkSize->value(), w.Form().edChunkSize->text()}};
  }

  // A row's caption and unit are greyed exactly while its slider stands at 0.
  void ExpectLabelsFollowTheSliders() const {
    const TfrmMainCorvane& w = *window;
    // Ties each slider to its own two labels, so that one loop can check all three rows.
    const struct {
      QSlider* slider;
      QLabel* caption;
      QLabel* unit;
    } rows[] = {{w.Form().tbMinCache, w.Form().lbMinCache, w.Form().lbMinCacheKb},
                {w.Form().tbMaxCache, w.Form().lbMaxCache, w.Form().lbMaxCacheKb},
                {w.Form().tbChunkSize, w.Form().lbChunkSize, w.Form().lbChunkSizeB}};
    for (const auto& r : rows) {
      // The object name in the message tells which of the six labels is wrong, as the loop's line
      // number is the same for all rows.
      EXPECT_EQ(r.caption->isEnabled(), r.slider->value() != 0) << r.caption->objectName().toStdString();
      EXPECT_EQ(r.unit->isEnabled(), r.slider->value() != 0) << r.unit->objectName().toStdString();
    }
  }

  // The [vcache] keys as the file holds them now, one "key=value" line each.
  std::string Section() const {
    // A new reader is made on each call, so the result does not come from one opened before the
    // command under test wrote.
    const TProfileFile file(SystemIniPath());
    std::string lines;
    // Lines come in the order in which the keys are read, so the expected strings fix the order as
    // well as the values. A section without keys gives an empty string.
    for (const std::string& key : file.ReadSectionKeys("vcache"))
      lines += key + "=" + file.ReadString("vcache", key, "") + "\n";
    return lines;
  }

  // Answers the Apply dialog with one of its buttons, or with the close box; any
  // other dialog with OK.
  void AnswerWith(const std::string& button) {
    // Only installs the answer; it runs later, while the dialog is up inside btApply's click. The
    // button name is captured by copy because the parameter may be gone by then. The answer stays
    // in force for later dialogs of the same test.
    outside.modal.answer = [this, button](QDialog& dialog) {
      // The cast gives null for a dialog of another type, such as the message box that follows a
      // refused restart.
      auto* asked = qobject_cast<TfrmSaveCache*>(&dialog);
      if (asked == nullptr) return static_cast<int>(QMessageBox::Ok);
      dialogOwner = asked->parentWidget();
      onTopWhileAsked = window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
      if (button == "close box") {
        // Closing goes through the dialog's own close handling, so its result is the one a user's
        // close would leave.
        asked->close();
      } else {
        auto* pressed = asked->findChild<QPushButton*>(QString::fromStdString(button));
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda has to
        // return an int. A wrong button name therefore fails the test, and the null check keeps it
        // from crashing.
        EXPECT_NE(pressed, nullptr) << button;
        if (pressed != nullptr) pressed->click();
      }
      // The result comes from the dialog itself after the click or close, so the tests also cover
      // how its buttons are wired.
      return asked->result();
    };
  }

  // Stays null when the Apply dialog never appears, so comparing it with the window also fails in
  // that case.
  QWidget* dialogOwner = nullptr;
  // Sampled while the dialog is up, because looking after the click could not tell whether the
  // flag had been dropped for the time of the question.
  bool onTopWhileAsked = false;
};

// The file's values that most cases start from.
const char kFile[] = "[vcache]\nminfilecache=2048\nmaxfilecache=4096\nchunksize=512\n";

// One row of the editing table: start over systemIni, run act on the window, then expect shown.
struct EditCase {
  const char* name;
  std::string systemIni;
  std::function<void(TfrmMainCorvane&)> act;
  TabShown shown;
};

// Without this, GoogleTest would print the struct as raw bytes; the name is enough to find the
// row.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class VCacheEditTest : public VCacheTabTest, public ::testing::WithParamInterface<EditCase> {};

// The boxes are checked before and after the act: neither reading odd file values nor rejecting an
// entry may bring up a message. Rejection shows only in the tab, through the fallback.
TEST_P(VCacheEditTest, SlidersAndEditsAgree) {
  TfrmMainCorvane& w = StartWith(GetParam().systemIni);
  ASSERT_TRUE(boxes.empty());
  GetParam().act(w);
  EXPECT_EQ(Shown(), GetParam().shown);
  ExpectLabelsFollowTheSliders();
  EXPECT_TRUE(boxes.empty());
}

// For rows whose subject is what start-up, or the button alone, makes of the file.
const auto kNothing = [](TfrmMainCorvane&) {};

// The last argument turns each row's name into part of the test's name, so names must be unique
// within the table and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, VCacheEditTest,
    ::testing::Values(
        // Start-up: the minimum pushes the maximum up to 1024, then the maximum is
        // set to 0 and pulls the minimum down with it.
        EditCase{"MinimumWithoutMaximumStartsAtZero", "[vcache]\nminfilecache=1024\n", kNothing,
                 {{0, "0"}, {0, "0"}, {0, "0"}}},
        EditCase{"FileValuesStandAsRead", kFile, kNothing,
                 {{2048, "2048"}, {4096, "4096"}, {512, "512"}}},
        EditCase{"MaximumAboveTheTopStandsAtTheTop", "[vcache]\nmaxfilecache=100000\n", kNothing,
                 {{0, "0"}, {kSizeTop, "65536"}, {0, "0"}}},
        EditCase{"ChunkAboveTheTopStandsAtTheTop", "[vcache]\nchunksize=10000\n", kNothing,
                 {{0, "0"}, {0, "0"}, {8192, "8192"}}},
        // A negative number in the file reads as a large one; its bit pattern places
        // the slider below the range, so it stands at 0.
        EditCase{"NegativeFileValueStandsAtZero", "[vcache]\nminfilecache=-1\nmaxfilecache=4096\n",
                 kNothing, {{0, "0"}, {4096, "4096"}, {0, "0"}}},

        // The chunk-size edit: the file's value, not the slider's, comes back.
        EditCase{"RejectedChunkWithTheSliderAtTheTopShowsTheFileValue",
                 "[vcache]\nchunksize=10000\n",
                 [](TfrmMainCorvane& w) { w.Form().edChunkSize->setText("9000"); },
                 {{0, "0"}, {0, "0"}, {8192, "10000"}}},
        EditCase{"RejectedChunkWithTheSliderElsewhereMovesItToTheTop",
                 "[vcache]\nchunksize=10000\n",
                 [](TfrmMainCorvane& w) {
                   // Moving the slider to 100 first is what sets this row apart from the one
                   // above. The fallback to 10000 now moves the slider from 100 to its top, 8192,
                   // and a moving slider rewrites the edit, which ends as "8192" rather than
                   // "10000".
                   w.Form().tbChunkSize->setValue(100);
                   w.Form().edChunkSize->setText("9000");
                 },
                 {{0, "0"}, {0, "0"}, {8192, "8192"}}},
        EditCase{"ChunkOfTheTopIsAccepted", kFile,
                 [](TfrmMainCorvane& w) { w.Form().edChunkSize->setText("8192"); },
                 {{2048, "2048"}, {4096, "4096"}, {8192, "8192"}}},
        EditCase{"ChunkAboveTheTopFallsBack", kFile,
                 [](TfrmMainCorvane& w) {
                   // The step to 100 proves that the fallback is the file's 512 and not the last
                   // position. 8193 is the first number past the top, the neighbour of the
                   // accepted 8192 above.
                   w.Form().tbChunkSize->setValue(100);
                   w.Form().edChunkSize->setText("8193");
                 },
                 {{2048, "2048"}, {4096, "4096"}, {512, "512"}}},
        EditCase{"NegativeChunkFallsBack", kFile,
                 [](TfrmMainCorvane& w) { w.Form().edChunkSize->setText("-1"); },
                 {{2048, "2048"}, {4096, "4096"}, {512, "512"}}},

        // The size edits.
        EditCase{"LettersFallBackToTheFileValue", kFile,
                 [](TfrmMainCorvane& w) {
                   // 3000 lies below the maximum of 4096, so only this row moves. The rejected
                   // "12a" then brings back the file's 2048, not 3000.
                   w.Form().tbMinCache->setValue(3000);
                   w.Form().edMinCache->setText("12a");
                 },
                 {{2048, "2048"}, {4096, "4096"}, {512, "512"}}},
        EditCase{"BlanksFallBack", kFile,
                 [](TfrmMainCorvane& w) { w.Form().edMinCache->setText("  "); },
                 {{2048, "2048"}, {4096, "4096"}, {512, "512"}}},
        EditCase{"SizeOfTheTopIsAccepted", kFile,
                 [](TfrmMainCorvane& w) { w.Form().edMaxCache->setText("65536"); },
                 {{2048, "2048"}, {kSizeTop, "65536"}, {512, "512"}}},
        EditCase{"SizeAboveTheTopFallsBack", kFile,
                 [](TfrmMainCorvane& w) {
                   // 30000 is above the minimum of 2048 and so pulls nothing with it. 65537 is one
                   // past the top, and the row returns to the file's 4096.
                   w.Form().tbMaxCache->setValue(30000);
                   w.Form().edMaxCache->setText("65537");
                 },
                 {{2048, "2048"}, {4096, "4096"}, {512, "512"}}},
        EditCase{"NegativeSizeFallsBack", kFile,
                 [](TfrmMainCorvane& w) { w.Form().edMinCache->setText("-5"); },
                 {{2048, "2048"}, {4096, "4096"}, {512, "512"}}},
        // The file's value lies above the slider's range: the edit shows it, the
        // slider stays at its top.
        EditCase{"RejectedSizeShowsAFileValueAboveTheTop", "[vcache]\nmaxfilecache=100000\n",
                 [](TfrmMainCorvane& w) { w.Form().edMaxCache->setText("abc"); },
                 {{0, "0"}, {kSizeTop, "100000"}, {0, "0"}}},
        EditCase{"RejectedSizeShowsANegativeFileValueAsRead",
                 "[vcache]\nminfilecache=-1\nmaxfilecache=4096\n",
                 [](TfrmMainCorvane& w) { w.Form().edMinCache->setText("x"); },
                 {{0, "4294967295"}, {4096, "4096"}, {0, "0"}}},
        // Had the slider stood elsewhere, it moves to 0 and rewrites the edit.
        EditCase{"RejectedSizeWithTheSliderElsewhereShowsWhereTheFileValueStands",
                 "[vcache]\nminfilecache=-1\nmaxfilecache=4096\n",
                 [](TfrmMainCorvane& w) {
                   w.Form().tbMinCache->setValue(1000);
                   w.Form().edMinCache->setText("x");
                 },
                 {{0, "0"}, {4096, "4096"}, {0, "0"}}},

        // Empty edits.
        EditCase{"ErasingMovesTheSliderToZero", kFile,
                 [](TfrmMainCorvane& w) { w.Form().edChunkSize->clear(); },
                 {{2048, "2048"}, {4096, "4096"}, {0, "0"}}},
        EditCase{"ErasingAtZeroLeavesTheEditEmpty", "",
                 [](TfrmMainCorvane& w) { w.Form().edChunkSize->clear(); },
                 {{0, "0"}, {0, "0"}, {0, ""}}},

        // Text taken as typed stays as typed while the slider does not move.
        EditCase{"LeadingZerosStay", kFile,
                 [](TfrmMainCorvane& w) { w.Form().edMinCache->setText("002048"); },
                 {{2048, "002048"}, {4096, "4096"}, {512, "512"}}},
        EditCase{"SignAndHexadecimalStay", kFile,
                 [](TfrmMainCorvane& w) {
                   // Both texts name the positions the sliders already have: +2048 is 2048, and
                   // $1000 is hexadecimal for 4096. No slider moves, so nothing rewrites the
                   // edits.
                   w.Form().edMinCache->setText("+2048");
                   w.Form().edMaxCache->setText("$1000");
                 },
                 {{2048, "+2048"}, {4096, "$1000"}, {512, "512"}}},
        EditCase{"LeadingZerosThatMoveTheSliderAreRewritten", kFile,
                 [](TfrmMainCorvane& w) { w.Form().edMinCache->setText("0100"); },
                 {{100, "100"}, {4096, "4096"}, {512, "512"}}},

        // The minimum never stands above the maximum.
        EditCase{"MinimumEditAboveTheMaximumPushesItUp", kFile,
                 [](TfrmMainCorvane& w) { w.Form().edMinCache->setText("8192"); },
                 {{8192, "8192"}, {8192, "8192"}, {512, "512"}}},
        EditCase{"MaximumEditBelowTheMinimumPullsItDown", kFile,
                 [](TfrmMainCorvane& w) { w.Form().edMaxCache->setText("1000"); },
                 {{1000, "1000"}, {1000, "1000"}, {512, "512"}}},
        EditCase{"MinimumSliderPushesTheMaximum", kFile,
                 [](TfrmMainCorvane& w) { w.Form().tbMinCache->setValue(5000); },
                 {{5000, "5000"}, {5000, "5000"}, {512, "512"}}},
        EditCase{"MaximumSliderToZeroPullsTheMinimum", kFile,
                 [](TfrmMainCorvane& w) { w.Form().tbMaxCache->setValue(0); },
                 {{0, "0"}, {0, "0"}, {512, "512"}}},
        EditCase{"ChunkSliderMovesNoOtherRow", kFile,
                 [](TfrmMainCorvane& w) { w.Form().tbChunkSize->setValue(0); },
                 {{2048, "2048"}, {4096, "4096"}, {0, "0"}}},

        // Typing runs the edit's handler after every key.
        EditCase{"TypingMovesTheSliderKeyByKey", kFile,
                 [](TfrmMainCorvane& w) {
                   // With everything selected, the first key replaces "2048" instead of adding to
                   // it.
                   w.Form().edMinCache->selectAll();
                   TypeInto(*w.Form().edMinCache, "50");
                   // Checked halfway to show that the slider follows before the entry is complete:
                   // "5" gives 5, then "50" gives 50.
                   EXPECT_EQ(w.Form().tbMinCache->value(), 50);
                   // The text grows to "500" and then "5000". Only the last key passes the maximum
                   // of 4096, so that is when the maximum is pushed up to 5000.
                   TypeInto(*w.Form().edMinCache, "00");
                 },
                 {{5000, "5000"}, {5000, "5000"}, {512, "512"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// One row of the Apply table: edit the tab, press Apply, answer the dialog, then check the file,
// the Discard button and the calls to the power service.
struct ApplyCase {
  const char* name;
  std::string systemIni;
  std::function<void(TfrmMainCorvane&)> edit;
  std::string answer;                 // a button of the dialog, or "close box"
  std::optional<std::string> written;  // the section afterwards; none: the file untouched
  // Whether btDefaults is still enabled afterwards. In this table it is false exactly for the rows
  // answered with btLater.
  bool discardEnabled;
  // The expected calls in order; an empty list means that no restart may be asked for.
  std::vector<std::string> power;
};

void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.name; }

class VCacheApplyTest : public VCacheTabTest, public ::testing::WithParamInterface<ApplyCase> {};

// Every row must bring up exactly one dialog, owned by the window, whatever the answer. What
// differs is the effect on the file, the Discard button and the power service.
TEST_P(VCacheApplyTest, WritesWhatTheEditsShow) {
  const ApplyCase& c = GetParam();
  TfrmMainCorvane& w = StartWith(c.systemIni);
  c.edit(w);
  // Must come before the click, since the dialog is opened and answered within it. When click()
  // returns, the command has finished and its effects can be checked.
  AnswerWith(c.answer);
  w.Form().btApply->click();

  // ASSERT, because the next line reads the first entry and would run past the end of an empty
  // list.
  ASSERT_EQ(outside.modal.shown.size(), 1u);
  EXPECT_EQ(outside.modal.shown[0].type, "TfrmSaveCache");
  EXPECT_EQ(dialogOwner, &w);
  EXPECT_TRUE(onTopWhileAsked);
  EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  // A written section is compared key by key. An untouched file is compared byte by byte, so even
  // a rewrite with the same values in another form would fail.
  if (c.written)
    EXPECT_EQ(Section(), *c.written);
  else
    EXPECT_EQ(ReadFileBytes(SystemIniPath()), c.systemIni);
  // Later turns Discard off; a reboot, a cancel or a close leaves it on.
  EXPECT_EQ(w.Form().btDefaults->isEnabled(), c.discardEnabled);
  EXPECT_EQ(outside.power.calls, c.power);
  EXPECT_TRUE(boxes.empty());
  // The dialog is gone once answered.
  EXPECT_TRUE(w.findChildren<TfrmSaveCache*>().isEmpty());
}

// kFile ends with a line break inside [vcache], so the added key belongs to that section. It shows
// whether the section was replaced or left alone.
const std::string kFileWithForeignKey = std::string(kFile) + "other=1\n";

INSTANTIATE_TEST_SUITE_P(
    Answers, VCacheApplyTest,
    ::testing::Values(
        // Values below the least the cache takes are raised; the section loses its
        // other keys.
        ApplyCase{"LaterRaisesSmallValuesAndDisablesDiscard", kFileWithForeignKey,
                  [](TfrmMainCorvane& w) {
                    // A maximum of 100 pulls the minimum down from 2048 to 100 as well, so both
                    // are written as 128. The chunk size of 4 is written as 8.
                    w.Form().edMaxCache->setText("100");
                    w.Form().edChunkSize->setText("4");
                  },
                  "btLater", "minfilecache=128\nmaxfilecache=128\nchunksize=8\n", false, {}},
        ApplyCase{"LaterLeavesZerosOut", kFileWithForeignKey,
                  [](TfrmMainCorvane& w) {
                    // The maximum of 0 pulls the minimum to 0 too, so all three rows stand at 0
                    // and no key is written. The foreign key goes as well, which leaves the
                    // section empty.
                    w.Form().edMaxCache->setText("0");
                    w.Form().edChunkSize->setText("0");
                  },
                  "btLater", "", false, {}},
        ApplyCase{"RebootNowWritesAndRestarts", kFile,
                  [](TfrmMainCorvane& w) { w.Form().edMinCache->setText("1024"); }, "btReboot",
                  "minfilecache=1024\nmaxfilecache=4096\nchunksize=512\n", true, {"reboot"}},
        ApplyCase{"CancelWritesNothing", kFileWithForeignKey,
                  [](TfrmMainCorvane& w) { w.Form().edMinCache->setText("1024"); }, "btCancel",
                  std::nullopt, true, {}},
        ApplyCase{"CloseBoxWritesNothing", kFileWithForeignKey,
                  [](TfrmMainCorvane& w) { w.Form().edMinCache->setText("1024"); }, "close box",
                  std::nullopt, true, {}},
        // The edits' numbers are written, not the sliders' positions.
        ApplyCase{"TheEditsNumbersAreWrittenNotThePositions", "[vcache]\nchunksize=10000\n",
                  [](TfrmMainCorvane& w) { w.Form().edChunkSize->setText("9000"); }, "btLater",
                  "chunksize=10000\n", false, {}},
        ApplyCase{"LeadingZerosAndHexadecimalAreConverted", kFile,
                  [](TfrmMainCorvane& w) {
                    // Neither text moves its slider, so the edits still hold these spellings when
                    // Apply reads them; the file gets plain decimal numbers.
                    w.Form().edMinCache->setText("002048");
                    w.Form().edMaxCache->setText("$1000");
                  },
                  "btLater", "minfilecache=2048\nmaxfilecache=4096\nchunksize=512\n", false, {}},
        ApplyCase{"MaximumAboveTheTopIsWrittenAsTheTop", "[vcache]\nmaxfilecache=100000\n",
                  kNothing, "btLater", "maxfilecache=65536\n", false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// An edit that holds no number stops Apply before it asks anything.
TEST_F(VCacheTabTest, ApplyWithAnEditThatIsNoNumberDoesNothing) {
  // Both cases start from the same file. It has no chunksize, so that slider is already at 0 and
  // clearing the edit leaves it empty instead of having it rewritten to "0".
  const std::pair<const char*, std::function<void(TfrmMainCorvane&)>> cases[] = {
      {"empty edit at zero", [](TfrmMainCorvane& w) { w.Form().edChunkSize->clear(); }},
      // The file's -1 comes back as 4294967295, beyond the signed range.
      {"file value beyond the signed range",
       [](TfrmMainCorvane& w) { w.Form().edMinCache->setText("x"); }},
  };
  const std::string file = "[vcache]\nminfilecache=-1\nmaxfilecache=4096\n";
  for (const auto& [name, edit] : cases) {
    SCOPED_TRACE(name);
    TfrmMainCorvane& w = StartWith(file);
    edit(w);
    outside.modal.result = TfrmSaveCache::mrNo;
    w.Form().btApply->click();
    // Apply ends silently: no question, no byte of the file changed, Discard still available and
    // no message.
    EXPECT_TRUE(outside.modal.shown.empty());
    EXPECT_EQ(ReadFileBytes(SystemIniPath()), file);
    EXPECT_TRUE(w.Form().btDefaults->isEnabled());
    EXPECT_TRUE(boxes.empty());
    // Each pass starts a window of its own, so this one is ended before the next StartWith.
    End();
  }
}

// The write comes before the restart, so a refusal does not undo it: the new chunk size of 1024 is
// in the file although the machine keeps running.
TEST_F(VCacheTabTest, RefusedRestartIsReportedAfterTheWrite) {
  TfrmMainCorvane& w = StartWith(kFile);
  outside.power.refuseRequest = true;
  w.Form().edChunkSize->setText("1024");
  AnswerWith("btReboot");
  w.Form().btApply->click();
  EXPECT_EQ(Section(), "minfilecache=2048\nmaxfilecache=4096\nchunksize=1024\n");
  // The request was made once and is not repeated after the refusal.
  EXPECT_EQ(outside.power.calls, std::vector<std::string>{"reboot"});
  // The first dialog is the Apply question and the second the report of the refusal, which
  // AnswerWith answers with OK. ASSERT guards the index 1 used below.
  ASSERT_EQ(outside.modal.shown.size(), 2u);
  EXPECT_EQ(outside.modal.shown[1].type, "QMessageBox");
  EXPECT_TRUE(outside.modal.shown[1].labels.contains(
      "An application refused to terminate\nThe system's power service reported an error."));
  // The answer was Reboot Now, so Discard stays enabled even though no restart follows.
  EXPECT_TRUE(w.Form().btDefaults->isEnabled());
}

// Later, Discard and the fallback of a rejected edit still go back to the file as it
// was at start, not to what Apply wrote.
TEST_F(VCacheTabTest, ValuesReadAtStartOutliveApply) {
  TfrmMainCorvane& w = StartWith(kFile);
  w.Form().edMinCache->setText("1024");
  w.Form().edChunkSize->setText("64");
  AnswerWith("btLater");
  w.Form().btApply->click();
  ASSERT_EQ(Section(), "minfilecache=1024\nmaxfilecache=4096\nchunksize=64\n");
  EXPECT_FALSE(w.Form().btDefaults->isEnabled());
  // The file now holds 1024, yet the rejected text brings back 2048, the value read at start. The
  // chunk size stays at 64 because its own edit was not rejected.
  w.Form().edMinCache->setText("abc");
  EXPECT_EQ(Shown(), (TabShown{{2048, "2048"}, {4096, "4096"}, {64, "64"}}));
  // A second Later writes again and leaves Discard Changes off.
  w.Form().btApply->click();
  // The answer installed for the first click still holds, so this click is a second Later. It
  // writes the 2048 that came back together with the chunk size of 64.
  EXPECT_EQ(Section(), "minfilecache=2048\nmaxfilecache=4096\nchunksize=64\n");
  EXPECT_FALSE(w.Form().btDefaults->isEnabled());
}

// What the tab shows and what is written are separate here, because the section gets the values
// read at start, not the ones the sliders can reach.
struct DiscardCase {
  const char* name;
  std::string systemIni;
  std::function<void(TfrmMainCorvane&)> edit;
  TabShown shown;
  std::string written;
};

void PrintTo(const DiscardCase& c, std::ostream* os) { *os << c.name; }

class VCacheDiscardTest : public VCacheTabTest,
                          public ::testing::WithParamInterface<DiscardCase> {};

// Discard asks nothing, rewrites the section at once and stays enabled, so it can be used again.
TEST_P(VCacheDiscardTest, PutsBackAndRewritesTheValuesReadAtStart) {
  const DiscardCase& c = GetParam();
  TfrmMainCorvane& w = StartWith(c.systemIni);
  c.edit(w);
  w.Form().btDefaults->click();
  EXPECT_EQ(Shown(), c.shown);
  ExpectLabelsFollowTheSliders();
  EXPECT_EQ(Section(), c.written);
  EXPECT_TRUE(outside.modal.shown.empty());
  EXPECT_TRUE(w.Form().btDefaults->isEnabled());
  EXPECT_TRUE(boxes.empty());
}

// In the first row 64 is shown but written as 128, the foreign key is dropped and the absent chunk
// size stays out. In the last row the slider stops at 65536 while the edit and the file get
// 100000; Apply on the same file, with no edits, writes 65536 instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, VCacheDiscardTest,
    ::testing::Values(
        DiscardCase{"NothingEditedStillRewritesTheSection",
                    "[vcache]\nminfilecache=64\nfoo=bar\nmaxfilecache=4096\n", kNothing,
                    {{64, "64"}, {4096, "4096"}, {0, "0"}},
                    "minfilecache=128\nmaxfilecache=4096\n"},
        DiscardCase{"EditsGoBackToTheFile", kFile,
                    [](TfrmMainCorvane& w) {
                      // Each of the three rows is moved off its file value, by slider or by edit,
                      // so the result shows that Discard restores all of them.
                      w.Form().tbMinCache->setValue(100);
                      w.Form().edMaxCache->setText("9000");
                      w.Form().edChunkSize->setText("0");
                    },
                    {{2048, "2048"}, {4096, "4096"}, {512, "512"}},
                    "minfilecache=2048\nmaxfilecache=4096\nchunksize=512\n"},
        // The coupling pulls the minimum back to 0 as it did at start; the file keeps it.
        DiscardCase{"MinimumWithoutMaximum", "[vcache]\nminfilecache=1024\n",
                    [](TfrmMainCorvane& w) { w.Form().tbMinCache->setValue(500); },
                    {{0, "0"}, {0, "0"}, {0, "0"}}, "minfilecache=1024\n"},
        DiscardCase{"MaximumAboveTheTop", "[vcache]\nmaxfilecache=100000\n",
                    [](TfrmMainCorvane& w) { w.Form().tbMaxCache->setValue(10); },
                    {{0, "0"}, {kSizeTop, "100000"}, {0, "0"}}, "maxfilecache=100000\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A system.ini that may not be written: the command ends where the write failed,
// the failure is shown, and nothing else happens.
TEST_F(VCacheTabTest, RefusedWriteIsShownAndEndsTheCommand) {
  // The first two commands need AnswerWith, a fixture member, and so capture this. Discard opens
  // no dialog and needs no answer.
  const std::pair<const char*, std::function<void(TfrmMainCorvane&)>> commands[] = {
      {"Reboot Now",
       [this](TfrmMainCorvane& w) {
         AnswerWith("btReboot");
         w.Form().btApply->click();
       }},
      {"Later",
       [this](TfrmMainCorvane& w) {
         AnswerWith("btLater");
         w.Form().btApply->click();
       }},
      {"Discard Changes", [](TfrmMainCorvane& w) { w.Form().btDefaults->click(); }},
  };
  // The directory that holds system.ini: the path up to its last slash.
  const std::string winDir = SystemIniPath().substr(0, SystemIniPath().rfind('/'));
  for (const auto& [name, command] : commands) {
    SCOPED_TRACE(name);
    // This and the next line undo the previous pass, which left one box behind and the file
    // read-only. StartWith is about to write the file again.
    boxes.clear();
    ::chmod(SystemIniPath().c_str(), 0644);
    TfrmMainCorvane& w = StartWith(kFile);
    // Makes the tab differ from the file, so an Apply that got through would leave 1024 where
    // kFile has 2048.
    w.Form().edMinCache->setText("1024");
    // Set only now, after StartWith has written the file. Mode 0755 lets others reach files in the
    // directory but leaves adding or replacing them to its owner, and 0444 removes write
    // permission from the file itself.
    ASSERT_EQ(::chmod(winDir.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(SystemIniPath().c_str(), 0444), 0);
    {
      // Permission bits do not hold back root, hence this object around the command. The braces
      // end its life before the checks and End().
      Unprivileged user;
      command(w);
    }
    // One failure gives one message, and ASSERT guards the index below.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].second, "Unable to write to system.ini.");
    EXPECT_EQ(ReadFileBytes(SystemIniPath()), kFile);
    // A Later that succeeded would have turned this off; the command ended at the failed write,
    // before that step.
    EXPECT_TRUE(w.Form().btDefaults->isEnabled());
    // For Reboot Now this shows that no restart is requested when the values could not be stored.
    EXPECT_TRUE(outside.power.calls.empty());
    End();
  }
}

}  // namespace
