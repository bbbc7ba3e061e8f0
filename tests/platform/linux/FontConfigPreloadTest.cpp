#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <optional>

#include "platform/linux/FontConfigPreload.h"

namespace {

// The toolkit may reach fontconfig while the preload still reads the configuration (a
// library of the toolkit's own, or text measured at once): both come out with one
// configuration that has the fonts, as the toolkit alone would.
TEST(FontConfigPreload, TheToolkitMayReadFontsWhileItLoads) {
  std::optional<FontConfigPreload> preload(std::in_place);
  const QFont font(QStringLiteral("Liberation Sans"), 11);
  EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
  EXPECT_GT(QFontMetrics(font).horizontalAdvance(QStringLiteral("24079456Kb of 24680452Kb")), 100);
  preload.reset();

  const QFont bold(QStringLiteral("Liberation Sans"), 27, QFont::Bold);
  EXPECT_EQ(QFontInfo(bold).family(), QStringLiteral("Liberation Sans"));
  EXPECT_TRUE(QFontInfo(bold).bold());
}

}  // namespace
