// Libraries opened on first use: a missing library or function is a null
// function and a message naming it, never a crash at start.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/OnDemandLibrary.h"

namespace {

TEST(OnDemandLibrary, FindsFunctionsAndNamesWhatIsMissing) {
  engine::OnDemandLibrary libc("libc.so.6");
  auto* length = libc.Find<decltype(std::strlen)>("strlen");
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length("four"), 4u);
  EXPECT_EQ(libc.Find<void()>("no_such_function_here"), nullptr);
  EXPECT_NE(libc.error().find("no_such_function_here"), std::string::npos);

  engine::OnDemandLibrary missing("libdecant-not-installed.so.9");
  EXPECT_EQ(missing.Find<void()>("anything"), nullptr);
  EXPECT_NE(missing.error().find("libdecant-not-installed.so.9"), std::string::npos);
}

}  // namespace
