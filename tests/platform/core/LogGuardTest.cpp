// The engine fixture's guard: a test fails on the error, assertion and exception lines it did
// not declare, and on a declaration no line met.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/EngineTest.h"

using engine::LogEntry;
using engine::LogType;
using testing_support::EngineTest;
using testing_support::LogGuard;

namespace {

// Drives the log guard directly, by writing made-up entries to it, and through the engine fixture,
// whose TearDown turns what the guard collected into test failures. Taking the unexpected lines
// also empties them, while declarations stay until a matching line arrives. Failures the fixture
// raises on purpose are caught by EXPECT_NONFATAL_FAILURE, so the surrounding test can still pass.
LogEntry Line(LogType type, const char* text) {
    LogEntry e;
    e.type = type;
    e.message = text;
    return e;
}

TEST(LogGuardTest, UndeclaredErrorsAssertionsAndExceptionsAreReportedWarningsNever) {
    LogGuard g;
    for (LogType t : {LogType::Log, LogType::Warning, LogType::Error, LogType::Assert, LogType::Exception})
        g.Write(Line(t, engine::ToString(t)));
    // Five kinds go in and three come out, in the order they were written.
    EXPECT_EQ(g.TakeUnexpected(), "[error] error\n[assert] assert\n[exception] exception\n");
    EXPECT_EQ(g.TakeUnexpected(), "") << "a line is reported once";
    g.Write(Line(LogType::Error, "at shutdown"));
    EXPECT_EQ(g.TakeUnexpected(), "[error] at shutdown\n");
}

TEST(LogGuardTest, DeclarationCoversItsKindAndTextOnlyAndMustBeMet) {
    LogGuard g;
    g.Expect(LogType::Error, "disk full");
    g.Expect(LogType::Exception, "never thrown");
    g.Write(Line(LogType::Error, "save: disk full (1)"));
    g.Write(Line(LogType::Error, "save: disk full (2)"));
    g.Write(Line(LogType::Exception, "disk full"));
    g.Write(Line(LogType::Error, "save: permission denied"));
    // One declaration covers both "disk full" errors, since it matches part of the text. The
    // exception has the same words but another kind, so it is reported.
    EXPECT_EQ(g.TakeUnexpected(), "[exception] disk full\n[error] save: permission denied\n");
    EXPECT_EQ(g.Unmet(), "[exception] \"never thrown\"\n");
}

class LogGuardFixtureTest : public EngineTest {};

TEST_F(LogGuardFixtureTest, TearDownFailsOnUndeclaredLinesEvenWhenTheCaptureWasCleared) {
    ExpectLog(LogType::Error, "provoked");
    engine::Debug::LogError("provoked on purpose");
    engine::Debug::LogWarning("a warning needs no declaration");
    // Clearing the capture does not hide the line, as the guard keeps its own record. The TearDown
    // called here takes that line, so the fixture's later one does not report it again.
    EXPECT_NONFATAL_FAILURE(
        {
            engine::Debug::LogError("not declared");
            log->entries.clear();
            TearDown();
        },
        "[error] not declared");
}

TEST_F(LogGuardFixtureTest, TearDownFailsOnADeclarationNoLineMet) {
    EXPECT_NONFATAL_FAILURE(
        {
            ExpectLog(LogType::Exception, "never thrown");
            TearDown();
        },
        "declared with ExpectLog but never logged:\n[exception] \"never thrown\"");
    // The declaration stands: met now, the fixture's own TearDown passes.
    engine::Debug::LogException(std::runtime_error("never thrown, until now"));
}

TEST_F(LogGuardFixtureTest, OnlyGuardedKindsCanBeDeclared) {
    // Warnings need no declaration, so declaring one is itself a failure.
    EXPECT_NONFATAL_FAILURE(ExpectLog(LogType::Warning, "x"), "not warning lines");
}

}  // namespace
