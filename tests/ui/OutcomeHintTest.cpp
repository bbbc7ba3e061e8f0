/*
 * Checks how TOutcomeHint adds a run's outcome below the figures: Show hands over a long and a
 * short text, and Compose returns the figures alone or with one of the two on a new line. One hint
 * goes through repeated, changed and restored figures; fresh ones then get less and less room.
 */
#include "ui/OutcomeHint.h"

#include <gtest/gtest.h>

namespace {

const QString kFigures = QStringLiteral("Phys: 34Mb of 127Mb \r\nPage: 210Mb of 300Mb ");
const QString kLong = QStringLiteral("Freed 812 Mb (target reached)");
const QString kShort = QStringLiteral("Freed 812 Mb");

// Shown from the first refresh after the run while the figures stay, and only whole.
TEST(OutcomeHint, StaysWhileTheFiguresStayAndOnlyWhole) {
  TOutcomeHint hint;
  EXPECT_EQ(hint.Compose(kFigures, 200), kFigures);  // nothing to tell yet
  hint.Show(kLong, kShort);
  EXPECT_EQ(hint.Compose(kFigures, 200), kFigures + "\r\n" + kLong);
  EXPECT_EQ(hint.Compose(kFigures, 200), kFigures + "\r\n" + kLong);
  const QString changed = QStringLiteral("Phys: 33Mb of 127Mb \r\nPage: 210Mb of 300Mb ");
  EXPECT_EQ(hint.Compose(changed, 200), changed);
  EXPECT_EQ(hint.Compose(kFigures, 200), kFigures) << "gone for good once the figures changed";

  // With 43 characters of figures and 2 of line break, the 29 of the long text need a room of 74.
  // At 73 the 12 of the short one still fit, at 56 neither does.
  const struct {
    int room;
    QString hint;
  } rooms[] = {
      {static_cast<int>(kFigures.size() + 2 + kLong.size()), kFigures + "\r\n" + kLong},
      {static_cast<int>(kFigures.size() + 2 + kLong.size() - 1), kFigures + "\r\n" + kShort},
      {static_cast<int>(kFigures.size() + 2 + kShort.size() - 1), kFigures},
  };
  for (const auto& r : rooms) {
    SCOPED_TRACE(r.room);
    TOutcomeHint fitted;
    fitted.Show(kLong, kShort);
    EXPECT_EQ(fitted.Compose(kFigures, r.room), r.hint);
  }
}

}  // namespace
