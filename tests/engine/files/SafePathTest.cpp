/*
 * Checks that SafePath::Resolve joins a relative name to a base folder and returns nullopt for
 * names that are absolute, empty, climb with ".." or name the base itself.
 */
#include "engine/files/SafePath.h"

#include <gtest/gtest.h>

using eng::SafePath;

TEST(SafePath, HostileNamesAreRejected) {
    const std::filesystem::path base = "/data/cache";
    // The explicit length keeps the embedded NUL in view. "a/../b" would stay inside the base, yet
    // it is refused too.
    const std::string_view names[] = {
        "/etc/passwd",    "../x",   "a/../../x", "a/..", "..", "", ".", "./", "a/./..", std::string_view("a\0b", 3),
        "//server/share", "a/../b",
    };
    for (auto name : names) EXPECT_EQ(SafePath::Resolve(base, name), std::nullopt) << "name: " << name;
}

TEST(SafePath, PlainNamesResolveInsideBase) {
    struct Case {
        std::filesystem::path base;
        std::string_view name;
        std::filesystem::path expected;
    };
    // "..hidden" passes because only a whole ".." component climbs. Results are normalised, so "."
    // with "x" gives "x".
    const Case cases[] = {
        {"/data/cache", "a/./b", "/data/cache/a/b"},
        {"/data/cache", "tables/6f1e.bytes", "/data/cache/tables/6f1e.bytes"},
        {"/data/cache/", "x", "/data/cache/x"},
        {"/data/./cache", "a//b", "/data/cache/a/b"},
        {"/data/cache", "..hidden", "/data/cache/..hidden"},
        {"/data/cache", "音乐/鼓.ogg", "/data/cache/音乐/鼓.ogg"},
        {".", "x", "x"},
        {"rel/base", "x", "rel/base/x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SafePath::Resolve(c.base, c.name), c.expected) << c.base << " + " << c.name;
    }
}
