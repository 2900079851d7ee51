#include <benchmark/benchmark.h>
#include <gtest/gtest.h>
