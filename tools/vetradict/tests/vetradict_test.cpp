#include "vetradict.h"
#include <gtest/gtest.h>
TEST(Vetradict, Placeholder) {}
