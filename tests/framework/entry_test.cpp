// The library entry and the record it hands out, as a host sees them.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/framework/probe_effect.h"
#include "tests/framework/raw_host.h"

namespace {

TEST(Entry, RefusesHostThatAnswersVersionZero) {
    RawHost host("probe_first");
    // Must follow the construction of the host, which resets the answer to 2400.
    RawHost::versionAnswer = 0;
    EXPECT_EQ(host.create(), nullptr);
    // A probe reports its own destruction, so an empty list also rules out one that was built and
    // thrown away again.
    EXPECT_TRUE(RawHost::events().empty()) << "nothing may be created";
}

// The failure stays inside the library: the host gets no record, not an exception.
TEST(Entry, EffectThatCannotBeConstructedGivesNull) {
    RawHost host("probe_unconstructible");
    EXPECT_EQ(host.create(), nullptr);
}

TEST(Entry, FreshRecordCarriesTheEffectBaseDefaults) {
    RawHost host("probe_first");
    AEffect* e = host.create();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->magic, kEffectMagic);
    // The literal pins the number itself; comparing with kEffectMagic alone would still pass if
    // that constant changed.
    EXPECT_EQ(e->magic, 0x56737450);
    EXPECT_EQ(e->version, 1);
    EXPECT_EQ(e->ioRatio, 1.0f);
    EXPECT_EQ(e->initialDelay, 0);
    EXPECT_EQ(e->numPrograms, probe::ProbeEffect::programCount);
    EXPECT_EQ(e->numParams, probe::paramCount);
    // The probe's constructor sets only the unique id, so the channel counts here are the base's
    // own.
    EXPECT_EQ(e->numInputs, 1);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->uniqueID, fourCharCode("Prb1"));
    EXPECT_EQ(e->resvd1, 0);
    EXPECT_EQ(e->resvd2, 0);
    EXPECT_EQ(e->user, nullptr);
    EXPECT_EQ(e->realQualities, 0);
    EXPECT_EQ(e->offQualities, 0);
    for (char byte : e->future) EXPECT_EQ(byte, 0);
    ASSERT_NE(e->processReplacing, nullptr);
    EXPECT_EQ(RawHost::dispatch(e, effClose), 1);
}

TEST(Entry, EachCallMakesAnIndependentInstance) {
    RawHost host("probe_first");
    AEffect* a = host.create();
    AEffect* b = host.create();
    ASSERT_NE(a, b);
    a->setParameter(a, probe::valueParam, 0.25f);
    b->setParameter(b, probe::valueParam, 0.75f);
    // Read only after both instances were written, so state shared between them would show as 0.75
    // here.
    EXPECT_EQ(a->getParameter(a, probe::valueParam), 0.25f);
    EXPECT_EQ(b->getParameter(b, probe::valueParam), 0.75f);
    RawHost::dispatch(a, effClose);
    RawHost::dispatch(b, effClose);
}

TEST(Entry, CloseCallsCloseThenDestroysOnce) {
    RawHost host("probe_first");
    AEffect* e = host.create();
    RawHost::calls.clear();
    EXPECT_EQ(RawHost::dispatch(e, effClose), 1);
    // The order matters because close still runs on a live effect. The record is a member of the
    // effect and dies with it, so it must not be used after this dispatch.
    EXPECT_EQ(RawHost::events(), (std::vector<std::int32_t>{probe::closed, probe::destroyed}));
}

// Runs a command and answers what it printed.
std::string commandOutput(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    // A command that cannot be started gives an empty text, which the caller has to check for.
    if (!pipe) return output;
    std::array<char, 256> chunk{};
    while (fgets(chunk.data(), chunk.size(), pipe)) output += chunk.data();
    pclose(pipe);
    return output;
}

TEST(Entry, LibraryExportsOnlyMain) {
    // Lists the dynamic symbols that the library defines; the third column holds the name. The
    // quotes keep a path with spaces in one piece.
    const std::string listed = commandOutput("nm -D --defined-only '" + testing_support::testPluginPath("probe_first") +
                                             "' | awk '{print $3}'");
    ASSERT_FALSE(listed.empty()) << "nm printed nothing";
    std::string ours;
    for (size_t start = 0; start < listed.size();) {
        // For "main\n" the newline is found at 4, the symbol is "main" and start moves to 5, the
        // end of the text. Without a final newline the search gives npos, substr stops at the end
        // of the text, and start is set to the size to end the loop.
        const size_t end = listed.find('\n', start);
        const std::string symbol = listed.substr(start, end - start);
        start = end == std::string::npos ? listed.size() : end + 1;
        // The linker's own section markers are always there.
        if (symbol.empty() || symbol == "_init" || symbol == "_fini" || symbol == "_edata" || symbol == "_end" ||
            symbol == "__bss_start")
            continue;
        ours += symbol + " ";
    }
    // Each name is collected with a space after it, so an unwanted export appears by name in the
    // failure message.
    EXPECT_EQ(ours, "main ");
}

class BadLibrary : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& content) {
        const std::string path = ::testing::TempDir() + name;
        // The stream is a temporary that closes at the end of this statement, so the content is on
        // file before the path is returned and loaded.
        std::ofstream(path) << content;
        return path;
    }
};

TEST_F(BadLibrary, ClearErrorsNamingFileAndCause) {
    const std::string notElf = write("not_a_plugin.so", "this is text, not a library");
    try {
        host::Plugin::load(notElf);
        // FAIL returns from the test body, so the handler below runs only for a LoadError from the
        // load itself.
        FAIL() << "a text file loaded as a plug-in";
    } catch (const host::LoadError& error) {
        EXPECT_NE(std::string(error.what()).find(notElf), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("cannot be opened"), std::string::npos) << error.what();
    }
    EXPECT_THROW(host::Plugin::load("/nonexistent/plugin.so"), host::LoadError);
}

TEST_F(BadLibrary, LibraryWithoutMainIsRefused) {
    // The C library is a shared object without either entry.
    try {
        // A bare name is looked up on the dynamic loader's search path. The library opens
        // normally, so the load gets as far as looking for the entries.
        host::Plugin::load("libm.so.6");
        FAIL() << "a library without main loaded";
    } catch (const host::LoadError& error) {
        EXPECT_NE(std::string(error.what()).find("neither of the entries 'main' and 'VSTPluginMain'"), std::string::npos) << error.what();
    }
}

TEST_F(BadLibrary, EntryAnsweringNullIsAnError) {
    host::HostOptions refusing;
    // The entry refuses a host that answers version 0 and returns null, which load must turn into
    // an error.
    refusing.versionAnswer = 0;
    try {
        host::Plugin::load(testing_support::testPluginPath("probe_first"), refusing);
        FAIL() << "null record accepted";
    } catch (const host::LoadError& error) {
        EXPECT_NE(std::string(error.what()).find("returned no effect"), std::string::npos) << error.what();
    }
}

TEST_F(BadLibrary, RecordWithoutMagicIsRefused) {
    try {
        // The record is zeroed apart from its wrong magic number, so its function pointers are
        // null: the number has to be checked before anything is called through the record.
        host::Plugin::load(testing_support::testPluginPath("bad_magic"));
        FAIL() << "a record without the magic number was accepted";
    } catch (const host::LoadError& error) {
        EXPECT_NE(std::string(error.what()).find("magic"), std::string::npos) << error.what();
    }
}

}  // namespace
