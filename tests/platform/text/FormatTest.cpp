#include <gtest/gtest.h>

#include "platform/text/Format.h"

namespace wk {
namespace {

TEST(Format, Placeholder) { SUCCEED(); }

}  // namespace
}  // namespace wk
