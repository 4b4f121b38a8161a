/*
 * Drives the duration service with a virtual clock, so the measured seconds come out exactly as
 * the advanced milliseconds. start marks a key, duration reads the time elapsed without stopping,
 * stop reads it and forgets the key, and a second start on the same key restarts the count.
 */
#include "core/services/SVDurationService.h"
#include "support/VirtualTime.h"

#include <gtest/gtest.h>

TEST(SVDurationService, MeasuresStopsAndRestarts)
{
    platform::VirtualTime time;
    SVDurationService service;

    service.start("track-1");
    // 2500 ms of virtual time read as 2.5 seconds.
    time.advance(2500);
    EXPECT_NEAR(service.duration("track-1"), 2.5, 1e-6) << "duration stops nothing";
    EXPECT_NEAR(service.stop("track-1"), 2.5, 1e-6);
    // The first stop forgot the key, so stopping again answers 0.
    EXPECT_EQ(service.stop("track-1"), 0.0);

    service.start("track-2");
    time.advance(10000);
    service.start("track-2");  // restart loses the time before
    time.advance(1000);
    EXPECT_NEAR(service.stop("track-2"), 1.0, 1e-6);

    EXPECT_EQ(service.duration("never"), 0.0);
    EXPECT_EQ(service.stop("never"), 0.0);
    // An empty key records nothing, so its duration stays 0.
    service.start("");
    EXPECT_EQ(service.duration(""), 0.0);
}

TEST(SVDurationService, KeysAreIndependent)
{
    platform::VirtualTime time;
    SVDurationService service;
    service.start("a");
    time.advance(1000);
    service.start("b");
    time.advance(500);
    // Key "a" saw both advances, 1000 + 500 ms, while "b" started after the first one and saw only
    // 500 ms.
    EXPECT_NEAR(service.stop("a"), 1.5, 1e-6);
    EXPECT_NEAR(service.duration("b"), 0.5, 1e-6);
}
