// The service's template turned into the service's fetch answer: what a local run serves for an
// exported template, what it refuses, and the shapes it serves as they stand.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "sdk/RemoteConfigParser.h"
#include "sdk/RemoteConfigTemplate.h"
#include "sdk/ServiceSettings.h"

using namespace sdk;
using nlohmann::json;

namespace {

// Passes Remote Config documents to ServedRemoteAnswer and checks the answer or the reason for
// refusing. Text goes in with a size limit in bytes, and a template comes out as a flat body of
// text values with its version, the count of values and the keys that have conditions. This first
// test also hands the body to ParseRemoteConfigAnswer, so that the writing and the reading side
// are held to one format. Later tests cover empty templates, text passed through unchanged and
// templates that are turned down.
TEST(RemoteConfigTemplate, HelloWorld) {
    // The json delimiter is needed because the condition's expression contains a bracket followed
    // by a quote, which would end a plain raw string early.
    const std::string t = R"json({
      "conditions": [{"name": "testers", "expression": "app.userProperty['tester'].exactlyMatches(['1'])"}],
      "parameters": {
        "IsRewardOnInter": {"defaultValue": {"value": "false"}, "valueType": "BOOLEAN", "description": "d"},
        "EnableRewardBtn": {"defaultValue": {"useInAppDefault": true}, "valueType": "BOOLEAN"},
        "Layout": {"defaultValue": {"value": "{\"rows\": 2}"}, "valueType": "JSON"}
      },
      "parameterGroups": {"Ad breaks": {"description": "g", "parameters": {
        "IsAdBreakEnable": {"defaultValue": {"value": "false"}, "valueType": "BOOLEAN",
                            "conditionalValues": {"testers": {"value": "true"}}},
        "InterBreakTimeDelay": {"defaultValue": {"value": "12.5"}, "valueType": "NUMBER"}}}},
      "version": {"versionNumber": "12", "updateOrigin": "CONSOLE"}})json";
    std::string why;
    auto a = ServedRemoteAnswer(t, 65536, &why);
    ASSERT_TRUE(a) << why;
    EXPECT_EQ(a->shape, RemoteFileShape::Template);
    EXPECT_EQ(a->templateVersion, "12");
    // Five parameters are declared, two of them inside a group, but EnableRewardBtn leaves its
    // value to the app and is not served, which makes 4.
    EXPECT_EQ(a->values, 4u);
    // Conditions are not evaluated: the key is reported here, and the body carries its default
    // "false", not the "true" meant for testers.
    EXPECT_EQ(a->conditionalKeys, std::vector<std::string>{"IsAdBreakEnable"});
    const json body = json::parse(a->body);
    // Parsed values are compared, so key order and spacing do not matter. The group's name is
    // gone, and booleans, numbers and the JSON layout all stay text.
    EXPECT_EQ(body, json::parse(R"({"entries": {"IsRewardOnInter": "false", "Layout": "{\"rows\": 2}",
                                                "IsAdBreakEnable": "false", "InterBreakTimeDelay": "12.5"},
                                    "state": "UPDATE", "templateVersion": "12"})"));

    // And the fetch reads what the endpoint serves.
    auto read = ParseRemoteConfigAnswer(a->body, {{"IsAdBreakEnable", RemoteValueKind::Bool}}, 65536, &why);
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(read->shape, RemoteAnswerShape::Fetch);
    // The reader is told this key is a Bool, yet the entry keeps the text as served.
    EXPECT_EQ(read->entries.at("IsAdBreakEnable"), "false");
    EXPECT_EQ(read->templateVersion, "12");
}

// The repository's own file is a template with the switch values the game has always run on.
TEST(RemoteConfigTemplate, TheConfigFolderFileServesTheUsualSwitches) {
    std::ifstream in(DefaultConfigDir() / "remote_config.json");
    ASSERT_TRUE(in);
    std::string why;
    // The empty braces are the end-of-stream iterator, so the whole file is read; it has to fit in
    // 65536 bytes.
    auto a = ServedRemoteAnswer(std::string(std::istreambuf_iterator<char>(in), {}), 65536, &why);
    ASSERT_TRUE(a) << why;
    EXPECT_EQ(a->shape, RemoteFileShape::Template);
    // Only the entries are compared, so a new template version does not break the test, while a
    // switch added, removed or changed does.
    EXPECT_EQ(json::parse(a->body)["entries"],
              json::parse(R"({"InterBreakTimeDelay": "35", "IsAdBreakEnable": "true", "IsRewardOnInter": "false",
                              "IsShufflingInter": "false", "IsShuffleRewardVideoInter": "false"})"));
}

