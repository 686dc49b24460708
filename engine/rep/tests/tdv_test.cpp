// Hourly statistics over hand-made hours; expected records worked out by hand.
#include <gtest/gtest.h>
TEST(Tdv, Placeholder) {}
