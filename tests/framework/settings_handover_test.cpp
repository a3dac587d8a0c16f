// How settings that a host changes reach processing. The host's control calls publish a
// value; the processing call takes every published change, oldest first, at the start of
// its next block. Any number of changes between two blocks ends at the latest values.
#include <gtest/gtest.h>

#include <vector>

#include "framework/settings_mailbox.h"
#include "tests/support/plugin_fixture.h"

namespace {

using Changes = std::vector<SettingsMailbox::Change>;

Changes delivered(SettingsMailbox& mailbox, bool* lost = nullptr) {
    Changes taken;
    const bool overflowed = mailbox.deliver([&](std::int32_t index, float value) { taken.push_back({index, value}); });
    if (lost) *lost = overflowed;
    return taken;
}

TEST(SettingsMailbox, DeliversChangesOnceInTheOrderTheyWerePosted) {
    SettingsMailbox mailbox;
    mailbox.post(3, 0.25f);
    mailbox.post(1, 0.5f);
    mailbox.post(3, 1.0f);
    bool lost = true;
    const Changes taken = delivered(mailbox, &lost);
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].index, 3);
    EXPECT_EQ(taken[0].value, 0.25f);
    EXPECT_EQ(taken[1].index, 1);
    EXPECT_EQ(taken[2].value, 1.0f);
    EXPECT_FALSE(lost);
    EXPECT_TRUE(delivered(mailbox).empty());
}

TEST(SettingsMailbox, AFullMailboxKeepsWhatItHoldsAndReportsTheLoss) {
    SettingsMailbox mailbox;
    for (std::uint32_t i = 0; i < SettingsMailbox::kCapacity + 10; ++i) mailbox.post(0, static_cast<float>(i));
    bool lost = false;
    const Changes taken = delivered(mailbox, &lost);
    ASSERT_EQ(taken.size(), SettingsMailbox::kCapacity);
    EXPECT_EQ(taken.back().value, static_cast<float>(SettingsMailbox::kCapacity - 1));
    EXPECT_TRUE(lost);
    // The ring runs on past its end.
    mailbox.post(2, 0.75f);
    const Changes next = delivered(mailbox, &lost);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].index, 2);
    EXPECT_FALSE(lost);
}

// More changes between two blocks than the mailbox holds: the instance ends where an
// instance given only the final values does, and answers them at once.
TEST(SettingsHandover, ManyChangesBetweenBlocksEndAtTheLatestValues) {
    const std::vector<float> finalValues = {0.3f, 0.6f, 0.4f, 0.7f, 0.5f, 0.2f, 0.6f, 0.4f, 1.0f, 0.5f, 0.5f};
    const auto settle = [&](host::Plugin& plugin) {
        for (std::int32_t index = 0; index < plugin.numParams(); ++index) plugin.setParameter(index, finalValues[index]);
    };
    const auto churnThenSettle = [&](host::Plugin& plugin) {
        for (int i = 0; i < 3 * static_cast<int>(SettingsMailbox::kCapacity); ++i)
            plugin.setParameter(i % plugin.numParams(), static_cast<float>((i * 37) % 101) / 100.0f);
        settle(plugin);
        for (std::int32_t index = 0; index < plugin.numParams(); ++index)
            EXPECT_EQ(plugin.parameter(index), finalValues[index]) << index;
    };
    const host::AudioBuffers input = testing_support::noise(1, 4096);
    const host::AudioBuffers expected =
        testing_support::render("simplechorus", input, host::ProcessCall::accumulating, 512, settle);
    const host::AudioBuffers churned =
        testing_support::render("simplechorus", input, host::ProcessCall::accumulating, 512, churnThenSettle);
    EXPECT_TRUE(churned == expected);
}

}  // namespace
