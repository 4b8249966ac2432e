// The analytics file on a disk that fills up: nothing is lost silently, and writing comes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/AnalyticsSink.h"
#include "support/EngineTest.h"

using namespace engine;
using namespace sdk;

namespace {

class AnalyticsSinkTest : public testing_support::EngineTest {};

// /dev/full refuses every write with "No space left on device", as a full disk does.
TEST_F(AnalyticsSinkTest, AFullDiskIsAnErrorLineAndACountOfDroppedEvents) {
    ExpectLog(LogType::Error, "Analytics: cannot write to /dev/full");
    AnalyticsSink sink("/dev/full");
    for (const char* name : {"a", "b", "c"}) sink.Write("firebase", "log_event", name);
    EXPECT_EQ(sink.droppedEvents(), 3u);
    EXPECT_EQ(log->Count(LogType::Error, "Analytics: cannot write to /dev/full (No space left on device)"), 1)
        << log->Dump();
    EXPECT_EQ(sink.records().size(), 3u) << "the history and the trace still get every event";
}

// When space returns, the next event is written and the log says how many were lost meanwhile.
TEST_F(AnalyticsSinkTest, WritingResumesWhenSpaceReturns) {
    ExpectLog(LogType::Error, "Analytics: cannot write");
    AnalyticsSink sink("");
    std::vector<std::string> file;
    bool full = false;
    sink.SetLineWriterForTests([&](std::string_view line) {
        if (full) return false;
        file.emplace_back(line);
        return true;
    });
    sink.Write("firebase", "log_event", "before");
    full = true;
    sink.Write("firebase", "log_event", "lost1");
    sink.Write("firebase", "log_event", "lost2");
    full = false;
    sink.Write("firebase", "log_event", "after");
    ASSERT_EQ(file.size(), 2u);
    EXPECT_NE(file[0].find("\"before\""), std::string::npos);
    EXPECT_NE(file[1].find("\"after\""), std::string::npos);
    EXPECT_EQ(sink.droppedEvents(), 2u);
    EXPECT_EQ(log->Count(LogType::Error, "cannot write"), 1) << log->Dump();
    EXPECT_EQ(log->Count(LogType::Warning, "again; 2 events were dropped meanwhile"), 1) << log->Dump();
}

}  // namespace
