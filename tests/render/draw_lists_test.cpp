#include <gtest/gtest.h>
int placeholderNone = 0;
