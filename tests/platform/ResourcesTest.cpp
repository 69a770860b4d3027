/*
 * Checks string lookup by number, where an unknown id gives an empty string.
 */
#include <gtest/gtest.h>

#include "platform/Resources.h"

TEST(StringTable, GivesTheApplicationTitleAndEmptyForUnknown) {
  EXPECT_EQ(LoadString(57344), "Lumivera2001Application");
  EXPECT_EQ(LoadString(999999), "");
  EXPECT_FALSE(HasString(999999));
}
