// SPDX-License-Identifier: GPL-3.0-or-later
// Texts and typed numbers must read the same under a locale whose decimal separator is a comma.

#include "catalogue/text_entry.h"
#include "catalogue/value_text.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <locale>
#include <string>

using namespace vimbal;

namespace {

// Returns true once the C library runs under de_DE.UTF-8. It tries the installed locale first,
// then a LOCPATH folder under the test temp dir, and only then builds the locale there with
// localedef.
bool selectGermanLocale() {
    if (std::setlocale(LC_ALL, "de_DE.UTF-8"))
        return true;
    // Not installed: compile it into a private folder and point the C library at it.
    const std::string dir = ::testing::TempDir() + "vimbal_locales";
    ::setenv("LOCPATH", dir.c_str(), 1);
    // Setting LOCPATH first lets a locale already built in this folder, for example by an earlier
    // test in the same run, be found without running localedef again.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8"))
        return true;
    const std::string command = "mkdir -p '" + dir + "' && localedef -i de_DE -f UTF-8 '" + dir +
                                "/de_DE.UTF-8' >/dev/null 2>&1";
    // If mkdir or localedef fails, for example because the tool or the locale sources are absent,
    // the caller skips the test rather than failing it.
    if (std::system(command.c_str()) != 0)
        return false;
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

class CommaLocale : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!selectGermanLocale())
            GTEST_SKIP() << "no de_DE.UTF-8 locale available";
        // The C++ global locale is switched too, so both printf-style and stream formatting would
        // use the comma.
        std::locale::global(std::locale("de_DE.UTF-8"));
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.1f", 2.5);
        // Checks that the locale really changes formatting: 2.5 must print as "2,5". Without this
        // the tests below could pass without ever seeing a comma.
        ASSERT_STREQ(buf, "2,5") << "the locale does not use a decimal comma";
    }
    void TearDown() override {
        // Puts back "C" and the classic C++ locale, so later tests in the same binary see the dot
        // again.
        std::setlocale(LC_ALL, "C");
        std::locale::global(std::locale::classic());
    }
};

TEST_F(CommaLocale, TextsKeepTheDot) {
    EXPECT_EQ(instValueText(4, 25), "2.5");
    EXPECT_EQ(instValueText(39, -25), "-2.5");
    EXPECT_EQ(instValueText(5, 0), "+0.00");
    EXPECT_EQ(instValueText(72, -150), "1.50");
    EXPECT_EQ(effectValueText(1, 4, 5), "0.05");
    EXPECT_EQ(effectValueText(1, 22, 240), "+24.0");
    EXPECT_EQ(timeFieldText(12345), "1234.5");
}

TEST_F(CommaLocale, TypedNumbersReadTheDotOnly) {
    EXPECT_EQ(parseNumber("2.55", {10, 1}), 25);
    // A comma is rejected even under this locale, so typed input reads the same on every system.
    EXPECT_EQ(parseNumber("2,55", {10, 1}), std::nullopt);
    EXPECT_EQ(parseInstNumber(5, "-0.5"), -50);
    EXPECT_TRUE(matchesWhole("1.5", pattern::Number));
    EXPECT_FALSE(matchesWhole("1,5", pattern::Number));
}

} // namespace
