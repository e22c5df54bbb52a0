/*
 * These tests cover three separate platform helpers and need no server: turning form fields into a
 * request body, refusing addresses of other schemes, and deriving a device description whose id
 * lives in a key-value store.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/curl_http_client.h"
#include "platform/device_info.h"
#include "platform/memory_store.h"

using platform::HttpField;

TEST(HttpForm, FieldsAreEscapedAndKeepTheirOrder) {
    struct Case {
        std::vector<HttpField> fields;
        std::string body;
    };
    // Listing b before a shows that fields are not sorted. A space becomes %20 rather than a plus,
    // a literal plus becomes %2B, and a UTF-8 character is escaped byte by byte.
    const Case cases[] = {
        {{{"b", "2"}, {"a", "1"}}, "b=2&a=1"},
        {{{"osVersion", "Linux 6.1 x86_64"}}, "osVersion=Linux%206.1%20x86_64"},
        {{{"k&=", "a&b=c?d/e+f"}}, "k%26%3D=a%26b%3Dc%3Fd%2Fe%2Bf"},
        {{{"name", "\xe6\xb8\xb8"}, {"empty", ""}}, "name=%E6%B8%B8&empty="},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::encodeHttpForm(c.fields), c.body);
}

TEST(CurlHttpClient, RefusesAddressesOtherThanHttpAtOnce) {
    platform::CurlHttpClient client;
    for (const std::string url : {"file:///etc/passwd", "ftp://host/x", "gopher://h/", "not an address", ""}) {
        SCOPED_TRACE(url);
        const auto id = client.get(url, 1024);
        // A refused address still gets an id, and its outcome is ready without any waiting or
        // polling.
        ASSERT_TRUE(client.finished(id));
        const auto outcome = client.take(id);
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->ok);
        EXPECT_NE(outcome->error.find("only http and https"), std::string::npos) << outcome->error;
    }
    EXPECT_EQ(client.inFlight(), 0u);
}

TEST(DeviceInfo, TheInstallationIdIsRandomAndKept) {
    platform::MemoryStore store;
    const platform::DeviceInfo first = platform::describeDevice(store);
    EXPECT_EQ(first.deviceId.size(), 32u);
    EXPECT_EQ(first.deviceId.find_first_not_of("0123456789abcdef"), std::string::npos);
    // The second call must find the id that the first one left in the same store.
    EXPECT_EQ(platform::describeDevice(store).deviceId, first.deviceId);
    platform::MemoryStore other;
    EXPECT_NE(platform::describeDevice(other).deviceId, first.deviceId);
    EXPECT_GT(first.ramMegabytes, 0);
    EXPECT_FALSE(first.modelName.empty());
    EXPECT_FALSE(first.osVersion.empty());
}
