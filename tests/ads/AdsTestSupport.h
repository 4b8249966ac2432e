// The fixture of the ad framework's tests: services from test settings, a local remote-values
// endpoint, the debug-log switch set as the test asks, and the facade started on demand.
#pragma once

#include "ads/AdCallController.h"
#include "ads/AdsStaticVariable.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "sdk/ServiceTestSupport.h"
#include "services/EnableDisableDebugsLogs.h"

namespace testing_support {

class AdsTest : public ServicesTest {
protected:
    using Ads = BrimCode::AdsManager::AdsStaticVariable;
    using Facade = BrimCode::AdsManager::AdCallController;

    // A fetch the test does not script is answered with no values: the in-app defaults stay.
    AdsTest() { ServeRemoteValues(R"({"entries":{}})"); }

    // The switch must exist before anything reads it; it also sets the log filter.
    void SetDebugLogs(bool on) {
        engine::ConstructionScope scope;
        auto* go = engine::GameObject::Create("EnableDisableDebugsLogs");
        go->AddComponent<EnableDisableDebugsLogs>()->enableGameDebugLogs = on;
    }
    // Serves `body` at the endpoint of the build settings.
    void ServeRemoteValues(std::string body) { Serve(JsonAnswer(std::move(body))); }
    void Serve(LocalEndpoint::Handler h) {
        endpoint = std::make_unique<LocalEndpoint>(std::move(h));
        build.web.remoteConfigEndpoint = endpoint->url();
        ConfigureServices();
    }
    Facade* StartFacade() {
        Facade* f = Facade::Instance();
        Step();  // its start runs in the next frame
        return f;
    }
    bool Activated() { return log->Contains("Remote data loaded and ready"); }

    std::unique_ptr<LocalEndpoint> endpoint;
};

}  // namespace testing_support
