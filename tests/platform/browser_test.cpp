/*
 * Checks which addresses the two browser implementations agree to open. A table of cases drives
 * the fake one, which files each address as opened or refused, and a single case reads the notice
 * the desktop one writes to its stream.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/desktop_browser.h"
#include "platform/fake_browser.h"

namespace {

struct AddressCase {
    const char* url;
    bool opened;
};

class BrowserAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(BrowserAddresses, OnlyWebAddressesAreOpened) {
    const AddressCase c = GetParam();
    platform::FakeBrowser browser;
    EXPECT_EQ(browser.openURL(c.url), c.opened);
    // Each case has a fresh browser, so one call must leave exactly one entry in one of the lists.
    EXPECT_EQ(browser.opened().size(), c.opened ? 1u : 0u);
    EXPECT_EQ(browser.refused().size(), c.opened ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, BrowserAddresses,
    ::testing::Values(AddressCase{"https://motostreet.example.com/privacy", true},
                      AddressCase{"http://games.example.com", true}, AddressCase{"HTTPS://GAMES.EXAMPLE.COM/", true},
                      AddressCase{"file:///etc/passwd", false}, AddressCase{"javascript:alert(1)", false},
                      AddressCase{"intent://scan#Intent;end", false}, AddressCase{"games.example.com", false},
                      AddressCase{"https://", false}, AddressCase{"https:///path", false},
                      AddressCase{"https://a.example.com/x y", false}, AddressCase{"https://a.example.com/\n", false},
                      AddressCase{"", false}));

// A refused address never reaches the system, and the notice names it.
TEST(DesktopBrowser, RefusesAndNamesAnAddressThatIsNotAWebPage) {
    std::ostringstream notices;
    platform::DesktopBrowser browser(notices);
    EXPECT_FALSE(browser.openURL("file:///home/player/.ssh/id_rsa"));
    EXPECT_NE(notices.str().find("refused to open \"file:///home/player/.ssh/id_rsa\""), std::string::npos);
}

}  // namespace
