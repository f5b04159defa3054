/*
 * Checks that ConnectionSlots grants slots up to its limit. After that, it keeps one waiting
 * callback, calls it once on Release, and forgets it on StopWaiting.
 */
#include "chartservice/ConnectionSlots.h"

#include <gtest/gtest.h>

namespace {

using chartservice::ConnectionSlots;

TEST(ConnectionSlotsTest, TakesUpToTheLimitThenWaitsForOneBack) {
    ConnectionSlots slots(2);
    int resumed = 0;
    auto resume = [&] { ++resumed; };
    EXPECT_TRUE(slots.TakeOrWait(resume));
    EXPECT_TRUE(slots.TakeOrWait(resume));
    // With both slots taken, the third call waits and does not call its callback yet.
    EXPECT_FALSE(slots.TakeOrWait(resume));
    EXPECT_EQ(resumed, 0);
    slots.Release();
    EXPECT_EQ(resumed, 1);
    EXPECT_TRUE(slots.TakeOrWait(resume));
    EXPECT_FALSE(slots.TakeOrWait(resume));
}

TEST(ConnectionSlotsTest, WhatWaitsIsCalledOnceAndOnlyTheLatest) {
    ConnectionSlots slots(1);
    int first = 0;
    int latest = 0;
    ASSERT_TRUE(slots.TakeOrWait([] {}));
    EXPECT_FALSE(slots.TakeOrWait([&] { ++first; }));
    // The later waiter replaces the earlier one, so only `latest` runs on Release.
    EXPECT_FALSE(slots.TakeOrWait([&] { ++latest; }));
    slots.Release();
    ASSERT_TRUE(slots.TakeOrWait([] {}));
    slots.Release();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(latest, 1);
}

TEST(ConnectionSlotsTest, NothingIsCalledOnceItStopsWaiting) {
    ConnectionSlots slots(1);
    int resumed = 0;
    ASSERT_TRUE(slots.TakeOrWait([] {}));
    EXPECT_FALSE(slots.TakeOrWait([&] { ++resumed; }));
    slots.StopWaiting();
    // After StopWaiting, Release frees the slot without calling the forgotten callback.
    slots.Release();
    EXPECT_EQ(resumed, 0);
    EXPECT_TRUE(slots.TakeOrWait([] {}));
}

}  // namespace
