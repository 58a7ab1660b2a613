#include "cstring.h"
#include <gtest/gtest.h>
TEST(CString, Smoke) { CString s(u"abc"); EXPECT_EQ(s.Find(u"b"), 1); }