TEST(RemoteConfigTemplate, AnswersAnEmptyTemplateWithEmptyConfig) {
    // Two ways to have nothing to serve: no parameters at all, or only one that leaves its value
    // to the app. The version is a number in the first and text in the second, and both come out
    // as "3".
    for (const char* t :
         {R"({"parameters": {}, "version": {"versionNumber": 3}})",
          R"({"parameters": {"A": {"defaultValue": {"useInAppDefault": true}}}, "version": {"versionNumber": "3"}})"}) {
        // The reason is optional: a caller that does not want it passes null.
        auto a = ServedRemoteAnswer(t, 65536, nullptr);
        ASSERT_TRUE(a) << t;
        EXPECT_EQ(json::parse(a->body), json::parse(R"({"state": "EMPTY_CONFIG", "templateVersion": "3"})")) << t;
    }
}

TEST(RemoteConfigTemplate, OurOwnShapesAreServedAsTheyStand) {
    // The boolean in the first row stays a boolean and is not turned into text as a template's
    // value would be. Even text that is not JSON gets an answer here, with the shape Other.
    const std::pair<const char*, RemoteFileShape> rows[] = {
        {R"({"entries": {"IsAdBreakEnable": true}})", RemoteFileShape::Entries},
        {R"({"from": "first"})", RemoteFileShape::Other},
        {"not json", RemoteFileShape::Other},
    };
    for (auto [text, shape] : rows) {
        auto a = ServedRemoteAnswer(text, 65536, nullptr);
        ASSERT_TRUE(a) << text;
        EXPECT_EQ(a->shape, shape) << text;
        // Compared as text and not as JSON, so a body that was parsed and written out again with
        // other spacing would fail.
        EXPECT_EQ(a->body, text);
    }
}

// What the console would not publish is refused, naming the entry; so is what no file needs.
TEST(RemoteConfigTemplate, RefusesWhatTheServiceWouldNotPublish) {
    // Each reason starts from the entry's path, except for the limits on depth and size. A
    // parameter may not appear both at the top and in a group, since the served entries are one
    // flat list. Control characters from the file are escaped in the reason, a line break as \n
    // and an escape as \x1b, which keeps it on one line. The first member is a std::string because
    // the last two rows are put together at run time.
    const std::pair<std::string, const char*> rows[] = {
        {R"({"parameters": {"A": {"defaultValue": {"value": "1"}, "valueType": "FLOAT"}}})",
         "parameters.A.valueType is not one of STRING, NUMBER, BOOLEAN, JSON"},
        {R"({"parameters": {"A": {"defaultValue": {"value": "abc"}, "valueType": "NUMBER"}}})",
         "parameters.A.defaultValue.value \"abc\" is not a NUMBER"},
        {R"({"parameters": {"A": {"defaultValue": {"value": "yes"}, "valueType": "BOOLEAN"}}})",
         "parameters.A.defaultValue.value \"yes\" is not a BOOLEAN"},
        {R"({"parameters": {"A": {"defaultValue": {"value": "{"}, "valueType": "JSON"}}})",
         "parameters.A.defaultValue.value is not valid JSON"},
        {R"({"parameters": {"A": {"defaultValue": {"value": 5}}}})", "parameters.A.defaultValue.value is not a text"},
        {R"({"parameters": {"A": {"defaultValue": "5"}}})", "parameters.A.defaultValue is not an object"},
        {R"({"parameters": {"A": {"defaultValue": {"value": "1"},
                                 "conditionalValues": {"ios": {"value": "2"}}}}})",
         "parameters.A.conditionalValues.ios: the template has no such condition"},
        {R"({"parameters": {"A": {"defaultValue": {"value": "1"}}},
             "parameterGroups": {"G": {"parameters": {"A": {"defaultValue": {"value": "2"}}}}}})",
         "parameterGroups.G.parameters.A: the parameter is in the template twice"},
        {R"({"parameters": {"A\nB": {"defaultValue": {"value": "x\u001b[2J"}, "valueType": "NUMBER"}}})",
         "parameters.A\\nB.defaultValue.value \"x\\x1b[2J\" is not a NUMBER"},
        {R"({"parameters": [1, 2]})", "parameters is not an object"},
        {R"({"parameterGroups": {"G": 3}})", "parameterGroups.G is not an object"},
        {R"({"conditions": [{"expression": "true"}], "parameters": {}})", "conditions[0] has no name"},
        {R"({"parameters": {"A": {"defaultValue": {"value": "1"}, "description": 7}}})",
         "parameters.A.description is not a text"},
        {R"({"parameters": )" + std::string(40, '[') + std::string(40, ']') + "}", "nested deeper than 16 levels"},
        {R"({"parameters": {"A": {"defaultValue": {"value": ")" + std::string(2000, 'x') + R"("}}}})",
         "larger than 1024 bytes"},
    };
    for (const auto& [text, reason] : rows) {
        std::string why;
        // A limit of 1024 bytes is passed by the 2000-letter value alone; the other rows are
        // shorter, so each meets its own fault and not the size check.
        EXPECT_FALSE(ServedRemoteAnswer(text, 1024, &why)) << text;
        EXPECT_NE(why.find(reason), std::string::npos) << text << "\n" << why;
    }
}

}  // namespace
